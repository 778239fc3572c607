/*
 * Supplies the part of the settings that does not depend on the store. Booleans travel as the
 * integers 1 and 0 through getInteger and setInteger, and loadPreferences passes each child it
 * recognises to the setter for its class.
 */
#include "core/settings.h"

#include "core/description.h"

CSettings* gSettings = nullptr;

CSettings::CSettings() { gSettings = this; }

CSettings::~CSettings() {
  // A store built later may have taken over the global, and destroying the older one must not
  // clear it.
  if (gSettings == this) gSettings = nullptr;
}

bool CSettings::getBoolean(const char* key, bool defaultValue) { return getInteger(key, defaultValue ? 1 : 0) > 0; }

void CSettings::setBoolean(const char* key, bool flag) { setInteger(key, flag ? 1 : 0); }

void CSettings::loadPreferences(const CDescriptionNode* node) {
  if (!node) return;
  // A child's class is its own name when none is given, so only explicit classes apply.
  for (int i = 0; i < node->childCount(); ++i) {
    const CDescriptionNode* child = node->childAt(i);
    if (child->hasClass("String"))
      setString(child->name(), child->value(0));
    else if (child->hasClass("Integer"))
      setInteger(child->name(), child->intValue(0, 0));
    else if (child->hasClass("Boolean"))
      setBoolean(child->name(), child->boolValue(0, false));
  }
}
