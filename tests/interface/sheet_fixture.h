// The character sheet's tests' world: an area form with a party bar and the
// character view, whose pages come from small layouts of their own (affect blocks
// of 6 slots, object blocks of 10, skill blocks of 2), a World of its own
// libraries (a human has the places Head and Hand of the three its layout shows),
// and two game services: slot_game.h's for the item requests and SheetGame for
// what the pages ask: 6 stats, 7 resistances, 8 affects, 9 inventory, 10 raises,
// 21 skills, 51 affect texts and 58 skill usability, as the test scripts them.
// The container and trade views and the item menus stand there too.
// Raises are noted as lines "raise stat STR" or "raise skill Sword".
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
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
#include "interface/area_form.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/character_view.h"
#include "interface/exchange_views.h"
#include "interface/item_menus.h"
#include "interface/item_slot.h"
#include "interface/ui_service.h"
#include "media/display.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "slot_game.h"
#include "support/description_text.h"
#include "support/look_fixture.h"
#include "support/pen_input.h"
#include "support/pixel_picture.h"
#include "ui/label.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/equipment_links.h"
#include "world/game_requests.h"
#include "world/object_collection.h"
#include "world/party.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace sheet {

// Neighbouring literals are joined with no newline between them, so each entry has to carry its
// own separators. Names tie the texts together: Human's EquipmentLayout names TestPlaces below,
// both form and menus ask for the style Sheet, and "Art.Strip" is the bitmap the SheetTest
// constructor adds to the set "Art". Ring and Glove both name Hand, so they compete for one place,
// while Crown names Feet, which TestPlaces shows but Human does not list. Some entries, such as
// cold and Bless, have no Picture, which gives tests a case without one.
constexpr const char* kLibraries =
    "Objects:Objects {"
    "  Apple:Item { Bitmap(Apple); Picture(Apple); }"
    "  Ring:Equipment { Bitmap(Apple); Picture(Apple); Slots { Hand; } }"
    "  Glove:Equipment { Bitmap(Apple); Picture(Apple); Slots { Hand; } }"
    "  Crown:Equipment { Bitmap(Apple); Picture(Apple); Slots { Feet; } }"
    "  Chest:Fixed { Bitmap(Apple); Container; Capacity(4); }"
    "  Bundle:Fixed { Bitmap(Apple); Capacity(4); }"
    "}"
    "Defaults { Container(Bundle); }"
    "Slots:Slots { Head; Hand; Feet; }"
    "Races:Races { Human { Slots { Head; Hand; } EquipmentLayout(TestPlaces); } }"
    "Jobs:Jobs { Smith; }"
    "Models:Models { Man { Height(30); } }"
    "Skills:Skills { Sword { Picture(Apple); } Fireball { Picture(Apple); } Heal { Picture(Apple); } }"
    "Resists:Resists { fire { Picture(Apple); } cold; poison; }"
    "CharacterAffects:CharacterAffects { Poison { Picture(Apple); } Bless; }"
    "TestPlaces:EquipmentLayout {"
    "  Head:ObjectSlot(0, 0, Head); Hand:ObjectSlot(40, 0, Hand); Feet:ObjectSlot(80, 0, Feet);"
    "}"
    "Sheet:Style {"
    "  Window { ForeColor(255, 255, 255); TextColor(255, 255, 0); BackColor(0, 0, 255); Font(\"Test.Small\"); }"
    "  ObjectSlot { Bitmap(\"Art.Strip\"); }"
    "  SkillSlot { Bitmap(\"Art.Strip\"); }"
    "  AffectSlot { Bitmap(\"Art.Strip\"); }"
    "  ResistSlot { Bitmap(\"Art.Strip\"); }"
    "  PopupMenu { Border(1); }"
    "  PopupMenuItem { Font(\"Test.Small\"); Height(10); }"
    "}";

