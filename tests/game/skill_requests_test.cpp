// The skill, action and affect requests as their senders use them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "request_world.h"
#include "rules/candidate_actions.h"

namespace {

// Runs the skill, action and affect requests against a small catalogue that the fixture fills
// before each test. A test makes a request, writes its inputs through the pointers that its
// accessors return, calls execute() and then reads the answer from the same object. The inputs
// must be in place before execute(). Its result says whether the request could be answered at all,
// so a valid answer such as "unusable" still comes with true. Characters, battle records and
// skills are shared state of the world behind the requests, and tests change them between two
// calls to see the answer follow.
class SkillRequests : public RequestWorld {
 protected:
  SkillRequests() {
    // The files interleave the kinds; the catalogue keeps them in kind order.
    addSkill(new CWeaponAttackSkill, "NAME Lunge SCHOOL Blades COSTACTORMIN 0 0 0 -3 COSTACTORMAX 0 0 0 -4 #END");
    addSkill(new CBasicMagicSkill, "NAME Bolt SCHOOL Fire TARGETTYPE Single COSTACTORMAX 0 5 0 0 #END");
    // The fourth cost is TIME. The minimum 10 and the maximum 21 add up to 31, which the list
    // request later shows as 15.
    addSkill(new CSummonSkill, "NAME Wolf TARGETTYPE None COSTACTORMIN 0 0 0 10 COSTACTORMAX 0 0 0 21 #END");
    addSkill(new CImprovementSkill, "NAME Focus #END");
    // Storm is the skill that depends on an area affect. The list of required affects ends at the
    // "~".
    addSkill(new CBasicMagicSkill, "NAME Storm REQUIREDGAFF Rain ~ #END");
    // These keys appear in square brackets in the expected texts below, which keeps the
    // expectations free of real wording.
    texts({"SkillNames.Bolt", "AffectNames.Bless", "AffectNames.Haste", "AffectNames.Shield", "AffectNames.Rain",
           "AffectNames.Curse", "AffectNames.Slow", "Vit.MANA"});
  }

  // Folds the possible outcomes into one string, so a test can compare them in a single line:
  // "(false)" for a refused request, "(null)" for an accepted one without a text, else the text
  // itself.
  std::string affectInfo(const CGameCharacter* c, const char* affect) {
    auto info = make<CGameAffectInfoRequest>();
    *info->characterId() = c->mId;
    *info->affectName() = affect;
    if (!info->execute()) return "(false)";
    const char* text = info->informationText();
    return text ? text : "(null)";
  }
};

}  // namespace

// The three characters differ in where they stand: one in no area, one in an area without a battle
// record, one in a recorded area. Skills and vitals are the same, so the place alone decides the
// answers.
TEST_F(SkillRequests, UsableSkillsNeedAnAreaAndComeAsAListOnlyWithItsRecord) {
  CGameCharacter* voided = character(1);
  CGameCharacter* unrecorded = character(2);
  // An area id is set here but no record is made for it, which is the case between the Void and a
  // recorded area.
  unrecorded->mBattleId = CUniqueId(40, 9);
  CGameCharacter* standing = character(3);
  record(1, {standing});
  for (CGameCharacter* c : {voided, unrecorded, standing}) {
    c->mSkills.addByName("Bolt", 40);
    c->mSkills.addByName("Focus", 40);
    // Bolt costs 5 MANA, so 10 is enough. TIME at 0 means the gauge is down, which this request
    // does wait for.
    c->mVitals[vtMana] = 10;
    c->mVitals[vtTime] = 0;
  }

  auto none = make<CGameUsableSkillsRequest>();
  EXPECT_FALSE(none->execute());
  auto inVoid = make<CGameUsableSkillsRequest>();
  *inVoid->characterId() = voided->mId;
  EXPECT_FALSE(inVoid->execute());

  // Here execute() succeeds although there is nothing to show. The list stays null and the count
  // 0, so a reader must go by the count before touching entries.
  auto withoutRecord = make<CGameUsableSkillsRequest>();
  *withoutRecord->characterId() = unrecorded->mId;
  EXPECT_TRUE(withoutRecord->execute());
  EXPECT_EQ(withoutRecord->entryCount(), 0);
  EXPECT_EQ(*withoutRecord->usableSkillList(), nullptr);
  // The flags were refreshed all the same: without area affects no action is usable.
  EXPECT_EQ(unrecorded->mSkills.isUsable(0), 0);

  auto usable = make<CGameUsableSkillsRequest>();
  *usable->characterId() = standing->mId;
  ASSERT_TRUE(usable->execute());
  // Only actions are offered; an improvement is not one.
  ASSERT_EQ(usable->entryCount(), 1);
  EXPECT_STREQ(usable->skillName(0), "Bolt");
  EXPECT_TRUE(usable->usable(0));
  // The position is the index in the character's own skill list. Bolt was added before Focus and
  // so stands at 0.
  EXPECT_EQ(usable->skillPosition(0), 0);
  EXPECT_EQ(usable->targetType(0), ttSingle);
}

