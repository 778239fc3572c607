// The game service over a World stand-in for the story: it notes each request as a
// line ("place 12 40 EXIT", "follow 12 1", "walk 12 EXIT", "nearby 1 10"), places
// characters at once (the game hears of it as it would from the World's event),
// answers follows from a script of path lengths and nearby lists from `nearby`.
// Talks go to a double that notes "speaker listener block" and answers from its
// script; the vocabulary double names the set it was asked for.
//
// The home is the area (40, 1) with descriptor "Home" (exit region "EXIT", the
// Master's place "MASTER"); the Master has the id (1, 0) and lives there.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/host/host.h"
#include "fake_services.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "game/game_story.h"
#include "game/game_talk.h"
#include "game/game_vocabulary.h"
#include "game/knowledge.h"
#include "game/score_board.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/races_classes.h"
#include "world/world_requests.h"

// Every request object keeps a plain pointer back to this world and writes its line into the
// shared list, so the world must outlive the requests made from it. The requests succeed in every
// case: a test steers the game through the path lengths and the nearby list, not through refusals.
class StoryWorld : public CService {
 public:
  // One factory per request type. The three party member requests differ only in their base class,
  // so they share the Member template.
  StoryWorld() : CService("WorldService") {
    add<CreateCharacter>();
    add<DeleteCharacter>();
    add<PlaceCharacter>();
    add<CharacterAction>();
    add<ListNearby>();
    add<CreateParty>();
    add<DeleteParty>();
    add<Member<CWorldAddPartyMemberRequest>>();
    add<Member<CWorldRemovePartyMemberRequest>>();
    add<Member<CWorldSetPartyLeaderRequest>>();
    add<Journal>();
  }

  // The lines that start with the word.
  std::vector<std::string> of(const std::string& word) const {
    std::vector<std::string> found;
    // The comparison covers the word and the space after it, so "follow" finds "follow 12 1" but
    // would not find a longer word that begins the same way. A line without any space after the
    // word is not found.
    for (const std::string& line : calls)
      if (line.compare(0, word.size() + 1, word + " ") == 0) found.push_back(line);
    return found;
  }

  // The lines stand in the order in which the requests ran, across all request types. Deleting a
  // party, removing a member and changing the leader succeed without a line, so their absence here
  // proves nothing.
  std::vector<std::string> calls;
  // Path lengths of the follows, in order; 10 once the script is used up.
  std::deque<int32_t> paths;
  // Each pair is a character's id and the path length to it. ListNearby reads this list live and
  // applies neither the range nor the two want flags, so the test alone decides who is near.
  std::vector<std::pair<CUniqueId, int32_t>> nearby;

 private:
  template <class R>
  void add() {
    addRequestFactory(new FakeFactory<StoryWorld, R>(this));
  }
  void note(const std::string& line) { calls.push_back(line); }

  // Only the id is kept for the note. All text accessors hand out the same pointer and the level
  // shares its byte with the translucency, so a later write replaces an earlier one and none of
  // these values can be checked afterwards.
  struct CreateCharacter final : CWorldCreateCharacterRequest {
    explicit CreateCharacter(StoryWorld* w) : world(w) {}
    const char** className() override { return &text; }
    CUniqueId* id() override { return &mId; }
    const char** identifierName() override { return &text; }
    const char** displayName() override { return &text; }
    uint8_t* level() override { return &mLevel; }
    const char** modelName() override { return &text; }
    const char** raceName() override { return &text; }
    const char** jobName() override { return &text; }
    void setColor(uint8_t, uint8_t, uint8_t) override {}
    uint8_t* translucent() override { return &mLevel; }
    bool execute() override {
      world->note("create " + idText(mId));
      return true;
    }
    StoryWorld* world;
    CUniqueId mId;
    const char* text = nullptr;
    uint8_t mLevel = 1;
  };

  // The deletion is only noted; the game's own record of the character is left as it is.
  struct DeleteCharacter final : CWorldDeleteCharacterRequest {
    explicit DeleteCharacter(StoryWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    bool execute() override {
      world->note("delete " + idText(mId));
      return true;
    }
    StoryWorld* world;
    CUniqueId mId;
  };

