/*
 * Checks how a set of timed affects changes when affects are added, set directly, ticked, saved
 * and loaded, under rules read from a short text of records. The fixture writes that text to a
 * data file, loads it into a registry and builds a set on it that notes the power changes its
 * holder is told of. add() runs the rules and set() stores values without them, so the tests
 * arrange a state with put() and then try a rule with add(). Random rolls are scripted where exact
 * numbers are compared. States are compared as "duration/power", and "0/0" means not active.
 */
#include "rules/affect_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/stream.h"
#include "data_files.h"
#include "rules/rule_formulas.h"

namespace {

using Lines = std::vector<std::string>;

// The rules the tests meet. Stun has no record.
const char kCharacterAffects[] =
    "#CAFF NAME Curse REQUIREDAFF Blind Damn ~ #END\n"
    "#CAFF NAME Poison PREVENTINGAFF Cured ~ SUPPORTINGAFF Sickness 50 ~ REMISSIVEAFF Regeneration 50 ~ #END\n"
    "#CAFF NAME Haste COMPETEAFF Slow ~ #END\n"
    "#CAFF NAME Healed REMOVEAFF Poison Sickness ~ #END\n"
    "#CAFF NAME Bless CONVERTAFF Curse Shield ~ #END\n"
    "#CAFF NAME Chilled MIXINGAFF Sickness Disease ~ #END\n"
    "#CAFF NAME Web CONVERTAFF Bind Web ~ #END\n"
    "#CAFF NAME Slow #END #CAFF NAME Shield #END #CAFF NAME Disease #END #CAFF NAME Sickness #END\n"
    "#CAFF NAME Regeneration #END #CAFF NAME Cured #END #CAFF NAME Blind #END #CAFF NAME Damn #END\n"
    "#CAFF NAME Bind #END\n";

int affect(const char* name) {
  for (int i = 0; i < kCharacterAffectCount; ++i)
    if (std::string(kCharacterAffectNames[i]) == name) return i;
  // The test is marked as failed but goes on, with an index that no affect has.
  ADD_FAILURE() << name;
  return -1;
}

// Notes every change the holder hears of: "Name old +change".
class CRecordingSet : public CAffectSet {
 public:
  using CAffectSet::CAffectSet;
  void onAffectChanged(const CAffectDefinition* changed, int32_t oldPower, int32_t change, bool describe,
                       CStringList* lines) override {
    // The calls made in these tests ask for no description, so there must be no list to put one
    // in.
    EXPECT_FALSE(describe);
    EXPECT_EQ(lines, nullptr);
    // to_string() writes a minus but no plus, so the plus is added: 30 dropping to 0 is noted as
    // "30 -30".
    calls.push_back(std::string(changed->name()) + " " + std::to_string(oldPower) + " " +
                    (change > 0 ? "+" : "") + std::to_string(change));
  }
  Lines calls;
};

class AffectSetTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the set is tied to a registry that is still
  // empty and must see the records loaded here. The file has to be written before it is loaded.
  // The fixed seed makes unscripted rolls repeat from run to run.
  AffectSetTest() {
    files.write({{"world/aff_char.lst", kCharacterAffects}});
    loadCharacterAffects(registry, "world/aff_char.lst");
    host::seedRandom(1);
  }
  // The script is global, so values a test left over would be drawn by the next one.
  ~AffectSetTest() override { host::clearRandomScript(); }

  void script(std::vector<int> values) { host::scriptRandom(values.data(), int(values.size())); }
  // "duration/power" of the affect.
  std::string state(const char* name) const {
    return std::to_string(set.duration(affect(name))) + "/" + std::to_string(set.power(affect(name)));
  }
  void add(const char* name, int32_t duration, int32_t power) { set.add(affect(name), duration, power); }
  void put(const char* name, int32_t duration, int32_t power) { set.set(affect(name), duration, power); }

  DataFiles files;
  CAffectRegistry registry;
  CRecordingSet set{akCharacter, registry};
};

TEST_F(AffectSetTest, ARequiredAffectMustBeThereAndNoPreventingOne) {
  add("Curse", 1000, 10);
  EXPECT_EQ(state("Curse"), "0/0");
  EXPECT_TRUE(set.calls.empty());
  // One of the required affects is enough: the record lists Blind and Damn, and Blind stays
  // inactive.
  put("Damn", 500, 1);
  add("Curse", 1000, 10);
  EXPECT_EQ(state("Curse"), "1000/10");

  put("Cured", 500, 1);
  // put() reports its change too, so the list is emptied to leave only what add() does.
  set.calls.clear();
  add("Poison", 1000, 10);
  EXPECT_EQ(state("Poison"), "0/0");
  EXPECT_TRUE(set.calls.empty());
}

