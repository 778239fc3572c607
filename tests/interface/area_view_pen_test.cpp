// The area view under the pen in its four modes, through the UI manager's routing
// and gesture timing: picks, walks, drags, taps, double taps, holds and the skill
// target the area form waits for; and a tap on the game screen over the home area,
// whose frame is written as a PNG file beside the test's build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "area_view_pen_fixture.h"
#include "busy_area.h"
#include "free_cell.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "core/platform/script_targets.h"
#include "interface/compass.h"
#include "interface/object_action_menu.h"
#include "support/screen_picture.h"
#include "ui/control_class.h"
#include "world/skill_template.h"

namespace {

// Gives a footprint as "left,top widthxheight", so a table two cells wide at cell (2, 3) reads
// "2,3 2x1" and one comparison covers both its place and its turn.
std::string footprint(const CWorldObject* object) {
  CCellRect r = object->footprint();
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// ---- the design and scroll modes ----

TEST_F(PenTest, APenDownOnTheFirstColumnOfCellSpaceIsInColumnZeroAndOneLeftOfItIsOutside) {
  showArea();
  view->setMode(CAreaView::vmAdvanced);
  // Points of cell space at x = 0 and x = -1, halfway down row 4.
  CPoint first = view->cellToScreen(CPoint(0, 36)), left = view->cellToScreen(CPoint(-1, 36));
  down(first);
  up(first);
  EXPECT_EQ(view->selection().left(), 0);
  EXPECT_EQ(view->selection().top(), 4);
  pass(300);
  // This event goes straight to the view, because the answer of penDown() is what is checked. The
  // point matters because -1 / 8 is 0 in C++: a plain division by the cell's 8 units would put it
  // in column 0 with its neighbour.
  CPenDownEvent outside(left);
  EXPECT_FALSE(view->penDown(outside)) << "a cell left of the grid declines the pen";
}

TEST_F(PenTest, InScrollModeNothingIsPickedAndTheMapFollowsTheStylus) {
  CArea* area = showArea();
  CCharacter* hero = stand(area, 5, 5, "Hero");
  form->setCharacter(hero);
  // The view's smooth scroll onto the character first.
  pass(500);
  view->setMode(CAreaView::vmScroll);
  // tile() follows the map as it scrolls, so the cell's place has to be kept before the drag for
  // the distance to be measured afterwards. It is taken after the first smooth scroll has ended,
  // or that movement would be counted too.
  CPoint start = on(hero), before = tile(5, 5);
  down(start);
  move(start + CPoint(10, 0));
  move(start + CPoint(20, 0));
  up(start + CPoint(20, 0));
  // A second is as long as the hold that opens an object's menu in play, so a pick or a walk that
  // came late would show in the checks below.
  pass(1000);
  EXPECT_EQ(view->pickedCharacter(), nullptr);
  EXPECT_FALSE(view->isCharacterHighlighted(hero));
  EXPECT_EQ(tile(5, 5).x - before.x, 20);
  EXPECT_EQ(tile(5, 5).y, before.y);
  EXPECT_EQ(task(hero), "none");
}

TEST_F(PenTest, InBasicModeADragFromAnObjectMovesItCellByCellUntilItDoesNotFitAndADoubleTapTurnsIt) {
  CArea* area = showArea();
  CWorldObject* table = place(area, "Table", 2, 2);
  place(area, "Cup", 3, 4);
  view->setMode(CAreaView::vmBasic);
  down(tile(2, 2));
  EXPECT_TRUE(view->isObjectHighlighted(table));
  // The table covers columns 2 and 3. Row 3 is free, so it moves there; on row 4 it would cover
  // (2, 4) and (3, 4), where the cup stands, so the next move leaves it at its last fitting place.
  move(tile(2, 3));
  EXPECT_EQ(footprint(table), "2,3 2x1");
  move(tile(2, 4));
  EXPECT_EQ(footprint(table), "2,3 2x1") << "the cup is in the way";
  up(tile(2, 4));
  EXPECT_FALSE(view->isObjectHighlighted(table));
  EXPECT_EQ(view->pickedObject(), nullptr);
  // Without this wait the lift that ended the drag could be taken together with the taps that
  // follow.
  pass(300);

  // The two taps come with no time passing between them, which makes them a double tap. It turns
  // the table from 2x1 to 1x2 instead of dragging it.
  down(tile(2, 3));
  up(tile(2, 3));
  down(tile(2, 3));
  up(tile(2, 3));
  EXPECT_EQ(table->footprint().width(), 1);
  EXPECT_EQ(table->footprint().height(), 2);
}

TEST_F(PenTest, InBasicModeADragFromACellWithoutAnObjectScrolls) {
  showArea();
  view->setMode(CAreaView::vmBasic);
  CPoint before = tile(6, 6);
  down(tile(6, 6));
  move(tile(6, 6) + CPoint(0, 12));
  up(tile(6, 6) + CPoint(0, 12));
  EXPECT_EQ(tile(6, 6).y - before.y, 12);
}

TEST_F(PenTest, InAdvancedModeADragSelectsTheRectangleBetweenItsCells) {
  showArea();
  view->setMode(CAreaView::vmAdvanced);
  // The drag runs up and left, so the cell it starts from becomes the bottom right corner. Both
  // end cells count: columns 2 to 5 are 4 and rows 3 to 5 are 3, hence "2,3 4x3". The stop at (3,
  // 4) must not become a new starting corner.
  down(tile(5, 5));
  move(tile(3, 4));
  move(tile(2, 3));
  up(tile(2, 3));
  const CCellRect& selected = view->selection();
  EXPECT_EQ(std::to_string(selected.left()) + "," + std::to_string(selected.top()) + " " +
                std::to_string(selected.width()) + "x" + std::to_string(selected.height()),
            "2,3 4x3");
  EXPECT_TRUE(view->isSelectionVisible());
  view->setSelectionVisible(false);
  EXPECT_FALSE(view->isSelectionVisible());
}

// The script's drag between two cells, resolved through the program's targets and
// handed to the UI manager as the host queued it.
TEST_F(PenTest, InAdvancedModeTheScriptsDragBetweenTwoCellsSelectsTheRectangle) {
  showArea();
  view->setMode(CAreaView::vmAdvanced);
  CScopedScriptTargets targets;
  host::CHeadlessHost* machine = host::headless();
  std::string why;
  ASSERT_TRUE(machine->perform("drag cell 2 3 to cell 5 5", &why)) << why;
  host::Message m;
  int moves = 0;
  // Taking messages until none is left keeps their order, and kinds other than the three pen ones
  // are dropped. Each point goes through the same down, move and up as the other tests use, so the
  // drag takes the manager's usual route.
  while (machine->peekMessage(m)) {
    const CPoint at(int16_t(m.x), int16_t(m.y));
    if (m.kind == host::MessageKind::kPenDown) down(at);
    if (m.kind == host::MessageKind::kPenMove) ++moves, move(at);
    if (m.kind == host::MessageKind::kPenUp) up(at);
  }
  // A script that sent just a down and an up could still pass the check of the rectangle, so at
  // least one move between them is asked for.
  EXPECT_GT(moves, 0);
  const CCellRect& selected = view->selection();
  EXPECT_EQ(std::to_string(selected.left()) + "," + std::to_string(selected.top()) + " " +
                std::to_string(selected.width()) + "x" + std::to_string(selected.height()),
            "2,3 4x3");
  EXPECT_FALSE(machine->perform("drag cell 2 3 to cell 5 10", &why)) << "row 10 is outside the area";
}

// ---- play ----

class PlayTest : public PenTest {
 protected:
  // The order matters: the area has to exist before anything is placed in it, and the hero before
  // the form can control it. Three tests set interact.handled themselves before the pen goes to a
  // member; registered and executes keep the values given here.
  void SetUp() override {
    PenTest::SetUp();
    area = showArea();
    hero = stand(area, 5, 5, "Hero");
    friendly = stand(area, 7, 5, "Friend");
    cup = place(area, "Cup", 2, 8);
    party(hero, friendly);
    form->setCharacter(hero);
    world.game->interact.registered = true;
    world.game->interact.executes = true;
  }

  CArea* area = nullptr;
  CCharacter* hero = nullptr;
  CCharacter* friendly = nullptr;
  CWorldObject* cup = nullptr;
};

TEST_F(PlayTest, APenDownOnAFreeCellWalksThereAndADragWalksOn) {
  // A walk begins at the pen down itself, without waiting for the lift or for the time of a double
  // tap. Each move onto another free cell then replaces the walk's goal, here from (5, 8) to (6,
  // 8).
  down(tile(5, 8));
  EXPECT_EQ(task(hero), "Walk 5,8");
  EXPECT_TRUE(clock.isRunning());
  move(tile(6, 8));
  EXPECT_EQ(task(hero), "Walk 6,8");
  up(tile(6, 8));
  EXPECT_FALSE(view->isWalkingDrag());
}

TEST_F(PlayTest, ATapOnAnObjectUsesItOnlyWhileTheShortcutBarIsShown) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "bar shown" : "bar hidden");
    // The two rounds share one hero, so a task left from an earlier round must not be taken for
    // the result of this one.
    hero->endTask();
    form->showShortcutBar(shown);
    down(on(cup));
    EXPECT_TRUE(view->isObjectHighlighted(cup));
    up(on(cup));
    // A single tap takes effect with time and not at the lift, since a second tap may still
    // follow. The 300 ms are enough for it to be decided.
    pass(300);
    EXPECT_FALSE(view->isObjectHighlighted(cup));
    EXPECT_EQ(view->pickedObject(), nullptr);
    EXPECT_EQ(task(hero), shown ? "Interact" : "none");
  }
  // The tap gives the hero a task and goes no further. The game's interaction, which is asked at
  // once when a party member is tapped, has not been asked about the cup.
  EXPECT_EQ(world.game->interact.asked, 0);
}