  struct PlaceCharacter final : CWorldPlaceCharacterRequest {
    explicit PlaceCharacter(StoryWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    // The near character and the cell range are only places for the caller to write to. Neither
    // changes where the character ends up nor shows in the line.
    CUniqueId* nearCharacterId() override { return &mNear; }
    CUniqueId* areaId() override { return &mArea; }
    const char** exitName() override { return &exit; }
    uint8_t* firstColumn() override { return &cells[0]; }
    uint8_t* lastColumn() override { return &cells[1]; }
    uint8_t* firstRow() override { return &cells[2]; }
    uint8_t* lastRow() override { return &cells[3]; }
    bool execute() override {
      world->note("place " + idText(mId) + " " + idText(mArea) + " " + textOrNull(exit));
      // The battle is set before execute returns, so code that runs right after the request
      // already finds the character in the new area. An id the manager does not know has left its
      // line by now and is otherwise skipped.
      if (CGameCharacter* c = gGameManager->findCharacter(mId)) c->setBattle(mArea);
      return true;
    }
    StoryWorld* world;
    CUniqueId mId, mNear, mArea;
    const char* exit = nullptr;
    // First and last column, then first and last row: by default the whole range of a byte in both
    // directions.
    uint8_t cells[4] = {0, 255, 0, 255};
  };

  struct CharacterAction final : CWorldCharacterActionRequest {
    explicit CharacterAction(StoryWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    uint32_t* action() override { return &mAction; }
    CUniqueId* targetCharacterId() override { return &mTarget; }
    CUniqueId* targetObjectId() override { return &mObject; }
    const char** exitName() override { return &exit; }
    const char** skillName() override { return &skill; }
    int32_t pathLength() override { return mLength; }
    bool execute() override {
      // Indexed by the action number, so the order of the words has to match the action constants.
      static const char* const kNames[] = {"?", "stop", "follow", "attack", "drop", "walk", "face", "flee"};
      // An action of 8 or more is written as "?" instead of reading past the eight words.
      std::string line = std::string(mAction < 8 ? kNames[mAction] : "?") + " " + idText(mId);
      // The rest of the line depends on the action: a walk names its exit, a stop has only the id
      // ("stop 12"), and the others name the target character. The target object and the skill
      // never show.
      if (mAction == kWalk)
        line += " " + textOrNull(exit);
      else if (mAction != kStop)
        line += " " + idText(mTarget);
      world->note(line);
      // Only a follow uses up a path length. With paths {3, -1} the first follow reports 3, the
      // second -1 and the third 10. The caller reads it through pathLength after execute; before
      // that it is 0.
      if (mAction == kFollow) {
        mLength = world->paths.empty() ? 10 : world->paths.front();
        // The front is read before it is removed, and an empty queue must not be popped.
        if (!world->paths.empty()) world->paths.pop_front();
      }
      return true;
    }
    StoryWorld* world;
    CUniqueId mId, mTarget, mObject;
    uint32_t mAction = kStop;
    const char *exit = nullptr, *skill = nullptr;
    int32_t mLength = 0;
  };

  struct ListNearby final : CWorldListNearbyRequest {
    explicit ListNearby(StoryWorld* w) : world(w) {}
    CUniqueId* characterId() override { return &mId; }
    uint8_t* range() override { return &mRange; }
    uint8_t* wantCharacters() override { return &characters; }
    uint8_t* wantObjects() override { return &objects; }
    uint16_t characterCount() override { return uint16_t(world->nearby.size()); }
    uint16_t objectCount() override { return 0; }
    // The index is not checked, so it has to stay below characterCount.
    CUniqueId characterIdAt(int32_t i) override { return world->nearby[size_t(i)].first; }
    CUniqueId objectIdAt(int32_t) override { return CUniqueId(); }
    int32_t characterPathLength(int32_t i) override { return world->nearby[size_t(i)].second; }
    int32_t objectPathLength(int32_t) override { return -1; }
    bool execute() override {
      world->note("nearby " + idText(mId) + " " + std::to_string(mRange));
      return true;
    }
    StoryWorld* world;
    CUniqueId mId;
    uint8_t mRange = 1, characters = 0, objects = 0;
  };

