// The character requests as their senders use them: created by code on the bus,
// filled, executed, read and deleted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "request_world.h"
#include "core/stream.h"
#include "rules/game_events.h"
#include "rules/world_senders.h"

namespace {

// Drives each character request through the steps its senders take: make it, write its inputs
// through the pointers it hands out, execute it, then read the answer and the outputs. The tests
// arrange characters, battle records and groups through the fixture, and keep a pointer to the
// game's object so that a request's effect can be checked on the character itself. Side effects
// are checked through the posted events, the log and the calls noted by the fake World. Tables of
// cases use a new serial for each character, so one case cannot alter the next.
class CharacterRequests : public RequestWorld {};

}  // namespace

// A character stands in the game, so the lookups fail against a filled collection and not merely
// an empty one.
TEST_F(CharacterRequests, UnknownIdsAnswerFalseAndLeaveTheDefaults) {
  character(1);
  // The second id shares its first part with character(1), which is {7, 1}, so a lookup that
  // compared just the first part would wrongly find it.
  for (CUniqueId id : {CUniqueId(), CUniqueId(7, 99)}) {
    auto vitals = make<CGameCharacterVitalsRequest>();
    *vitals->characterId() = id;
    EXPECT_FALSE(vitals->execute());
    EXPECT_EQ(vitals->vital("HP", true), 0);

    auto experience = make<CGameExperienceRequest>();
    *experience->characterId() = id;
    EXPECT_FALSE(experience->execute());
    EXPECT_EQ(*experience->level(), 0);
    EXPECT_EQ(*experience->nextLevel(), 0);

    auto stats = make<CGameCharacterStatsRequest>();
    *stats->characterId() = id;
    EXPECT_FALSE(stats->execute());
    EXPECT_EQ(*stats->character(), nullptr);

    auto resists = make<CGameCharacterResistsRequest>();
    *resists->characterId() = id;
    EXPECT_FALSE(resists->execute());
    EXPECT_EQ(*resists->character(), nullptr);

    auto affects = make<CGameCharacterAffectsRequest>();
    *affects->characterId() = id;
    EXPECT_FALSE(affects->execute());
    EXPECT_EQ(*affects->activeAffectCount(), 0);

    auto battle = make<CGameCharacterBattleRequest>();
    *battle->characterId() = id;
    // The battle of an unknown character is that of the Void: none.
    EXPECT_EQ(battle->execute(), !id.equalsInt(0));
    // The zero id answers false, while {7, 99} answers true with no record. A true answer
    // therefore does not promise a record, and a caller has to test the pointer.
    EXPECT_EQ(*battle->battleRecord(), nullptr);

    auto control = make<CGameAutoControlRequest>();
    *control->characterId() = id;
    // The wish to switch on is set before the failed execute, so the false read below shows that a
    // setting that was not applied is not reported as the state.
    control->setAutomatic(true);
    EXPECT_FALSE(control->execute());
    EXPECT_FALSE(control->isAutomatic());
    // An unknown character reads as fixed, the opposite of what a known Master gives.
    EXPECT_TRUE(control->isFixed());
  }
  // Of these only raising a stat says why.
  EXPECT_FALSE(logged("Cannot find character"));
  // This request has to come after the check that the log is still silent, because it writes the
  // very line that the check looks for.
  auto raise = make<CGameRaiseStatRequest>();
  *raise->characterId() = CUniqueId(7, 99);
  *raise->statName() = "Str";
  EXPECT_FALSE(raise->execute());
  EXPECT_TRUE(logged("Cannot find character"));
}

