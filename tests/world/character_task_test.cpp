// Characters stepped by their onTick: actions, tasks and the idle choice, on small
// areas drawn as text ('.' a cell, 'x' none).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cell_text.h"
#include "core/host/host.h"
#include "media/canvas.h"
#include "media/graphics_set.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "character_world.h"
#include "world/carpet_template.h"
#include "world/character_actions.h"
#include "world/character_tasks.h"
#include "world/game_requests.h"
#include "world/placement.h"

namespace {

using Rows = std::vector<std::string>;

// The fixture and its world are built anew for each test, so the areas, characters and recorded
// requests of one test cannot reach the next.
class TaskTest : public ::testing::Test {
 protected:
  // A character of the class on the cell, facing east.
  CCharacter* put(CArea* area, const char* name, CCellPos cell, const char* className = "NPC") {
    CCharacter* character = w.make(className, name);
    // Facing 2 is east in the eight directions counted clockwise from north. A refused placement
    // is reported here but does not stop the test, and the character is returned all the same.
    EXPECT_TRUE(character->moveTo(area, cell, 2));
    return character;
  }
  static std::string actionOf(const CCharacter* character) {
    // "-" stands for no action as well as for an action without a name. This way the tests compare
    // plain text, and a null pointer is never turned into a std::string.
    const char* name = character->action() ? character->action()->name() : nullptr;
    return name ? name : "-";
  }
  // The location is dereferenced unchecked, so this and run() may only be used for a character
  // that stands on an area.
  static std::string cellOf(const CCharacter* character) { return show(character->location()->cell()); }
  // The cell and the action after each of n ticks.
  static std::vector<std::string> run(CCharacter* character, int n) {
    std::vector<std::string> seen;
    for (int i = 0; i < n; ++i) {
      character->onTick();
      // The state is read after the tick, so entry i shows what tick i + 1 left behind.
      seen.push_back(cellOf(character) + " " + actionOf(character));
    }
    return seen;
  }

  CharacterWorld w;
};

}  // namespace

TEST_F(TaskTest, AWalkerTakesOneCellPerFiveTicks) {
  CArea* area = w.area({"....."});
  CCharacter* walker = put(area, "Walker", CCellPos(0, 0));
  walker->walkTo(CCellPos(2, 0), true, false);
  ASSERT_NE(walker->task(), nullptr);
  // Two steps of five ticks fill ten entries. On the eleventh tick the path has nothing left, and
  // the idle choice gives the Stand within that same tick.
  EXPECT_STREQ(walker->task()->name(), "Walk");
  // The logical move comes with the step's first tick, the sprite follows in fifths.
  EXPECT_EQ(run(walker, 11), (std::vector<std::string>{"1,0 Walk", "1,0 Walk", "1,0 Walk", "1,0 Walk", "1,0 Walk",
                                                      "2,0 Walk", "2,0 Walk", "2,0 Walk", "2,0 Walk", "2,0 Walk",
                                                      "2,0 Stand"}));
  EXPECT_EQ(walker->task(), nullptr) << "the walk is over";
  // Cells are 8 units wide here, so the middle of column 2 is 8 * 2 + 4 = 20.
  EXPECT_EQ(walker->anchor().x, 8 * 2 + 4) << "on the middle of its cell";
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"..W.."}));
  EXPECT_EQ(walker->location()->facing(), 2);
}