TEST_F(PlayTest, ADoubleTapOnAnObjectGoesToUseItOrWithDebugUsesItAtOnce) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "Debug" : "no Debug");
    settings.setBoolean("Debug", debug);
    hero->endTask();
    // The game keeps its lines from one round to the next, so they are cleared for the comparison
    // to see this round's alone.
    world.game->lines.clear();
    down(on(cup));
    up(on(cup));
    down(on(cup));
    up(on(cup));
    pass(300);
    EXPECT_FALSE(view->isObjectHighlighted(cup));
    EXPECT_EQ(task(hero), debug ? "none" : "Interact");
    // Stays empty without Debug, since the hero at (5, 5) has only been given the task of using
    // the cup at (2, 8). With Debug exactly one line is expected and no task, so a use made twice
    // fails as well.
    std::vector<std::string> expected;
    if (debug) expected.push_back("interact " + serialOf(hero->id()) + " " + serialOf(cup->id()) + " 1 0");
    EXPECT_EQ(world.game->linesOf("interact"), expected);
  }
}

TEST_F(PlayTest, TappingAMemberWhoDeclinesSwitchesToItAndTappingTheCurrentOneDoesNothing) {
  world.game->interact.handled = false;
  tapAt(on(hero));
  EXPECT_EQ(form->character(), hero);
  // The current character is ruled out before the game is asked. Asking first and then switching
  // to the same character would leave the form as it is but make this count 1.
  EXPECT_EQ(world.game->interact.asked, 0);
  EXPECT_FALSE(view->isCharacterHighlighted(hero));
  tapAt(on(friendly));
  EXPECT_EQ(world.game->interact.asked, 1);
  EXPECT_EQ(world.game->interact.mode, 1);
  EXPECT_EQ(form->character(), friendly);
}

