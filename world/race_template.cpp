/*
 * Reads a race's master flag, slots and equipment layout from its node; the layout stays null when
 * it is not named or no registry exists.
 */
#include "world/race_template.h"

#include "core/description.h"
#include "core/description_registry.h"

CRaceTemplate::CRaceTemplate(const CDescriptionNode& node)
    : CTemplate(node), mAllowMaster(node.childBoolValue("AllowMaster", false) ? 1 : 0) {
  if (const CDescriptionNode* slots = node.findChild("Slots")) mSlots.build(*slots);
  const char* layout = templateValue(node, "EquipmentLayout", 0);
  if (layout && gDescriptionRegistry) mEquipmentLayout = gDescriptionRegistry->findNode(layout, "EquipmentLayout");
}
