// The shortcut bar as the live copy of the controlled character's shortcut list,
// and the game's rtUICharacterAction putting actions on it, in the slot tests'
// world: a bar of two shortcut slots and a trash can.
#include "interface/shortcut_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/ui_requests.h"
#include "slot_fixture.h"

namespace slots {
namespace {

// Answers request 21 with the skills and levels of its table, for any character.
class SkillLevels : public CService {
 public:
  // The name is a plain pointer that the request passes on as it is, so it has to outlive the
  // requests; string literals do.
  struct Skill {
    const char* name;
    int16_t level;
  };
  // Read at each call and not copied at execute(), so a change shows in requests that already
  // exist.
  std::vector<Skill> skills;

  SkillLevels() : CService(nullptr) { addRequestFactory(new Factory(*this)); }

 private:
  class List final : public CGameSkillListRequest {
   public:
    explicit List(SkillLevels& owner) : mOwner(owner) {}
    bool execute() override { return true; }
    CUniqueId* characterId() override { return &mCharacter; }
    CGameCharacter** character() override { return &mGameCharacter; }
    uint8_t* recomputeUsability() override { return &mRecompute; }
    int16_t skillCount() override { return int16_t(mOwner.skills.size()); }
    // The index is not checked: callers have to stay below skillCount().
    const char* skillName(int32_t i) override { return mOwner.skills[size_t(i)].name; }
    int16_t skillLevel(int32_t i) override { return mOwner.skills[size_t(i)].level; }
    int16_t levelAfterPractice(int32_t) override { return 0; }
    const char* school(int32_t) override { return nullptr; }
    int16_t skillKind(int32_t) override { return 0; }
    int16_t practicePoints() override { return 0; }
    uint8_t usable(int32_t) override { return 1; }
    int16_t targetType(int32_t) override { return 3; }
    int16_t averageTimeCost(int32_t) override { return 0; }

   private:
    SkillLevels& mOwner;
    CUniqueId mCharacter;
    CGameCharacter* mGameCharacter = nullptr;
    uint8_t mRecompute = 1;
  };
  struct Factory : CRequestFactory {
    explicit Factory(SkillLevels& owner) : CRequestFactory(rtGameSkillList), owner(owner) {}
    CBusRequest* create() override { return new List(owner); }
    SkillLevels& owner;
  };
};

// Slots and list entries are both turned into text by describe(), so shown() and listed() can be
// compared directly. Where they differ, the bar holds something not yet stored in the character's
// list.
class ShortcutBarTest : public SlotTest {
 protected:
  // What each slot of the bar shows, "-" for nothing.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (int i = 0; i < bar()->slotCount(); ++i) out.push_back(describe(shortcut(i)->object(), shortcut(i)->skill()));
    return out;
  }
  // Has one text for each entry that exists, so a character who has not been given entries yields
  // an empty vector, not a row of "-".
  std::vector<std::string> listed(CCharacter* character) {
    std::vector<std::string> out;
    CObjectList<CShortcutEntry>& list = character->shortcuts();
    for (int i = 0; i < list.getCount(); ++i) out.push_back(describe(list.at(i)->object, list.at(i)->skill));
    return out;
  }
  // An object is named in preference to a skill if both are set. Objects get the name the test
  // gave them, skills that of their template.
  std::string describe(const CWorldObject* object, const CSkillTemplate* skill) const {
    if (object) return game.name(object->id());
    return skill ? skill->name() : "-";
  }
  CShortcutSlot* shortcut(int i) const { return bar()->slots().at(i); }

  // Created, given the action and deleted unexecuted, as the game sends it.
  bool sendAction(CCharacter* character, const char* action) { return sendAction(character->id(), action); }
  // The answer is kept in a local so that the request can be deleted on both outcomes. Without a
  // request it returns false, just as for a refusal.
  bool sendAction(const CUniqueId& character, const char* action) {
    auto* request = createUIRequest<CUICharacterActionRequest>();
    if (!request) return false;
    bool done = request->addShortcut(character, action);
    delete request;
    return done;
  }
};

TEST_F(ShortcutBarTest, EachControlledCharacterKeepsItsOwnShortcutsAndANewOneGetsEmptyEntries) {
  ASSERT_EQ(bar()->slotCount(), 2);
  shortcut(0)->setSkill(world->findSkill("Heal"));
  shortcut(0)->setCount(3);
  // Nothing has made the trader the controlled character yet, so his list has no entries at all;
  // the switch below pads it to the bar's two.
  EXPECT_EQ(trader->shortcuts().getCount(), 0);

  // The skill and count were set on the slot alone. Changing the character is what writes them to
  // the hero's list, the count 3 becoming the entry's value.
  form->setCharacter(trader);
  EXPECT_EQ(listed(hero), (std::vector<std::string>{"Heal", "-"}));
  EXPECT_EQ(hero->shortcuts().at(0)->value, 3);
  EXPECT_EQ(listed(trader), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "-"}));

  form->setCharacter(hero);
  EXPECT_EQ(shown(), (std::vector<std::string>{"Heal", "-"}));
  EXPECT_EQ(shortcut(0)->count(), 3);

  // With no character the bar empties, but the list just left keeps its entries.
  form->setCharacter(nullptr);
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(listed(hero), (std::vector<std::string>{"Heal", "-"}));
}