TEST_F(TaskTest, ANewTaskLetsAStepFinishButCutsOffOtherActions) {
  CArea* area = w.area({"....."});
  CCharacter* walker = put(area, "Walker", CCellPos(0, 0));
  walker->walkTo(CCellPos(4, 0), true, false);
  // Three of the step's five ticks are spent here, so two remain when the new task arrives. That
  // is why the next run shows Walk twice and Defend in its third entry.
  run(walker, 3);
  walker->setTask(new CActionTask(walker, new CDefendAction(walker)));
  EXPECT_EQ(actionOf(walker), "Walk") << "the step goes on";
  EXPECT_EQ(run(walker, 3), (std::vector<std::string>{"1,0 Walk", "1,0 Walk", "1,0 Defend"}));
  EXPECT_EQ(walker->anchor().x, 8 + 4) << "the step was completed";

  // The running action is now a defence, not a step. It is dropped inside setTask itself, and the
  // new task gives its action only on the next tick, so there is no action in between.
  walker->setTask(new CActionTask(walker, new CStandAction(walker)));
  EXPECT_EQ(actionOf(walker), "-") << "a defence is cut off";
  walker->onTick();
  EXPECT_EQ(actionOf(walker), "Stand");

  // A step cut off before it ends snaps to its new cell.
  walker->walkTo(CCellPos(4, 0), true, false);
  // Two of five ticks leave the sprite between columns 1 and 2, while the logical cell is already
  // 2,0. Ending the action must bring the two together, at 8 * 2 + 4 = 20.
  run(walker, 2);
  EXPECT_EQ(cellOf(walker), "2,0");
  walker->endAction();
  EXPECT_EQ(walker->anchor().x, 8 * 2 + 4);
}

TEST_F(TaskTest, AnAttackLastsSevenTicksAndAsksTheGame) {
  CArea* area = w.area({"...", "..."});
  CCharacter* attacker = put(area, "Attacker", CCellPos(0, 0));
  CCharacter* target = put(area, "Target", CCellPos(0, 1));
  // Turning and asking the game both happen inside attack() itself: the checks below hold before
  // the first tick. The recorded request reads attacker serial, skill name, target serial.
  ASSERT_TRUE(attacker->attack(target, w.world->findSkill("Fireball"), true));
  EXPECT_EQ(attacker->location()->facing(), 4) << "it faces the target";
  EXPECT_EQ(w.game->performed, (std::vector<std::string>{std::to_string(attacker->id().getSerial()) + " Fireball " +
                                                         std::to_string(target->id().getSerial())}));
  int attacking = 0;
  // The loop runs on well past the seventh tick, so that an attack lasting too long would raise
  // the count as well.
  for (int i = 0; i < 12; ++i) {
    attacker->onTick();
    if (actionOf(attacker) == "Attack") ++attacking;
  }
  EXPECT_EQ(attacking, 7);

  // The list still holds the one request of the first attack. A null skill is accepted, and the
  // call succeeds although nothing is sent.
  EXPECT_TRUE(attacker->attack(target, nullptr, false));
  EXPECT_EQ(w.game->performed.size(), 1u) << "without send the game is not asked";
  target->removeFromArea();
  EXPECT_FALSE(attacker->attack(target, nullptr, true)) << "the target stands nowhere";
}

TEST_F(TaskTest, AFollowerWalksOnlyWhenThePathIsLongerThanItsDistance) {
  // The follower stands in column 0, so the leader's column is also the length of the path. With a
  // distance of 2, a path of 2 is still close enough, and 3 is the first that makes it walk.
  const struct {
    int leaderColumn;
    std::string action;
  } cases[] = {{1, "Stand"}, {2, "Stand"}, {3, "Walk"}};
  for (const auto& c : cases) {
    // Each case gets its own area, so that the characters of the case before cannot stand in the
    // way.
    CArea* area = w.area({"......"});
    CCharacter* follower = put(area, "Follower", CCellPos(0, 0));
    CCharacter* leader = put(area, "Leader", CCellPos(uint8_t(c.leaderColumn), 0));
    follower->setTask(new CFollowTask(follower, leader, 2));
    follower->onTick();
    EXPECT_EQ(actionOf(follower), c.action) << c.leaderColumn;
  }
  // It walks up to the cell next to the leader, whose own cell it is refused.
  CArea* area = w.area({"......"});
  CCharacter* follower = put(area, "Follower", CCellPos(0, 0));
  CCharacter* leader = put(area, "Leader", CCellPos(5, 0));
  follower->setTask(new CFollowTask(follower, leader, 2));
  // Four steps of five ticks take 20 ticks to reach column 4. The other 20 show that it stays
  // there. The distance of 2 decides only whether it sets out, not where it stops: having started,
  // it goes on until it is beside the leader.
  run(follower, 40);
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"....FL"}));
  EXPECT_STREQ(follower->task()->name(), "Follow") << "following never ends by itself";
  EXPECT_TRUE(follower->task()->isTarget(leader));

  // Forgetting the leader ends it.
  follower->forget(follower);
  // Only the character being followed matters to the task. Forgetting another one, here the
  // follower itself, leaves it in place.
  EXPECT_NE(follower->task(), nullptr);
  follower->forget(leader);
  EXPECT_EQ(follower->task(), nullptr);
}