// Every part each page names; the pages stand in a page control that fills the view.
constexpr const char* kSheetLayouts =
    "Classes { Slots:Frame; }\n"
    "CharacterView { PageControl:PageControl(alClient); }\n"
    "StatusPage(\"Status\") {\n"
    "  RaceLabel:Label(0, 0, 60, 10, \"\"); JobLabel:Label(60, 0, 60, 10, \"\");\n"
    "  LvlLabel:Label(0, 10, 40, 10, \"%d\"); ExpLabel:Label(40, 10, 40, 10, \"%d\");\n"
    "  NextExpLabel:Label(80, 10, 40, 10, \"%d\");\n"
    "  StrLabel:Label(0, 20, 40, 10, \"\"); ConLabel:Label(0, 30, 40, 10, \"\");\n"
    "  AgiLabel:Label(0, 40, 40, 10, \"\"); DexLabel:Label(0, 50, 40, 10, \"\");\n"
    "  IntLabel:Label(0, 60, 40, 10, \"\"); WisLabel:Label(0, 70, 40, 10, \"\");\n"
    "  ChaLabel:Label(0, 80, 40, 10, \"\"); LckLabel:Label(0, 90, 40, 10, \"\");\n"
    "  StrPlus:Button(40, 20, 10, 10); ConPlus:Button(40, 30, 10, 10); AgiPlus:Button(40, 40, 10, 10);\n"
    "  DexPlus:Button(40, 50, 10, 10); IntPlus:Button(40, 60, 10, 10); WisPlus:Button(40, 70, 10, 10);\n"
    "  ChaPlus:Button(40, 80, 10, 10); LckPlus:Button(40, 90, 10, 10);\n"
    "  HPLabel:Label(60, 20, 40, 10, \"%d/%d\"); MPLabel:Label(60, 30, 40, 10, \"%d/%d\");\n"
    "  SPLabel:Label(60, 40, 40, 10, \"%d/%d\"); TPLabel:Label(60, 50, 40, 10, \"%d/%d\");\n"
    "  AtkLabel:Label(60, 60, 40, 10, \"%d\"); MAtkLabel:Label(60, 70, 40, 10, \"%d\");\n"
    "  DefLabel:Label(60, 80, 40, 10, \"%d\"); MDefLabel:Label(60, 90, 40, 10, \"%d\");\n"
    "  TrainFrame:Frame(0, 100, 100, 10) { TrainLabel:Label(0, 0, 100, 10, \"%d\"); }\n"
    "}\n"
    "AffectPage(\"Affects\") {\n"
    "  Resists:Frame(0, 0, 240, 32) { R0:ResistSlot(0, 0); R1:ResistSlot(32, 0); R2:ResistSlot(64, 0); }\n"
    "  Affects:Frame(0, 40, 240, 200);\n"
    "  Empty:Label(0, 40, 100, 10, \"None\");\n"
    "}\n"
    "AffectSlots {\n"
    "  Block:Slots(0, 32, alTop) { A0:AffectSlot(0, 0); A1:AffectSlot(32, 0); A2:AffectSlot(64, 0);\n"
    "    A3:AffectSlot(96, 0); A4:AffectSlot(128, 0); A5:AffectSlot(160, 0); }\n"
    "}\n"
    "InventoryPage(\"Items\") {\n"
    "  InventoryBar:InventoryBar(alTop); StatsBrief:StatsBrief(alBottom);\n"
    "  InventoryFrame:Frame(0, 0, 240, 200);\n"
    "  ObjectInfo:Frame(0, 200, 240, 40) {\n"
    "    Picture:Image(0, 0, 8, 8); NameLabel:Label(10, 0, 100, 10, \"\"); CommentLabel:Label(10, 10, 100, 10, \"\");\n"
    "  }\n"
    "}\n"
    "ObjectSlots {\n"
    "  Block:Slots(0, 32, alTop) {\n"
    "    S0:ObjectSlot(0, 0); S1:ObjectSlot(24, 0); S2:ObjectSlot(48, 0); S3:ObjectSlot(72, 0);\n"
    "    S4:ObjectSlot(96, 0); S5:ObjectSlot(120, 0); S6:ObjectSlot(144, 0); S7:ObjectSlot(168, 0);\n"
    "    S8:ObjectSlot(192, 0); S9:ObjectSlot(216, 0); }\n"
    "}\n"
    "EquipmentPage(\"Equip\") { EquipmentFrame:Frame(0, 0, 240, 40); StatsBrief:StatsBrief(alBottom); }\n"
    "SkillPage(\"Skills\") {\n"
    "  Attack:Frame(0, 0, 240, 32); Magic:Frame(0, 32, 240, 32); Summon:Frame(0, 64, 240, 32);\n"
    "  Weapon:Frame(0, 96, 240, 32); Improve:Frame(0, 128, 240, 32);\n"
    "  Empty:Label(0, 0, 100, 10, \"None\");\n"
    "  PractFrame:Frame(0, 160, 240, 10) { PractLabel:Label(0, 0, 100, 10, \"%d\"); }\n"
    "  SkillInfo:Frame(0, 170, 240, 60) {\n"
    "    Picture:Image(0, 0, 8, 8); NameLabel:Label(10, 0, 100, 10, \"\");\n"
    "    KnowledgeLabel:Label(10, 10, 100, 10, \"%d+%d\"); CommentLabel:Label(10, 20, 100, 10, \"\");\n"
    "    DisabledLabel:Label(10, 30, 100, 10, \"%s\"); PlusButton:Button(120, 0, 20, 10);\n"
    "  }\n"
    "}\n"
    "SkillSlots { Block:Slots(0, 32, alTop) { K0:SkillSlot(0, 0); K1:SkillSlot(32, 0); } }\n"
    "ExchangeView {\n"
    "  InventoryBar:InventoryBar(alTop); StatsBrief:StatsBrief(alBottom);\n"
    "  PriFrame:Frame(0, 0, 240, 96); SecFrame:Frame(0, 96, 240, 96); InfoFrame:Frame(0, 192, 240, 40);\n"
    "}\n"
    "ContainerView { InfoFrame { PickButton:Button(0, 0, 40, 10) { .Connect(ContainerView.Pick); } } }\n"
    "TradeView {\n"
    "  InfoFrame {\n"
    "    Picture:Image(0, 0, 8, 8); NameLabel:Label(10, 0, 100, 10, \"\"); CostLabel:Label(10, 10, 100, 10, \"\");\n"
    "    BuyButton:Button(120, 0, 20, 10); SellButton:Button(120, 10, 20, 10);\n"
    "  }\n"
    "}\n"
    "MessageBox { Message:Label(4, 4, 120, 12, \"\"); }\n"
    "InventoryMenu:InventoryMenu {\n"
    "  .Style(Sheet);\n"
    "  Examine:MenuItem(\"Examine\"); Use:MenuItem(\"Use\"); Equip:MenuItem(\"Equip\");\n"
    "  Unequip:MenuItem(\"Unequip\"); Give:MenuItem(\"Give\"); Drop:MenuItem(\"Drop\");\n"
    "}\n"
    "EquipmentMenu:EquipmentMenu {\n"
    "  .Style(Sheet);\n"
    "  Examine:MenuItem(\"Examine\"); Equip:MenuItem(\"Equip\"); Unequip:MenuItem(\"Unequip\");\n"
    "}\n"
    "CharacterCard(36, 44, alTop) {\n"
    "  Portrait:Portrait(2, 2, 32, 24);\n"
    "  HPBar:ProgressBar(2, 27, 22, 4); MPBar:ProgressBar(2, 32, 22, 4); SPBar:ProgressBar(2, 37, 22, 4);\n"
    "  HPValue:Label(2, 26, 22, 6, \"\"); MPValue:Label(2, 31, 22, 6, \"\"); SPValue:Label(2, 36, 22, 6, \"\");\n"
    "  AffectButton:Button(25, 27, 10, 14) { .Hidden; } FlashAffectButton:Button(25, 27, 10, 14) { .Hidden; }\n"
    "}\n"
    "CardBar {\n"
    "  BackButton:Button(0, 10, alTop); ForwardButton:Button(0, 10, alBottom);\n"
    "  CardScroll:ScrollBar(0, 0, alRight) { .Hidden; }\n"
    "  CardFrame:ScrollFrame(alClient) { .ScrollBar(Frame.CardScroll); .Step(44); }\n"
    "}\n";

