// Race templates (library "Races"): which slots a character of the race has, and the
// layout that places them on the equipment screen. The slot library is loaded first,
// so the slot names resolve.
#pragma once

#include <cstdint>

#include "world/slot_template.h"
#include "world/template.h"

class CRaceTemplate : public CTemplate {
 public:
  // "AllowMaster" as for jobs; "Slots": its children name slots; "EquipmentLayout"
  // value 0: the description node of that name and class "EquipmentLayout".
  explicit CRaceTemplate(const CDescriptionNode& node);

  bool allowMaster() const { return mAllowMaster != 0; }
  const CSlotTemplateList& slots() const { return mSlots; }
  const CDescriptionNode* equipmentLayout() const { return mEquipmentLayout; }

 private:
  uint8_t mAllowMaster;
  CSlotTemplateList mSlots;
  const CDescriptionNode* mEquipmentLayout = nullptr;
};
