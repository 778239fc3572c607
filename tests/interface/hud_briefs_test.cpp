// The inventory bar and the stats brief, built from small layouts of their own on
// the card tests' area form. A game service answers the requests they send: 9 the
// inventory, 6 the stats and 11 the values with an item worn, from what the test
// sets; 4 (the vitals) comes from the card tests' game.
#include "interface/hud_notes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "card_fixture.h"
#include "support/description_text.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "world/world_object.h"

namespace {

// Checks that the inventory bar and the stats brief turn a character's figures into the right
// label texts, heights and colours. A test fills the public fields of BriefGame, then calls
// showCharacter() or preview(). The control under test sends a request, whose execute() notes who
// was asked and hands back the scripted values, and the test reads the labels afterwards.
// BriefGame is thus the state shared by both ends, and its fields must be set before the control
// is told to show something.
constexpr const char* kLayouts =
    "InventoryBar {\n"
    "  .Height(24);\n"
    "  GoldLabel:Label(0, 0, 120, 12, \"%d gold, %d gems\");\n"
    "  WeightLabel:Label(0, 12, 120, 12, \"%d:%d/%d %d:%d/%d\");\n"
    "}\n"
    "StatsBrief(96, 14) {\n"
    "  CollapseButton:Button(104, 0, 14, 14, \"-\") { .Connect(Frame.Collapse); }\n"
    "  ExpandButton:Button(104, 0, 14, 14, \"+\") { .Connect(Frame.Expand); }\n"
    "  StrLabel:Label(0, 14, 30, 10, \"\"); ConLabel:Label(0, 24, 30, 10, \"\");\n"
    "  AgiLabel:Label(0, 34, 30, 10, \"\"); DexLabel:Label(0, 44, 30, 10, \"\");\n"
    "  IntLabel:Label(0, 54, 30, 10, \"\"); WisLabel:Label(0, 64, 30, 10, \"\");\n"
    "  ChaLabel:Label(0, 74, 30, 10, \"\"); LckLabel:Label(0, 84, 30, 10, \"\");\n"
    "  AtkLabel:Label(60, 14, 30, 10, \"\"); MAtkLabel:Label(60, 24, 30, 10, \"\");\n"
    "  DefLabel:Label(60, 34, 30, 10, \"\"); MDefLabel:Label(60, 44, 30, 10, \"\");\n"
    "  HPLabel:Label(60, 54, 30, 10, \"\"); MPLabel:Label(60, 64, 30, 10, \"\");\n"
    "  SPLabel:Label(60, 74, 30, 10, \"\"); TPLabel:Label(60, 84, 30, 10, \"\");\n"
    "}\n";

// A character's values as requests 6 and 11 give them, by the names the brief asks.
struct Values {
  // Base and bonus stay apart as the requests deliver them; the brief shows their sum, so STR {10,
  // 2} reads 12.
  std::map<std::string, std::pair<int16_t, int16_t>> stats;
  std::map<std::string, int16_t> combat;
  // Read by Preview alone; the maxima without an item come from the vitals of the card tests'
  // game.
  std::map<std::string, int32_t> maxima;
};

// Stands in for the game on the service bus. Its request objects keep a reference to it, so they
// must not outlive it. Stats and Preview read the scripted values when a value is asked for, while
// Inventory copies them in execute().
class BriefGame : public CService {
 public:
  BriefGame() : CService(nullptr) {
    // One factory per request code; Factory::create() picks the class by that code, so a new
    // request needs an entry both here and in the switch.
    for (uint32_t code : {rtGameCharacterStats, rtGameInventory, rtGamePreviewEquip})
      addRequestFactory(new Factory(*this, code));
  }

  // ---- script ----
  Values now;
  // The values with an item worn, by the item's serial word; an item missing here
  // fails to execute.
  std::map<uint32_t, Values> wearing;
  // The failure text request 11 gives an item, by its serial word.
  std::map<uint32_t, std::string> failures;
  int32_t gold = 0, gems = 0;
  int16_t equipped = 0, equipCapacity = 0, carried = 0, carryCapacity = 0;
  // Makes Inventory::execute() return false, but after it has noted the character and the collect
  // flag.
  bool inventoryFails = false;