// Each value is planted directly in the character and read back through its request, so a wrong
// field or index shows up as a wrong number.
TEST_F(CharacterRequests, TheSheetReadsTheFoundCharacter) {
  CGameCharacter* elf = character(1);
  elf->mMaxVitals[vtMana] = 40;
  elf->mVitals[vtMana] = 25;
  elf->mExperience = 700;
  elf->mResists[dtFire] = 12;
  // The arguments are the affect's index, its duration and its power. The durations are in
  // milliseconds: 120000 / 60000 gives the 2 minutes read back below.
  elf->mAffects.store(3, CAffectSet::kInnateDuration, 6);
  elf->mAffects.store(7, 120000, 2);

  auto vitals = make<CGameCharacterVitalsRequest>();
  *vitals->characterId() = elf->mId;
  ASSERT_TRUE(vitals->execute());
  // The name matches in any case. The flag picks the maximum when true and the current value when
  // false.
  EXPECT_EQ(vitals->vital("mana", true), 40);
  EXPECT_EQ(vitals->vital("Mana", false), 25);

  // Level 1 runs from 0 to 500, level 2 from 500 to 1060.
  auto experience = make<CGameExperienceRequest>();
  *experience->characterId() = elf->mId;
  ASSERT_TRUE(experience->execute());
  EXPECT_EQ(*experience->level(), 2);
  EXPECT_EQ(*experience->experience(), 700);
  EXPECT_EQ(*experience->levelStart(), 500);
  EXPECT_EQ(*experience->nextLevel(), 1060);
  // The progress is the share of the present level in whole percent, rounded down: (700 - 500) *
  // 100 / (1060 - 500) = 35.7, so 35.
  EXPECT_EQ(experience->progress(), 35);

  auto stats = make<CGameCharacterStatsRequest>();
  *stats->characterId() = elf->mId;
  ASSERT_TRUE(stats->execute());
  EXPECT_EQ(*stats->character(), elf);
  // The bonus starts at -1 so that the 0 expected below proves that stat() wrote it.
  int16_t base = 0, bonus = -1;
  stats->stat("agi", &base, &bonus);
  EXPECT_EQ(base, 10);
  EXPECT_EQ(bonus, 0);

  auto resists = make<CGameCharacterResistsRequest>();
  *resists->characterId() = elf->mId;
  ASSERT_TRUE(resists->execute());
  EXPECT_EQ(resists->resist(dtFire), 12);

  // An inherent affect counts as active and shows its minutes negated.
  auto affects = make<CGameCharacterAffectsRequest>();
  *affects->characterId() = elf->mId;
  ASSERT_TRUE(affects->execute());
  EXPECT_EQ(*affects->activeAffectCount(), 2);
  const char* name = nullptr;
  int16_t power = 0, minutes = 0;
  // Active affects are numbered without gaps: position 0 is the affect stored at 3 and position 1
  // the one stored at 7.
  ASSERT_TRUE(affects->activeAffect(0, &name, &power, &minutes));
  EXPECT_STREQ(name, "Poison");
  EXPECT_EQ(power, 6);
  EXPECT_EQ(minutes, -5000);
  ASSERT_TRUE(affects->activeAffect(1, &name, &power, &minutes));
  EXPECT_STREQ(name, "Chilled");
  EXPECT_EQ(minutes, 2);
}

// Mode 0 spends a stat point and ignores the skill name, mode 1 spends a practice point and
// ignores the stat name, and mode 2 answers true without changing anything. A failed request
// leaves both kinds of points unspent.
TEST_F(CharacterRequests, RaisingAStatOrPractisingASkillByMode) {
  addSkill(new CBasicMagicSkill, "NAME Bolt #END");
  struct Case {
    int32_t mode;
    const char* stat;
    const char* skill;
    bool answer;
    int lckGain;
    int boltGain;
  };
  // Practice lifts a level of 10 by the larger of 15 and Int / 2 + Wis / 3 + Lck / 4.
  const Case cases[] = {
      {0, "LCK", nullptr, true, 1, 0},  {0, nullptr, "Bolt", false, 0, 0}, {0, "Speed", nullptr, false, 0, 0},
      {1, "Lck", "bOLT", true, 0, 15},  {1, nullptr, "Storm", false, 0, 0}, {1, nullptr, nullptr, false, 0, 0},
      {2, "Lck", "Bolt", true, 0, 0},
  };
  uint32_t serial = 1;
  for (const Case& c : cases) {
    CGameCharacter* elf = character(serial++);
    // With two stat points and one practice point, a single spend leaves 1 and 0, so both a missed
    // and a double charge would show.
    elf->mStatPoints = 2;
    elf->mPracticePoints = 1;
    elf->mSkills.addByName("Bolt", 10);
    auto raise = make<CGameRaiseStatRequest>();
    *raise->characterId() = elf->mId;
    *raise->mode() = c.mode;
    *raise->statName() = c.stat;
    *raise->skillName() = c.skill;
    EXPECT_EQ(raise->execute(), c.answer) << c.mode << " " << (c.stat ? c.stat : "-");
    EXPECT_EQ(elf->mBaseStats[stLck], 10 + c.lckGain) << c.mode;
    EXPECT_EQ(elf->mStatPoints, 2 - c.lckGain) << c.mode;
    // Bolt is the first skill added, hence level 0 of the list. With Int, Wis and Lck at 10 the
    // formula yields 5 + 3 + 2 = 10, so the floor of 15 wins and 10 becomes 25.
    EXPECT_EQ(elf->mSkills.level(0), 10 + c.boltGain) << c.mode;
    EXPECT_EQ(elf->mPracticePoints, c.boltGain ? 0 : 1) << c.mode;
  }
}