TEST_F(AffectSetTest, SupportAndRemissionScaleTheNewAffect) {
  // The same value and power double Poison through support and halve it through remission: 1000/10
  // becomes 2000/20 or 500/5. Duration and power are scaled alike.
  struct Case {
    const char* helper;
    int32_t helperPower;
    int32_t duration, power;
    const char* result;
  } cases[] = {
      {"Sickness", 100, 1000, 10, "2000/20"},  // value 50 at power 100: +100 percent
      {"Regeneration", 100, 1000, 10, "500/5"},
      {"Sickness", 0, 1000, 10, "1000/10"},  // an inactive helper counts for nothing
      {nullptr, 0, 0, 10, "1/10"},           // the duration is raised to 1 before rounding
      {nullptr, 0, 1000, 0, "0/0"},
      {"Regeneration", 20000, 1000, 10, "0/0"},  // weakened below half a power point
  };
  for (const Case& c : cases) {
    // A new set for each case, so that no helper or Poison is left from the one before; an active
    // Poison would be refreshed instead of added.
    CAffectSet fresh(akCharacter, registry);
    if (c.helper) fresh.set(affect(c.helper), 5000, c.helperPower);
    fresh.add(affect("Poison"), c.duration, c.power);
    EXPECT_EQ(std::to_string(fresh.duration(affect("Poison"))) + "/" + std::to_string(fresh.power(affect("Poison"))),
              c.result)
        << (c.helper ? c.helper : "none");
  }
}

TEST_F(AffectSetTest, AContestLeavesTheWinnerWithTheMargin) {
  struct Case {
    int32_t newPower, oldPower;
    // The first roll is for the new affect and the second for the old, each taken modulo its power
    // plus 1.
    std::vector<int> rolls;
    const char* haste;
    const char* slow;
  } cases[] = {
      // 5 % 11 - 50 % 102 - (int)(-91 * -0.3) = -72: the old affect keeps 72.
      {10, 101, {5, 50}, "0/0", "3000/72"},
      // 90 % 101 - 3 % 12 - (int)(89 * -0.3) = 113: the new affect wins with 113.
      {100, 11, {90, 3}, "4000/113", "0/0"},
      // A draw goes to the old affect, which is removed with nothing left.
      {10, 10, {0, 0}, "0/0", "0/0"},
  };
  for (const Case& c : cases) {
    // Clears what the case before left. An active Haste would turn the add into a refresh and use
    // the rolls for that.
    put("Haste", 0, 0);
    put("Slow", 3000, c.oldPower);
    script(c.rolls);
    add("Haste", 4000, c.newPower);
    // The sign of the margin picks the winner and its size becomes the winner's power, which may
    // be lower than before (101 to 72) or higher (100 to 113). The winner keeps its own duration.
    EXPECT_EQ(state("Haste"), c.haste) << c.newPower << " against " << c.oldPower;
    EXPECT_EQ(state("Slow"), c.slow) << c.newPower << " against " << c.oldPower;
  }
}

TEST_F(AffectSetTest, TheStrongerAffectWinsAContestFarMoreOften) {
  int strongerWins = 0;
  for (int i = 0; i < 200; ++i) {
    put("Haste", 0, 0);
    put("Slow", 3000, 10);
    add("Haste", 4000, 100);
    if (set.power(affect("Haste")) > 0) ++strongerWins;
  }
  // With the arithmetic of the contest above, 100 against 10 comes to 0 - 10 + 27 = 17 at worst,
  // so the limit of 170 leaves much room.
  EXPECT_GT(strongerWins, 170);
}

TEST_F(AffectSetTest, ARefreshGrowsAnActiveAffectAndNeverLowersIt) {
  put("Slow", 1000, 10);
  // The first roll goes to the power, the second to the duration: 10 + (int)(0.2 * 20) = 14 and
  // 1000 + (int)(0.34 * 2000) = 1680.
  script({20, 2000});
  add("Slow", 2000, 20);  // + (int)(0.2 * (20 % 21)), + (int)(0.34 * (2000 % 2001))
  EXPECT_EQ(state("Slow"), "1680/14");
  // Rolls of 0 add nothing, so the weaker values leave the affect as it is and the holder hears
  // nothing.
  script({0, 0});
  set.calls.clear();
  add("Slow", 1, 1);
  EXPECT_EQ(state("Slow"), "1680/14");
  EXPECT_TRUE(set.calls.empty());
  script({32767, 32767});
  // The power gains (int)(0.2 * 3) = 0 and the duration (int)(0.34 * 25) = 8, so even a much
  // weaker affect can lengthen a stronger one.
  add("Slow", 50, 3);  // 32767 % 4 = 3, 32767 % 51 = 25
  EXPECT_EQ(state("Slow"), "1688/14");
}