  // ---- what was asked ----
  uint32_t inventoryOf = 0;
  // Holds the flag of the latest inventory request, so a test has to clear it before it can prove
  // that the next request set it again.
  uint8_t collected = 0;
  uint32_t previewOf = 0, previewItem = 0;

 private:
  // Leaves base and bonus untouched when there are no values or the name is unknown, so what the
  // caller put there stands.
  static void statOf(const Values* values, const char* name, int16_t* base, int16_t* bonus) {
    if (!values) return;
    auto found = values->stats.find(name);
    if (found == values->stats.end()) return;
    *base = found->second.first;
    *bonus = found->second.second;
  }
  // A null set of values and an unknown name both give 0, which a label cannot tell from a real
  // zero.
  static int16_t combatOf(const Values* values, const char* name) {
    if (!values) return 0;
    auto found = values->combat.find(name);
    return found == values->combat.end() ? 0 : found->second;
  }
  static int32_t maximumOf(const Values* values, const char* name) {
    if (!values) return 0;
    auto found = values->maxima.find(name);
    return found == values->maxima.end() ? 0 : found->second;
  }

  // Answers from BriefGame::now at the time of each call, so execute() has nothing to prepare.
  class Stats final : public CGameCharacterStatsRequest {
   public:
    explicit Stats(BriefGame& game) : mGame(game) {}
    bool execute() override { return true; }
    CUniqueId* characterId() override { return &mId; }
    CGameCharacter** character() override { return &mCharacter; }
    void stat(const char* name, int16_t* base, int16_t* bonus) override { statOf(&mGame.now, name, base, bonus); }
    int16_t combatValue(const char* name) override { return combatOf(&mGame.now, name); }
    int32_t unspentStatPoints() override { return 0; }

   private:
    BriefGame& mGame;
    CUniqueId mId;
    CGameCharacter* mCharacter = nullptr;
  };

  // The caller fills in the character and the collect flag through the returned pointers, runs
  // execute() and reads the results through the other pointers.
  class Inventory final : public CGameInventoryRequest {
   public:
    explicit Inventory(BriefGame& game) : mGame(game) {}
    bool execute() override {
      mGame.inventoryOf = mId.getSerial();
      mGame.collected = mCollect;
      // Returning before the copies leaves a new request's money and loads at their initial zeros,
      // which is what the failing case at the end of the inventory test expects to see.
      if (mGame.inventoryFails) return false;
      mGold = mGame.gold, mGems = mGame.gems;
      mEquipped = mGame.equipped, mEquipCapacity = mGame.equipCapacity;
      mCarried = mGame.carried, mCarryCapacity = mGame.carryCapacity;
      return true;
    }
    CUniqueId* characterId() override { return &mId; }
    uint8_t* collectGroupMoney() override { return &mCollect; }
    int32_t* gold() override { return &mGold; }
    int32_t* gems() override { return &mGems; }
    int16_t* equippedLoad() override { return &mEquipped; }
    int16_t* equipCapacity() override { return &mEquipCapacity; }
    int16_t* carriedLoad() override { return &mCarried; }
    int16_t* carryCapacity() override { return &mCarryCapacity; }
    CUniqueId* homeAreaId() override { return &mHome; }
    // An empty inventory: the bar needs the totals, not the items, so itemId() just clears the id
    // it is given.
    int32_t itemCount() override { return 0; }
    void itemId(int32_t, CUniqueId* id) override { *id = CUniqueId(); }
    uint8_t* sort() override { return &mSort; }

   private:
    BriefGame& mGame;
    CUniqueId mId, mHome;
    uint8_t mCollect = 0, mSort = 0;
    int32_t mGold = 0, mGems = 0;
    int16_t mEquipped = 0, mEquipCapacity = 0, mCarried = 0, mCarryCapacity = 0;
  };