TEST_F(PlayTest, AMemberWhoTakesTheInteractionLeavesControlWhereItIs) {
  // The same tap as in the test before with the opposite answer, so the switch of control hangs on
  // handled alone.
  world.game->interact.handled = true;
  tapAt(on(friendly));
  EXPECT_EQ(world.game->interact.asked, 1);
  EXPECT_EQ(form->character(), hero);
}

TEST_F(PlayTest, APenDownWhileCampingOnlyEndsIt) {
  form->ToggleCamping();
  ASSERT_TRUE(form->isCamping());
  // Outside camping this pen down would give the hero "Walk 5,8" at once. That the task stays
  // "none" shows that the pen was used up by ending the camp.
  down(tile(5, 8));
  up(tile(5, 8));
  pass(300);
  EXPECT_FALSE(form->isCamping());
  EXPECT_EQ(task(hero), "none");
  down(on(cup));
  EXPECT_EQ(view->pickedObject(), cup) << "once camping is over the pen picks again";
}

TEST_F(PlayTest, WhileATargetIsAwaitedAFreeCellIsWalkedToAndTheWaitGoesOnUntilACharacterIsChosen) {
  CSkillTemplate* fireball = world.world->findSkill("Fireball");
  ASSERT_NE(fireball, nullptr);
  fireball->setState(1);
  std::string during;
  // startSkill() does not return until the wait for a target is over, so what happens during the
  // wait is posted beforehand and delivered from inside that call. The steps between the pen
  // events run in their turn in the queue and can look at the state halfway.
  manager.postEvent(new CPenDownEvent(tile(5, 8)));
  manager.postEvent(new CPenUpEvent(tile(5, 8)));
  manager.postEvent(new pen::Step([&] {
    during = task(hero) + " " + std::to_string(form->targetSelection()) + " " +
             std::to_string(hero->pendingActions().getCount());
  }));
  manager.postEvent(new CPenDownEvent(on(friendly)));
  // Ends the wait should the choice go astray.
  manager.postEvent(new pen::Step([&] { form->cancelTarget(); }));
  form->startSkill(fireball);
  // Read in the middle of the wait: the hero walks to the free cell, a target is still awaited and
  // one action is still pending. The walk has neither answered the wait nor dropped the skill.
  EXPECT_EQ(during, "Walk 5,8 1 1");
  EXPECT_EQ(form->targetSelection(), 0);
  EXPECT_EQ(hero->pendingActions().getCount(), 0);
  // An assertion, because the next line reads the first entry. That entry names the one who acts,
  // the action and the target; the action is spelt FireBall there, while the skill is looked up as
  // Fireball.
  ASSERT_EQ(world.game->performed.size(), 1u);
  EXPECT_EQ(world.game->performed[0], serialOf(hero->id()) + " FireBall " + serialOf(friendly->id()));
  EXPECT_TRUE(clock.isRunning());
}