// A known character outside a record is no failure: the request answers true and hands back null.
TEST_F(CharacterRequests, TheBattleRecordIsThatOfTheCharactersArea) {
  CGameCharacter* outside = character(1);
  CGameCharacter* inside = character(2);
  CGameBattle* battle = record(1, {inside});
  auto ask = [&](CGameCharacter* c) {
    auto request = make<CGameCharacterBattleRequest>();
    *request->characterId() = c->mId;
    EXPECT_TRUE(request->execute());
    return *request->battleRecord();
  };
  EXPECT_EQ(ask(outside), nullptr);
  EXPECT_EQ(ask(inside), battle);
}

// The event needs all of these at once: control switched on, no fight running, no knock-out
// countdown, and a group that is listed in the record. Each case after the first breaks one of
// them, and the request still answers true and stores the flag.
TEST_F(CharacterRequests, AutomaticControlPostsReadinessOnlyInAnIdleRecord) {
  struct Case {
    const char* what;
    bool automatic;
    bool grouped;
    int32_t knockOut;
    bool recorded;
    uint8_t fighting;
    int ready;
  };
  const Case cases[] = {
      {"idle record", true, true, 0, true, 0, 1},      {"switched off", false, true, 0, true, 0, 0},
      {"fight runs", true, true, 0, true, 1, 0},       {"knocked out", true, true, 10, true, 0, 0},
      {"no group", true, false, 0, true, 0, 0},        {"group in no record", true, true, 0, false, 0, 0},
  };
  uint32_t serial = 1;
  for (const Case& c : cases) {
    CGameCharacter* elf = character(serial);
    // The flag starts as the opposite of what is asked, so the value checked afterwards must come
    // from the request.
    elf->mMediator.mAutomaticControl = c.automatic ? 0 : 1;
    elf->mKnockOutCountdown = c.knockOut;
    CGameBattle* battle = record(serial, {elf});
    battle->mReservedFlag = c.fighting;
    if (c.grouped) {
      CGameGroup* party = group(serial + 10, {elf});
      // The group exists in either case; only its entry in the record's list separates the last
      // case from the first.
      if (c.recorded) battle->mGroups.add(party);
    }
    ++serial;
    // Clearing here, after the setup and just before the request, keeps the count below to the
    // events of this case.
    ai.events.clear();
    auto control = make<CGameAutoControlRequest>();
    *control->characterId() = elf->mId;
    control->setAutomatic(c.automatic);
    EXPECT_TRUE(control->execute()) << c.what;
    EXPECT_EQ(elf->mMediator.mAutomaticControl, c.automatic ? 1 : 0) << c.what;
    EXPECT_EQ(control->isAutomatic(), c.automatic) << c.what;
    EXPECT_EQ(delivered(etGameCharacterReady), c.ready) << c.what;
  }
  // The one event names the character and its group.
  ASSERT_EQ(ready.heard.size(), 1u);
  // The list of heard events is not cleared between the cases, so its single entry also covers the
  // whole table. The first case has serial 1 and group 1 + 10 = 11.
  EXPECT_EQ(ready.heard[0], "1 11");
}

// Without a call to setAutomatic() the request only reads. A request that stored a default instead
// would turn this flag from 1 to 0.
TEST_F(CharacterRequests, ReadingAutomaticControlWritesNothing) {
  CGameCharacter* master = character(1, ctMaster);
  master->mMediator.mAutomaticControl = 1;
  auto control = make<CGameAutoControlRequest>();
  *control->characterId() = master->mId;
  ASSERT_TRUE(control->execute());
  EXPECT_TRUE(control->isAutomatic());
  EXPECT_FALSE(control->isFixed());
  EXPECT_EQ(master->mMediator.mAutomaticControl, 1);
}

