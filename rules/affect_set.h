// An affect set: for every affect of its kind (the 38 area affects of a battle area
// or the 42 character affects of a character) the remaining duration in ms of game
// time and the power on its holder. An affect is active when both are above 0;
// setting either to 0 or below clears both. Durations of kInnateDuration and more
// never count down (innate affects, and kItemDuration for one a worn item grants).
//
// Adding an affect carries out the rules of its template, in this order: a required
// affect must be there and no preventing one; supporting and remissive affects scale
// its duration and power; it contests every competing affect (the winner keeps only
// the margin); it removes, converts and mixes with others; what is left of it is
// refreshed onto the set. Conversion and mixing add the resulting affect with the
// same rules, nested at most kMaxNesting deep. Random values (contest, refresh) come
// from host::random, two per step, the first drawn first.
//
// The holder hears of every change of power through onAffectChanged, made before
// the values are stored; a position without a template is stored but never told,
// and adding it does nothing.
//
// Save form (inside "GCHD" and "GBFD"): int16 version 1, int16 n, then per active
// affect in position order its name as a counted string, int32 duration, int32
// power. Loading stores the values directly, without telling the holder, since the
// holder's saved values already hold the effects.
#pragma once

#include <cstdint>

#include "rules/affects.h"

class CInputStream;
class COutputStream;
class CStringList;

class CAffectSet {
 public:
  static constexpr int32_t kInnateDuration = 300000000;
  static constexpr int32_t kItemDuration = 300001000;
  static constexpr int kMaxNesting = 8;
  static constexpr int16_t kSaveVersion = 1;

  // The positions of the kind's part of the registry, which must outlive the set.
  CAffectSet(EAffectKind kind, const CAffectRegistry& registry);
  virtual ~CAffectSet() = default;
  CAffectSet(const CAffectSet&) = delete;
  CAffectSet& operator=(const CAffectSet&) = delete;

  // The power of the affect changes by `change` from `oldPower`; the base does nothing.
  virtual void onAffectChanged(const CAffectDefinition* /*affect*/, int32_t /*oldPower*/, int32_t /*change*/,
                               bool /*describe*/, CStringList* /*lines*/) {}

  int32_t count() const { return mCount; }
  // 0 for a position outside the set.
  int32_t duration(int32_t index) const { return isIndex(index) ? mDurations[index] : 0; }
  int32_t power(int32_t index) const { return isIndex(index) ? mPowers[index] : 0; }
  bool isActive(int32_t index) const { return duration(index) > 0 && power(index) > 0; }
  // Null without a record.
  const CAffectDefinition* templateAt(int32_t index) const { return isIndex(index) ? mTemplates[index] : nullptr; }
  const char* nameAt(int32_t index) const { return isIndex(index) ? mNames[index] : nullptr; }

  void set(int32_t index, int32_t duration, int32_t power);
  // Stores the values without telling the holder (copies and saved values already
  // hold the effects); either at 0 or below clears both.
  void store(int32_t index, int32_t duration, int32_t power) {
    if (!isIndex(index)) return;
    if (duration <= 0 || power <= 0) duration = power = 0;
    mDurations[index] = duration;
    mPowers[index] = power;
  }
  void add(int32_t index, int32_t duration, int32_t power);
  // An inactive affect is set; an active one grows by up to a fifth in power and a
  // third in duration (random), never less.
  void refresh(int32_t index, int32_t duration, int32_t power);
  // With rollChance(chance): add with duration pct(durationBase, powerBase) and
  // power pct(powerBase, modifier).
  void addWithChance(int32_t index, int16_t powerBase, int32_t chance, int32_t durationBase, int16_t modifier);
  // False when none of the required affects is present (position = the count,
  // requiredFailed 1), or at the first present preventing one (its position,
  // requiredFailed 0). Present: duration and power above 0.
  bool testConditions(const int16_t* required, int32_t requiredCount, const int16_t* preventing,
                      int32_t preventingCount, int32_t* position, int8_t* requiredFailed) const;
  // Over the listed affects that are present, the sum of min(value, power).
  int32_t supportSum(const int16_t* affects, const int16_t* values, int32_t count) const;
  // One round (kRoundLength) off every timed active affect.
  void tick();
  // The duration and power of the affect of that template; 0 and 0 when the set
  // holds none.
  void find(const CAffectDefinition* definition, int32_t* duration, int32_t* power) const;

  bool save(COutputStream& out) const;
  // Refuses data of another version or that ends early, with one log line, and keeps
  // what the set held. Names that are no affect of the kind are logged and dropped.
  bool load(CInputStream& in);

 private:
  struct Adding;

  bool isIndex(int32_t index) const { return index >= 0 && index < mCount; }
  bool isLive(int32_t index) const { return isIndex(index) && mDurations[index] != 0; }
  void addNested(int32_t index, double duration, double power, Adding& adding);
  void contest(int32_t competitor, double& duration, double& power);

  CAffectDefinition* const* mTemplates;
  const char* const* mNames;
  int32_t mCount;
  int32_t mDurations[kCharacterAffectCount] = {};
  int32_t mPowers[kCharacterAffectCount] = {};
};
