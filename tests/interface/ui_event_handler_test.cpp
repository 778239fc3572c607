// The UI service's event handler and sound cues. Events are posted or sent as their
// senders do and reach the service through the bus; the characters stand in an
// area of the World service, whose lookups the handler uses, and the area form
// shows that area with its party bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "area_form_game.h"
#include "card_fixture.h"
#include "core/log.h"
#include "interface/hud_notes.h"
#include "media/sound_decoder.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"
#include "support/description_text.h"
#include "support/pen_input.h"
#include "ui/label.h"
#include "world/object_template.h"
#include "world/skill_template.h"
#include "rules/game_events.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/sound_cue.h"
#include "world/world_events.h"
#include "world/world_service.h"

namespace {

using cards::CardGame;
using cards::Member;

// A sound whose plays are counted; its decoder gives nothing.
class CountedSound : public CSoundResource {
 public:
  explicit CountedSound(const char* name) : CSoundResource(name) {}
  CSoundDecoder* createDecoder() override {
    // Counts the request for a decoder, not a finished playback, so a play shows up even though
    // Speakers opens no stream for it.
    ++plays;
    return new Decoder(this);
  }
  int plays = 0;

 private:
  class Decoder : public CSoundDecoder {
   public:
    using CSoundDecoder::CSoundDecoder;
    void rewind() override {}
    bool atEnd() override { return true; }
    uint32_t read(void*, uint32_t) override { return 0; }
  };
};

// Notes the loop flag of every stream asked for and opens none.
class Speakers : public CSoundManager {
 public:
  // The decoder is handed over with the call, so it is deleted here, where no stream exists to
  // take it. The flag is noted first, one entry for each request in the order they come, and the
  // caller gets null as its stream.
  CSoundStream* openStream(CSoundDecoder* decoder, bool loop) override {
    loops.push_back(loop);
    delete decoder;
    return nullptr;
  }
  std::vector<bool> loops;
};

// The UI service with speech panels that note what is said.
class SpeakingUI : public CUIService {
 public:
  class Speech : public CWorldSpeech {
   public:
    void showAt(const CPoint&) override {}
  };
  CWorldSpeech* createSpeech(CCharacter*, const char* text, const char*) override {
    // A null text is noted as an empty string, so the call still leaves an entry and a test that
    // expects silence would notice it.
    said.push_back(text ? text : "");
    return new Speech;
  }
  std::vector<std::string> said;
};

// Puts a real area form, world and UI service on one bus, with the sound manager and the speech
// panels replaced by recorders. A test changes the world, posts events, calls tick() and then
// reads the form or the recorders.
class EventHandlerTest : public ::testing::Test {
 protected:
  // A constructor cannot use the ASSERT macros, which return from the function, so each step here
  // tolerates a null from the one before. SetUp() then stops the test if the form or the meadow is
  // missing.
  EventHandlerTest() {
    std::string text = cards::kLayout;
    CMemoryStream stream(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    if (gDescriptionRegistry) gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode("AreaForm") : nullptr;
    form = node ? dynamic_cast<CAreaForm*>(manager.createForm(*node)) : nullptr;
    if (form) form->Open();
    CAreaCreation record;
    record.name = "Meadow";
    record.title = "Meadow";
    record.columns = 6;
    record.rows = 6;
    meadow = CArea::create(record);
    if (!meadow) return;
    // Makes all 36 cells of the 6 by 6 area, the full range of positions that standing() can
    // produce.
    for (uint8_t c = 0; c < 6; ++c)
      for (uint8_t r = 0; r < 6; ++r) meadow->makeCell(c, r);
    world.addArea(meadow);
  }
  // The form goes in the destructor's body, while the manager, the world and the bus are still
  // alive; members are destroyed only after the body ends.
  ~EventHandlerTest() override {
    if (form) form->reset();
    delete form;
  }
  void SetUp() override {
    ASSERT_NE(form, nullptr);
    ASSERT_NE(meadow, nullptr);
    form->setArea(meadow);
  }

  CCardBar* partyBar() const { return dynamic_cast<CCardBar*>(form->partyBar()); }
  CCardBar* enemyBar() const { return dynamic_cast<CCardBar*>(form->enemyBar()); }
  // A character standing in the meadow, which owns it, with vitals for its card.
  Member* standing(uint32_t serial) {
    auto* member = new Member(serial);
    cardGame.vitals[serial] = {20, 5, 8, 0, 30, 10, 10, 100};
    // The serial picks the cell: 1 gives (1, 0), 8 gives (2, 1), and 36 comes round to (0, 0)
    // again. If the move fails the meadow has not taken the character, so it is deleted here.
    // ADD_FAILURE lets the test run on, hence the callers' check for null.
    if (!member->moveTo(meadow, CCellPos(uint8_t(serial % 6), uint8_t(serial / 6 % 6)), 4)) {
      delete member;
      ADD_FAILURE() << "no cell for the character";
      return nullptr;
    }
    return member;
  }
  // A party of the meadow led by the first.
  CParty* party(std::initializer_list<CCharacter*> members) {
    // The list must hold at least one character, because its first element is read without a
    // check.
    auto* made = new CParty(*members.begin());
    // The counter is raised before use, so the parties of one test get the ids (9, 1), (9, 2) and
    // so on, and events can tell them apart.
    made->setId(CUniqueId(9, ++mParties));
    for (auto it = members.begin() + 1; it != members.end(); ++it) made->addMember(*it);
    meadow->addParty(made);
    return made;
  }
  void tick() { ui.onTick(); }
  void pass(uint32_t ms) { passTicks(manager, ms); }

  // Members are built in this order and destroyed in reverse, so the memory and the bus exist
  // before the services and outlast them. Keep that in mind when adding or moving one.
  CHostMovableMemory memory;
  CServiceBus bus;
  CUIManager manager;
  CGameClock clock;
  SpeakingUI ui;
  CardGame cardGame;
  AreaFormGame formGame;
  Speakers speakers;
  CAreaForm* form = nullptr;
  CWorldService world;
  CArea* meadow = nullptr;
  uint32_t mParties = 0;
};

}  // namespace

// The sounds are locals and die before the fixture's UI service does, so the queue has to be empty
// by the end of the test, as the last rows require.
TEST_F(EventHandlerTest, CuesStartTheirSoundsAfterTheirDelaysAndLeaveInThatTick) {
  CountedSound now("Now"), later("Later");
  ui.addSoundCue(new CSoundCue(&now, 0, 9));
  ui.addSoundCue(new CSoundCue(&later, 2, 1));
  struct Expected {
    int now, later, queued;
  };
  // A delay of 0 plays in the first tick and a delay of 2 in the third, so the queue goes from two
  // cues to 1, 1, 0. The fourth row shows that nothing plays twice.
  const Expected ticks[] = {{1, 0, 1}, {1, 0, 1}, {1, 1, 0}, {1, 1, 0}};
  for (size_t i = 0; i < std::size(ticks); ++i) {
    tick();
    EXPECT_EQ(now.plays, ticks[i].now) << "tick " << i + 1;
    EXPECT_EQ(later.plays, ticks[i].later) << "tick " << i + 1;
    EXPECT_EQ(ui.soundCueCount(), ticks[i].queued) << "tick " << i + 1;
  }
  EXPECT_EQ(speakers.loops, (std::vector<bool>{false, false}));
}

// Guards the walk over the queue: taking out the first cue while stepping must not skip the one
// that moves into its place, which would then play a tick late.
TEST_F(EventHandlerTest, ACueBehindAFinishedOneStepsInTheSameTick) {
  CountedSound first("First"), second("Second");
  ui.addSoundCue(new CSoundCue(&first, 0, 0));
  ui.addSoundCue(new CSoundCue(&second, 0, 0));
  tick();
  EXPECT_EQ(first.plays, 1);
  EXPECT_EQ(second.plays, 1);
  EXPECT_EQ(ui.soundCueCount(), 0);
}

// The first two events each miss one condition: the stranger gains a level but has no card in the
// bar, and the hero has a card but gains no level.
TEST_F(EventHandlerTest, ExperienceSaysLevelUpOnlyForACharacterWithAPartyCard) {
  Member* hero = standing(1);
  Member* stranger = standing(2);
  ASSERT_TRUE(hero && stranger);
  partyBar()->setParty(party({hero}));
  party({stranger});
  postGameEvent(new CExperienceGainedEvent(stranger->id(), 50, 1));
  postGameEvent(new CExperienceGainedEvent(hero->id(), 50, 0));
  tick();
  EXPECT_TRUE(ui.said.empty()) << "no card, or no level";
  postGameEvent(new CExperienceGainedEvent(hero->id(), 80, 1));
  // An id that the test gives to no character must pass without a word; the single entry expected
  // below covers it as well.
  postGameEvent(new CExperienceGainedEvent(CUniqueId(7, 99), 80, 1));
  tick();
  EXPECT_EQ(ui.said, std::vector<std::string>{"Level Up!"});
}

// The event always names parties 0 and 1, and the enemy is whichever of them the current character
// is not in. With the third party current there is no battle on the form and the bar holds no
// party, so the enemy of the case before must be gone too.
TEST_F(EventHandlerTest, ABattleStartedFillsTheEnemyBarWithTheOpposingParty) {
  struct Case {
    const char* name;
    int currentParty;  // 0 the first party, 1 the second, 2 a third one
    bool battle;
    int enemy;  // the party the enemy bar shows
  };
  const Case cases[] = {
      {"current in the first party", 0, true, 1},
      {"current in the second party", 1, true, 0},
      {"current in neither", 2, false, -1},
  };
  // Runs on across the cases, so the nine characters have serials 1 to 9, with separate vitals and
  // cells.
  uint32_t serial = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has characters and parties of its own; the meadow keeps them all.
    CCharacter* leaders[3] = {};
    CParty* parties[3] = {};
    for (int i = 0; i < 3; ++i) {
      leaders[i] = standing(serial++);
      ASSERT_NE(leaders[i], nullptr);
      parties[i] = party({leaders[i]});
    }
    form->setCharacter(leaders[c.currentParty]);
    partyBar()->setParty(parties[c.currentParty]);
    postGameEvent(new CBattleStartedEvent(meadow->id(), parties[0]->id(), parties[1]->id(), leaders[0]->id(),
                                          leaders[1]->id()));
    tick();
    EXPECT_EQ(form->inBattle(), c.battle);
    EXPECT_EQ(enemyBar()->party(), c.enemy < 0 ? nullptr : parties[c.enemy]);
    // The id belongs to none of the parties made here, whose ids start with 9, yet the form must
    // still leave the battle.
    postGameEvent(new CGroupLeftBattleEvent(meadow->id(), CUniqueId(7, 77)));
    tick();
    EXPECT_FALSE(form->inBattle()) << "whichever group left";
  }
}