// Kept out of the registry documents: the fixture's layout member holds this text and the
// constructor hands its AreaForm node to the UI manager. The three views share one rectangle and
// start hidden. The bar's 40 pixels and their 200 add up to the form's 240, the width the display
// is given.
constexpr const char* kFormLayout =
    "AreaForm:AreaForm(0, 0, 240, 320) {\n"
    "  .Style(Sheet);\n"
    "  TitleLabel:Label(0, 0, 200, 10, \"\");\n"
    "  CharacterView:CharacterView(40, 10, 200, 300) { .Hidden; }\n"
    "  ContainerView:ContainerView(40, 10, 200, 300) { .Hidden; }\n"
    "  TradeView:TradeView(40, 10, 200, 300) { .Hidden; }\n"
    "  PartyBar:CardBar(0, 10, 40, 300);\n"
    "}\n";

// One skill as request 21 lists it.
struct ListedSkill {
  std::string name;
  // Handed out unchanged by SkillList::skillKind().
  int16_t kind;
  int16_t level;
  // What levelAfterPractice() answers. It is scripted on its own and not derived from level, so a
  // test that wants a raise from 3 to 4 has to set both numbers.
  int16_t raised;
};

// Each request keeps a reference to this service and answers from the script members below, so the
// service must outlive its requests. Most answers are read at the moment of the call, and a change
// to the script then shows without another execute(); SkillList is the exception and works on a
// copy. No answer depends on the character asked about: the ids are only stored.
class SheetGame : public CService {
 public:
  SheetGame() : CService(nullptr) {
    // Each code here needs its case in Factory::create(), which otherwise returns null for it. A
    // new request therefore takes a class, a code in this list and a case there.
    for (uint32_t code : {rtGameCharacterStats, rtGameCharacterResists, rtGameCharacterAffects, rtGameInventory,
                          rtGameRaiseStat, rtGameSkillList, rtGameAffectInfo, rtGameSkillUsability})
      addRequestFactory(new Factory(*this, code));
  }