// Without a character id the request lists the whole catalogue; with one it lists that character's
// skills, in the order in which he got them.
TEST_F(SkillRequests, TheSkillListOfTheCatalogueOrOfACharacter) {
  auto catalogue = make<CGameSkillListRequest>();
  ASSERT_TRUE(catalogue->execute());
  EXPECT_EQ(*catalogue->character(), nullptr);
  struct Entry {
    const char* name;
    int16_t kind;
    const char* school;
    int16_t averageTime;
  };
  // Summonings and weapon techniques show their TIME cost halved toward zero.
  const Entry entries[] = {{"Bolt", skBasicMagic, "Fire", 0},
                           {"Storm", skBasicMagic, "", 0},
                           {"Wolf", skSummon, "", 15},
                           {"Lunge", skWeaponAttack, "Blades", -3},
                           {"Focus", skImprovement, "", 0}};
  // Entries follow the kinds and not the order of adding: Bolt and Storm come together although
  // Wolf and Focus were added between them.
  ASSERT_EQ(catalogue->skillCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(catalogue->skillName(i), entries[i].name) << i;
    EXPECT_EQ(catalogue->skillKind(i), entries[i].kind) << i;
    EXPECT_STREQ(catalogue->school(i), entries[i].school) << i;
    EXPECT_EQ(catalogue->averageTimeCost(i), entries[i].averageTime) << i;
    // A catalogue entry belongs to nobody, so level, level after practice and usability are all 0.
    EXPECT_EQ(catalogue->skillLevel(i), 0) << i;
    EXPECT_EQ(catalogue->levelAfterPractice(i), 0) << i;
    EXPECT_EQ(catalogue->usable(i), 0) << i;
  }
  EXPECT_EQ(catalogue->targetType(0), ttSingle);
  EXPECT_EQ(catalogue->practicePoints(), 0);

  CGameCharacter* elf = character(1);
  record(1, {elf});
  // Wolf is added first and therefore has index 0, with Bolt at 1. The catalogue's order does not
  // matter here.
  elf->mSkills.addByName("Wolf", 20);
  elf->mSkills.addByName("Bolt", 55);
  elf->mPracticePoints = 2;
  elf->mVitals[vtMana] = 10;
  elf->mVitals[vtTime] = 5;
  auto own = make<CGameSkillListRequest>();
  *own->characterId() = elf->mId;
  *own->recomputeUsability() = 0;
  ASSERT_TRUE(own->execute());
  EXPECT_EQ(*own->character(), elf);
  ASSERT_EQ(own->skillCount(), 2);
  EXPECT_STREQ(own->skillName(1), "Bolt");
  EXPECT_EQ(own->skillLevel(1), 55);
  // Practice gains less at a higher level: Bolt goes from 55 to 60, a gain of 5, while Wolf goes
  // from 20 to 35, a gain of 15.
  EXPECT_EQ(own->levelAfterPractice(1), 60);
  EXPECT_EQ(own->levelAfterPractice(0), 35);
  EXPECT_EQ(own->practicePoints(), 2);
  // Recomputed without waiting for the TIME gauge: Bolt's MANA suffices.
  EXPECT_EQ(own->usable(1), 1);
  // Asked to wait for the gauge, which is not down yet, nothing is usable.
  *own->recomputeUsability() = 1;
  // The same request is executed a second time. The flags are worked out anew, and TIME is still
  // at 5, so Bolt changes from usable to unusable.
  ASSERT_TRUE(own->execute());
  EXPECT_EQ(own->usable(1), 0);

  auto unknown = make<CGameSkillListRequest>();
  *unknown->characterId() = CUniqueId(7, 99);
  EXPECT_FALSE(unknown->execute());
  // The refused request still counts the five skills of the catalogue, so the count cannot tell a
  // caller that the character was not found; the result of execute() does.
  EXPECT_EQ(unknown->skillCount(), 5);
}