  // Ends in one of three ways: true with a failure text, true with values, or false with neither.
  // The brief has to fall back to the plain values in the first and the last.
  class Preview final : public CGamePreviewEquipRequest {
   public:
    explicit Preview(BriefGame& game) : mGame(game) {}
    bool execute() override {
      mGame.previewOf = mId.getSerial();
      mGame.previewItem = mItem.getSerial();
      // Failures are looked up first, so an item entered in both maps gives its failure text and
      // no values.
      auto failure = mGame.failures.find(mItem.getSerial());
      if (failure != mGame.failures.end()) {
        mFailure = failure->second.c_str();
        // The request itself succeeded; that the item cannot be worn is told by failureText(), not
        // by the result.
        return true;
      }
      auto worn = mGame.wearing.find(mItem.getSerial());
      // Points into the map rather than copying, so the entry must stay in BriefGame::wearing
      // while the request is being read.
      mValues = worn == mGame.wearing.end() ? nullptr : &worn->second;
      return mValues != nullptr;
    }
    CUniqueId* characterId() override { return &mId; }
    CUniqueId* itemId() override { return &mItem; }
    const char* failureText() override { return mFailure; }
    void stat(const char* name, int16_t* base, int16_t* bonus) override { statOf(mValues, name, base, bonus); }
    int16_t combatValue(const char* name) override { return combatOf(mValues, name); }
    // Current amounts read 0; the maxima alone are scripted.
    int32_t vital(const char* name, bool maximum) override { return maximum ? maximumOf(mValues, name) : 0; }

   private:
    BriefGame& mGame;
    CUniqueId mId, mItem;
    const char* mFailure = nullptr;
    const Values* mValues = nullptr;
  };