TEST_F(EventHandlerTest, AnAffectStartedRefreshesTheCardAndStartsItsBlink) {
  Member* hero = standing(1);
  ASSERT_NE(hero, nullptr);
  partyBar()->setParty(party({hero}));
  CCharacterCard* card = partyBar()->findCard(hero);
  ASSERT_NE(card, nullptr);
  CControl* affects = card->findChild("AffectButton", nullptr);
  ASSERT_NE(affects, nullptr);
  EXPECT_FALSE(affects->isShowing(false));
  // Keyed by the hero's serial, and set before the event is posted because the card reads it while
  // handling that event.
  cardGame.affects[1] = 1;
  postGameEvent(new CAffectChangedEvent(hero->id(), "Poison", 1));
  tick();
  EXPECT_TRUE(affects->isShowing(false)) << "the card asked for the affects again";
  // The counter is still 0 because no time has passed since the event; the 250 ms that follow let
  // the blink's timer run.
  EXPECT_EQ(card->blinkCounter(), 0);
  pass(250);
  EXPECT_GT(card->blinkCounter(), 0) << "the blink runs";
  // Nothing is expected after this one: the tick only has to get through an id without a
  // character.
  postGameEvent(new CAffectChangedEvent(CUniqueId(7, 99), "Poison", 1));
  tick();
}

