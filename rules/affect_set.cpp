/*
 * Runs each added affect through the rules of its template and stores what is left of it. Adding,
 * contesting, refreshing and ticking all change the set through set(), which tells the holder,
 * while load() writes the arrays directly. addNested() calls itself for conversions and mixes,
 * with one Adding record passed along to bound the work. Duration and power travel between the
 * steps as doubles and are rounded when they are stored or handed to a nested add.
 */
#include "rules/affect_set.h"

#include <cmath>
#include <cstdlib>

#include "core/host/host.h"
#include "rules/rule_formulas.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

namespace {

// Nested adds of one add, at most: a few hundred even where the depth allows more,
// so that data with many conversions cannot multiply the work without end.
constexpr int kMaxNestedAdds = 256;

// Sums are formed in 64 bits and clamped here, so a large value stops at the limit instead of
// wrapping to a negative one.
int32_t saturate(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

// Truncates toward zero, as a conversion to int does, within the int32 range.
int32_t truncated(double value) {
  // NaN would fail both comparisons below, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(value);
}

double smaller(double a, double b) { return a < b ? a : b; }

}  // namespace

// Shared by one outermost add and all adds nested in it. The depth goes up and down with the
// nesting, adds only grows, and logged keeps the message to one line per outermost add.
struct CAffectSet::Adding {
  int depth = 0;
  int adds = 0;
  bool logged = false;
};

// An index is a position within the kind, not within the whole registry. The value arrays have
// room for the larger kind, so an area set leaves their end unused.
CAffectSet::CAffectSet(EAffectKind kind, const CAffectRegistry& registry)
    : mTemplates(kind == akArea ? registry.areaAffects() : registry.characterAffects()),
      mNames(kind == akArea ? kAreaAffectNames : kCharacterAffectNames),
      mCount(kind == akArea ? kAreaAffectCount : kCharacterAffectCount) {}

void CAffectSet::set(int32_t index, int32_t duration, int32_t power) {
  if (!isIndex(index)) return;
  if (duration <= 0 || power <= 0) duration = power = 0;
  if (duration == mDurations[index] && power == mPowers[index]) return;
  int32_t old = mPowers[index];
  // The holder is told while the arrays still hold the old values. A change from power 30 to 50 is
  // passed on as 30 and 20; a change of duration alone is not told.
  if (power != old && mTemplates[index]) onAffectChanged(mTemplates[index], old, power - old, false, nullptr);
  mDurations[index] = duration;
  mPowers[index] = power;
}

void CAffectSet::add(int32_t index, int32_t duration, int32_t power) {
  Adding adding;
  addNested(index, duration, power, adding);
}

void CAffectSet::addNested(int32_t index, double duration, double power, Adding& adding) {
  if (!isIndex(index) || !mTemplates[index]) return;
  // Two affects that convert into each other would otherwise recurse without end, because the
  // source stays live during the nested add. The depth limit stops such chains and the add limit
  // stops wide branching: depths 0 to 8 run, and so do the first 256 adds.
  if (adding.depth > kMaxNesting || adding.adds >= kMaxNestedAdds) {
    if (!adding.logged) gameLogFormat("Affect %s converts or mixes too deep; stopped", mNames[index]);
    adding.logged = true;
    return;
  }
  ++adding.adds;
  const CAffectDefinition& affect = *mTemplates[index];
  double d = duration;
  double p = power;

  const CAffectIndexList& required = affect.required();
  // An empty list sets no condition; otherwise one live entry is enough.
  if (required.count > 0) {
    bool any = false;
    for (int i = 0; i < required.count && !any; ++i) any = isLive(required.affects[i]);
    if (!any) return;
  }
  const CAffectIndexList& preventing = affect.preventing();
  for (int i = 0; i < preventing.count; ++i)
    if (isLive(preventing.affects[i])) return;

  const CAffectValueList& supporting = affect.supporting();
  for (int i = 0; i < supporting.count; ++i) {
    int32_t k = supporting.affects[i];
    if (!isLive(k)) continue;
    // The list value is first adjusted by the power of the live affect, and the result then scales
    // duration and power alike. Several supporters compound, as each works on what the one before
    // left.
    double m = percentModifierReal(supporting.values[i], mPowers[k]);
    d = percentModifierReal(d, m);
    p = percentModifierReal(p, m);
  }
  const CAffectValueList& remissive = affect.remissive();
  for (int i = 0; i < remissive.count; ++i) {
    int32_t k = remissive.affects[i];
    if (!isLive(k)) continue;
    double m = percentModifierReal(-double(remissive.values[i]), mPowers[k]);
    d = percentModifierReal(d, m);
    p = percentModifierReal(p, m);
  }
  // Scaling can end an affect only through its power; the duration is held at 1 or more. Up to
  // here nothing on the holder has changed, so leaving has no side effects.
  if (d < 1.0) d = 1.0;
  if (p <= 0.5) return;

  const CAffectIndexList& competing = affect.competing();
  // Both values are passed by reference, so each contest starts with what the last one left. After
  // a defeat the power is 0 and the remaining contests return at once.
  for (int i = 0; i < competing.count; ++i) contest(competing.affects[i], d, p);
  if (p <= 0.5) return;

  const CAffectIndexList& removed = affect.removed();
  for (int i = 0; i < removed.count; ++i) set(removed.affects[i], 0, 0);

  ++adding.depth;
  const CAffectPairList& conversions = affect.conversions();
  for (int i = 0; i < conversions.count && p > 0.5; ++i) {
    int32_t from = conversions.first[i];
    if (!isLive(from)) continue;
    // The result gets the smaller duration and the smaller power: 30000 ms at 40 meeting 20000 ms
    // at 60 gives 20000 ms at 40. The source is cleared only afterwards, and the new affect itself
    // goes on with d and p unchanged.
    addNested(conversions.second[i], truncated(smaller(mDurations[from], d) + 0.5),
              truncated(smaller(mPowers[from], p) + 0.5), adding);
    set(from, 0, 0);
  }
  const CAffectPairList& mixes = affect.mixes();
  for (int i = 0; i < mixes.count && p > 0.5; ++i) {
    int32_t with = mixes.first[i];
    if (!isLive(with)) continue;
    // A mix takes the mean duration and nine tenths of the summed power: powers 20 and 30 give
    // 50.5 * 0.9 = 45.45, so 45.
    addNested(mixes.second[i], truncated((mDurations[with] + d + 0.5) * 0.5),
              truncated((mPowers[with] + p + 0.5) * 0.9), adding);
    // The mix uses up the new affect: a power of 0 ends this loop and keeps the affect from being
    // stored below.
    d = 0;
    p = 0;
    set(with, 0, 0);
  }
  --adding.depth;

  if (p <= 0.5) return;
  refresh(index, truncated(d + 0.5), truncated(p + 0.5));
}

void CAffectSet::contest(int32_t competitor, double& duration, double& power) {
  if (!isLive(competitor) || power <= 0.5) return;
  int32_t otherDuration = mDurations[competitor];
  int32_t otherPower = mPowers[competitor];
  int64_t r1 = host::random();
  int64_t r2 = host::random();
  int64_t mine = truncated(power + 1.5);
  int64_t theirs = truncated(otherPower + 1.5);
  // Only a power loaded below 0 could make a divisor of 0 or less.
  if (mine < 1) mine = 1;
  if (theirs < 1) theirs = 1;
  // Each side rolls from 0 up to its rounded power, and the stronger one gains three tenths of the
  // difference. Power 50 against 25 with rolls 20 and 10 gives 20 - 10 + 7 = 17, so the competitor
  // goes and 17 is left. Rolls 5 and 25 give -13: the competitor stays with 13. At exactly 0 both
  // are gone.
  int64_t diff = r1 % mine - r2 % theirs - truncated((power - otherPower) * -0.3);
  int32_t margin = saturate(diff < 0 ? -diff : diff);
  if (diff > 0) {
    set(competitor, 0, 0);
    duration = truncated(duration + 0.5);
    power = margin;
  } else {
    set(competitor, otherDuration, margin);
    power = 0;
  }
  if (duration < 1.0) duration = 1.0;
}

void CAffectSet::refresh(int32_t index, int32_t duration, int32_t power) {
  if (!isIndex(index)) return;
  if (!isActive(index)) {
    set(index, duration, power);
    return;
  }
  int64_t r1 = host::random();
  int64_t r2 = host::random();
  // The 1 added keeps the divisor above 0 and lets the roll reach the full value. Refreshing with
  // power 40 rolls 0 to 40 and so adds 0 to 8.
  int64_t powerRange = int64_t(power > 0 ? power : 0) + 1;
  int64_t durationRange = int64_t(duration > 0 ? duration : 0) + 1;
  int64_t grownPower = int64_t(mPowers[index]) + truncated(0.2 * double(r1 % powerRange));
  int64_t grownDuration = int64_t(mDurations[index]) + truncated(0.34 * double(r2 % durationRange));
  set(index, saturate(grownDuration), saturate(grownPower));
}

void CAffectSet::addWithChance(int32_t index, int16_t powerBase, int32_t chance, int32_t durationBase,
                               int16_t modifier) {
  if (rollChance(chance)) add(index, percentModifier(durationBase, powerBase), percentModifier(powerBase, modifier));
}

bool CAffectSet::testConditions(const int16_t* required, int32_t requiredCount, const int16_t* preventing,
                                int32_t preventingCount, int32_t* position, int8_t* requiredFailed) const {
  // The out parameters explain a refusal and mean nothing after true: the position is then
  // unwritten, and with both counts 0 so is the flag.
  if (requiredCount != 0) {
    *requiredFailed = 1;
    bool any = false;
    for (int32_t i = 0; i < requiredCount && !any; ++i) any = isActive(required[i]);
    if (!any) {
      *position = requiredCount;
      return false;
    }
  }
  if (preventingCount != 0) {
    *requiredFailed = 0;
    for (int32_t i = 0; i < preventingCount; ++i)
      if (isActive(preventing[i])) {
        *position = i;
        return false;
      }
  }
  return true;
}

int32_t CAffectSet::supportSum(const int16_t* affects, const int16_t* values, int32_t count) const {
  int64_t sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t k = affects[i];
    if (!isActive(k)) continue;
    // A value of 20 counts as 20 beside power 35, but as 5 beside power 5.
    sum += values[i] < mPowers[k] ? values[i] : mPowers[k];
  }
  return saturate(sum);
}

