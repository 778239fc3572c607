// The area notes, the skill note and the skill icons on the card tests' area form;
// time passes by ticking the UI manager.
#include "interface/hud_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "card_fixture.h"
#include "support/description_text.h"
#include "ui/image.h"
#include "ui/label.h"
#include "world/skill_template.h"

namespace {

// Checks how long area notes and the skill note stay, what an affect line and the skill note say,
// and how the skill icons mirror a character's queue. The tests call the controls directly and
// then read them back from the form, by class or by name. Time moves through pass(), so a timed
// check looks 10 ms before the limit and again at it. The helpers return null for a control that
// is missing or of another class, which the tests assert against before use.
class HudNotesTest : public cards::CardTest {
 protected:
  // Counts by class name among the form's direct children, so it holds no pointer to a note that
  // may have deleted itself.
  int areaNotes() const {
    int count = 0;
    for (int i = 0; i < form->getChildren().getCount(); ++i) count += form->getChildren().at(i)->classNameEquals("AreaNote");
    return count;
  }
  CSkillNote* note() const { return dynamic_cast<CSkillNote*>(form->skillNote()); }
  // Icons count from 0 here but from 1 in their names: icon(0) finds "SkillIcon1".
  CSkillIcon* icon(int i) const {
    return dynamic_cast<CSkillIcon*>(form->findChild(("SkillIcon" + std::to_string(i + 1)).c_str(), nullptr));
  }
  static std::string textOf(const CLabel* label) { return label && label->getShownText() ? label->getShownText() : ""; }

  // Must stay declared before zap and hush, which take their nodes from it while the members are
  // being built.
  DescriptionText skills{"Zap(\"Zap bolt\"); Hush(\"Hush\");"};
  CSkillTemplate zap{skills.node("Zap")};
  CSkillTemplate hush{skills.node("Hush")};
};

// At 50 ms a character, 100 characters come to 5000 ms, where both rules agree; 150 come to 7500.
TEST_F(HudNotesTest, AnAreaNoteStays5000MsBelow100CharactersElse50MsACharacterThenDeletesItself) {
  struct Case {
    size_t characters;
    uint32_t stays;
  };
  for (const Case& c : {Case{20, 5000}, Case{99, 5000}, Case{100, 5000}, Case{150, 7500}}) {
    SCOPED_TRACE(c.characters);
    // Not deleted by the test, and not to be touched after the last pass(), when the note has
    // deleted itself.
    auto* note = new CAreaNote(form, std::string(c.characters, 'a').c_str());
    note->create();
    note->show();
    EXPECT_EQ(note->getAlign(), alBottom);
    pass(c.stays - 10);
    EXPECT_EQ(areaNotes(), 1);
    pass(10);
    EXPECT_EQ(areaNotes(), 0);
  }
}

// From 60 on, the hours are split off and the minutes padded to two digits: 125 is 2 * 60 + 5, so
// "2h 05m".
TEST(AffectControlTime, MinutesReadAsMinutesOrHoursAndMinutesOrInfinite) {
  struct Case {
    int32_t minutes;
    const char* text;
  };
  for (const Case& c : {Case{0, "0m"}, Case{59, "59m"}, Case{60, "1h 00m"}, Case{125, "2h 05m"}, Case{-1, "infinite"}}) {
    SCOPED_TRACE(c.minutes);
    EXPECT_STREQ(CAffectControl::timeText(c.minutes).c_str(), c.text);
  }
}

TEST_F(HudNotesTest, AnAffectLineFormatsItsLevelAndTimeAndWidensByItsSide) {
  std::string layout =
      "AffectControl:Frame(0, 22) { .Side(24); Picture:Image(2, 2, 18, 18);"
      " NameLabel:Label(22, 0, 60, 10, \"\"); InfoLabel:Label(22, 10, 60, 10, \"Level %d, %s\"); }";
  CMemoryStream stream(reinterpret_cast<const uint8_t*>(layout.data()), uint32_t(layout.size()));
  ASSERT_NE(gDescriptionRegistry, nullptr);
  gDescriptionRegistry->addDocument(new CDescriptionDocument(stream));
  auto* line = new CAffectControl(form, nullptr, 3, 125, "Slowed");
  ASSERT_TRUE(line->nameLabel() && line->infoLabel());
  EXPECT_EQ(line->getAlign(), alTop);
  EXPECT_STREQ(line->infoLabel()->getShownText(), "Level 3, 2h 05m");
  EXPECT_EQ(line->getPreferredExtent().height, 22);
  // The wider of the two labels decides the width, and the layout's Side of 24 is added to it.
  EXPECT_EQ(line->getPreferredExtent().width,
            std::max(line->nameLabel()->getPreferredExtent().width, line->infoLabel()->getPreferredExtent().width) + 24);
  delete line;
}

// The members' names come out empty here, so the texts begin with a space and the second one ends
// after "on ".
TEST_F(HudNotesTest, TheSkillNoteNamesActorSkillAndTargetOrSelfAndGreysThePictureOfAFailure) {
  party(2);
  CSkillNote* shown = note();
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->textLabel(), nullptr);
  ASSERT_NE(shown->picture(), nullptr);
  EXPECT_FALSE(shown->isShowing(false));