  // ---- script ----
  std::map<std::string, std::pair<int16_t, int16_t>> stats;
  int32_t statPoints = 0;
  // Damage type name and value. The position in the vector is the index the request uses, so the
  // order written by the test is the order reported.
  std::vector<std::pair<std::string, int16_t>> resists;
  // Name, power, minutes.
  std::vector<std::string> affects;
  // Copied by each SkillList when it executes; a request that has already run does not see later
  // changes.
  std::vector<ListedSkill> skills;
  int16_t practicePoints = 0;
  // Skill names the game says cannot be used now, with the reason.
  std::map<std::string, std::string> unusable;
  // Request codes whose execute() is to return false. The other requests go on succeeding, so a
  // test can break one page's source alone.
  std::set<uint32_t> failing;
  // Run while a raise executes: the game's change.
  std::function<void(int32_t mode, const std::string& name)> onRaise;

  // Filled by Raise in the order the raises execute. Nothing in the service empties it, so a test
  // that checks in stages has to clear it itself.
  std::vector<std::string> lines;

 private:
  // Called by each request with its own kType, the same code its factory is registered under.
  bool fails(uint32_t code) const { return failing.count(code) != 0; }

  class Stats final : public CGameCharacterStatsRequest {
   public:
    explicit Stats(SheetGame& game) : mGame(game) {}
    bool execute() override { return !mGame.fails(kType); }
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    // A name missing from the script leaves both outputs untouched, so the caller's starting
    // values stand. With stats["STR"] = {12, 2}, asking for STR gives base 12 and bonus 2.
    void stat(const char* name, int16_t* base, int16_t* bonus) override {
      auto found = mGame.stats.find(name);
      if (found == mGame.stats.end()) return;
      *base = found->second.first;
      *bonus = found->second.second;
    }
    // One value for every name: a label showing 7 proves that a combat value arrived, not which
    // one was asked for.
    int16_t combatValue(const char*) override { return 7; }
    int32_t unspentStatPoints() override { return mGame.statPoints; }