// The option overrides the flag for an Apprentice alone: with option 0 and flag 0 it still reads
// as automatic. The Master and the NPC follow their own flag under the same option.
TEST_F(CharacterRequests, AnApprenticeIsAutomaticAndFixedWhileTheIntelligenceOptionIs0) {
  struct Case {
    int32_t type;
    int16_t intelligence;
    uint8_t flag;
    bool automatic;
    bool fixed;
  };
  const Case cases[] = {
      {ctApprentice, 0, 0, true, true},  {ctApprentice, 1, 0, false, false}, {ctApprentice, 1, 1, true, false},
      {ctMaster, 0, 0, false, false},    {ctNPC, 0, 1, true, false},
  };
  uint32_t serial = 1;
  for (const Case& c : cases) {
    // The option belongs to the manager and is shared by all characters, so it is set anew before
    // each request.
    manager->mIntelligence = c.intelligence;
    CGameCharacter* someone = character(serial++, c.type);
    someone->mMediator.mAutomaticControl = c.flag;
    auto control = make<CGameAutoControlRequest>();
    *control->characterId() = someone->mId;
    ASSERT_TRUE(control->execute());
    EXPECT_EQ(control->isAutomatic(), c.automatic) << c.type << " " << c.intelligence;
    EXPECT_EQ(control->isFixed(), c.fixed) << c.type << " " << c.intelligence;
  }
}

TEST_F(CharacterRequests, AMasterSwitchedOnStaysAutomaticThroughASavedCharacter) {
  CGameCharacter* master = character(1, ctMaster);
  // Starting from 0 makes sure that the 1 that survives saving was written by the request.
  ASSERT_EQ(master->mMediator.mAutomaticControl, 0);
  auto control = make<CGameAutoControlRequest>();
  *control->characterId() = master->mId;
  control->setAutomatic(true);
  ASSERT_TRUE(control->execute());
  EXPECT_TRUE(control->isAutomatic());
  EXPECT_TRUE(isCharacterAutomatic(master->mId));

  CMemoryStream saved;
  ASSERT_TRUE(master->save(saved));
  // Saving leaves the stream at its end, so it is rewound before loading.
  saved.seek(0, SEEK_SET);
  auto* back = new CGameCharacter;
  ASSERT_TRUE(back->load(saved));
  // The loaded character carries the same id, so the old one has to leave first for the lookups
  // below to reach the loaded one. The id is written out from here on instead of being read
  // through master.
  manager->mCharacters.remove(master);
  manager->mCharacters.add(back);
  EXPECT_EQ(back->mMediator.mAutomaticControl, 1);
  EXPECT_TRUE(isCharacterAutomatic(CUniqueId(7, 1)));
  auto reread = make<CGameAutoControlRequest>();
  *reread->characterId() = CUniqueId(7, 1);
  ASSERT_TRUE(reread->execute());
  EXPECT_TRUE(reread->isAutomatic());
}

TEST_F(CharacterRequests, TheCreatedNoticeAnnouncesTheCharacter) {
  auto notice = make<CGameCharacterCreatedNoticeRequest>();
  // A notice without a character fails and posts no event.
  EXPECT_FALSE(notice->execute());
  EXPECT_EQ(delivered(etGameCharacterCreated), 0);
  *notice->character() = character(1);
  ASSERT_TRUE(notice->execute());
  EXPECT_EQ(delivered(etGameCharacterCreated), 1);
}