  // The line names the leader, not the party, whose id is whatever the caller wrote.
  struct CreateParty final : CWorldCreatePartyRequest {
    explicit CreateParty(StoryWorld* w) : world(w) {}
    CUniqueId* partyId() override { return &mParty; }
    CUniqueId* leaderId() override { return &mLeader; }
    bool execute() override {
      world->note("party " + idText(mLeader));
      return true;
    }
    StoryWorld* world;
    CUniqueId mParty, mLeader;
  };

  struct DeleteParty final : CWorldDeletePartyRequest {
    explicit DeleteParty(StoryWorld* w) : world(w) {}
    CUniqueId* partyId() override { return &mParty; }
    bool execute() override { return true; }
    StoryWorld* world;
    CUniqueId mParty;
  };

  template <class Base>
  struct Member final : Base {
    explicit Member(StoryWorld* w) : world(w) {}
    CUniqueId* partyId() override { return &mParty; }
    CUniqueId* characterId() override { return &mCharacter; }
    bool execute() override {
      // Of the three requests built from this template only the one that adds a member leaves a
      // line. The type has to be named through Base because the base class depends on the template
      // parameter.
      if (Base::kType == CWorldAddPartyMemberRequest::kType) world->note("join " + idText(mCharacter));
      return true;
    }
    StoryWorld* world;
    CUniqueId mParty, mCharacter;
  };

  struct Journal final : CWorldAddJournalEntryRequest {
    explicit Journal(StoryWorld* w) : world(w) {}
    // The line is written as the entry is added, not on execute: a request with two entries leaves
    // two lines, even if it is never executed.
    void addEntry(const char* topic, const char* title, const char* text, uint8_t kind) override {
      world->note("journal " + textOrNull(topic) + "|" + textOrNull(title) + "|" + textOrNull(text) + "|" +
                  std::to_string(kind));
    }
    bool execute() override { return true; }
    StoryWorld* world;
  };
};

// "speaker listener block" per talk, the block "-" for a conversation passed in.
class ScriptedTalk : public CGameTalk {
 public:
  // Speaker and listener are both read for the line, so neither may be null.
  int32_t talkTo(CGameManager&, CGameCharacter* speaker, CGameCharacter* listener, CConversation* conversation,
                 const char* blockName, bool) override {
    talks.push_back(idText(speaker->mId) + " " + idText(listener->mId) + " " +
                    (conversation ? "-" : textOrNull(blockName)));
    // Each talk takes one answer from the front; once the script is used up, or when none was set,
    // the answer is -1.
    if (answers.empty()) return -1;
    int32_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<std::string> talks;
  std::deque<int32_t> answers;
};

class NamingVocabulary : public CGameVocabulary {
 public:
  // Both loaders append to one list, so the order of the calls shows across the two kinds of file.
  void loadRandomStrings(const char* path) override { loaded.push_back(path); }
  void loadFeatures(const char* path) override { loaded.push_back(path); }
  const char* pickRandomString(const char* setName) override {
    picked = std::string("from ") + setName;
    // The text lives in the member, so the pointer holds only until the next pick. A set "Names"
    // yields "from Names", which shows a test where a text came from.
    return picked.c_str();
  }
  std::vector<std::string> loaded;
  std::string picked;
};

// The texts of the game-over events, as they are sent.
class GameOverLog : public CService {
 public:
  GameOverLog() : CService("game over") {}
  // Events of other types are ignored, so the list holds just the game-over events, each as its
  // outcome number and text.
  void onEvent(CBusEvent* event) override {
    if (auto* over = dynamic_cast<CGameOverEvent*>(event))
      texts.push_back(std::to_string(over->outcome()) + " " + textOrNull(over->text()));
  }
  std::vector<std::string> texts;
};

// Builds a small game around the doubles: one race, one class, two areas and the Master. Several
// of these go into global lists and pointers, and the members' order and the destructor see to it
// that nothing global refers to a double that is gone.
class StoryFixture : public ::testing::Test {
 protected:
  static inline const CUniqueId kHome{40, 1};
  static inline const CUniqueId kAway{40, 2};