// One request object is tried without an area, with an area that has no record and with a recorded
// one. A failed execute() leaves it fit for the next try.
TEST_F(SkillRequests, AreaAffectsCountTheRecordsActiveOnes) {
  CGameBattle* battle = record(1);
  // The arguments are the affect's index, its duration in milliseconds and its power. 60000 is the
  // one minute expected below.
  battle->mAffects.store(5, 60000, 3);
  battle->mAffects.store(0, CAffectSet::kItemDuration, 1);
  auto affects = make<CGameAreaAffectsRequest>();
  EXPECT_FALSE(affects->execute());
  *affects->areaId() = CUniqueId(40, 2);
  EXPECT_FALSE(affects->execute());
  EXPECT_EQ(*affects->battleRecord(), nullptr);
  *affects->areaId() = battle->mAreaId;
  ASSERT_TRUE(affects->execute());
  EXPECT_EQ(*affects->battleRecord(), battle);
  EXPECT_EQ(*affects->activeAffectCount(), 2);
  const char* name = nullptr;
  int16_t power = 0, minutes = 0;
  // Active affects are numbered by their index in the set and not by when they were stored. Index
  // 0 comes first although it was stored last, so entry 1 is Rain at index 5.
  ASSERT_TRUE(affects->activeAffect(1, &name, &power, &minutes));
  EXPECT_STREQ(name, "Rain");
  EXPECT_EQ(minutes, 1);
}

TEST_F(SkillRequests, ASkillDescriptionIsTheSkillsOwnText) {
  auto nameless = make<CGameSkillDescriptionRequest>();
  EXPECT_FALSE(nameless->execute());
  auto unknown = make<CGameSkillDescriptionRequest>();
  *unknown->skillName() = "Meteor";
  // An unknown name is refused and also logged, and the text stays null.
  EXPECT_FALSE(unknown->execute());
  EXPECT_EQ(unknown->descriptionText(), nullptr);
  EXPECT_TRUE(logged("Unknown skill : Meteor"));
  auto bolt = make<CGameSkillDescriptionRequest>();
  *bolt->skillName() = "Bolt";
  ASSERT_TRUE(bolt->execute());
  ASSERT_NE(bolt->descriptionText(), nullptr);
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // beginning of the text and leaves the rest open.
  EXPECT_EQ(std::string(bolt->descriptionText()).rfind("Skill: [SkillNames.Bolt]", 0), 0u)
      << bolt->descriptionText();
}

// Only Bless and Rain get an affect entry of their own. Haste and Shield show that name, source
// and power are told without one.
TEST_F(SkillRequests, AffectInformationByWhereTheAffectComesFrom) {
  addAffect(akCharacter, "NAME Bless DFMOD 10 0 0 0 Neg 1 #END");
  addAffect(akArea, "NAME Rain #END");
  CGameCharacter* elf = character(1);
  // The duration doubles as the mark of the source: two special values stand for inherent and item
  // affects, and other values are a remaining time. 90000 milliseconds become "1m 30s".
  elf->mAffects.store(18, CAffectSet::kInnateDuration, 100);
  elf->mAffects.store(19, CAffectSet::kItemDuration, 2);
  elf->mAffects.store(20, 90000, 4);
  CGameCharacter* standing = character(2);
  CGameBattle* battle = record(1, {standing});
  battle->mAffects.store(5, 30000, 7);

  EXPECT_EQ(affectInfo(elf, "Bless"), "\tInfo\t\n[AffectNames.Bless]\nInherent affect\nPower: 100\nDEF:20");
  // The name is found whatever its case, and the answer shows it by its text key and not as typed.
  EXPECT_EQ(affectInfo(elf, "haste"), "\tInfo\t\n[AffectNames.Haste]\nAffect is added by item\nPower: 2");
  EXPECT_EQ(affectInfo(elf, "Shield"), "\tInfo\t\n[AffectNames.Shield]\nTime: 1m 30s\nPower: 4");
  EXPECT_EQ(affectInfo(elf, "Lightning"), "\tInfo\t\nUnknown affect");
  // Rain is active in the record, but the elf does not stand there. The request still succeeds and
  // says so in its text, while the character within the record gets the area's affect in the next
  // check.
  EXPECT_EQ(affectInfo(elf, "Rain"), "\tInfo\t\nActive character is not influenced by this affect");
  EXPECT_EQ(affectInfo(standing, "Rain"), "\tInfo\t\n[AffectNames.Rain]\nTime: 0m 30s\nPower: 7");

  auto nameless = make<CGameAffectInfoRequest>();
  *nameless->characterId() = elf->mId;
  EXPECT_FALSE(nameless->execute());
  EXPECT_EQ(nameless->informationText(), nullptr);
  // A name explicitly set to null is refused in the same way as one never set.
  EXPECT_EQ(affectInfo(character(3), nullptr), "(false)");
  auto nobody = make<CGameAffectInfoRequest>();
  *nobody->affectName() = "Bless";
  EXPECT_FALSE(nobody->execute());
}