   private:
    SheetGame& mGame;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
  };

  class Resists final : public CGameCharacterResistsRequest {
   public:
    explicit Resists(SheetGame& game) : mGame(game) {}
    bool execute() override { return !mGame.fails(kType); }
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    int32_t resistCount() override { return int32_t(mGame.resists.size()); }
    // at() throws std::out_of_range for an index outside the list, so a page that counts wrongly
    // fails its test instead of reading past the end.
    int16_t resist(int32_t i) override { return mGame.resists.at(size_t(i)).second; }
    // Points into the script's own string, so it holds only until the test changes the resists
    // vector.
    const char* damageTypeName(int32_t i) override { return mGame.resists.at(size_t(i)).first.c_str(); }

   private:
    SheetGame& mGame;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
  };

  class Affects final : public CGameCharacterAffectsRequest {
   public:
    explicit Affects(SheetGame& game) : mGame(game) {}
    bool execute() override {
      // The count is taken even when the request is about to fail, and it is 0 before the first
      // execute(). activeAffect() checks its index against the current script instead, so the two
      // can differ if the affects change in between.
      mCount = int16_t(mGame.affects.size());
      return !mGame.fails(kType);
    }
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    int16_t* activeAffectCount() override { return &mCount; }
    // Outside the list it returns false and leaves the outputs alone. Inside it, each affect has
    // power 1 and 10 minutes; only the name comes from the script.
    bool activeAffect(int32_t i, const char** name, int16_t* power, int16_t* minutes) override {
      if (i < 0 || i >= int32_t(mGame.affects.size())) return false;
      *name = mGame.affects[size_t(i)].c_str();
      *power = 1;
      *minutes = 10;
      return true;
    }

   private:
    SheetGame& mGame;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
    int16_t mCount = 0;
  };

  // Supplies the figures around an inventory, not its contents: the item count is 0, and tests put
  // objects straight into the character's inventory through carried() and fill().
  class Inventory final : public CGameInventoryRequest {
   public:
    explicit Inventory(SheetGame& game) : mGame(game) {}
    bool execute() override { return !mGame.fails(kType); }
    CUniqueId* characterId() override { return &mId; }
    uint8_t* collectGroupMoney() override { return &mFlag; }
    // Gold and gems point at the same number, so a value written through one is read back through
    // the other. It starts at 0.
    int32_t* gold() override { return &mMoney; }
    int32_t* gems() override { return &mMoney; }
    // All four load and capacity calls share one field, which starts at 0; a caller that writes
    // one of them changes the other three as well.
    int16_t* equippedLoad() override { return &mLoad; }
    int16_t* equipCapacity() override { return &mLoad; }
    int16_t* carriedLoad() override { return &mLoad; }
    int16_t* carryCapacity() override { return &mLoad; }
    CUniqueId* homeAreaId() override { return &mHome; }
    int32_t itemCount() override { return 0; }
    void itemId(int32_t, CUniqueId* id) override { *id = CUniqueId(); }
    uint8_t* sort() override { return &mSort; }

   private:
    SheetGame& mGame;
    CUniqueId mId, mHome;
    uint8_t mFlag = 0, mSort = 0;
    int32_t mMoney = 0;
    int16_t mLoad = 0;
  };

  class Raise final : public CGameRaiseStatRequest {
   public:
    explicit Raise(SheetGame& game) : mGame(game) {}
    // The line is noted before the failure check, so a refused raise still appears in lines, while
    // onRaise runs only for one that succeeds. With mode 0 and the stat name STR, the line is
    // "raise stat STR" and onRaise gets (0, "STR").
    bool execute() override {
      // Mode 0 takes the stat name, any other mode the skill name. A null name becomes empty text
      // because a std::string must not be built from a null pointer.
      std::string name = mMode == 0 ? (mStat ? mStat : "") : (mSkill ? mSkill : "");
      mGame.lines.push_back(std::string(mMode == 0 ? "raise stat " : "raise skill ") + name);
      if (mGame.fails(kType)) return false;
      // onRaise may be left unset, and calling an empty std::function throws, hence the test
      // before the call.
      if (mGame.onRaise) mGame.onRaise(mMode, name);
      return true;
    }
    int32_t* mode() override { return &mMode; }
    CUniqueId* characterId() override { return &mId; }
    const char** skillName() override { return &mSkill; }
    const char** statName() override { return &mStat; }