TEST_F(TaskTest, IdleCharactersDefendInBattleFollowTheirLeaderOrStand) {
  CArea* area = w.area({"....", "...."});
  CCharacter* leader = put(area, "Leader", CCellPos(0, 0));
  CCharacter* member = put(area, "Member", CCellPos(3, 1));
  area->addParty(new CParty(leader));
  leader->party()->addMember(member);
  // Joining gave it a follow task of the leader at distance 0.
  auto* joined = dynamic_cast<CFollowTask*>(member->task());
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->followed(), leader);
  EXPECT_EQ(joined->distance(), 0);
  // While a task is set, the task chooses the actions. It has to go before the idle choice below
  // can be seen.
  member->endTask();

  w.view.battle = true;
  member->onTick();
  EXPECT_EQ(actionOf(member), "Defend");
  // A defence lasts several ticks, and no new choice is made while it runs. Ending it by hand lets
  // the very next tick choose again.
  member->endAction();

  w.view.battle = false;
  member->onTick();
  // In this tick the idle choice only sets the task. It leaves the character without an action,
  // unlike Defend and Stand, which are there at once.
  EXPECT_EQ(actionOf(member), "-") << "a follow task gives its first action on the next tick";
  auto* follow = dynamic_cast<CFollowTask*>(member->task());
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->followed(), leader);
  // The idle choice follows at distance 2, unlike the task given on joining, which had distance 0.
  EXPECT_EQ(follow->distance(), 2);
  member->onTick();
  // From 3,1 to 0,0 there are three columns and one row to cross, and a path of 4 is longer than
  // the distance of 2.
  EXPECT_EQ(actionOf(member), "Walk") << "4 cells away";

  leader->onTick();
  EXPECT_EQ(actionOf(leader), "Stand") << "the leader follows nobody";
  EXPECT_EQ(leader->task(), nullptr);

  // Both have to end: the task would go on giving actions, and the walk begun above would run to
  // the end of its step before anything else was chosen.
  member->endTask();
  member->endAction();
  w.view.controlled = member;
  member->onTick();
  EXPECT_EQ(actionOf(member), "Stand") << "nor does the character the player controls";
  EXPECT_EQ(member->task(), nullptr);
}

TEST_F(TaskTest, PathTasksEndAtTheirGoalOrBesideWhatBlocksIt) {
  CArea* area = w.area({"....."});
  CCharacter* walker = put(area, "Walker", CCellPos(0, 0));
  // The task is built on the stack and asked directly, without being set on the walker, so the
  // answer is the task's own and no idle choice hides it. A null action means that the task is
  // over.
  CPathTask own(walker, CCellPos(0, 0), true, false);
  EXPECT_EQ(own.nextAction(), nullptr) << "to its own cell: over at once";

  ASSERT_TRUE(w.make("Crate")->placeInArea(area, CCellPos(4, 0), 0, 0));
  walker->walkTo(CCellPos(4, 0), false, false);
  // Three steps take 15 ticks, so 30 are enough for the walk to end and for the task to be gone.
  run(walker, 30);
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"...W."})) << "the crate's cell is the goal but not entered";
  EXPECT_EQ(walker->task(), nullptr);

  // A character that was made but never moved onto an area has a null location. walkTo() then sets
  // no task, and onTick() makes no idle choice either.
  CCharacter* nowhere = w.make("NPC", "Nowhere");
  nowhere->walkTo(CCellPos(1, 0), true, false);
  EXPECT_EQ(nowhere->task(), nullptr) << "without a location there is no walk";
  nowhere->onTick();
  EXPECT_EQ(nowhere->action(), nullptr);
}