TEST_F(PlayTest, CancellingTheTargetDropsTheQueuedUse) {
  CSkillTemplate* fireball = world.world->findSkill("Fireball");
  ASSERT_NE(fireball, nullptr);
  fireball->setState(1);
  // Posted first for the same reason as the pen events above. During the wait one action is
  // pending, so the count of 0 afterwards shows that cancelling removed it, and the empty list
  // that it was not carried out on the way.
  manager.postEvent(new pen::Step([&] { form->cancelTarget(); }));
  form->startSkill(fireball);
  EXPECT_EQ(form->targetSelection(), 0);
  EXPECT_EQ(hero->pendingActions().getCount(), 0);
  EXPECT_TRUE(world.game->performed.empty());
}

// ---- holds ----

TEST_F(PlayTest, APenHeldOnAnObjectOpensItsMenuAndNeitherWalksNorUsesIt) {
  // With the bar shown a tap on the cup would use it, so the task "none" at the end proves that
  // the hold was not also taken as a tap.
  form->showShortcutBar(true);
  down(on(cup));
  pass(1000);
  CObjectActionMenu* menu = view->actionMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isShowing(false));
  EXPECT_EQ(menu->object(), cup);
  EXPECT_TRUE(view->isObjectHighlighted(cup)) << "the menu keeps the highlight";
  up(on(cup));
  pass(300);
  EXPECT_EQ(task(hero), "none");
  EXPECT_EQ(world.game->interact.asked, 0);
  menu->Close();
  EXPECT_FALSE(view->isObjectHighlighted(cup));
}