// The type name matches in any case, and an unknown or null name is no error: the character is
// still made, as an Apprentice.
TEST_F(CharacterRequests, TheWorldsCharacterGetsItsTwinOfTheNamedType) {
  struct Case {
    const char* typeName;
    int32_t type;
  };
  // A name outside the table makes an Apprentice; "NPC" stands twice, the first wins.
  const Case cases[] = {{"npc", ctNPC},        {"Traveller", ctTraveller}, {"", ctApprentice},
                        {"Master", ctMaster},  {nullptr, ctApprentice},    {"Wizard", ctApprentice}};
  uint32_t serial = 1;
  for (const Case& c : cases) {
    auto create = make<CGameCreateCharacterRequest>();
    *create->id() = CUniqueId(8, serial++);
    *create->raceName() = "Elf";
    *create->className() = "Scout";
    *create->characterTypeName() = c.typeName;
    *create->displayName() = "Aren";
    ASSERT_TRUE(create->execute()) << (c.typeName ? c.typeName : "(null)");
    CGameCharacter* made = manager->findCharacter(*create->id());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mCharacterType, c.type) << (c.typeName ? c.typeName : "(null)");
    EXPECT_STREQ(made->mName, "Aren");
  }
  EXPECT_TRUE(logged("OnRequest Scout Elf"));
  EXPECT_TRUE(logged("Unknown string constant Wizard"));
  EXPECT_TRUE(logged("Game Character is created :\nElf Scout\nwith healths : "));
  // The log pairs the type that was chosen with the text the sender gave, so "npc" appears beside
  // the NPC it was resolved to.
  EXPECT_TRUE(logged("(NPC:npc)"));
  EXPECT_TRUE(logged("(Apprentice:)"));
  // The game makes no World character of its own: the World has it.
  EXPECT_TRUE(world.of("CreateCharacter").empty());
}

// Orc and Smith are registered first so that both names can be resolved. That the character keeps
// its race and class is then due to its existing id and not to a failed lookup.
TEST_F(CharacterRequests, CreatingAnExistingIdChangesOnlyItsName) {
  auto* orc = new CRaceDefinition;
  std::strcpy(orc->mName, "Orc");
  for (int i = 0; i < kStatCount; ++i) orc->mStatMaxima[i] = 20;
  gRaces.add(orc);
  auto* smith = new CClassDefinition;
  std::strcpy(smith->mName, "Smith");
  gClasses.add(smith);
  CGameCharacter* elf = character(1);
  elf->setName("Aren");
  elf->mExperience = 40;

  auto create = make<CGameCreateCharacterRequest>();
  *create->id() = elf->mId;
  *create->raceName() = "Orc";
  *create->className() = "Smith";
  *create->characterTypeName() = "Master";
  *create->displayName() = "Bren";
  ASSERT_TRUE(create->execute());
  EXPECT_EQ(manager->mCharacters.getCount(), 1);
  EXPECT_STREQ(elf->mName, "Bren");
  EXPECT_EQ(elf->mCharacterType, ctNPC);
  EXPECT_EQ(elf->mExperience, 40);
  // The names handed back are the game's own texts of the character's race and class.
  EXPECT_EQ(*create->raceName(), gRaces.at(0)->mName);
  // These compare addresses, not text. The request has replaced the sender's "Orc" and "Smith"
  // with pointers into the definitions, so the names last only as long as the definitions do.
  EXPECT_EQ(*create->className(), gClasses.at(0)->mName);
  EXPECT_TRUE(create->id()->equals(elf->mId));
}

TEST_F(CharacterRequests, AnUnknownRaceOrClassMakesNoCharacter) {
  // Each pair fails for its own reason: an unknown race with a known class, a known race with an
  // unknown class, and no names at all.
  for (auto names : {std::pair<const char*, const char*>{"Dwarf", "Scout"}, {"Elf", "Bard"}, {nullptr, nullptr}}) {
    auto create = make<CGameCreateCharacterRequest>();
    *create->id() = CUniqueId(8, 1);
    *create->raceName() = names.first;
    *create->className() = names.second;
    EXPECT_FALSE(create->execute());
  }
  EXPECT_EQ(manager->mCharacters.getCount(), 0);
  EXPECT_TRUE(logged("Unknown race: Dwarf"));
  EXPECT_TRUE(logged("Unknown class: Bard"));
}

TEST_F(CharacterRequests, DeletingLeavesTheWorldsCharacterToTheWorld) {
  CGameCharacter* elf = character(1);
  record(1, {elf});
  auto remove = make<CGameDeleteCharacterRequest>();
  *remove->id() = CUniqueId(7, 2);
  EXPECT_FALSE(remove->execute());
  *remove->id() = elf->mId;
  ASSERT_TRUE(remove->execute());
  // The id is written out because elf must not be read once the request has deleted the character.
  EXPECT_EQ(manager->findCharacter(CUniqueId(7, 1)), nullptr);
  // One call over both requests: the failed one for {7, 2} told the World nothing.
  EXPECT_EQ(world.of("RemoveCharacter").size(), 1u);
  EXPECT_TRUE(world.of("DeleteCharacter").empty());
}