TEST_F(TaskTest, APartyMemberInTheWayStepsAsideOntoItsCheapestFreeNeighbour) {
  // The walker L goes east through its follower F. F's free neighbours off the path
  // are north and south; south lies on mud, cheaper than bare ground.
  CArea* area = w.area({"....", "....", "...."});
  // The mud lies at 1,2, just south of the follower. Without it nothing would set the southern
  // cell apart from the free one in the north.
  area->cellAt(1, 2)->setCarpet(w.world->findCarpet("Mud"));
  CCharacter* leader = put(area, "Leader", CCellPos(0, 1));
  CCharacter* follower = put(area, "Follower", CCellPos(1, 1));
  area->addParty(new CParty(leader));
  leader->party()->addMember(follower);

  // The path holds just the follower's own cell, which is what puts it in the way. The empty list
  // further down is the opposite case.
  CCellList path;
  path.add(area->cellAt(1, 1));
  CCharacter* stranger = put(area, "Stranger", CCellPos(3, 0));
  // The last argument says whether to move or only to answer. All three calls pass false, so the
  // follower must still be on 1,1 after them.
  EXPECT_FALSE(follower->stepAside(stranger, path, false)) << "only for its party";
  EXPECT_TRUE(follower->stepAside(leader, CCellList(), false)) << "not on the path: nothing to do";
  EXPECT_TRUE(follower->stepAside(leader, path, false)) << "it could";
  EXPECT_EQ(cellOf(follower), "1,1") << "but does not move when not asked to";

  leader->walkTo(CCellPos(3, 1), true, true);
  leader->onTick();
  // A cell takes only one character, so the follower has to leave 1,1 before the leader can enter
  // it. Its step is begun from within the leader's tick: the follower's own onTick() has not been
  // called.
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"...S", ".L..", ".F.."})) << "both moved in the same tick";
  EXPECT_EQ(cellOf(leader), "1,1");
  EXPECT_EQ(actionOf(follower), "Walk");

  // Boxed in, it cannot make way and the walk ends.
  CArea* narrow = w.area({"..."});
  CCharacter* first = put(narrow, "First", CCellPos(0, 0));
  // Second has the walker on its west side and the walker's next cell on its east side, so no
  // neighbour is both free and off the path.
  CCharacter* second = put(narrow, "Second", CCellPos(1, 0));
  narrow->addParty(new CParty(first));
  first->party()->addMember(second);
  first->walkTo(CCellPos(2, 0), true, true);
  first->onTick();
  EXPECT_EQ(CharacterWorld::standing(*narrow), (Rows{"FS."}));
  EXPECT_EQ(first->task(), nullptr);
}

TEST_F(TaskTest, TheCurrentCharacterNeverTurnsWhileStanding) {
  CArea* area = w.area({"..."});
  CCharacter* character = put(area, "Stander", CCellPos(1, 0));
  for (bool controlled : {true, false}) {
    w.view.controlled = controlled ? character : nullptr;
    // Both passes start from the same seed and so see the same draws. Only the controlled
    // character differs between them.
    host::seedRandom(7);
    CStandAction stand(character);
    bool turned = false;
    for (int i = 0; i < 3000; ++i) {
      // The result of tick() is ignored on purpose, so one stand is carried far past its normal
      // length. 3000 ticks give the occasional turn enough chances to show up.
      stand.tick();
      turned = turned || character->location()->facing() != 2;
    }
    EXPECT_EQ(turned, !controlled);
    // Facings run from 0 to 7, and the odd ones are the diagonals, so an even value means north,
    // east, south or west.
    EXPECT_EQ(character->location()->facing() % 2, 0) << "quarter turns only";
    // The next pass compares with facing 2 again, so it has to start from there.
    character->turnTo(2);
  }
  // Stand and Defend last 6 to 15 ticks.
  for (int seed = 0; seed < 20; ++seed) {
    host::seedRandom(uint32_t(seed));
    CDefendAction defend(character);
    // The count starts at 1 because the call that returns true ends the loop without being
    // counted. A defence that ends on its sixth tick adds five in the loop, which gives 6.
    int ticks = 1;
    while (!defend.tick()) ++ticks;
    EXPECT_GE(ticks, 6);
    EXPECT_LE(ticks, 15);
  }
}