   private:
    SheetGame& mGame;
    int32_t mMode = 0;
    CUniqueId mId;
    const char* mSkill = nullptr;
    const char* mStat = nullptr;
  };

  class SkillList final : public CGameSkillListRequest {
   public:
    explicit SkillList(SheetGame& game) : mGame(game) {}
    bool execute() override {
      // The copy keeps indices and name pointers valid while the caller walks the list, even if an
      // onRaise callback replaces the scripted skills meanwhile. Until execute() has run the count
      // is 0.
      mSkills = mGame.skills;
      return !mGame.fails(kType);
    }
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    uint8_t* recomputeUsability() override { return &mRecompute; }
    int16_t skillCount() override { return int16_t(mSkills.size()); }
    const char* skillName(int32_t i) override { return mSkills.at(size_t(i)).name.c_str(); }
    int16_t skillLevel(int32_t i) override { return mSkills.at(size_t(i)).level; }
    int16_t levelAfterPractice(int32_t i) override { return mSkills.at(size_t(i)).raised; }
    const char* school(int32_t) override { return ""; }
    int16_t skillKind(int32_t i) override { return mSkills.at(size_t(i)).kind; }
    // Read from the script at the call, unlike the skills, so a change made after execute() shows
    // here at once.
    int16_t practicePoints() override { return mGame.practicePoints; }
    // Looks in the same map as Usability, so the list and the reason given for a skill agree: an
    // entry for Fireball makes it 0 here and supplies its text there. The recompute flag has no
    // influence.
    uint8_t usable(int32_t i) override { return mGame.unusable.count(mSkills.at(size_t(i)).name) ? 0 : 1; }
    int16_t targetType(int32_t) override { return 3; }
    int16_t averageTimeCost(int32_t) override { return 0; }

   private:
    SheetGame& mGame;
    std::vector<ListedSkill> mSkills;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
    uint8_t mRecompute = 1;
  };

  class AffectInfo final : public CGameAffectInfoRequest {
   public:
    explicit AffectInfo(SheetGame& game) : mGame(game) {}
    bool execute() override {
      // "Poison" gives "about Poison". The text is kept in a member because informationText()
      // returns a pointer into it, which lasts until the next execute() or the end of the request.
      mText = std::string("about ") + (mName ? mName : "");
      return !mGame.fails(kType);
    }
    const char** affectName() override { return &mName; }
    CUniqueId* characterId() override { return &mId; }
    const char* informationText() override { return mText.c_str(); }

   private:
    SheetGame& mGame;
    const char* mName = nullptr;
    CUniqueId mId;
    std::string mText;
  };

  class Usability final : public CGameSkillUsabilityRequest {
   public:
    explicit Usability(SheetGame& game) : mGame(game) {}
    bool execute() override {
      auto found = mGame.unusable.find(mName ? mName : "");
      // Being absent from the map is what makes a skill usable. The result has to be known before
      // the next line, since found may be read only when it is not the end iterator.
      mUsable = found == mGame.unusable.end();
      mReason = mUsable ? "" : found->second;
      return !mGame.fails(kType);
    }
    CUniqueId* characterId() override { return &mId; }
    const char** skillName() override { return &mName; }
    bool usable() override { return mUsable; }
    const char* failureText() override { return mReason.c_str(); }

   private:
    SheetGame& mGame;
    CUniqueId mId;
    const char* mName = nullptr;
    // Before execute() the skill counts as usable and has no reason.
    bool mUsable = true;
    std::string mReason;
  };

