/*
 * Builds a model's look from its node, owning the filter and poses but only pointing to the
 * portraits and shadow found in the graphics registry.
 */
#include "world/model_template.h"

#include "core/description.h"
#include "core/log.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "world/model_filter.h"
#include "world/model_poses.h"

CModelTemplate::CModelTemplate(const CDescriptionNode& node)
    : CTemplate(node),
      mSize(uint8_t(templateInt(node, "Size", 0, 1))),
      mHeight(int16_t(templateInt(node, "Height", 0, 0))) {
  if (gGraphicsRegistry) {
    mPortraits = gGraphicsRegistry->findIconFamily(templateValue(node, "Portraits", 0));
    mShadow = gGraphicsRegistry->findBitmap(templateValue(node, "Shadow", 0));
  }
  mFilter = new CModelFilter(*node.findChildOrDefault("Filter"));
  mPoses = new CModelPoses(*node.findChildOrDefault("Animation"));
  // A Height of 0 counts as missing. The fallback measures a picture, so it must follow the
  // building of the poses.
  if (mHeight != 0) return;
  CIcon* walking = mPoses ? mPoses->picture(0, pkWalk, 0) : nullptr;
  if (walking)
    mHeight = walking->getHeight();
  else
    logLine("Model %s has no Height and no Walk North picture: height 0", name() ? name() : "");
}

CModelTemplate::~CModelTemplate() {
  // Portraits and shadow are left alone because they were looked up, not created here.
  delete mFilter;
  delete mPoses;
}