// The idle draws come from the game's generator, so that a seed replays them: the C
// library's generator, drawn from between, changes nothing.
TEST_F(TaskTest, IdleDrawsFollowTheGamesGeneratorAlone) {
  CArea* area = w.area({"........", "........", "........", "........"});
  CCharacter* wanderer = put(area, "Wanderer", CCellPos(0, 0));
  // One replay seeds both generators, lets the character wander, measures one defence and puts
  // everything back. Two replays may differ only through the seed of the C library.
  auto replay = [&](unsigned cLibrarySeed) {
    host::seedRandom(5);
    std::srand(cLibrarySeed);
    wanderer->setTask(new CWanderTask(wanderer));
    std::vector<std::string> seen = run(wanderer, 300);
    // The length of a defence is drawn too. Measured after 300 ticks of wandering, it also shows
    // whether the generator has reached the same point in its sequence.
    CDefendAction defend(wanderer);
    int ticks = 1;
    while (!defend.tick()) ++ticks;
    seen.push_back(std::to_string(ticks));
    wanderer->setTask(nullptr);
    // The wander has left the character on some other cell with some other facing. The next replay
    // must begin from the same place, and the move also ends an action still running.
    EXPECT_TRUE(wanderer->moveTo(area, CCellPos(0, 0), 2));
    return seen;
  };
  const std::vector<std::string> first = replay(1);
  EXPECT_EQ(replay(99), first);
  EXPECT_EQ(replay(12345), first);
}

TEST_F(TaskTest, AWanderWithoutExpressionsToSayStands) {
  std::string text = "Expressions { }";
  CMemoryStream stream(text.data(), uint32_t(text.size()));
  // The document holds an empty list of expressions, so a wander that wants to say something finds
  // nothing to say.
  w.registry.addDocument(new CDescriptionDocument(stream));
  CArea* area = w.area({"...."});
  CCharacter* wanderer = put(area, "Wanderer", CCellPos(0, 0));
  // A seed whose first draw asks for an expression.
  unsigned seed = 1;
  for (;; ++seed) {
    host::seedRandom(seed);
    // Draws of 90 to 99 out of 100 ask for an expression. The search repeats that test on the
    // first draw of one seed after another.
    if (host::random() % 100 >= 90) break;
  }
  // The search has used up the draw it was looking for. Seeding again makes it the first one that
  // the wander sees.
  host::seedRandom(seed);
  CWanderTask wander(wanderer);
  // The argument counts the sub-tasks that went before, so 0 asks for the first one and 6, used
  // below, for the seventh.
  ASSERT_TRUE(wander.next(0));
  CCharacterAction* action = wander.current()->nextAction();
  ASSERT_NE(action, nullptr);
  EXPECT_STREQ(action->name(), "Stand");
  // An action fetched straight from a task belongs to the caller. No character has taken it over,
  // so the test deletes it.
  delete action;

  // From the seventh sub-task in a row on, it only stands.
  for (int i = 0; i < 50; ++i) {
    // Fifty rounds draw on the generator again and again, so that a choice other than standing
    // would have its chance to appear.
    ASSERT_TRUE(wander.next(6));
    action = wander.current()->nextAction();
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->name(), "Stand");
    delete action;
  }
  wanderer->setTask(new CWanderTask(wanderer));
  run(wanderer, 200);
  EXPECT_STREQ(wanderer->task()->name(), "Wander") << "a wander never ends by itself";
}