  StoryFixture() {
    // Created here and not in the member list, so that the bus and all the doubles already exist.
    // The global manager pointer is read only after this.
    game = std::make_unique<CGameService>();
    game->mPlayMode = 1;
    manager = gGameManager;
    setGameTalk(&talk);
    setGameVocabulary(&vocabulary);
    // Elf and Scout are added first because characterTemplate refers to race 0 and class 0 by
    // index.
    auto* elf = new CRaceDefinition;
    std::strcpy(elf->mName, "Elf");
    for (int i = 0; i < kStatCount; ++i) elf->mStatMaxima[i] = 40;
    gRaces.add(elf);
    auto* scout = new CClassDefinition;
    std::strcpy(scout->mName, "Scout");
    gClasses.add(scout);
    auto* desc = new CAreaDesc;
    std::strcpy(desc->alias, "Home");
    std::strcpy(desc->exitRegion, "EXIT");
    std::strcpy(desc->masterPlace, "MASTER");
    gAreaDescriptors.add(desc);
    // Index 0 ties the home to the descriptor added just above; the other area is given none.
    manager->mBattles.add(new CGameBattle(kHome))->mDescriptorIndex = 0;
    manager->mBattles.add(new CGameBattle(kAway));
    manager->mHomeArea = kHome;
    master = character(1, ctMaster, 1, "Master");
    manager->mCurrentArea = kHome;
    manager->mDialogState = new CDialogState;
    // gameVariable looks in the first conversation, so there has to be one before any test reads a
    // variable.
    manager->mDialogState->mConversations.add(new CConversation);
  }
  // The members are destroyed after this body, so the global talk and vocabulary are unhooked
  // first and the game goes while the bus and the doubles still live. Clearing the random script
  // keeps unused draws from reaching the next test.
  ~StoryFixture() override {
    host::clearRandomScript();
    setGameTalk(nullptr);
    setGameVocabulary(nullptr);
    game.reset();
  }

  // An Elf Scout of the type and level with the id (n, 0), standing in the home.
  CGameCharacter* character(uint32_t n, int32_t type, int16_t level, const char* name, int16_t templateIndex = -1) {
    auto* c = new CGameCharacter(0, 0, CUniqueId(n, 0), type, templateIndex);
    c->mLevel = level;
    c->setName(name);
    c->mBattleId = kHome;
    manager->mCharacters.add(c);
    return c;
  }
  // A template of the type; its index.
  int16_t characterTemplate(const char* alias, int32_t type) {
    auto* t = new CCharacterTemplate;
    std::strcpy(t->mAlias, alias);
    t->mCharacterType = type;
    t->mRace = 0;
    t->mClass = 0;
    gCharacterTemplates.add(t);
    // The template was appended, so its index is the count less one.
    return int16_t(gCharacterTemplates.getCount() - 1);
  }
  void script(std::initializer_list<int> draws) {
    std::vector<int> values(draws);
    host::scriptRandom(values.data(), int(values.size()));
  }
  // The round's story step, the clock at the start of that round.
  void stepAtRound(uint32_t round) {
    // The clock is set, not advanced: round 3 puts it at three round lengths whatever it showed
    // before.
    manager->mGameTime = round * manager->mRoundLength;
    storyStep(*manager);
  }
  const char* gameVariable(const char* name) const {
    CDialogVariable* variable = manager->mDialogState->firstConversation()->mVariables.find(name);
    // Null means the variable does not exist, which a test can tell from one with an empty text.
    return variable ? variable->mValue.text() : nullptr;
  }

  // The bus comes first, so it is built before the services and destroyed after them.
  CServiceBus bus;
  FakeUIService ui;
  StoryWorld world;
  FakeAIService ai;
  GameOverLog over;
  std::unique_ptr<CGameService> game;
  CGameManager* manager = nullptr;
  CGameCharacter* master = nullptr;
  ScriptedTalk talk;
  NamingVocabulary vocabulary;
};
