// The mediator record at the start of every rules-level character: two rows of
// stimulus counters in the order of kEmotionNames (the accumulated row, which calms
// down toward 0, and the recent row, which the rules raise and the AI folds in), the
// character's template and whether the AI drives the character.
//
// Save form "NMDR" (little-endian): the tag, int32 version 2, the two rows of 11
// int32, the template's alias as a counted string (length 0 for none), the
// automatic-control byte. "NMED" is version 1: no version word and no byte.
#pragma once

#include <cstdint>

#include "rules/rule_names.h"

class CInputStream;
class COutputStream;

class CMediatorRecord {
 public:
  static constexpr int32_t kSaveVersion = 2;

  CMediatorRecord() { clear(); }

  // Both rows 0.
  void clear();
  // Accumulated counters below -5 rise by 5, those above 5 fall by 5.
  void calmDown();
  // Adds the recent row into the accumulated one and empties it.
  void fold();

  bool write(COutputStream& out) const;
  // "ERROR in mediators" for another tag, reading nothing more; a chunk the data
  // cannot hold is refused with its line and changes nothing. The alias is found
  // among gCharacterTemplates; version 1 takes automatic control when it is found.
  bool read(CInputStream& in);

  int32_t mAccumulated[kEmotionCount];
  int32_t mRecent[kEmotionCount];
  int16_t mTemplate = -1;
  uint8_t mAutomaticControl = 0;
};