// The log sink below is a lambda without captures, so it reaches the lines through this function.
// They outlive a single test, which is why the test clears them first.
std::vector<std::string>& loggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

TEST_F(EventHandlerTest, ANewCharacterIsLoggedByItsDisplayName) {
  Member* hero = standing(1);
  ASSERT_NE(hero, nullptr);
  CCharacterCreation record;
  record.identifierName = "Hero";
  record.displayName = "Aldric";
  hero->setup(record);
  loggedLines().clear();
  setLogSink([](const char* line) { loggedLines().push_back(line); });
  // Sent, not posted: the sink is removed without a tick in between, so the line has to be logged
  // during the call itself. The null character must add no line.
  world.sendEvent(new CWorldCharacterCreatedEvent(hero));
  world.sendEvent(new CWorldCharacterCreatedEvent(nullptr));
  setLogSink(nullptr);
  EXPECT_EQ(loggedLines(), std::vector<std::string>{"new character: Aldric"});
}

TEST_F(EventHandlerTest, AnItemUsedPlaysItsTemplatesSoundOnce) {
  auto* set = new CSoundSet("Items");
  auto* pop = new CountedSound("Pop");
  set->addSound(pop);
  speakers.addSet(set);
  DescriptionText items("Potion { Sound(Pop); } Stone;");
  world.objectTemplates().add(new CObjectTemplate(items.node("Potion"), 0));
  world.objectTemplates().add(new CObjectTemplate(items.node("Stone"), 0));
  // Only the first name leads to a sound: Stone's template has none and Nothing has no template.
  // All three are handled in one tick, so one play in total proves that the other two stay silent.
  for (const char* name : {"Potion", "Stone", "Nothing"}) postGameEvent(new CItemUsedEvent(name));
  tick();
  EXPECT_EQ(pop->plays, 1);
  EXPECT_EQ(speakers.loops, std::vector<bool>{false});
}

