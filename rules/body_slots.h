// Body slots: the named places of a body where equipment is worn, each with the
// weight it adds when the dominant material of a character's equipment is chosen.
// A slot is its position in the table, a signed byte: the table holds at most 127.
// A race's set lists the slots its bodies have, in the order of their equipment
// places.
#pragma once

#include <cstdint>

class CTokenReader;

// ---- CBodySlotTable ----

class CBodySlotTable {
 public:
  static constexpr int kMaxSlots = 127;

  CBodySlotTable() = default;
  ~CBodySlotTable() { clear(); }
  CBodySlotTable(const CBodySlotTable&) = delete;
  CBodySlotTable& operator=(const CBodySlotTable&) = delete;

  void clear();
  // False when the table is full or memory runs out.
  bool add(const char* name, int8_t weight);

  int16_t count() const { return mCount; }
  // Null and 0 for a position that is no slot.
  const char* name(int32_t slot) const { return slot >= 0 && slot < mCount ? mNames[slot] : nullptr; }
  int8_t weight(int32_t slot) const { return slot >= 0 && slot < mCount ? mWeights[slot] : 0; }
  const char* const* names() const { return mNames; }

 private:
  char** mNames = nullptr;
  int8_t* mWeights = nullptr;
  int16_t mCount = 0;
};

// The table of "world/body_slots.lst".
extern CBodySlotTable gBodySlots;

// Empties the table, then reads pairs of a slot name and its weight up to a token
// that begins with "$".
void loadBodySlots(const char* path);

// ---- CBodySlotSet ----

class CBodySlotSet {
 public:
  CBodySlotSet() = default;
  ~CBodySlotSet();
  CBodySlotSet(const CBodySlotSet&) = delete;
  CBodySlotSet& operator=(const CBodySlotSet&) = delete;

  // Slot names up to "~", found in the table ignoring case. An unknown name is logged
  // and keeps its place as the table's size, which matches no slot. Starts anew.
  bool read(CTokenReader& reader);
  // False when the set holds 127 slots or memory runs out.
  bool add(int8_t slot);
  bool contains(int8_t slot) const;

  int8_t count() const { return mCount; }
  int8_t at(int32_t index) const { return index >= 0 && index < mCount ? mSlots[index] : -1; }

 private:
  int8_t* mSlots = nullptr;
  int8_t mCount = 0;
};