TEST_F(PlayTest, ATapLiftedQuicklyOrAt400MsActsAsATap) {
  form->showShortcutBar(true);
  // By 400 ms the tap has been decided but the pen is still down, so the use is held back: the pen
  // may yet stay for the menu. The lift then lets it go ahead. At 0 ms the lift comes first and
  // the tap follows with time.
  for (uint32_t held : {0u, 400u}) {
    SCOPED_TRACE("lifted at " + std::to_string(held));
    hero->endTask();
    down(on(cup));
    pass(held);
    if (held) EXPECT_EQ(task(hero), "none") << "the tap waits for the pen";
    up(on(cup));
    // Longer than a tap needs, so that the time of a hold goes by with the pen lifted; no menu may
    // open then.
    pass(1000);
    EXPECT_EQ(task(hero), "Interact");
    EXPECT_EQ(view->actionMenu(), nullptr);
    EXPECT_FALSE(view->isObjectHighlighted(cup));
  }
}

TEST_F(PlayTest, ADragOrAPenCancelDropsAHeldTapAndThePick) {
  form->showShortcutBar(true);
  for (bool drag : {true, false}) {
    SCOPED_TRACE(drag ? "drag" : "cancel");
    down(on(cup));
    pass(300);
    // Makes sure that a tap really is being held at this point. Without one the checks below would
    // pass with nothing dropped.
    ASSERT_TRUE(view->isTapHeld());
    if (drag)
      move(on(cup) + CPoint(10, 0));
    else
      manager.cancelCapture();
    up(on(cup) + CPoint(10, 0));
    pass(1000);
    EXPECT_EQ(task(hero), "none");
    EXPECT_FALSE(view->isTapHeld());
    EXPECT_FALSE(view->isObjectHighlighted(cup));
    EXPECT_EQ(view->pickedObject(), nullptr);
    EXPECT_EQ(view->actionMenu(), nullptr);
  }
}

TEST_F(PlayTest, UseInTheObjectsMenuSendsTheCharacterToUseIt) {
  down(on(cup));
  pass(1000);
  up(on(cup));
  CObjectActionMenu* menu = view->actionMenu();
  ASSERT_NE(menu, nullptr);
  CMenuItem* use = menu->getGroup().findItem("Use");
  ASSERT_NE(use, nullptr);
  use->choose();
  // What the choice sets off waits in the manager's queue and does not all happen inside choose(),
  // so the queue is emptied before the results are read.
  manager.drainQueuedCalls();
  EXPECT_FALSE(menu->isShowing(false));
  EXPECT_FALSE(view->isObjectHighlighted(cup));
  EXPECT_EQ(task(hero), "Interact");
}

TEST_F(PlayTest, APenHeldOnAMemberWhoDeclinesSwitchesToItAtTheTap) {
  world.game->interact.handled = false;
  down(on(friendly));
  // The pen is still down when control changes. Unlike the use of an object, the switch does not
  // wait for the lift, and the further 700 ms, a second in all, open no menu.
  pass(300);
  EXPECT_EQ(form->character(), friendly);
  pass(700);
  up(on(friendly));
  EXPECT_EQ(view->actionMenu(), nullptr);
  EXPECT_FALSE(view->isCharacterHighlighted(friendly));
}

// ---- the home area on the game screen ----

// The World as the UI service shows it: through the area form.
class FormInterface : public CGameInterface {
 public:
  // Installs itself for as long as it lives and leaves none installed afterwards. The area form is
  // looked up at each call, so this object may be made before the form exists; until then the
  // getters give null and the setters do nothing.
  explicit FormInterface(CDirectory* world) : mWorld(world) { install(this); }
  ~FormInterface() override { install(nullptr); }
  CWorldView* areaView() override { return gAreaView; }
  CArea* shownArea() override { return gAreaForm ? gAreaForm->area() : nullptr; }
  void setShownArea(CArea* area) override {
    if (gAreaForm) gAreaForm->setArea(area);
  }
  CCharacter* controlledCharacter() override { return gAreaForm ? gAreaForm->character() : nullptr; }
  void setControlledCharacter(CCharacter* character) override {
    if (gAreaForm) gAreaForm->setCharacter(character);
  }
  CDirectory* worldFolder() override { return mWorld; }