TEST_F(ShortcutBarTest, ADropOnAShortcutStoresTheWholeBarAndTheTrashReachesTheListAtTheNextStore) {
  carried(hero, "Apple", "apple", 0, "Bag0");
  // Shown but not yet stored.
  shortcut(1)->setSkill(world->findSkill("Sword"));
  // The drop lands on slot 0, yet Sword in slot 1 reaches the list too, because the store covers
  // both slots.
  drag("Bag0", "Short0");
  EXPECT_EQ(listed(hero), (std::vector<std::string>{"apple", "Sword"}));

  drag("Short1", "TrashCan");
  EXPECT_EQ(shown(), (std::vector<std::string>{"apple", "-"}));
  EXPECT_EQ(listed(hero), (std::vector<std::string>{"apple", "Sword"}));
  // Switching characters stores the bar, which is when the emptied second slot replaces Sword in
  // the list.
  form->setCharacter(trader);
  EXPECT_EQ(listed(hero), (std::vector<std::string>{"apple", "-"}));
}

TEST_F(ShortcutBarTest, AnObjectLeavingTheInventoryLeavesEverySlotShowingIt) {
  CWorldObject* apple = carried(hero, "Apple", "apple", 0);
  CWorldObject* pear = carried(hero, "Pear", "pear", 1);
  shortcut(0)->setObject(apple);
  shortcut(1)->setObject(apple);
  // No slot shows the pear at this point, so both apples have to stay.
  bar()->forgetObject(pear);
  EXPECT_EQ(shown(), (std::vector<std::string>{"apple", "apple"}));
  shortcut(1)->setObject(pear);

  // The World asks the bar through the game interface.
  ASSERT_TRUE(hero->removeFromInventory(apple, false));
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "pear"}));
  bar()->forgetObject(pear);
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "-"}));
}

// Of the three reported skills only Heal has an effect: Unknown has no template and Sword is in no
// slot. Heal's level 4 goes to slot 0, and slot 1, which also holds Heal, keeps its count of 1.
TEST_F(ShortcutBarTest, SkillLevelsBecomeTheCountsOfTheFirstSlotHoldingEachKnownSkill) {
  SkillLevels levels;
  levels.skills = {{"Unknown", 9}, {"Heal", 4}, {"Sword", 7}};
  shortcut(0)->setSkill(world->findSkill("Heal"));
  shortcut(1)->setSkill(world->findSkill("Heal"));
  shortcut(1)->setCount(1);
  form->refreshActions();
  EXPECT_EQ(shortcut(0)->count(), 4);
  EXPECT_EQ(shortcut(1)->count(), 1);
}

TEST_F(ShortcutBarTest, TheGameFillsANewMastersShortcutsFromTheFirstEntryOn) {
  CCharacter* master = make("Master");
  form->setCharacter(master);
  ASSERT_TRUE(sendAction(master, "Rest"));
  ASSERT_TRUE(sendAction(master, "Fireball"));
  EXPECT_EQ(listed(master), (std::vector<std::string>{"Rest", "Fireball"}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"Rest", "Fireball"}));

  // Another character's list is padded to the bar first; the bar stays as it is.
  CCharacter* apprentice = make("Apprentice");
  // The apprentice's list starts empty. Padding makes it two empty entries and Heal takes the
  // first, hence "Heal" and "-".
  ASSERT_TRUE(sendAction(apprentice, "Heal"));
  EXPECT_EQ(listed(apprentice), (std::vector<std::string>{"Heal", "-"}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"Rest", "Fireball"}));
}

TEST_F(ShortcutBarTest, AnActionWithoutAnEmptyEntryOrAnUnknownNameIsRefusedAndChangesNothing) {
  ASSERT_TRUE(sendAction(hero, "Rest"));
  ASSERT_TRUE(sendAction(hero, "Sword"));
  struct Case {
    CUniqueId character;
    const char* action;
  };
  // Both of the hero's entries are taken by now. The cases are a known skill with no room left, a
  // name that is no action, and an id belonging to no character.
  for (const Case& c : {Case{hero->id(), "Heal"}, Case{hero->id(), "Nothing"}, Case{CUniqueId::makeNew(), "Heal"}}) {
    SCOPED_TRACE(c.action);
    EXPECT_FALSE(sendAction(c.character, c.action));
    EXPECT_EQ(listed(hero), (std::vector<std::string>{"Rest", "Sword"}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Rest", "Sword"}));
  }
}

TEST_F(ShortcutBarTest, ClearingTheShortcutsEmptiesTheListAndTheBarOfTheCurrentCharacter) {
  ASSERT_TRUE(sendAction(hero, "Rest"));
  // Put into the list directly and not on the bar, so the two differ before the call and both have
  // to be emptied by it.
  hero->shortcuts().at(1)->object = carried(hero, "Apple", "apple", 0);
  auto* request = createUIRequest<CUICharacterActionRequest>();
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->clearShortcuts(hero->id()));
  // An id that belongs to no character is refused; the checks below then look at the hero's list
  // and bar after both calls.
  EXPECT_FALSE(request->clearShortcuts(CUniqueId::makeNew()));
  delete request;
  EXPECT_EQ(listed(hero), (std::vector<std::string>{"-", "-"}));
  EXPECT_EQ(shown(), (std::vector<std::string>{"-", "-"}));
}

}  // namespace
}  // namespace slots
