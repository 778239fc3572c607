/*
 * Reads the fields shared by all template kinds in two passes. The constructor takes what the node
 * itself gives, and resolveDefaults later fills only the fields still null from the library's
 * sections. The lookups return null for a missing name or registry, so each failed source simply
 * lets the next one be tried.
 */
#include "world/template.h"

#include <cstring>

#include "core/description.h"
#include "core/string_table.h"
#include "core/strings.h"
#include "media/graphics.h"
#include "media/sound_manager.h"

const char* templateValue(const CDescriptionNode& node, const char* key, int i) {
  if (!key) return node.value(i);
  const CDescriptionNode* child = node.findChild(key);
  return child ? child->value(i) : nullptr;
}

int templateInt(const CDescriptionNode& node, const char* key, int i, int defaultValue) {
  if (!key) return node.intValue(i, defaultValue);
  const CDescriptionNode* child = node.findChild(key);
  return child ? child->intValue(i, defaultValue) : defaultValue;
}

namespace {

CDrawable* drawableNamed(const char* name) {
  return name && gGraphicsRegistry ? gGraphicsRegistry->findDrawable(name) : nullptr;
}

CSoundResource* soundNamed(const char* name) {
  return name && gSoundManager ? gSoundManager->findSound(name) : nullptr;
}

// section + "." + name.
CString sectionKey(const char* section, const char* name) {
  CString key(section);
  key.appendChar('.');
  key.append(name ? name : "");
  return key;
}

}  // namespace

CTemplate::CTemplate(const CDescriptionNode& node) : mName(node.name()) {
  mDisplayName = node.value(0);
  if (!mDisplayName) mDisplayName = templateValue(node, "Name", 0);
  mComment = templateValue(node, "Comment", 0);
  mPicture = drawableNamed(node.value(1));
  // Also reached when value 1 names a drawable that was not found, not just when it is missing.
  if (!mPicture) mPicture = drawableNamed(templateValue(node, "Picture", 0));
  mSound = soundNamed(templateValue(node, "Sound", 0));
}

bool CTemplate::hasName(const char* text) const {
  return namesEqual(mName, text);
}

void CTemplate::resolveDefaults(const char* names, const char* comments, const char* pictures, const char* sounds) {
  // The null default keeps a failed lookup distinguishable, so the name can step in below. The key
  // is a temporary that lasts only for this statement.
  if (!mDisplayName && names && gStringTable)
    mDisplayName = gStringTable->lookup(sectionKey(names, mName).c_str(), nullptr);
  // Must follow the section lookup: set any earlier, the name would count as a display name and
  // block it.
  if (!mDisplayName) mDisplayName = mName;
  if (!mComment && comments && gStringTable)
    mComment = gStringTable->lookup(sectionKey(comments, mName).c_str(), nullptr);
  if (!mPicture && pictures) mPicture = drawableNamed(sectionKey(pictures, mName).c_str());
  if (!mSound && sounds) mSound = soundNamed(sectionKey(sounds, mName).c_str());
}