TEST_F(AffectSetTest, RemovalConversionAndMixing) {
  // put() skips the rules, so both affects stand exactly as given until Healed removes them in one
  // add.
  put("Poison", 1000, 5);
  put("Sickness", 1000, 5);
  add("Healed", 1000, 7);
  EXPECT_EQ(state("Poison"), "0/0");
  EXPECT_EQ(state("Sickness"), "0/0");
  EXPECT_EQ(state("Healed"), "1000/7");

  // Bless turns an active Curse into Shield, with the smaller of both durations and powers.
  put("Curse", 5000, 30);
  set.calls.clear();
  add("Bless", 2000, 50);
  EXPECT_EQ(state("Shield"), "2000/30");
  EXPECT_EQ(state("Curse"), "0/0");
  EXPECT_EQ(state("Bless"), "2000/50");
  // The order matters to a holder: the new affect is in place before the converted one goes, and
  // the affect that caused it is stored last.
  EXPECT_EQ(set.calls, (Lines{"Shield 0 +30", "Curse 30 -30", "Bless 0 +50"}));

  // Chilled mixes with Sickness into Disease and is used up.
  put("Sickness", 3000, 10);
  add("Chilled", 1000, 20);
  EXPECT_EQ(state("Disease"), "2000/27");  // (3000 + 1000 + 0.5) / 2, (10 + 20 + 0.5) * 0.9
  EXPECT_EQ(state("Sickness"), "0/0");
  EXPECT_EQ(state("Chilled"), "0/0");
}

TEST_F(AffectSetTest, AConversionCycleStopsAtItsDepthWithALogLine) {
  put("Bind", 1000, 10);
  // Web turns Bind into Web, and that is an add of Web which finds Bind still active, since the
  // source is cleared only after the result is added. Only the depth limit ends this.
  add("Web", 1000, 10);
  EXPECT_EQ(state("Bind"), "0/0");
  // Not an exact value, because adding Web to an active Web is a refresh, whose unscripted rolls
  // may raise the power.
  EXPECT_GE(set.power(affect("Web")), 10);
  // One line for the whole chain, not one for each level.
  EXPECT_EQ(files.log.text(), (Lines{"Affect Web converts or mixes too deep; stopped"}));
}

TEST_F(AffectSetTest, AnAffectWithoutARecordIsStoredButNeverRuled) {
  add("Stun", 1000, 10);
  EXPECT_EQ(state("Stun"), "0/0");
  put("Stun", 9000, 4);
  set.tick();
  // A tick takes 8000, one round: 9000 leaves 1000, and the next tick ends the affect.
  EXPECT_EQ(state("Stun"), "1000/4");
  set.tick();
  EXPECT_EQ(state("Stun"), "0/0");
  // The holder is told by definition, and an affect without a record has none to pass on.
  EXPECT_TRUE(set.calls.empty());
}

TEST_F(AffectSetTest, ATickTakesOneRoundOffTimedAffects) {
  put("Poison", 2 * kRoundLength + 500, 5);
  // Innate and item durations are marks rather than times, so ticks leave them unchanged below.
  put("Bless", CAffectSet::kInnateDuration, 3);
  put("Shield", CAffectSet::kItemDuration, 2);
  set.calls.clear();
  set.tick();
  set.tick();
  EXPECT_EQ(state("Poison"), "500/5");
  // Only 500 are left of the 8000 to take, so the duration stops at 0 and the power goes with it.
  set.tick();
  EXPECT_EQ(state("Poison"), "0/0");
  EXPECT_EQ(state("Bless"), "300000000/3");
  EXPECT_EQ(state("Shield"), "300001000/2");
  // The first two ticks changed a duration only; the holder hears of a change in power.
  EXPECT_EQ(set.calls, (Lines{"Poison 5 -5"}));
}

