// The area form with two card bars, three skill icons and the skill note, built
// from a small layout of its own on a bus
// with the UI service and a game service that answers the cards' requests: 4 a
// character's vitals and 8 the number of its affects, both set by the test per
// character serial. Characters stand outside areas; time passes by ticking the UI
// manager.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/memory_block.h"
#include "core/service_bus.h"
#include "core/stream.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/portrait.h"
#include "interface/ui_service.h"
#include "support/pen_input.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/party.h"

namespace cards {

// Cards of 36 x 44 in bars 40 wide whose frame is 180 high: four fit.
constexpr const char* kLayout =
    "CharacterCard(36, 44, alTop) {\n"
    "  .Balloon(36, 4);\n"
    "  Portrait:Portrait(2, 2, 32, 24);\n"
    "  HPBar:ProgressBar(2, 27, 22, 4);\n"
    "  MPBar:ProgressBar(2, 32, 22, 4);\n"
    "  SPBar:ProgressBar(2, 37, 22, 4);\n"
    "  HPValue:Label(2, 26, 22, 6, \"\");\n"
    "  MPValue:Label(2, 31, 22, 6, \"\");\n"
    "  SPValue:Label(2, 36, 22, 6, \"\");\n"
    "  AffectButton:Button(25, 27, 10, 14) { .Hidden; .Connect(Frame.ShowAffects); }\n"
    "  FlashAffectButton:Button(25, 27, 10, 14) { .Hidden; .Connect(Frame.ShowAffects); }\n"
    "}\n"
    "CardBar {\n"
    "  BackButton:Button(0, 10, alTop);\n"
    "  ForwardButton:Button(0, 10, alBottom);\n"
    "  CardScroll:ScrollBar(0, 0, alRight) { .Hidden; }\n"
    "  CardFrame:ScrollFrame(alClient) { .ScrollBar(Frame.CardScroll); .Step(44); }\n"
    "}\n"
    "AreaForm:AreaForm(0, 0, 240, 320) {\n"
    "  AreaView:AreaView(0, 0, 240, 300) {\n"
    "    .CellSize(8);\n"
    "    SkillIcon1:SkillIcon(40, 4) { .Hidden; }\n"
    "    SkillIcon2:SkillIcon(60, 4) { .Hidden; }\n"
    "    SkillIcon3:SkillIcon(80, 4) { .Hidden; }\n"
    "  }\n"
    "  PartyBar:CardBar(0, 20, 40, 200);\n"
    "  EnemyBar:CardBar(200, 20, 40, 200);\n"
    "  TaskFrame:Frame(40, 0, 160, 14) { TaskLabel:Label(0, 0, 160, 14); }\n"
    "  SkillNote:SkillNote(40, 220, 160, 20) {\n"
    "    .Hidden;\n"
    "    Picture:Image(2, 2, 16, 16);\n"
    "    TextLabel:Label(20, 0, 140, 20, \"\");\n"
    "  }\n"
    "}\n";

// Stands in for the game on the bus. Its maps are read when a request is answered, so a test
// changes what the cards see by changing an entry and having the character or card ask again.
class CardGame : public CService {
 public:
  CardGame() : CService(nullptr) {
    // The factories, and the requests they make, refer to this game and hold no copy of its data;
    // they must not be used after it is gone.
    for (uint32_t code : {rtGameCharacterVitals, rtGameCharacterAffects}) addRequestFactory(new Factory(*this, code));
  }

  // HP, MANA, STAMINA, TIME, then their maxima, by serial.
  std::map<uint32_t, std::array<int32_t, 8>> vitals;
  // A serial without an entry has no affects, and its request still succeeds; a serial missing
  // from the vitals makes that request fail.
  std::map<uint32_t, int16_t> affects;
  // Request types that are to fail, for all characters alike.
  std::set<uint32_t> failing;

 private:
  class Vitals final : public CGameCharacterVitalsRequest {
   public:
    explicit Vitals(CardGame& game) : mGame(game) {}
    // The caller fills in the id through characterId() first; a request sent without it would look
    // up the wrong serial. count() leaves the map as it is, so asking for an unknown character
    // adds no entry.
    bool execute() override { return !mGame.failing.count(kType) && mGame.vitals.count(mId.getSerial()); }
    CUniqueId* characterId() override { return &mId; }
    // Reads the map directly, so call it after execute() has succeeded: the index operator would
    // add a row of zeros for an unknown serial. The maxima lie four places after the values: the
    // maximum of STAMINA is entry 2 + 4 = 6, which is 10 for a character made by party().
    int32_t vital(const char* name, bool maximum) override {
      static const char* const kNames[4] = {"HP", "MANA", "STAMINA", "TIME"};
      for (int i = 0; i < 4; ++i)
        if (std::string(name) == kNames[i]) return mGame.vitals[mId.getSerial()][size_t(i + (maximum ? 4 : 0))];
      return 0;
    }