  shown->showResult(member(1), member(1), &zap, true);
  EXPECT_TRUE(shown->isShowing(false));
  EXPECT_TRUE(shown->picture()->isEnabled(false));
  EXPECT_EQ(textOf(shown->textLabel()), " has successfully used Zap bolt on self");

  shown->showResult(member(1), member(2), &zap, false);
  EXPECT_FALSE(shown->picture()->isEnabled(false));
  EXPECT_EQ(textOf(shown->textLabel()), " has failed to use Zap bolt on ");
}

TEST_F(HudNotesTest, EachResultHides5000MsLaterAlsoAfterAnEarlierOneHid) {
  party(1);
  CSkillNote* shown = note();
  ASSERT_NE(shown, nullptr);
  // The second round proves that a note which has hidden itself shows again and gets a full 5000
  // ms.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    shown->showResult(member(1), member(1), &zap, true);
    pass(4990);
    EXPECT_TRUE(shown->isShowing(false));
    pass(10);
    EXPECT_FALSE(shown->isShowing(false));
  }
}

TEST_F(HudNotesTest, TheIconsFollowTheQueueAndATapDropsItsUse) {
  party(1);
  CCharacter* hero = member(1);
  form->setCharacter(hero);
  // Two uses for three checked icons, so the third has nothing to show and must hide.
  ASSERT_TRUE(hero->queueAction(&zap, nullptr));
  ASSERT_TRUE(hero->queueAction(&hush, nullptr));
  form->updateSkillIcons();
  ASSERT_TRUE(icon(0) && icon(1) && icon(2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(icon(i)->index(), i);
  EXPECT_EQ(icon(0)->skill(), &zap);
  EXPECT_EQ(icon(1)->skill(), &hush);
  EXPECT_TRUE(icon(1)->isShowing(false));
  EXPECT_FALSE(icon(1)->isSelected()) << "no target is awaited";
  EXPECT_FALSE(icon(2)->isShowing(false));

  // The tap removes the first use from the hero's queue, and the one behind it moves up: hush goes
  // from icon 1 to icon 0.
  EXPECT_TRUE(icon(0)->penDown(CPenDownEvent(icon(0)->getScreenRect().topLeft())));
  ASSERT_EQ(hero->pendingActions().getCount(), 1);
  EXPECT_EQ(hero->pendingActions().at(0)->skill, &hush);
  EXPECT_EQ(icon(0)->skill(), &hush);
  EXPECT_FALSE(icon(1)->isShowing(false));

  form->setCharacter(nullptr);
  EXPECT_FALSE(icon(0)->isShowing(false)) << "without a character every icon hides";
}

// With hush queued on icon 0, the skill awaiting its target takes the next icon, which is the
// selected one.
TEST_F(HudNotesTest, ATapOnTheIconAwaitingATargetCancelsTheChoice) {
  party(1);
  CCharacter* hero = member(1);
  form->setCharacter(hero);
  ASSERT_TRUE(hero->queueAction(&hush, nullptr));
  zap.setState(1);
  bool selected = false;
  // Posted before startSkill(), which runs the events while it waits for a target; the locals
  // captured by reference are still alive then.
  manager.postEvent(new cards::Step([&] {
    selected = icon(1)->isSelected() && !icon(0)->isSelected();
    icon(1)->penDown(CPenDownEvent(icon(1)->getScreenRect().topLeft()));
  }));
  // Ends the wait should the tap go astray.
  manager.postEvent(new cards::Step([&] {
    if (form->targetSelection() == 1) form->cancelTarget();
  }));
  form->startSkill(&zap);
  EXPECT_TRUE(selected);
  EXPECT_EQ(form->targetSelection(), 0);
  // The cancelled skill was not queued, and hush kept its place.
  ASSERT_EQ(hero->pendingActions().getCount(), 1);
  EXPECT_EQ(hero->pendingActions().at(0)->skill, &hush);
  EXPECT_FALSE(icon(1)->isShowing(false));
}

}  // namespace
