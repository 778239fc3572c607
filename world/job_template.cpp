/*
 * Stores a job node's AllowMaster flag as a byte, 0 or 1.
 */
#include "world/job_template.h"

#include "core/description.h"

CJobTemplate::CJobTemplate(const CDescriptionNode& node)
    : CTemplate(node), mAllowMaster(node.childBoolValue("AllowMaster", false) ? 1 : 0) {}