TEST_F(SkillRequests, AffectInformationListsRaceAndClassModifiersOfAnInfluencingAffect) {
  // Each modifier list ends at its own "~". The -1 after Neg marks Curse as harmful, so Orc with
  // -1.6 turns it into a positive influence while Elf with 2 strengthens the negative one.
  addAffect(akCharacter, "NAME Curse NATIVERACES Elf 2 Orc -1.6 ~ NATIVECLASSES Scout 0.5 ~ Neg -1 #END");
  addAffect(akCharacter, "NAME Slow NATIVERACES Elf 2 ~ #END");
  CGameCharacter* elf = character(1);
  elf->mAffects.store(1, 60000, 1);
  elf->mAffects.store(12, 60000, 1);
  // Entries for all listed races and classes are shown, whoever the character is. A time of whole
  // minutes drops the seconds: 60000 gives "1m".
  EXPECT_EQ(affectInfo(elf, "Curse"),
            "\tInfo\t\n[AffectNames.Curse]\nTime: 1m\nPower: 1\tRaces\t\nModificators for all races:\n"
            "Elf: Greatly increase negative influence\nOrc: Invert to strong positive influence"
            "\tClasses\t\nModificators for all classes:\nScout: Increase negative influence");
  // Without an influence flag the modifiers are not listed.
  EXPECT_EQ(affectInfo(elf, "Slow"), "\tInfo\t\n[AffectNames.Slow]\nTime: 1m\nPower: 1");
}

// The sign of the factor chooses between turning the influence round and changing its strength,
// and the size of the factor picks the wording. The flag's sign says which influence is meant, so
// -128 reads like -1.
TEST(InfluenceText, TheFactorsThresholdsForHelpfulAndHarmfulAffects) {
  struct Case {
    float factor;
    int8_t flag;
    const char* text;
  };
  const Case cases[] = {
      {-1.6f, 1, "Invert to strong negative influence"},  {-1.0f, 1, "Invert to weak negative influence"},
      {-0.5f, 1, "Reduce positive influence"},            {0.5f, 1, "Increase positive influence"},
      {0.8f, 1, "Greatly increase positive influence"},   {-1.6f, -128, "Invert to strong positive influence"},
      {-1.0f, -1, "Invert to weak positive influence"},   {-0.5f, -1, "Reduce negative influence"},
      {0.5f, -1, "Increase negative influence"},          {0.8f, -1, "Greatly increase negative influence"},
  };
  // The flag is printed as an int because an int8_t would go to the stream as a character.
  for (const Case& c : cases) EXPECT_STREQ(influenceText(c.factor, c.flag), c.text) << c.factor << " " << int(c.flag);
  EXPECT_EQ(influenceText(0.8f, 0), nullptr);
}

