// The candidate actions of a character: one entry per skill it may be offered now,
// which the battle evaluator and the character's usable actions hand to the AI.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

// A plain record, copied whole.
struct CCandidateAction {
  // The catalogue's text of the skill's name.
  const char* skillName = nullptr;
  int16_t catalogIndex = 0;
  int16_t kind = 0;
  int16_t targetType = 0;
  // The skill's place in the character's skill set.
  int16_t skillPosition = 0;
  int16_t level = 0;
  uint8_t usable = 0;
  int32_t skillId = 0;
};

// Owns its entries.
class CCandidateList : public COwningPtrList<CCandidateAction> {
 public:
  CCandidateList() : COwningPtrList<CCandidateAction>(true) {}
};

// The entries whose usable flag is set; 0 for an empty list.
int16_t countUsableActions(const CCandidateList& list);
