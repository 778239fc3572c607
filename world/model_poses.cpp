/*
 * Turns a pose, a direction and a step counter into an icon and an offset. CModelPoses picks the
 * walk or attack set and the step, and CDirectionSet wraps that step into the icons of the
 * direction's family. Families are looked up once, at construction, so the graphics registry must
 * exist before a model is built. Palette calls pass through both sets to the families' bitmaps.
 */
#include "world/model_poses.h"

#include "core/description.h"
#include "core/log.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture.h"
#include "world/palette_cache.h"

namespace {

const char* const kDirectionNames[] = {"North", "East", "South", "West"};

CPoint scaledOffset(const CDescriptionNode* node, int first) {
  return node ? CPoint(node->scaledValue(first), node->scaledValue(first + 1)) : CPoint();
}

// Notes a family that cannot cycle, once, when the model is built.
void noteSingleIcons(const CDirectionSet& set, const char* pose) {
  for (int i = 0; i < CDirectionSet::kDirections; i += 2)
    if (set.frameCount(i) == 1) {
      const char* name = set.family(i)->getName();
      logLine("%s family %s has one icon: its moving pose shows the still one", pose, name ? name : "");
    }
}

}  // namespace

// ---- CDirectionSet ----

CDirectionSet::CDirectionSet(const CDescriptionNode& node) : mOffset(scaledOffset(node.findAttribute("Offset"), 0)) {
  for (int i = 0; i < 4; ++i) {
    // Name i fills index 2 * i, so "South" (i = 2) lands at 4; a missing child leaves a null
    // family and no offset of its own.
    const CDescriptionNode* direction = node.findChild(kDirectionNames[i]);
    if (!direction) continue;
    mDirectionOffsets[2 * i] = scaledOffset(direction, 1);
    const char* name = direction->value(0);
    if (name && gGraphicsRegistry) mFamilies[2 * i] = gGraphicsRegistry->findIconFamily(name);
  }
}

int CDirectionSet::frameCount(int index) const {
  // The mask wraps the index into 0 to 7, so 8 means north again.
  CIconFamily* family = mFamilies[index & 7];
  return family ? family->getIcons().getCount() : 0;
}

CIcon* CDirectionSet::picture(uint32_t counter, int index) const {
  int n = frameCount(index);
  // The test for n also covers a null family and keeps the modulo from dividing by zero.
  return n ? mFamilies[index & 7]->iconAt(int(counter % uint32_t(n))) : nullptr;
}

CPoint CDirectionSet::offsetOf(int index) const { return mOffset + mDirectionOffsets[index & 7]; }

void CDirectionSet::buildPalettes(CPaletteCache& cache) const {
  for (CIconFamily* family : mFamilies)
    if (family) cache.add(family->getBitmap());
}

void CDirectionSet::applyPalettes(const CPaletteCache* cache) const {
  for (CIconFamily* family : mFamilies) {
    if (!family || !family->getBitmap()) continue;
    // The set keeps no record of the cache, so a change of palettes needs another call.
    family->getBitmap()->setPaletteOverride(cache ? cache->lookup(family->getBitmap()) : nullptr);
  }
}

// ---- CModelPoses ----

CModelPoses::CModelPoses(const CDescriptionNode& animation)
    : mOffset(scaledOffset(animation.findAttribute("Offset"), 0)),
      mWalk(*animation.findChildOrDefault("Walk")),
      mAttack(*animation.findChildOrDefault("Attack")) {
  noteSingleIcons(mWalk, "Walk");
  noteSingleIcons(mAttack, "Attack");
}

CIcon* CModelPoses::picture(uint32_t counter, int pose, int index) const {
  if (pose < pkStand || pose > pkAttack) return nullptr;
  const CDirectionSet& set = pose <= pkWalk ? mWalk : mAttack;
  if (pose == pkStand || pose == pkDefend) return set.picture(0, index);
  int n = set.frameCount(index);
  // One icon must be handled first, since n - 1 would be a zero divisor below.
  if (n == 1) return set.picture(0, index);
  // With n = 4, counters 0 to 3 give icons 1, 2, 3, 1, skipping the still icon. With n = 0 the set
  // returns null.
  return set.picture(n ? uint8_t(1 + counter % uint32_t(n - 1)) : 0, index);
}

CPoint CModelPoses::offset(int pose, int index) const {
  if (pose < pkStand || pose > pkAttack) return mOffset;
  return mOffset + (pose <= pkWalk ? mWalk : mAttack).offsetOf(index);
}

void CModelPoses::buildPalettes(CPaletteCache& cache) const {
  mWalk.buildPalettes(cache);
  mAttack.buildPalettes(cache);
}

void CModelPoses::applyPalettes(const CPaletteCache* cache) const {
  mWalk.applyPalettes(cache);
  mAttack.applyPalettes(cache);
}
