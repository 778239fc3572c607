#include "world/world_service.h"

#include <cstring>

#include "world/picture_template.h"

CWorldService* gWorldService = nullptr;

CWorldService::CWorldService() : CService("World") { gWorldService = this; }

CWorldService::~CWorldService() {
  if (gWorldService == this) gWorldService = nullptr;
}

CSlotTemplate* CWorldService::findSlot(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < mSlots.getCount(); ++i)
    if (mSlots.at(i)->hasName(name)) return mSlots.at(i);
  return nullptr;
}

int32_t CWorldService::parseSymmetry(const char* text, int32_t defaultValue) {
  if (!text) return defaultValue;
  if (std::strcmp(text, "stNone") == 0) return stNone;
  if (std::strcmp(text, "stPoint") == 0) return stPoint;
  if (std::strcmp(text, "stLine") == 0) return stLine;
  return defaultValue;
}