   private:
    CardGame& mGame;
    CUniqueId mId;
  };

  class Affects final : public CGameCharacterAffectsRequest {
   public:
    explicit Affects(CardGame& game) : mGame(game) {}
    // The count is copied here, unlike the vitals, so a later change to the map does not reach a
    // request already answered.
    bool execute() override {
      if (mGame.failing.count(kType)) return false;
      auto found = mGame.affects.find(mId.getSerial());
      mCount = found == mGame.affects.end() ? 0 : found->second;
      return true;
    }
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    int16_t* activeAffectCount() override { return &mCount; }
    // Gives no details of an affect; tests can rely on the count alone.
    bool activeAffect(int32_t, const char**, int16_t*, int16_t*) override { return false; }

   private:
    CardGame& mGame;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
    int16_t mCount = 0;
  };

  struct Factory : CRequestFactory {
    Factory(CardGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    CBusRequest* create() override {
      // Whatever is not the vitals is answered as affects, which holds for the two codes
      // registered above. A third code needs a branch of its own.
      if (getType() == rtGameCharacterVitals) return new Vitals(game);
      return new Affects(game);
    }
    CardGame& game;
  };
};

using Step = StepEvent;

class Member : public CCharacter {
 public:
  // The first part of the id is the same for all members, so the serial alone tells them apart,
  // here and in the game's maps.
  explicit Member(uint32_t serial) : CCharacter("NPC", 27) { setId(CUniqueId(7, serial)); }
  void draw() override {}
};

class CardTest : public ::testing::Test {
 protected:
  CardTest() {
    std::string text = kLayout;
    CMemoryStream stream(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    // The UI manager's own registry.
    if (gDescriptionRegistry) gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode("AreaForm") : nullptr;
    // A missing node or a form of another class leaves `form` null. SetUp() reports that, since a
    // constructor cannot use the ASSERT macros, and the test body is then skipped.
    form = node ? dynamic_cast<CAreaForm*>(manager.createForm(*node)) : nullptr;
    if (form) form->Open();
  }
  ~CardTest() override {
    // The order matters: the form goes first, while the characters and parties its cards show
    // still exist, then the parties, then the characters they point to.
    if (form) form->reset();
    delete form;
    parties.clear();
    members.clear();
  }
  void SetUp() override {
    ASSERT_NE(form, nullptr);
    ASSERT_NE(partyBar(), nullptr);
    // As the Card task shows it.
    partyBar()->show();
  }

  CCardBar* partyBar() const { return dynamic_cast<CCardBar*>(form->partyBar()); }
  CCardBar* enemyBar() const { return dynamic_cast<CCardBar*>(form->enemyBar()); }
  // A party of `count` members with serials from `first` on, each with its vitals.
  CParty* party(int count, uint32_t first = 1) {
    // Stays null, and is returned so, for a count of 0. The first member founds the party through
    // its constructor and the others are added in serial order.
    CParty* made = nullptr;
    for (int i = 0; i < count; ++i) {
      members.push_back(std::make_unique<Member>(first + uint32_t(i)));
      // HP 20 of 30, MANA 5 of 10, STAMINA 8 of 10 and TIME 0 of 100. Entered before the character
      // joins the party, because a vitals request without an entry fails.
      game.vitals[first + uint32_t(i)] = {20, 5, 8, 0, 30, 10, 10, 100};
      if (!made) {
        parties.push_back(std::make_unique<CParty>(members.back().get()));
        made = parties.back().get();
      } else {
        made->addMember(members.back().get());
      }
    }
    return made;
  }
  CCharacter* member(uint32_t serial) const {
    // Returns the first match, so parties made in one test need ranges of serials that do not
    // overlap.
    for (const auto& m : members)
      if (m->id().getSerial() == serial) return m.get();
    return nullptr;
  }
  void pass(uint32_t ms) { passTicks(manager, ms); }
  void down(const CPoint& p) { penDown(manager, p); }
  void up(const CPoint& p) { penUp(manager, p); }
  // A point of the card that none of its children covers.
  static CPoint groundOf(const CCharacterCard* card) { return card->getScreenRect().topLeft() + CPoint(1, 42); }

  // Built in this order and destroyed in reverse: memory and bus come before the services, and all
  // of them are ready when the constructor's body loads the layout.
  CHostMovableMemory memory;
  CServiceBus bus;
  CUIManager manager;
  CGameClock clock;
  CUIService ui;
  CardGame game;
  // Deleted by hand in the destructor, while the UI manager that made it is still alive.
  CAreaForm* form = nullptr;
  // Owns the characters. The parties get plain pointers, which stay valid when this vector grows
  // because each character is allocated on its own.
  std::vector<std::unique_ptr<Member>> members;
  std::vector<std::unique_ptr<CParty>> parties;
};

}  // namespace cards