TEST_F(SkillRequests, SkillUsabilityAgainstTheAreaAffectsOfTheRecord) {
  CGameCharacter* voided = character(1);
  voided->mSkills.addByName("Bolt", 40);
  CGameCharacter* elf = character(2);
  record(1, {elf});
  for (const char* skill : {"Bolt", "Storm", "Focus"}) elf->mSkills.addByName(skill, 40);
  elf->mVitals[vtMana] = 2;
  elf->mVitals[vtTime] = 5;

  // Makes a fresh request for each question and joins the verdict with the reason, if there is
  // one. execute() must succeed even for an unusable skill, since being unusable is an answer and
  // not a failure.
  auto ask = [&](CGameCharacter* c, const char* skill) {
    auto request = make<CGameSkillUsabilityRequest>();
    *request->characterId() = c->mId;
    *request->skillName() = skill;
    EXPECT_TRUE(request->execute()) << skill;
    const char* text = request->failureText();
    return std::string(request->usable() ? "usable" : "unusable") + (text ? std::string(": ") + text : "");
  };
  EXPECT_EQ(ask(voided, "Bolt"), "unusable: Skills are unavailable in the Void.");
  // He has 2 MANA and Bolt needs 5. With exactly 5 below it becomes usable, so the cost may use up
  // the last point.
  EXPECT_EQ(ask(elf, "Bolt"), "unusable: Not enough [Vit.MANA]");
  EXPECT_EQ(ask(elf, "Storm"), "unusable: Requires one of the area affects:  [AffectNames.Rain]");
  EXPECT_EQ(ask(elf, "Focus"), "usable");
  // The elf was not given Wolf. The verdict is "unusable" with no reason text, so a caller must
  // cope with a null text.
  EXPECT_EQ(ask(elf, "Wolf"), "unusable");
  elf->mVitals[vtMana] = 5;
  // The gauge is not waited for.
  EXPECT_EQ(ask(elf, "Bolt"), "usable");

  auto nameless = make<CGameSkillUsabilityRequest>();
  *nameless->characterId() = elf->mId;
  EXPECT_FALSE(nameless->execute());
  // A refused request still reads as usable. The verdict counts only after execute() has returned
  // true.
  EXPECT_TRUE(nameless->usable());
  auto nobody = make<CGameSkillUsabilityRequest>();
  *nobody->skillName() = "Bolt";
  EXPECT_FALSE(nobody->execute());
}

// Position -1 means a search by name; from 0 up it is an index into the actor's own skills and the
// name is ignored. The row with "Guard" and 0 therefore performs Focus, which stands first.
TEST_F(SkillRequests, PerformingByNameFindsTheActorsSkillByPositionTakesItAsItIs) {
  CGameCharacter* actor = character(1);
  CGameCharacter* target = character(2);
  CGameBattle* battle = record(1, {actor, target});
  battle->mGroups.add(group(11, {actor}));
  battle->mGroups.add(group(12, {target}));
  // Improvements performed as actions only let TIME pass, and always succeed.
  addSkill(new CImprovementSkill, "NAME Guard #END");
  actor->mSkills.addByName("Focus", 40);
  actor->mSkills.addByName("Guard", 40);
  // The lookup writes the skill's kind and its index here. Only the skill's id is used in this
  // test.
  int32_t kind = 0;
  int16_t index = 0;
  const int32_t focus = gSkillCatalog.findByName("Focus", &kind, &index)->id();
  const int32_t guard = gSkillCatalog.findByName("Guard", &kind, &index)->id();
  // Refusals covered by the rows: Bolt is in the catalogue but not among the actor's skills,
  // position 2 lies past his two skills, and -2 is no valid position even with a name he has.
  struct Case {
    const char* name;
    int16_t position;
    bool answer;
    int32_t performed;
  };
  const Case cases[] = {
      {"Bolt", -1, false, 0},   {"Meteor", -1, false, 0}, {nullptr, -1, false, 0}, {"Guard", -1, true, guard},
      {"Guard", 0, true, focus}, {nullptr, 2, false, 0},  {"Focus", -2, false, 0},
  };
  for (const Case& c : cases) {
    // Reset for each row, so that 0 afterwards proves that nothing was performed and no id is left
    // over from the row before.
    actor->mLastActionId = 0;
    auto perform = make<CGamePerformActionRequest>();
    *perform->actorId() = actor->mId;
    *perform->targetId() = target->mId;
    *perform->skillName() = c.name;
    *perform->skillPosition() = c.position;
    EXPECT_EQ(perform->execute(), c.answer) << (c.name ? c.name : "(null)") << " " << c.position;
    EXPECT_EQ(actor->mLastActionId, c.performed) << (c.name ? c.name : "(null)") << " " << c.position;
  }
  EXPECT_TRUE(logged("Unknown skill : Meteor"));
  auto nobody = make<CGamePerformActionRequest>();
  *nobody->actorId() = CUniqueId(7, 9);
  *nobody->skillPosition() = 0;
  EXPECT_FALSE(nobody->execute());
}