TEST_F(AffectSetTest, SettingEitherValueToZeroClearsBoth) {
  put("Slow", 1000, 10);
  put("Slow", 0, 10);
  EXPECT_EQ(state("Slow"), "0/0");
  put("Slow", 1000, 10);
  // A negative power counts as 0, so the change reported is -10 and not -11.
  put("Slow", 1000, -1);
  EXPECT_EQ(state("Slow"), "0/0");
  put("Slow", 2000, 10);
  put("Slow", 2000, 10);
  put("Slow", 3000, 10);  // the power stays: the holder hears nothing
  EXPECT_EQ(set.calls, (Lines{"Slow 0 +10", "Slow 10 -10", "Slow 0 +10", "Slow 10 -10", "Slow 0 +10"}));
  // An index outside the set is ignored when written and reads as 0.
  set.set(-1, 5, 5);
  set.set(42, 5, 5);
  EXPECT_EQ(set.duration(42), 0);
}

TEST_F(AffectSetTest, AddWithChanceScalesByThePowerBase) {
  // Neither affect is active yet, so no refresh rolls follow the one roll for the chance. With the
  // same arguments, 10 lets the affect in and 60 keeps it out.
  script({10});
  set.addWithChance(affect("Slow"), 20, 50, 1000, 50);
  EXPECT_EQ(state("Slow"), "1200/30");
  script({60});
  set.addWithChance(affect("Shield"), 20, 50, 1000, 50);
  EXPECT_EQ(state("Shield"), "0/0");
}

TEST_F(AffectSetTest, ConditionsSumsAndLookups) {
  put("Blind", 100, 4);
  put("Damn", 100, 9);
  const int16_t required[] = {int16_t(affect("Slow")), int16_t(affect("Damn"))};
  const int16_t preventing[] = {int16_t(affect("Web")), int16_t(affect("Blind"))};
  // 99 is no affect of the set and counts as not active, like Web.
  const int16_t absent[] = {int16_t(affect("Web")), 99};
  int32_t position = -1;
  int8_t requiredFailed = -1;
  // Damn meets the required list, so the failure comes from the preventing one, where Blind stands
  // at index 1.
  EXPECT_FALSE(set.testConditions(required, 2, preventing, 2, &position, &requiredFailed));
  EXPECT_EQ(position, 1);
  EXPECT_EQ(requiredFailed, 0);
  EXPECT_FALSE(set.testConditions(absent, 2, nullptr, 0, &position, &requiredFailed));
  // No required affect was found, so the position is the length of the list, one past its last
  // index.
  EXPECT_EQ(position, 2);
  EXPECT_EQ(requiredFailed, 1);
  EXPECT_TRUE(set.testConditions(required, 2, absent, 2, &position, &requiredFailed));
  // An empty required list asks for nothing and an empty preventing list blocks nothing.
  EXPECT_TRUE(set.testConditions(nullptr, 0, nullptr, 0, &position, &requiredFailed));

  const int16_t affects[] = {int16_t(affect("Blind")), int16_t(affect("Damn")), int16_t(affect("Web")), -3};
  const int16_t values[] = {10, 5, 100, 100};
  // Blind adds 4 and Damn 5; the inactive Web and the index -3 add nothing.
  EXPECT_EQ(set.supportSum(affects, values, 4), 4 + 5);

  int32_t duration = -1;
  int32_t power = -1;
  set.find(registry.characterAffects()[affect("Damn")], &duration, &power);
  EXPECT_EQ(duration, 100);
  EXPECT_EQ(power, 9);
  // A null definition still writes both results, so values from an earlier call cannot be taken
  // for an answer.
  set.find(nullptr, &duration, &power);
  EXPECT_EQ(duration, 0);
  EXPECT_EQ(power, 0);
}

// ---- save form ----