TEST_F(EventHandlerTest, AnAppliedOrFailedSkillShowsTheSkillNote) {
  DescriptionText skills("Zap(\"Zap bolt\");");
  world.skills().add(new CSkillTemplate(skills.node("Zap")));
  Member* actor = standing(2);
  ASSERT_NE(actor, nullptr);
  auto* note = dynamic_cast<CSkillNote*>(form->skillNote());
  ASSERT_TRUE(note && note->textLabel());
  for (uint8_t applied : {1, 0}) {
    SCOPED_TRACE(int(applied));
    // Hidden before each round, so the second round cannot pass on the note left showing by the
    // first.
    note->hide();
    // Actor and target are the same character, which gives the "on self" ending. The expected text
    // starts with a space and no name, as standing() never calls setup() to give one.
    postGameEvent(new CSkillAppliedEvent(actor->id(), actor->id(), "Zap", applied));
    tick();
    EXPECT_TRUE(note->isShowing(false));
    EXPECT_STREQ(note->textLabel()->getShownText(),
                 applied ? " has successfully used Zap bolt on self" : " has failed to use Zap bolt on self");
  }
}

TEST_F(EventHandlerTest, AnAppliedSkillOnATargetInTheShownAreaAddsItsCue) {
  auto* set = new CSoundSet("Skills");
  set->addSound(new CountedSound("Zing"));
  speakers.addSet(set);
  DescriptionText skills("Zap { Sound(Zing); SfxDelay(1); } Hush;");
  world.skills().add(new CSkillTemplate(skills.node("Zap")));
  world.skills().add(new CSkillTemplate(skills.node("Hush")));
  Member* target = standing(1);
  Member* actor = standing(2);
  ASSERT_TRUE(target && actor);
  auto* elsewhere = new Member(3);
  struct Case {
    const char* name;
    CCharacter* target;
    const char* skill;
    uint8_t applied;
    int cues;
  };
  const Case cases[] = {
      {"applied", target, "Zap", 1, 1},
      {"failed", target, "Zap", 0, 0},
      {"a skill without a sound", target, "Hush", 1, 0},
      {"an unknown skill", target, "Nope", 1, 0},
      {"a target outside the shown area", elsewhere, "Zap", 1, 0},
  };
  // Registered with the world but never moved into an area, so the lookup finds this target and
  // the case turns on the area, not on an unknown id.
  world.characters().add(elsewhere);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    postGameEvent(new CSkillAppliedEvent(c.target->id(), actor->id(), c.skill, c.applied));
    ui.onTick();
    // A cue with a delay of 1 plays on its second step, and it is gone after the next tick. The
    // event must therefore be handled before the cues are stepped within this one.
    EXPECT_EQ(ui.soundCueCount(), c.cues);
    tick();  // the delay of 1 runs out: the cue plays and goes
    EXPECT_EQ(ui.soundCueCount(), 0);
  }
}