  struct Factory : CRequestFactory {
    Factory(SheetGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    // Makes a new request at each call and keeps no pointer to it, so the receiver has to delete
    // it.
    CBusRequest* create() override {
      switch (getType()) {
        case rtGameCharacterStats: return new Stats(game);
        case rtGameCharacterResists: return new Resists(game);
        case rtGameCharacterAffects: return new Affects(game);
        case rtGameInventory: return new Inventory(game);
        case rtGameRaiseStat: return new Raise(game);
        case rtGameSkillList: return new SkillList(game);
        case rtGameAffectInfo: return new AffectInfo(game);
        case rtGameSkillUsability: return new Usability(game);
        default: return nullptr;
      }
    }
    SheetGame& game;
  };
};

// The constructor builds the whole world and SetUp() checks it, because gtest's fatal assertions
// cannot be used in a constructor. Tests work on hero, show a page with open(), and read it back
// through part(), text() and the counting helpers.
class SheetTest : public ::testing::Test {
 protected:
  // The order matters: pictures and description documents are registered first, then the control
  // classes are loaded from those documents, then come looks, world, form and menus, and last the
  // hero, who needs the world's templates and the form.
  SheetTest() {
    display.setViewSize(CSize(240, 320));
    auto* art = new CGraphicsSet("Art");
    art->addBitmap(CPixelPicture::filled("Strip", 24, 120, 0x0001));
    art->addBitmap(CPixelPicture::filled("Apple", 8, 8, 0x07E0));
    graphics.addSet(art);
    for (const char* text : {kLibraries, kSheetLayouts}) {
      // strlen leaves out the terminating zero, so the stream ends with the last character of the
      // description.
      CMemoryStream stream(text, uint32_t(std::strlen(text)));
      gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
    }
    // The Classes node comes from kSheetLayouts, so this has to follow the loop above. It declares
    // Slots as a kind of Frame, the class of every Block and the one blocksIn() looks for.
    manager.loadClasses(*gDescriptionRegistry->findNodeOrDefault("Classes"));
    looksLoaded = looks.load();
    // Created here and not as a plain member, which would be built before this body has registered
    // the libraries.
    world = std::make_unique<CWorldService>();
    form = dynamic_cast<CAreaForm*>(manager.createForm(layout.node("AreaForm")));
    // Leaves form and hero null; SetUp() then fails the test before its body can use either.
    if (!form) return;
    form->Open();
    // The item menus, as start-up builds them (the UI manager owns them).
    for (const char* menu : {"InventoryMenu", "EquipmentMenu"})
      if (const CDescriptionNode* node = gDescriptionRegistry->findNode(menu, menu)) manager.createForm(*node);
    hero = make("Hero");
    form->setCharacter(hero);
  }
  // This body runs before any member is destroyed, so the form goes while the UI manager, graphics
  // and world are still there. The parties were built from plain pointers to the world's
  // characters and are therefore dropped before the world.
  ~SheetTest() override {
    if (form) form->reset();
    delete form;
    parties.clear();
    world.reset();
  }
  // Stops a test whose world is incomplete. The view and page globals are checked here so that
  // tests can use them without asking again.
  void SetUp() override {
    ASSERT_TRUE(looksLoaded);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(gCharacterView, nullptr);
    for (CCharacterPage* page : std::initializer_list<CCharacterPage*>{gStatusPage, gAffectPage, gInventoryPage,
                                                                       gEquipmentPage, gSkillPage})
      ASSERT_NE(page, nullptr);
  }