void CAffectSet::tick() {
  for (int32_t i = 0; i < mCount; ++i) {
    int32_t left = mDurations[i];
    // A duration that reaches 0 or less makes set() clear the affect and tell the holder of the
    // lost power, so expiry needs no code of its own.
    if (left > 0 && left < kInnateDuration) set(i, left - kRoundLength, mPowers[i]);
  }
}

void CAffectSet::find(const CAffectDefinition* definition, int32_t* duration, int32_t* power) const {
  *duration = 0;
  *power = 0;
  if (!definition) return;
  for (int32_t i = 0; i < mCount; ++i)
    if (mTemplates[i] == definition) {
      *duration = mDurations[i];
      *power = mPowers[i];
      return;
    }
}

// ---- save form ----

bool CAffectSet::save(COutputStream& out) const {
  // The count stands before the entries, so it takes a pass of its own; both passes must use the
  // same test.
  int16_t active = 0;
  for (int32_t i = 0; i < mCount; ++i)
    if (isActive(i)) ++active;
  bool written = writeSaveInt16(kSaveVersion, out) && writeSaveInt16(active, out);
  for (int32_t i = 0; i < mCount && written; ++i) {
    if (!isActive(i)) continue;
    written = writeCountedString(mNames[i], out) && writeSaveInt32(mDurations[i], out) &&
              writeSaveInt32(mPowers[i], out);
  }
  return written;
}