TEST_F(TaskTest, AnInteractionWalksBesideTheObjectAndEnds) {
  CArea* area = w.area({"......"});
  CWorldObject* chest = w.make("Chest");
  ASSERT_TRUE(chest->placeInArea(area, CCellPos(4, 0), 0, 0));
  CCharacter* walker = put(area, "Walker", CCellPos(0, 0));
  walker->setTask(new CInteractTask(walker, chest, 1));
  EXPECT_STREQ(walker->task()->name(), "Interact");
  std::vector<std::string> seen = run(walker, 35);
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"...W.."}));
  EXPECT_EQ(walker->task(), nullptr) << "beside the chest it is used, and the task is over";
  // Stopped beside it, the walk gives way to a stand; then the chest is used.
  EXPECT_EQ(seen[15], "3,0 Stand");

  CWorldObject* loose = w.make("Cup");
  CInteractTask nowhere(walker, loose, 1);
  EXPECT_EQ(nowhere.nextAction(), nullptr) << "an object on no area cannot be reached";
}

TEST_F(TaskTest, MovingOrLeavingTheAreaEndsActionAndTask) {
  CArea* area = w.area({"....", "x..."});
  CCharacter* walker = put(area, "Walker", CCellPos(0, 0));
  walker->walkTo(CCellPos(3, 0), true, false);
  walker->onTick();
  // The map has an 'x' at 0,1, so the move is refused before the running step or its task is
  // touched.
  EXPECT_FALSE(walker->moveTo(area, CCellPos(0, 1), 0)) << "no cell there";
  EXPECT_EQ(actionOf(walker), "Walk") << "a failed move changes nothing";
  ASSERT_NE(walker->task(), nullptr);
  // A move that succeeds makes the old path meaningless, so action and task go with it, and the
  // sprite is set on the new cell at once.
  ASSERT_TRUE(walker->moveTo(area, CCellPos(1, 1), 0));
  EXPECT_EQ(walker->action(), nullptr);
  EXPECT_EQ(walker->task(), nullptr);
  EXPECT_EQ(walker->anchor().y, 8 + 4) << "on its new cell";

  walker->walkTo(CCellPos(3, 0), true, false);
  walker->onTick();
  walker->removeFromArea();
  EXPECT_EQ(walker->action(), nullptr);
  EXPECT_EQ(walker->task(), nullptr);
  walker->onTick();
  EXPECT_EQ(walker->action(), nullptr) << "off the area nothing happens";
}

TEST_F(TaskTest, FootprintsShowTheWayInAndTheTurns) {
  CArea* area = w.area({"...", "...", "..."});
  CCharacter* walker = put(area, "Walker", CCellPos(0, 0));
  // The trail can be read as soon as the task is built: it is neither set on the walker nor
  // ticked.
  CPathTask task(walker, CCellPos(2, 2), true, false);
  // East, east, then south twice: the turn shows south-east.
  std::string seen;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) seen += std::to_string(task.footprintIndex(CCellPos(uint8_t(x), uint8_t(y)))) + " ";
  // The text runs row by row. The start cell has no print, 1,0 shows 2 for east, and 2,0 shows 3,
  // which lies between the 2 it is entered with and the 4 it is left with. The cells below show 4
  // for south.
  EXPECT_EQ(seen, "-1 2 3 -1 -1 4 -1 -1 4 ");

  // Painted: the icon of that index turned with the view, at alpha 192, at the
  // canvas origin; afterwards the canvas draws opaque again. Icon i of the family is
  // one pixel of blue 3 * (i + 1).
  DescriptionText families{"Footprints(ipHorizontal) { N; NE; E; SE; S; SW; W; NW; }"};
  std::vector<uint16_t> pixels;
  // The values run from 3 to 24. They fit the five low bits that hold blue in RGB565, so each icon
  // can be told from the others by its one pixel.
  for (int i = 0; i < 8; ++i) pixels.push_back(uint16_t(3 * (i + 1)));
  auto* set = new CGraphicsSet("Steps");
  CIconFamily* family = new CIconFamily(families.node("Footprints"), CPixelPicture::rgb565(nullptr, 8, 1, pixels));
  set->addIconFamily(family);
  w.graphics.addSet(set);
  // Each quarter turn of the view takes 2 from the index, modulo 8. Index 3 turned once gives 1,
  // and index 4 turned three times gives 4 - 6 = -2, which wraps to 6.
  const struct {
    CCellPos cell;
    int rotation;
    int icon;
  } cases[] = {{CCellPos(2, 0), 0, 3}, {CCellPos(2, 0), 1, 1}, {CCellPos(2, 1), 3, 6}};
  for (const auto& c : cases) {
    // The expected pixel is drawn by hand with the same icon and opacity, so the test need not
    // repeat the blending arithmetic.
    CBufferCanvas expected(CSize(1, 1));
    expected.makeCurrent();
    expected.setOpacity(192);
    family->iconAt(c.icon)->draw(0, 0);
    CBufferCanvas canvas(CSize(1, 1));
    // Drawing goes to the current canvas, so the second one must take over before the trail is
    // painted.
    canvas.makeCurrent();
    w.view.grid.setRotation(c.rotation);
    task.drawTrail(c.cell);
    EXPECT_EQ(*canvas.pixelAddress(0, 0), *expected.pixelAddress(0, 0)) << show(c.cell) << " " << c.rotation;
    EXPECT_EQ(canvas.getOpacity(), 255);
  }
  w.view.grid.setRotation(0);
  task.stop();
  EXPECT_EQ(task.footprintIndex(CCellPos(1, 0)), -1) << "a stopped task has no trail";
}

