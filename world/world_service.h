// The World service: the second service on the bus, named "World". It registers
// no request factories yet. Of its template libraries it keeps the slots so far,
// which races resolve by name.
#pragma once

#include <cstdint>

#include "core/object_list.h"
#include "core/service_bus.h"
#include "world/slot_template.h"

class CWorldService : public CService {
 public:
  CWorldService();
  ~CWorldService() override;

  // The slot library, which owns its templates.
  CObjectList<CSlotTemplate>& slots() { return mSlots; }
  // The first slot of exactly that name; null for null or none.
  CSlotTemplate* findSlot(const char* name) const;

  // "stNone" 1, "stPoint" 2, "stLine" 3; any other text, or null, the default.
  static int32_t parseSymmetry(const char* text, int32_t defaultValue);

 private:
  CObjectList<CSlotTemplate> mSlots{true};
};

extern CWorldService* gWorldService;