 private:
  CDirectory* mWorld;
};

TEST(AreaFormPen, ATapOnAFreeCellOfTheHomeAreaWalksTheCurrentCharacterThere) {
  busy::Stage stage;
  ASSERT_TRUE(stage.open(VELDMARIS_PROGRAM_FOLDER, 240, 320)) << stage.why;
  ASSERT_NE(stage.ui.world, nullptr);
  // The game screen in place of the stage's own view.
  delete stage.form;
  stage.form = nullptr;
  stage.view = nullptr;
  // Declared after the stage, so it is destroyed, and uninstalled, before the stage and the world
  // it points to.
  FormInterface link(stage.ui.world);
  gLookRegistry->loadSchemes();
  // The form and its controls are built from a description that names their classes, so these have
  // to be registered before createForm().
  stage.manager->addFormClass(new CFormClassOf<CAreaForm>("AreaForm"));
  stage.manager->addControlClass(new CControlClassOf<CAreaView>("AreaView"));
  stage.manager->addControlClass(new CControlClassOf<CCompass>("Compass"));
  const CDescriptionNode* node = gDescriptionRegistry->findNode("AreaForm");
  ASSERT_NE(node, nullptr);
  auto* form = dynamic_cast<CAreaForm*>(stage.manager->createForm(*node));
  ASSERT_NE(form, nullptr);
  form->Open();
  CAreaView* view = gAreaView;
  ASSERT_NE(view, nullptr);

  stage.world->loadAreas();
  CArea* home = stage.world->findAreaByName("Millbrook");
  ASSERT_NE(home, nullptr);
  form->setArea(home);
  ASSERT_GT(home->characters().getCount(), 0);
  CCharacter* walker = home->characters().at(0);
  form->setCharacter(walker);
  // Half a second of ticks lets the smooth scroll onto the walker end. The tap's point is worked
  // out from the map's place, and a map still moving would carry the target away from it.
  for (int i = 0; i < 50; ++i) stage.manager->onTick(10);
  ASSERT_NE(walker->location(), nullptr);
  CCellPos target;
  // Keeps the target away from the edges, where the screen's own controls would take the pen in
  // place of the map.
  auto clearOfTheBars = [&view](const CPoint& p) {
    return p.x >= 40 && p.x <= 200 && p.y >= 10 && p.y <= view->getHeight() - 60;
  };
  ASSERT_TRUE(freeCellNear(*view, *home, walker->location()->cell(), clearOfTheBars, target));

  // cellRect() counts from the view's corner and the manager takes points of the screen, so the
  // view's own position is added.
  CPoint at = view->getScreenRect().topLeft() + view->cellRect(target, 0, 0).center();
  CPenDownEvent down(at);
  stage.manager->dispatchPenDown(&down);
  CPenUpEvent up(at);
  stage.manager->dispatchPenUp(&up);
  // Waits up to 1000 ticks of 10, ten seconds, and stops early once the walker has arrived and has
  // no task left, so the picture shows it standing. Running out of ticks is not an error here; the
  // two checks that follow find it.
  for (int i = 0; i < 1000 && !(walker->location()->cell() == target && !walker->task()); ++i)
    stage.manager->onTick(10);
  EXPECT_EQ(walker->location()->cell().column(), target.column());
  EXPECT_EQ(walker->location()->cell().row(), target.row());

  stage.manager->redraw();
  Screenshot shot;
  ASSERT_TRUE(readScreen(CRect(CPoint(), CSize(240, 320)), shot));
  std::string path = std::string(VELDMARIS_FRAMES_OUTPUT) + "/Millbrook-tap-walk.png";
  EXPECT_TRUE(host::savePng(path.c_str(), shot.pixels.data(), shot.width, shot.height, shot.width)) << path;

  // The form replaced the stage's own, so the test deletes it itself, while the stage and the link
  // it works with still exist.
  form->reset();
  delete form;
}

}  // namespace