namespace {

// An action that moves its character elsewhere in the middle of its tick, as a step
// into an exit does.
class MovingAction : public CCharacterAction {
 public:
  // The counter belongs to the test and is held by reference, so it can still be read once the
  // action is gone.
  MovingAction(CCharacter* character, CArea* to, int& deleted)
      : CCharacterAction(character, pkWalk), mTo(to), mDeleted(deleted) {}
  ~MovingAction() override { ++mDeleted; }
  bool tick() override {
    // This ends the character's running action, which is the very object whose tick() is still
    // being executed. It must not be deleted before the call has returned.
    mCharacter->moveTo(mTo, CCellPos(0, 0), 4);
    return true;
  }

 private:
  CArea* mTo;
  int& mDeleted;
};

// A task that replaces itself while it makes its action.
class ReplacingTask : public CCharacterTask {
 public:
  ReplacingTask(CCharacter* character, int& deleted) : CCharacterTask(character), mDeleted(deleted) {}
  ~ReplacingTask() override { ++mDeleted; }
  CCharacterAction* nextAction() override {
    // The replaced task still reads its own mCharacter on the next line. Were it deleted inside
    // setTask, that would be a read of freed memory.
    mCharacter->setTask(new CActionTask(mCharacter, new CDefendAction(mCharacter)));
    return new CStandAction(mCharacter);
  }

 private:
  int& mDeleted;
};

}  // namespace

TEST_F(TaskTest, AnActionOrTaskEndedInsideItsOwnCallGoesOnceItReturns) {
  CArea* here = w.area({".."});
  CArea* there = w.area({".."});
  CCharacter* character = put(here, "Traveller", CCellPos(1, 0));
  int actionsDeleted = 0, tasksDeleted = 0;
  character->setAction(new MovingAction(character, there, actionsDeleted));
  // One tick covers it all: the action moves the character and is ended, then deleted after its
  // return, and the idle choice fills the gap.
  character->onTick();
  // Exactly 1 rules out both an action that is leaked and one that is deleted twice.
  EXPECT_EQ(actionsDeleted, 1);
  EXPECT_EQ(character->location()->area(), there);
  EXPECT_EQ(actionOf(character), "Stand") << "then the idle choice";

  // The idle Stand has to go first, as a task is asked for an action only when none is running.
  character->endAction();
  character->setTask(new ReplacingTask(character, tasksDeleted));
  character->onTick();
  EXPECT_EQ(tasksDeleted, 1);
  EXPECT_EQ(actionOf(character), "Stand") << "the action it gave still runs";
  ASSERT_NE(character->task(), nullptr);
  // A task made around a single action goes by that action's name, so "Defend" here identifies the
  // replacement.
  EXPECT_STREQ(character->task()->name(), "Defend") << "under the task that replaced it";
}