  struct Factory : CRequestFactory {
    Factory(BriefGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    CBusRequest* create() override {
      switch (getType()) {
        case rtGameCharacterStats: return new Stats(game);
        case rtGameInventory: return new Inventory(game);
        case rtGamePreviewEquip: return new Preview(game);
        default: return nullptr;
      }
    }
    BriefGame& game;
  };
};

// Puts both controls on the card tests' form, built from kLayouts and from the two instance nodes.
class HudBriefsTest : public cards::CardTest {
 protected:
  // Registers the layouts in the constructor, so they are there before SetUp() creates controls
  // that look for them.
  HudBriefsTest() {
    std::string text = kLayouts;
    CMemoryStream stream(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    if (gDescriptionRegistry) gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
  }
  void SetUp() override {
    cards::CardTest::SetUp();
    // The cast gives null when the node was built as another class, and the assertions below then
    // stop the test before a null pointer is used.
    bar = dynamic_cast<CInventoryBar*>(make("Bar"));
    brief = dynamic_cast<CStatsBrief*>(make("Brief"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(brief, nullptr);
  }
  // Returns null when the manager makes no control; otherwise the control has had its create()
  // call and is ready for use.
  CControl* make(const char* name) {
    CControl* made = manager.createControl(form, instances.node(name));
    if (made) made->create();
    return made;
  }
  // A missing label and a label without text both give "", so comparisons need no null check.
  static std::string textOf(const CLabel* label) { return label && label->getShownText() ? label->getShownText() : ""; }

  // The instances as a page would hold them: an alignment and nothing else.
  DescriptionText instances{"Bar:InventoryBar(alTop); Brief:StatsBrief(alBottom);"};
  BriefGame briefs;
  CInventoryBar* bar = nullptr;
  CStatsBrief* brief = nullptr;
};

// Each load prints as flag:load/capacity, where the flag is 0 up to the capacity and 255 above it:
// 21 of 20 gives "255:21/20", while 20 of 20 gives "0:20/20". The two loads are judged separately.
TEST_F(HudBriefsTest, TheInventoryBarShowsMoneyAndWeightsWithOverloadsAfterCollectingTheGroupsMoney) {
  struct Case {
    int16_t equipped, equipCapacity, carried, carryCapacity;
    const char* weights;
  };
  const Case cases[] = {
      {10, 20, 30, 40, "0:10/20 0:30/40"},
      {20, 20, 40, 40, "0:20/20 0:40/40"},  // at capacity is not over it
      {21, 20, 30, 40, "255:21/20 0:30/40"},
      {10, 20, 41, 40, "0:10/20 255:41/40"},
  };
  party(1, 5);
  EXPECT_EQ(bar->getAlign(), alTop);
  EXPECT_EQ(bar->getHeight(), 24) << "the height comes from the layout";
  briefs.gold = 1250;
  briefs.gems = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weights);
    // Cleared in each round, or the 1 left by the round before would satisfy the check below.
    briefs.collected = 0;
    briefs.equipped = c.equipped, briefs.equipCapacity = c.equipCapacity;
    briefs.carried = c.carried, briefs.carryCapacity = c.carryCapacity;
    bar->showCharacter(member(5));
    EXPECT_EQ(briefs.inventoryOf, 5u);
    EXPECT_EQ(briefs.collected, 1) << "the group's money goes to the character first";
    EXPECT_EQ(textOf(bar->goldLabel()), "1250 gold, 3 gems");
    EXPECT_EQ(textOf(bar->weightLabel()), c.weights);
  }
  // The labels still hold the last case's figures at this point, so zeros afterwards prove that a
  // failed request overwrites them.
  briefs.inventoryFails = true;
  bar->showCharacter(member(5));
  EXPECT_EQ(textOf(bar->goldLabel()), "0 gold, 0 gems") << "no figures of the character shown before";
  EXPECT_EQ(textOf(bar->weightLabel()), "0:0/0 0:0/0");
}

// The two numbers of StatsBrief(96, 14) are the expanded and the collapsed height. One of the two
// buttons shows at a time, the one that leads to the other state.
TEST_F(HudBriefsTest, TheStatsBriefStartsExpandedAndItsHandlersCollapseAndExpandIt) {
  EXPECT_EQ(brief->getAlign(), alBottom);
  ASSERT_TRUE(brief->collapseButton() && brief->expandButton());
  struct Case {
    const char* handler;  // null: as loaded
    int16_t height;
    bool collapseShown;
  };
  // The order matters, as each case starts from the state the one before left: loaded, then
  // collapsed, then expanded again.
  for (const Case& c : {Case{nullptr, 96, true}, Case{"Collapse", 14, false}, Case{"Expand", 96, true}}) {
    SCOPED_TRACE(c.handler ? c.handler : "loaded");
    if (c.handler) {
      // Found by the name that the layout's Connect(Frame.Collapse) uses, and invoked directly, so
      // no pen input is involved.
      CHandler* handler = brief->findHandler(c.handler);
      ASSERT_NE(handler, nullptr);
      handler->invoke();
    }
    EXPECT_EQ(brief->getHeight(), c.height);
    EXPECT_EQ(brief->collapseButton()->isShowing(false), c.collapseShown);
    EXPECT_EQ(brief->expandButton()->isShowing(false), !c.collapseShown);
  }
}

// Scripts one character and four items: a sword that can be worn, two items with a failure text
// and one the game knows nothing of.
class StatsPreviewTest : public HudBriefsTest {
 protected:
  void SetUp() override {
    HudBriefsTest::SetUp();
    party(1);
    // preview() is given just the item, so the brief has to take the character from the form.
    form->setCharacter(member(1));
    briefs.now.stats = {{"STR", {10, 2}}, {"CON", {9, 0}}, {"AGI", {8, 0}}, {"DEX", {7, 0}},
                        {"INT", {6, 0}},  {"WIS", {5, 0}}, {"CHA", {4, 0}}, {"LCK", {3, 0}}};
    briefs.now.combat = {{"ATK", 20}, {"MATK", 15}, {"DEF", 8}, {"MDEF", 6}};
    // The sword adds to strength's bonus and to the HP maximum, and costs defence.
    Values sword = briefs.now;
    // The sword starts as a copy of the present values, so nothing but the changed entries can
    // differ. Strength goes from 10+2 to 10+5, shown as 12+3.
    sword.stats["STR"] = {10, 5};
    sword.combat["DEF"] = 6;
    // The card tests' vitals give the maxima now: HP 30, MANA 10, STAMINA 10, TIME 100.
    sword.maxima = {{"HP", 35}, {"MANA", 10}, {"STAMINA", 10}, {"TIME", 100}};
    // The keys 1, 2 and 3 are the serial words, the second number of the ids set below.
    briefs.wearing[1] = sword;
    briefs.failures[2] = "Item is already equipped";
    briefs.failures[3] = "You cannot equip this item";
    swordObject.setId(CUniqueId(9, 1));
    wornObject.setId(CUniqueId(9, 2));
    heavyObject.setId(CUniqueId(9, 3));
    // Serial 4 is in neither map, so Preview::execute() returns false for it.
    unknownObject.setId(CUniqueId(9, 4));
  }
  // Each label's text and whether it has a colour of its own, as "Str=12 ...",
  // colours as "+" (green) and "-" (red).
  std::string shown() const {
    std::string all;
    // The order of kLabelNames fixes the order of the text, which kPlain and the expected strings
    // must follow.
    for (int i = 0; i < CStatsBrief::kLabelCount; ++i) {
      const CLabel* label = brief->label(i);
      if (!label) return "missing " + std::string(CStatsBrief::kLabelNames[i]);
      std::string name = CStatsBrief::kLabelNames[i];
      // Drops the five letters of "Label": "MAtkLabel" becomes "MAtk".
      all += (all.empty() ? "" : " ") + name.substr(0, name.size() - 5) + "=" + textOf(label);
      if (!label->hasTextColor()) continue;
      const CColor& c = label->getTextColor();
      // Compares exact colours, so another shade gives "(?)" and fails the comparison instead of
      // passing as a gain or a loss.
      if (c.red == 0 && c.green == 128 && c.blue == 0)
        all += "(+)";
      else if (c.red == 192 && c.green == 0 && c.blue == 0)
        all += "(-)";
      else
        all += "(?)";
    }
    return all;
  }