  // A character of 27 places, with a race and a job, in the World's list.
  CCharacter* make(const char* name) {
    CCharacter* made = world->findCharacterClass("NPC")->create();
    // The id comes before the name is noted, because the item game's names are keyed by the id's
    // serial number.
    made->setId(CUniqueId::makeNew());
    items.names[made->id().getSerial()] = name;
    CCharacterCreation record;
    record.identifierName = name;
    record.displayName = name;
    record.level = 1;
    record.model = world->findModel("Man");
    record.race = world->findRace("Human");
    record.job = world->findJob("Smith");
    made->setup(record);
    // Added only once setup() has given the character its race, job and model.
    world->characters().add(made);
    return made;
  }
  // A loose object of the template, named for the item game's lines.
  CWorldObject* object(const char* templateName, const char* name = nullptr) {
    CWorldObject* made = world->createObject(world->findObjectTemplate(templateName));
    // Without a name the item game gets no entry for the object, which is enough for objects no
    // test looks up by name.
    if (made && name) items.names[made->id().getSerial()] = name;
    return made;
  }
  // fill() counts on each call using up a free place: its loop has no other end than a full
  // inventory.
  CWorldObject* carried(CCharacter* owner, const char* templateName, uint8_t place, const char* name = nullptr) {
    CWorldObject* made = object(templateName, name);
    owner->inventory().add(made, place);
    return made;
  }
  // Every free place of the character's inventory holds an apple.
  void fill(CCharacter* owner) {
    while (!owner->inventory().isFull()) carried(owner, "Apple", CObjectCollection::kNoSlot);
  }
  // The first member goes to the party's constructor and is skipped in the loop, so {a, b, c} adds
  // only b and c. The list must not be empty. The fixture owns the party, and the returned pointer
  // stays good when more parties are made, since the vector moves only the unique_ptrs.
  CParty* partyOf(std::initializer_list<CCharacter*> members) {
    parties.push_back(std::make_unique<CParty>(*members.begin()));
    for (CCharacter* member : members)
      if (member != *members.begin()) parties.back()->addMember(member);
    return parties.back().get();
  }
  // The sheet shows the page for the character.
  void open(CCharacterPage* page, CCharacter* character = nullptr) {
    // The view is given its character before the page is chosen; with no character named, that is
    // the hero.
    form->showCharacterView(character ? character : hero);
    gCharacterView->pageControl()->setActivePage(page);
  }
  // A null pointer, a control that is no label and a label without text all give "". A test
  // expecting "" therefore does not prove that the label exists.
  static std::string text(const CControl* label) {
    auto* shown = dynamic_cast<const CLabel*>(label);
    return shown && shown->getShownText() ? shown->getShownText() : "";
  }
  // The result can go straight into text(), which accepts null; other uses have to check that the
  // part was found.
  CControl* part(const CControl* page, const char* name) const { return page->findChild(name, nullptr); }
  static int shownCount(const CPtrList<CControl>& controls) {
    int count = 0;
    for (int i = 0; i < controls.getCount(); ++i) count += controls.at(i)->isShowing(false) ? 1 : 0;
    return count;
  }
  // Counts the blocks, not the slots in them. An object block has ten slots, so 3 blocks mean 30
  // slots, whether or not they hold anything.
  static int blocksIn(const CFrame* frame) {
    CPtrList<CControl> blocks;
    frame->collectDescendants(blocks, "Slots", false);
    return blocks.getCount();
  }
  // Needs the form, so it is for use after SetUp() has passed.
  CCardBar* partyBar() const { return dynamic_cast<CCardBar*>(form->partyBar()); }

  // Members are built in the order written and destroyed in reverse, so this one is there before
  // everything below and outlasts it. Keep new members below whatever they depend on.
  CHostMovableMemory memory;
  // Above ui, items and game, so the bus outlives the services.
  CServiceBus bus;
  // Its size is the screen's, where the menus pop up; nothing is drawn onto it.
  CDisplay display;
  CUIManager manager;
  CGraphicsRegistry graphics;
  CGameClock clock;
  CUIService ui;
  SlotGame items;
  SheetGame game;
  looks::TestLooks looks;
  // Keeps the result of looks.load() for SetUp(), as the constructor has no way to report it.
  bool looksLoaded = false;
  std::unique_ptr<CWorldService> world;
  DescriptionText layout{kFormLayout};
  // A plain pointer that the destructor resets and deletes; null if the layout produced no area
  // form.
  CAreaForm* form = nullptr;
  // Listed in the world's characters; the fixture does not delete it itself.
  CCharacter* hero = nullptr;
  // Owns what partyOf() returns until the destructor clears it.
  std::vector<std::unique_ptr<CParty>> parties;
};

}  // namespace sheet