std::string bytesOf(CMemoryStream& stream) {
  // The size is passed along because the data holds zero bytes, at which a plain C string would
  // end.
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

TEST_F(AffectSetTest, TheSaveFormHoldsTheActiveAffectsByName) {
  put("Blind", 1000, 2);
  // Four different bytes in the duration show their order in the file: 04 03 02 01, the lowest
  // first.
  put("Haste", 0x01020304, 300);
  put("Berserk", CAffectSet::kInnateDuration, 1);
  CMemoryStream out;
  ASSERT_TRUE(set.save(out));
  // The header is the version, 1, and the count, 3, in two bytes each. A record is the name's
  // length in two bytes, the name without a terminator, then duration and power in four bytes
  // each: 2 + 5 + 4 + 4 = 15 for Blind.
  std::string expected("\x01\x00\x03\x00", 4);
  // The literal is split because B is a hex digit and would be read as part of the escape before
  // it.
  expected += std::string("\x05\x00" "Blind" "\xE8\x03\x00\x00\x02\x00\x00\x00", 15);
  expected += std::string("\x05\x00" "Haste" "\x04\x03\x02\x01\x2C\x01\x00\x00", 15);
  expected += std::string("\x07\x00" "Berserk" "\x00\xA3\xE1\x11\x01\x00\x00\x00", 17);
  EXPECT_EQ(bytesOf(out), expected);

  // Loading stores the values without telling the holder; saving again gives the same bytes.
  CRecordingSet loaded(akCharacter, registry);
  // Slow is not in the saved data, so loading has to clear it and not just add to what is there.
  loaded.set(affect("Slow"), 100, 100);
  loaded.calls.clear();
  out.rewind();
  ASSERT_TRUE(loaded.load(out));
  EXPECT_TRUE(loaded.calls.empty());
  EXPECT_EQ(loaded.duration(affect("Haste")), 0x01020304);
  EXPECT_EQ(loaded.power(affect("Blind")), 2);
  EXPECT_FALSE(loaded.isActive(affect("Slow")));
  CMemoryStream again;
  loaded.save(again);
  EXPECT_EQ(bytesOf(again), expected);
}

TEST_F(AffectSetTest, LoadingDropsUnknownNamesAndClearsValuesThatAreNotActive) {
  std::string bytes("\x01\x00\x04\x00", 4);
  bytes += std::string("\x04\x00" "Lava" "\x01\x00\x00\x00\x01\x00\x00\x00", 14);
  // The name is matched without regard to case, as the log below has no line for it. The power is
  // -1, so both values are cleared.
  bytes += std::string("\x04\x00" "SLOW" "\x10\x00\x00\x00\xFF\xFF\xFF\xFF", 14);
  bytes += std::string("\x04\x00" "Bind" "\x10\x00\x00\x00\x03\x00\x00\x00", 14);
  bytes += std::string("\x00\x00" "\x10\x00\x00\x00\x03\x00\x00\x00", 10);
  CMemoryStream in(bytes.data(), uint32_t(bytes.size()));
  // Dropped records do not make the load fail. Each is still read to its end, or Bind, the third,
  // would start at the wrong byte.
  ASSERT_TRUE(set.load(in));
  EXPECT_EQ(state("Bind"), "16/3");
  EXPECT_EQ(state("Slow"), "0/0");
  EXPECT_EQ(files.log.text(), (Lines{"Unknown string constant Lava", "Unknown string constant "}));
}

TEST_F(AffectSetTest, DamagedSaveDataIsRefusedAndTheSetKept) {
  struct Case {
    // The length is given with each literal, as the zero bytes inside would cut it short. The
    // count is read as a signed 16-bit number, so FF FF is -1.
    std::string bytes;
    const char* line;
  } cases[] = {
      {std::string("\x02\x00\x00\x00", 4), "Cannot read affects: unknown version 2"},
      {std::string("\x01\x00\xFF\xFF", 4), "Cannot read affects: count -1"},
      {std::string("\x01", 1), "Cannot read affects: the data ends early"},
      {std::string("\x01\x00", 2), "Cannot read affects: the data ends early"},
      {std::string("\x01\x00\x02\x00\x04\x00" "Bind\x10\x00\x00\x00\x03\x00\x00\x00", 18),
       "Cannot read affects: the data ends early"},
      {std::string("\x01\x00\x01\x00\x30\x00" "Bind", 10), "Cannot read affects: the data ends early"},
  };
  put("Haste", 700, 7);
  for (const Case& c : cases) {
    files.log.reset();
    CMemoryStream in(c.bytes.data(), uint32_t(c.bytes.size()));
    EXPECT_FALSE(set.load(in));
    EXPECT_EQ(files.log.text(), (Lines{c.line}));
    EXPECT_EQ(state("Haste"), "700/7");
    // One case holds a whole Bind record before its data ends. Nothing of it may be stored, so the
    // set can change only after all records have been read.
    EXPECT_EQ(state("Bind"), "0/0");
  }
}

TEST_F(AffectSetTest, AnAreaSetHoldsTheAreaAffects) {
  CAffectSet area(akArea, registry);
  EXPECT_EQ(area.count(), kAreaAffectCount);
  EXPECT_STREQ(area.nameAt(5), "Rain");
  // The registry was given character records only. The area set still stores and saves values
  // without a record.
  EXPECT_EQ(area.templateAt(5), nullptr);
  area.set(5, 1000, 3);
  CMemoryStream out;
  area.save(out);
  // Saving leaves the position at the end of the stream, and loading must start at the first byte.
  out.rewind();
  CAffectSet back(akArea, registry);
  ASSERT_TRUE(back.load(out));
  EXPECT_EQ(back.power(5), 3);
}

}  // namespace