  // Str is the base 10 and the bonus 2 together; the last four come from the vitals.
  static constexpr const char* kPlain =
      "Str=12 Con=9 Agi=8 Dex=7 Int=6 Wis=5 Cha=4 Lck=3 Atk=20 MAtk=15 Def=8 MDef=6 HP=30 MP=10 SP=10 TP=100";
  CWorldObject swordObject{nullptr}, wornObject{nullptr}, heavyObject{nullptr}, unknownObject{nullptr};
};

// The sign and colour come from worn minus present: defence 6 against 8 gives "8-2" in red, the HP
// maximum 35 against 30 gives "30+5" in green, and an equal value stays a single number without a
// colour.
TEST_F(StatsPreviewTest, AnItemsGainsShowGreenItsLossesRedAndWhatItLeavesAloneOneNumber) {
  brief->preview(&swordObject);
  EXPECT_EQ(briefs.previewOf, 1u);
  EXPECT_EQ(briefs.previewItem, 1u);
  EXPECT_EQ(shown(),
            "Str=12+3(+) Con=9 Agi=8 Dex=7 Int=6 Wis=5 Cha=4 Lck=3 Atk=20 MAtk=15 Def=8-2(-) MDef=6 HP=30+5(+) MP=10 "
            "SP=10 TP=100");
}

// The four cases reach the same text by different ways: no item at all, a failure text for serials
// 2 and 3, and a request that fails for serial 4.
TEST_F(StatsPreviewTest, WithoutAnItemOrOneTheCharacterCannotWearShowsThePlainValues) {
  struct Case {
    const char* what;
    CWorldObject* object;
  };
  for (const Case& c : {Case{"no item", nullptr}, Case{"worn already", &wornObject},
                        Case{"cannot be worn", &heavyObject}, Case{"the game cannot answer", &unknownObject}}) {
    SCOPED_TRACE(c.what);
    // After a preview, so that its colours and signs must go.
    brief->preview(&swordObject);
    // The sword's "12+3" is on the labels before this call, so kPlain can match only if both text
    // and colour were reset.
    brief->preview(c.object);
    EXPECT_EQ(shown(), kPlain);
  }
}

}  // namespace