bool CAffectSet::load(CInputStream& in) {
  int16_t version = 0;
  int16_t n = 0;
  // The count is read only for the known version, so other data is reported by its version even if
  // it ends right there.
  if (!readSaveInt16(&version, in) || (version == kSaveVersion && !readSaveInt16(&n, in))) {
    gameLog("Cannot read affects: the data ends early");
    return false;
  }
  if (version != kSaveVersion) {
    gameLogFormat("Cannot read affects: unknown version %d", version);
    return false;
  }
  if (n < 0) {
    gameLogFormat("Cannot read affects: count %d", n);
    return false;
  }
  // Values are gathered here and copied only after the last entry has been read, so a failure
  // halfway leaves the set untouched. Affects that are not in the data end up cleared.
  int32_t durations[kCharacterAffectCount] = {};
  int32_t powers[kCharacterAffectCount] = {};
  for (int j = 0; j < n; ++j) {
    char* name = readCountedString(in);
    int32_t duration = 0;
    int32_t power = 0;
    if (!readSaveInt32(&duration, in) || !readSaveInt32(&power, in)) {
      std::free(name);
      gameLog("Cannot read affects: the data ends early");
      return false;
    }
    int32_t index = indexOfName(name, mNames, mCount);
    std::free(name);
    // The numbers of an unknown name have been read by now, so the stream already stands at the
    // next entry. A name that occurs twice keeps its later values.
    if (index >= mCount) continue;
    if (duration <= 0 || power <= 0) duration = power = 0;
    durations[index] = duration;
    powers[index] = power;
  }
  for (int32_t i = 0; i < mCount; ++i) {
    mDurations[i] = durations[i];
    mPowers[i] = powers[i];
  }
  return true;
}
