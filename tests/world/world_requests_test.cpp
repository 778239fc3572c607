// The World's requests driven through the bus as the game service sends them: made
// by their codes, filled through their accessors, executed and read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cell_text.h"
#include "character_world.h"
#include "core/game_clock.h"
#include "core/journal.h"
#include "world/area_exit.h"
#include "world/character_actions.h"
#include "world/character_tasks.h"
#include "world/placement.h"
#include "world/world_requests.h"

namespace {

using Rows = std::vector<std::string>;

// A sack of the default container for the objects a removed character leaves.
const char* kBagLibrary = "More:Objects { Sack:Item { Container; } } Defaults { Container(Sack); }";

// Makes a request through the World's typed factory and takes ownership of it. The null check is
// an EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one.
template <class R>
std::unique_ptr<R> make() {
  R* request = createWorldRequest<R>();
  EXPECT_NE(request, nullptr) << R::kType;
  return std::unique_ptr<R>(request);
}

// An area picture without gaps. Columns come first: rows(5, 1) is a single row of five cells.
Rows rows(int columns, int count) { return Rows(size_t(count), std::string(size_t(columns), '.')); }

// Gives "none" for a character that stands nowhere, so a failed placing shows up as a text
// difference instead of a null dereference.
std::string cellOf(const CCharacter* character) {
  return character->location() ? show(character->location()->cell()) : "none";
}

std::string placeOf(const CWorldObject* object) {
  return object->areaPlacement() ? show(object->areaPlacement()->cell()) : "none";
}

// Each test drives requests as the bus would: make one, write its fields through the pointers its
// accessors return, execute it and read the answers from the same request. The World, view and
// game behind it are built anew for every test.
class WorldRequestTest : public ::testing::Test {
 protected:
  // The library text is a parameter so that a derived fixture can choose another. The default
  // value keeps the constructor callable without arguments, as gtest needs for this fixture's own
  // tests.
  explicit WorldRequestTest(const std::string& more = kBagLibrary) : w(more) {}

  CCharacter* put(CArea* area, const char* name, CCellPos cell) {
    CCharacter* character = w.make("NPC", name);
    EXPECT_TRUE(character->moveTo(area, cell, 4));
    return character;
  }
  // Hands a new object to the character without asking the game, which the tests that expect
  // itemLines() to be empty depend on.
  CWorldObject* carried(CCharacter* character, const char* templateName) {
    CWorldObject* object = w.make(templateName);
    EXPECT_TRUE(character->takeObject(object, false));
    return object;
  }
  CWorldObject* placed(CArea* area, const char* templateName, CCellPos cell) {
    CWorldObject* object = w.make(templateName);
    EXPECT_TRUE(object->placeInArea(area, cell, 0, 0));
    return object;
  }
  // The lines of the game requests that ask the game something about items.
  std::vector<std::string> itemLines() const {
    std::vector<std::string> out;
    for (const char* word : {"pick", "drop", "equip", "unequip", "use"})
      for (const std::string& line : w.game->linesOf(word)) out.push_back(line);
    return out;
  }

  CharacterWorld w;
};

// ---- the request set ----

TEST_F(WorldRequestTest, EveryCodeIsMadeByTheWorldWithItsDefaults) {
  const uint32_t codes[] = {4136, 4099, 4100, 4101, 4102, 4103, 4104, 4105, 4106, 4107,
                            4108, 4110, 4111, 4113, 4114, 4115, 4116, 4118, 4119, 4121,
                            4122, 4123, 4124, 4125, 4130, 4132, 4133, 4138, 4140, 4141};
  // The factory lookup and the bus are checked separately: the World must know the code, and the
  // bus must reach the World with it. A new request carries its own code and the result 0.
  for (uint32_t code : codes) {
    EXPECT_NE(w.world->findRequestFactory(code), nullptr) << code;
    std::unique_ptr<CBusRequest> request(gServiceBus->createRequest(code));
    ASSERT_NE(request, nullptr) << code;
    EXPECT_EQ(request->getType(), code);
    EXPECT_EQ(request->getResult(), 0u);
  }
  // Codes from the gaps in the list above and one beyond its end. The World must not answer for
  // them.
  for (uint32_t unknown : {4098u, 4109u, 4112u, 4117u, 4120u, 4142u})
    EXPECT_EQ(w.world->findRequestFactory(unknown), nullptr) << unknown;

  EXPECT_EQ(*make<CWorldCreateCharacterRequest>()->level(), 1);
  auto place = make<CWorldPlaceCharacterRequest>();
  EXPECT_EQ(*place->firstColumn(), 0);
  EXPECT_EQ(*place->lastColumn(), 0);
  // 255 is not a real row here but a value to be clamped to the area's last row. Together with
  // column 0 it makes the bottom-left cell the default place.
  EXPECT_EQ(*place->firstRow(), 255);
  EXPECT_EQ(*place->lastRow(), 255);
  EXPECT_EQ(*make<CWorldCharacterActionRequest>()->action(), CWorldCharacterActionRequest::kStop);
  EXPECT_EQ(*make<CWorldListNearbyRequest>()->range(), 1);
}

// ---- characters ----

TEST_F(WorldRequestTest, CreatingACharacterTakesOrWritesItsIdAndAsksOnlyForItsMirror) {
  // No id is set, so the request has to make one and write it back. Everything after the execution
  // finds the character through that id.
  auto create = make<CWorldCreateCharacterRequest>();
  *create->className() = "Traveller";
  *create->identifierName() = "Tom";
  *create->displayName() = "Tom the Tall";
  *create->level() = 3;
  *create->modelName() = "Man";
  *create->raceName() = "Elf";
  *create->jobName() = "Guard";
  create->setColor(1, 2, 3);
  *create->translucent() = 1;
  // The view's system flag is set here, and the making of the character then refreshes the
  // designer once.
  w.view.system = true;
  ASSERT_TRUE(create->execute());
  EXPECT_TRUE(create->id()->differsFromInt(0));
  CCharacter* tom = w.world->findCharacter(*create->id(), false);
  ASSERT_NE(tom, nullptr);
  EXPECT_STREQ(tom->className(), "Traveller");
  EXPECT_STREQ(tom->displayName().c_str(), "Tom the Tall");
  EXPECT_EQ(tom->race(), w.world->findRace("Elf"));
  EXPECT_TRUE(tom->hasColor());
  EXPECT_TRUE(tom->isTranslucent());
  EXPECT_EQ(tom->color().blue, 3);
  EXPECT_EQ(w.view.designerRefreshes, 1);
  // No game character is asked for; its level and vitals are mirrored.
  EXPECT_TRUE(w.game->linesOf("create").empty());
  EXPECT_EQ(w.game->linesOf("experience").size(), 1u);
  EXPECT_EQ(w.game->linesOf("vitals").size(), 1u);
  // Characters made by request post no created event: whoever sent the request already knows about
  // them.
  EXPECT_FALSE(std::count(w.events.types.begin(), w.events.types.end(), uint32_t(etWorldCharacterCreated)));

  CUniqueId given = CUniqueId::makeNew();
  auto again = make<CWorldCreateCharacterRequest>();
  *again->className() = "NPC";
  *again->id() = given;
  *again->modelName() = "Man";
  *again->raceName() = "Human";
  *again->jobName() = "Smith";
  ASSERT_TRUE(again->execute());
  EXPECT_EQ(*again->id(), given);
  EXPECT_NE(w.world->findCharacter(given, false), nullptr);

  // A name that finds nothing fails before anything is made.
  const int count = w.world->characters().getCount();
  // Each pass gives one field an unknown name and leaves the other three valid, so every one of
  // the four lookups has to be able to fail the request by itself.
  for (int wrong = 0; wrong < 4; ++wrong) {
    auto bad = make<CWorldCreateCharacterRequest>();
    *bad->className() = wrong == 0 ? "Dragon" : "NPC";
    *bad->modelName() = wrong == 1 ? "Horse" : "Man";
    *bad->raceName() = wrong == 2 ? "Orc" : "Human";
    *bad->jobName() = wrong == 3 ? "Baker" : "Smith";
    EXPECT_FALSE(bad->execute()) << wrong;
  }
  // The names must all be looked up before the character is made. Otherwise a late failure, such
  // as the unknown job, would leave a half-made character in the World.
  EXPECT_EQ(w.world->characters().getCount(), count);
}

TEST_F(WorldRequestTest, AlteringWithOnlyANameClearsColourAndTranslucency) {
  CCharacter* ann = w.make("NPC", "Ann");
  CCharacterAlteration look;
  // Gives Ann both properties first, so that their absence afterwards is the work of the request.
  look.hasColor = 1;
  look.translucent = 1;
  ann->alter(look);
  // Altering replaces the whole look and does not merge. Colour and translucency are left unset in
  // the request, and unset means off, not "keep what is there".
  auto alter = make<CWorldAlterCharacterRequest>();
  *alter->characterId() = ann->id();
  *alter->displayName() = "Annie";
  ASSERT_TRUE(alter->execute());
  EXPECT_STREQ(ann->displayName().c_str(), "Annie");
  EXPECT_FALSE(ann->hasColor());
  EXPECT_FALSE(ann->isTranslucent());
  *alter->characterId() = CUniqueId::makeNew();
  // The same request with an id that belongs to nobody fails.
  EXPECT_FALSE(alter->execute());
}

TEST_F(WorldRequestTest, DeletingTheControlledCharacterMakesTheFormDropIt) {
  CArea* area = w.worldArea("Home", rows(3, 3));
  CCharacter* ann = put(area, "Ann", CCellPos(1, 1));
  // Copied, since the character is gone by the time the id is looked up again.
  CUniqueId id = ann->id();
  // The view holds a plain pointer to the controlled character. Deleting has to clear it, or the
  // view would go on using freed memory.
  w.view.controlled = ann;
  w.events.types.clear();
  auto remove = make<CWorldDeleteCharacterRequest>();
  *remove->characterId() = id;
  ASSERT_TRUE(remove->execute());
  EXPECT_EQ(w.view.controlled, nullptr);
  EXPECT_EQ(w.world->findCharacter(id, true), nullptr);
  // The character leaves its area before it is deleted, so listeners hear of the removal while it
  // still exists.
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldCharacterRemoved, etWorldCharacterDeleted}));
  EXPECT_TRUE(w.game->linesOf("delete").empty());
  // The id finds nobody the second time, so repeating the request fails without harm.
  EXPECT_FALSE(remove->execute());
}

TEST_F(WorldRequestTest, PlacingNearACharacterInAnExitOrAtARectanglesCentre) {
  CArea* area = w.worldArea("Field", rows(10, 8));
  // The exit covers columns 8 and 9 and rows 2 and 3.
  area->addExit(new CAreaExit("Gate", CCellRect(8, 2, 2, 2)));
  CCharacter* ann = w.make("NPC", "Ann");
  struct Case {
    uint8_t firstColumn, lastColumn, firstRow, lastRow;
    std::string cell, readBack;
  };
  // The rectangle is first clamped to the 10 x 8 area, then its centre is taken. Row 255 becomes
  // 7. Columns 5 to 2 become 2 to 2, and rows 1 to 3 have their centre at 2, giving (2, 2).
  // Columns 2 to 6 and rows 0 to 4 give (4, 2).
  const Case cases[] = {
      {0, 0, 255, 255, "0,7", "0 0 7 7"},  // the default bytes: the bottom-left cell
      {5, 2, 1, 3, "2,2", "2 2 1 3"},      // first column lowered to the last
      {2, 6, 0, 4, "4,2", "2 6 0 4"},
  };
  for (const Case& c : cases) {
    auto place = make<CWorldPlaceCharacterRequest>();
    *place->characterId() = ann->id();
    *place->areaId() = area->id();
    *place->firstColumn() = c.firstColumn;
    *place->lastColumn() = c.lastColumn;
    *place->firstRow() = c.firstRow;
    *place->lastRow() = c.lastRow;
    // Ann already stands in the area from the second case on, so placing also has to work as a
    // move.
    ASSERT_TRUE(place->execute()) << c.cell;
    EXPECT_EQ(cellOf(ann), c.cell);
    // The clamped bounds are written back into the request, so the sender can see which rectangle
    // was really used.
    EXPECT_EQ(std::to_string(*place->firstColumn()) + " " + std::to_string(*place->lastColumn()) + " " +
                  std::to_string(*place->firstRow()) + " " + std::to_string(*place->lastRow()),
              c.readBack);
  }

  auto exit = make<CWorldPlaceCharacterRequest>();
  *exit->characterId() = ann->id();
  *exit->areaId() = area->id();
  *exit->exitName() = "Gate";
  ASSERT_TRUE(exit->execute());
  // Any cell of the exit will do, so the check does not name one.
  EXPECT_TRUE(CCellRect(8, 2, 2, 2).contains(ann->location()->cell()));
  *exit->exitName() = "Door";
  // An exit name the area does not have is a failure. The request does not fall back to the
  // rectangle.
  EXPECT_FALSE(exit->execute());

  CCharacter* bob = w.make("NPC", "Bob");
  auto near = make<CWorldPlaceCharacterRequest>();
  *near->characterId() = bob->id();
  *near->nearCharacterId() = ann->id();
  // No area is given: it follows from where the other character stands.
  ASSERT_TRUE(near->execute());
  EXPECT_EQ(bob->location()->area(), area);
  ann->removeFromArea();
  // Ann now stands nowhere, so there is no place to be near to, although her id is still valid.
  EXPECT_FALSE(near->execute());

  auto nowhere = make<CWorldPlaceCharacterRequest>();
  *nowhere->characterId() = ann->id();
  *nowhere->areaId() = CUniqueId::makeNew();
  EXPECT_FALSE(nowhere->execute());
}

TEST_F(WorldRequestTest, ARemovedCharacterLeavesNothingOneObjectOrABagOfThem) {
  for (int count = 0; count <= 2; ++count) {
    SCOPED_TRACE(count);
    // Named by the count, so each pass gets an area of its own and the objects on its floor can be
    // counted from zero.
    CArea* area = w.worldArea(std::to_string(count).c_str(), rows(5, 5));
    CCharacter* ann = put(area, "Ann", CCellPos(2, 2));
    std::vector<CWorldObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(carried(ann, "Cup"));
    // Ties an equipment slot to the first object. The link has to be cleared when the object is
    // dropped, or Ann would still wear something that lies on the ground.
    if (count) ann->equipment().at(1)->setObject(objects[0]);
    auto remove = make<CWorldRemoveCharacterRequest>();
    *remove->characterId() = ann->id();
    *remove->dropInventory() = 1;
    ASSERT_TRUE(remove->execute());
    EXPECT_EQ(ann->location(), nullptr);
    // Removing takes the character out of its area but does not delete it; the World still lists
    // it.
    EXPECT_TRUE(w.world->characters().contains(ann));
    EXPECT_EQ(ann->inventory().getCount(), 0);
    // The links let the dropped objects go.
    EXPECT_EQ(ann->equipment().at(1)->object(), nullptr);
    if (count == 0) EXPECT_EQ(area->objects().getCount(), 0);
    if (count == 1) {
      ASSERT_EQ(area->objects().getCount(), 1);
      // One object is laid down as it is, since a bag for a single thing is not needed.
      EXPECT_EQ(area->objects().at(0), objects[0]);
    }
    if (count == 2) {
      ASSERT_EQ(area->objects().getCount(), 1);
      CWorldObject* sack = area->objects().at(0);
      // From two objects on, a new container of the default template takes them, and it alone lies
      // in the area.
      EXPECT_EQ(sack->objectTemplate(), w.world->defaultContainer());
      ASSERT_NE(sack->contents(), nullptr);
      EXPECT_EQ(sack->contents()->getCount(), 2);
      // The objects keep their inventory order inside the bag.
      EXPECT_EQ(sack->contents()->at(0), objects[0]);
      // The bag gets the capacity of the inventory it empties, so whatever the character could
      // carry fits into it.
      EXPECT_EQ(sack->contents()->capacity(), ann->inventory().capacity());
    }
    EXPECT_FALSE(remove->execute());  // no longer placed
  }
}

// Replaces kBagLibrary, the text that names Sack as the default container, so that the same
// request can be run in a World without one.
class NoBagTest : public WorldRequestTest {
 protected:
  NoBagTest() : WorldRequestTest("") {}
};

TEST_F(NoBagTest, WithoutADefaultContainerEveryObjectLiesOnTheGround) {
  CArea* area = w.worldArea("Home", rows(5, 5));
  CCharacter* ann = put(area, "Ann", CCellPos(2, 2));
  CWorldObject* cup = carried(ann, "Cup");
  CWorldObject* potion = carried(ann, "Potion");
  auto remove = make<CWorldRemoveCharacterRequest>();
  *remove->characterId() = ann->id();
  *remove->dropInventory() = 1;
  ASSERT_TRUE(remove->execute());
  // Both objects become objects of the area, each on a cell of its own choice. The exact cells are
  // left open, so the checks ask just for some place.
  EXPECT_EQ(area->objects().getCount(), 2);
  EXPECT_NE(placeOf(cup), "none");
  EXPECT_NE(placeOf(potion), "none");
  EXPECT_EQ(ann->inventory().getCount(), 0);
}

// ---- character actions ----

TEST_F(WorldRequestTest, StopFollowAttackDropWalkAndFace) {
  CArea* area = w.worldArea("Home", rows(7, 3));
  area->addExit(new CAreaExit("East", CCellRect(6, 0, 1, 3)));
  CCharacter* ann = put(area, "Ann", CCellPos(0, 1));
  CCharacter* bob = put(area, "Bob", CCellPos(4, 1));
  CWorldObject* cup = carried(ann, "Cup");
  CWorldObject* crate = placed(area, "Crate", CCellPos(0, 0));
  // Runs one action for Ann with every field set anew, and returns success together with the path
  // length the request reports.
  auto order = [&](uint32_t action, const CUniqueId& character, const CUniqueId& object, const char* exit = nullptr) {
    auto request = make<CWorldCharacterActionRequest>();
    *request->characterId() = ann->id();
    *request->action() = action;
    *request->targetCharacterId() = character;
    *request->targetObjectId() = object;
    *request->exitName() = exit;
    bool done = request->execute();
    return std::make_pair(done, request->pathLength());
  };
  // A zero id stands for "no target".
  const CUniqueId none;
  // Gives "-" both for no task and for a task without a name.
  auto taskOf = [&] { return std::string(ann->task() && ann->task()->name() ? ann->task()->name() : "-"); };

  auto follow = order(CWorldCharacterActionRequest::kFollow, bob->id(), none);
  EXPECT_TRUE(follow.first);
  // The length matches a path asked for with both flags false, while the walk below matches one
  // with the first flag true. The two actions measure the way to the same cell differently.
  EXPECT_EQ(follow.second, ann->pathLength(CCellPos(4, 1), false, false));
  EXPECT_GT(follow.second, 0);
  EXPECT_EQ(taskOf(), "Follow");
  EXPECT_TRUE(order(CWorldCharacterActionRequest::kStop, none, none).first);
  EXPECT_EQ(taskOf(), "-");
  // Following needs a character. Without one the order is refused, and no task is set.
  EXPECT_FALSE(order(CWorldCharacterActionRequest::kFollow, none, none).first);

  EXPECT_TRUE(order(CWorldCharacterActionRequest::kWalk, none, crate->id()).first);
  EXPECT_EQ(taskOf(), "Walk");
  auto walk = order(CWorldCharacterActionRequest::kWalk, bob->id(), none);
  EXPECT_TRUE(walk.first);
  EXPECT_EQ(walk.second, ann->pathLength(CCellPos(4, 1), true, false));
  EXPECT_TRUE(order(CWorldCharacterActionRequest::kWalk, none, none, "East").first);
  // The exit covers column 6 in rows 0 to 2, but the walk's goal is one cell of it and not the
  // whole rectangle. The cast relies on the Walk task being a path task.
  EXPECT_EQ(show(static_cast<CPathTask*>(ann->task())->goal()), "6,1 1x1");
  // An unknown exit and a missing target both fail, so a walk is never started without a goal.
  EXPECT_FALSE(order(CWorldCharacterActionRequest::kWalk, none, none, "West").first);
  EXPECT_FALSE(order(CWorldCharacterActionRequest::kWalk, none, none).first);

  EXPECT_TRUE(order(CWorldCharacterActionRequest::kFace, none, crate->id()).first);
  // No tick has run, so Ann still stands at (0, 1) for all these orders. The crate at (0, 0) is
  // straight above her: facing 0.
  EXPECT_EQ(ann->location()->facing(), 0);
  EXPECT_TRUE(order(CWorldCharacterActionRequest::kFace, bob->id(), none).first);
  // Bob is straight to the right: facing 2. Characters count their facings in eighths of a turn,
  // unlike objects, whose quarter turns count 0 to 3.
  EXPECT_EQ(ann->location()->facing(), 2);
  EXPECT_FALSE(order(CWorldCharacterActionRequest::kFace, none, none).first);

  // The crate stands in the area and is not carried, so it cannot be dropped.
  EXPECT_FALSE(order(CWorldCharacterActionRequest::kDrop, none, crate->id()).first);
  EXPECT_TRUE(order(CWorldCharacterActionRequest::kDrop, none, cup->id()).first);
  // The action takes the cup from the inventory and leaves it loose; it does not lay it on the
  // ground.
  EXPECT_TRUE(w.world->looseObjects().contains(cup));

  EXPECT_TRUE(order(CWorldCharacterActionRequest::kAttack, bob->id(), none).first);
  EXPECT_FALSE(order(CWorldCharacterActionRequest::kAttack, none, none).first);
  // These requests come from the game side, so they must not ask the game for permission again.
  EXPECT_TRUE(w.game->linesOf("perform").empty());
  EXPECT_TRUE(itemLines().empty());

  // 0 and 8 are not actions. Valid targets are passed along, so the refusal can come from the code
  // alone.
  for (uint32_t action : {0u, 8u}) EXPECT_FALSE(order(action, bob->id(), cup->id()).first) << action;
  ann->removeFromArea();
  // Even stopping, which succeeded above, needs a character that stands in an area.
  EXPECT_FALSE(order(CWorldCharacterActionRequest::kStop, none, none).first);
}

TEST_F(WorldRequestTest, FleeingWalksToTheFarthestNearbyCellOrStays) {
  struct Case {
    const char* what;
    Rows area;
    CCellPos actor, target;
    bool walks;
  };
  // Fleeing with nowhere better to go is a success without a task, not a failure. In the second
  // case Ann already stands at the end of the row, five cells from Bob, and every other cell is
  // nearer to him.
  const Case cases[] = {
      {"the target cannot reach the actor", {"..x..", "..x..", "..x.."}, CCellPos(0, 1), CCellPos(4, 1), false},
      {"no nearby cell is farther", {"......"}, CCellPos(0, 0), CCellPos(5, 0), false},
      // Near column 0 the scan starts left of the area, and still finds the cells.
      {"around to the far corner", {".........", "........."}, CCellPos(1, 0), CCellPos(6, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CArea* area = w.worldArea(c.what, c.area);
    CCharacter* ann = put(area, "Ann", c.actor);
    CCharacter* bob = put(area, "Bob", c.target);
    auto flee = make<CWorldCharacterActionRequest>();
    *flee->characterId() = ann->id();
    *flee->action() = CWorldCharacterActionRequest::kFlee;
    *flee->targetCharacterId() = bob->id();
    EXPECT_TRUE(flee->execute());
    // An ASSERT, because the next line uses the task when one is expected.
    ASSERT_EQ(ann->task() != nullptr, c.walks);
    // From (1, 0) Bob at (6, 0) is five columns away, from (0, 0) six, so the corner is the better
    // cell.
    if (c.walks) EXPECT_EQ(show(static_cast<CPathTask*>(ann->task())->goal()), "0,0 1x1");
    // The order sets the task and nothing more; the steps come with the ticks.
    EXPECT_EQ(show(ann->location()->cell()), show(c.actor));
    EXPECT_EQ(bob->task(), nullptr);
    *flee->targetCharacterId() = CUniqueId();
    // Fleeing from nobody is refused, while fleeing in vain is not.
    EXPECT_FALSE(flee->execute());
  }
}

// ---- parties ----

TEST_F(WorldRequestTest, PartiesAreMadeChangedMovedAndDeleted) {
  CArea* home = w.worldArea("Home", rows(5, 5));
  CArea* field = w.worldArea("Field", rows(5, 5));
  field->addExit(new CAreaExit("Gate", CCellRect(0, 0, 1, 1)));
  CCharacter* ann = put(home, "Ann", CCellPos(0, 0));
  CCharacter* bob = put(home, "Bob", CCellPos(2, 2));
  CCharacter* cid = w.make("NPC", "Cid");
  // The party bar follows the controlled character, so Ann must be the one controlled for it to
  // show her party.
  w.view.controlled = ann;
  const CUniqueId partyId = CUniqueId::makeNew();

  auto create = make<CWorldCreatePartyRequest>();
  *create->partyId() = partyId;
  *create->leaderId() = cid->id();
  // Cid has no location, and a party takes its area from its leader. The same request then
  // succeeds with Ann.
  EXPECT_FALSE(create->execute());  // the leader stands nowhere
  *create->leaderId() = ann->id();
  ASSERT_TRUE(create->execute());
  CParty* party = w.world->findParty(partyId);
  ASSERT_NE(party, nullptr);
  EXPECT_EQ(party->leader(), ann);
  EXPECT_EQ(w.view.partyBar, party);
  // The party is also entered in the area where its leader stands.
  EXPECT_EQ(home->parties().getCount(), 1);

  // Adding, removing and naming a leader share one base request with the same two ids, so one
  // helper can run all three.
  auto member = [&](std::unique_ptr<CWorldPartyMemberRequest> request, CCharacter* character) {
    *request->partyId() = partyId;
    *request->characterId() = character->id();
    return request->execute();
  };
  EXPECT_TRUE(member(make<CWorldAddPartyMemberRequest>(), bob));
  // Adding a member twice succeeds and changes nothing: the count checked next is still 2.
  EXPECT_TRUE(member(make<CWorldAddPartyMemberRequest>(), bob));  // already one
  EXPECT_EQ(party->members().getCount(), 2);
  // Removing someone who is not a member counts as done, so a sender may repeat either order
  // without checking first.
  EXPECT_TRUE(member(make<CWorldRemovePartyMemberRequest>(), cid));  // not one
  EXPECT_TRUE(member(make<CWorldSetPartyLeaderRequest>(), bob));
  EXPECT_EQ(party->leader(), bob);

  // A one-cell exit takes one member; the other stays, the party moves all the same.
  auto move = make<CWorldMovePartyRequest>();
  *move->partyId() = partyId;
  *move->areaId() = field->id();
  *move->exitName() = "Gate";
  ASSERT_TRUE(move->execute());
  EXPECT_EQ(home->parties().getCount(), 0);
  EXPECT_EQ(field->parties().getCount(), 1);
  // Counts the members that reached the new area. Which of the two it is stays open, since the
  // exit has room for one.
  const int moved = (ann->location()->area() == field) + (bob->location()->area() == field);
  EXPECT_EQ(moved, 1);
  *move->exitName() = "Door";
  // Here the exit is unknown, and unlike an exit that is full, that makes the whole move fail.
  EXPECT_FALSE(move->execute());

  auto remove = make<CWorldDeletePartyRequest>();
  *remove->partyId() = partyId;
  ASSERT_TRUE(remove->execute());
  EXPECT_EQ(w.world->findParty(partyId), nullptr);
  // The members' pointers to the party and the party bar must be cleared, since the party itself
  // is deleted.
  EXPECT_EQ(ann->party(), nullptr);
  EXPECT_EQ(w.view.partyBar, nullptr);
  EXPECT_FALSE(remove->execute());
  // The member requests find the party by its id, which belongs to nothing any more.
  EXPECT_FALSE(member(make<CWorldAddPartyMemberRequest>(), bob));
}

// ---- objects ----

TEST_F(WorldRequestTest, CreatingAnObjectMakesALooseOneWithoutAskingTheGame) {
  auto create = make<CWorldCreateObjectRequest>();
  *create->templateName() = "Potion";
  // Leaves the list empty, so that any event of the request would show.
  w.events.types.clear();
  ASSERT_TRUE(create->execute());
  CWorldObject* potion = w.world->findObject(*create->objectId());
  ASSERT_NE(potion, nullptr);
  EXPECT_TRUE(w.world->looseObjects().contains(potion));
  // The potion's template names a game item, yet a request for it does not make the World ask the
  // game to create one.
  EXPECT_TRUE(w.game->createdItems.empty());
  EXPECT_TRUE(w.events.types.empty());
  const CUniqueId given = CUniqueId::makeNew();
  auto again = make<CWorldCreateObjectRequest>();
  *again->objectId() = given;
  *again->templateName() = "Cup";
  ASSERT_TRUE(again->execute());
  // An id that was set beforehand is kept, so the sender can decide it.
  EXPECT_EQ(*again->objectId(), given);
  *again->templateName() = "Anvil";
  // No template has this name, so nothing is made.
  EXPECT_FALSE(again->execute());
}

TEST_F(WorldRequestTest, DeletingTheLastObjectOfABagDeletesTheBagButNotAChest) {
  CArea* area = w.worldArea("Home", rows(5, 5));
  CCharacter* ann = put(area, "Ann", CCellPos(2, 2));
  CWorldObject* first = carried(ann, "Cup");
  CWorldObject* second = carried(ann, "Cup");
  // Removing Ann with two cups in her inventory is what produces the bag this test needs.
  auto remove = make<CWorldRemoveCharacterRequest>();
  *remove->characterId() = ann->id();
  *remove->dropInventory() = 1;
  ASSERT_TRUE(remove->execute());
  CWorldObject* chest = placed(area, "Chest", CCellPos(0, 0));
  CWorldObject* potion = w.make("Potion");
  ASSERT_TRUE(chest->contents()->add(potion, 255));
  // The bag and the chest. The cups and the potion are inside and do not count as objects of the
  // area.
  ASSERT_EQ(area->objects().getCount(), 2);

  auto deleteObject = [&](CWorldObject* object) {
    auto request = make<CWorldDeleteObjectRequest>();
    *request->objectId() = object->id();
    return request->execute();
  };
  // Taken before the deletion, as the potion may not be read afterwards.
  const CUniqueId potionId = potion->id();
  EXPECT_TRUE(deleteObject(first));
  EXPECT_EQ(area->objects().getCount(), 2);  // the bag still holds one
  // The second cup was the last one in the bag, so the bag goes with it. It was made just to hold
  // dropped things and would be an empty leftover.
  EXPECT_TRUE(deleteObject(second));
  ASSERT_EQ(area->objects().getCount(), 1);
  EXPECT_EQ(area->objects().at(0), chest);
  EXPECT_TRUE(deleteObject(potion));
  EXPECT_EQ(area->objects().getCount(), 1);
  // The chest is emptied in the same way but is not such a bag, so it stays.
  EXPECT_EQ(chest->contents()->getCount(), 0);
  auto again = make<CWorldDeleteObjectRequest>();
  *again->objectId() = potionId;
  // The id no longer finds an object.
  EXPECT_FALSE(again->execute());
}

TEST_F(WorldRequestTest, DeletingACarriedOrTargetedObjectLetsItsCharactersGo) {
  CArea* area = w.worldArea("Home", rows(5, 5));
  CCharacter* ann = put(area, "Ann", CCellPos(2, 2));
  CCharacter* bob = put(area, "Bob", CCellPos(4, 4));
  CWorldObject* cup = carried(ann, "Cup");
  CWorldObject* chest = placed(area, "Chest", CCellPos(0, 0));
  // The task holds a pointer to the chest, which is deleted below while Bob is on his way to it.
  bob->setTask(new CInteractTask(bob, chest, 0));
  w.events.types.clear();
  auto request = make<CWorldDeleteObjectRequest>();
  *request->objectId() = cup->id();
  ASSERT_TRUE(request->execute());
  EXPECT_EQ(ann->inventory().getCount(), 0);
  // A carried object is first dropped by its owner and then deleted. It had no place in an area,
  // so there is no removed event.
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldObjectDropped, etWorldObjectDeleted}));
  EXPECT_TRUE(itemLines().empty());

  *request->objectId() = chest->id();
  ASSERT_TRUE(request->execute());
  // Bob's task has to end with its target; otherwise the ticks that follow would use the deleted
  // chest.
  EXPECT_EQ(bob->task(), nullptr);
  for (int tick = 0; tick < 20; ++tick) bob->onTick();  // nothing left to walk to
}

TEST_F(WorldRequestTest, PlacingAnObjectInAContainerInAnExitOrOnACell) {
  CArea* area = w.worldArea("Home", rows(6, 4));
  area->addExit(new CAreaExit("Gate", CCellRect(4, 1, 2, 2)));
  CWorldObject* chest = placed(area, "Chest", CCellPos(0, 0));
  CWorldObject* inner = w.make("Chest");
  // A chest inside a chest: it has contents but no place of its own in the area, which matters
  // further down.
  ASSERT_TRUE(chest->contents()->add(inner, 255));
  CWorldObject* crate = placed(area, "Crate", CCellPos(1, 0));
  w.view.shown = area;
  // Row 3 and facing 1 are the same for all calls. The column counts when neither a container nor
  // an exit decides the place.
  auto place = [&](CWorldObject* object, const CUniqueId& container, const char* exit, uint8_t column) {
    auto request = make<CWorldPlaceObjectRequest>();
    *request->areaId() = area->id();
    *request->objectId() = object->id();
    *request->containerId() = container;
    *request->exitName() = exit;
    *request->column() = column;
    *request->row() = 3;
    *request->facing() = 1;
    return request->execute();
  };
  CWorldObject* cup = w.make("Cup");
  ASSERT_TRUE(place(cup, chest->id(), nullptr, 0));
  // The inner chest and the cup. The cell given along with the container was not used.
  EXPECT_EQ(chest->contents()->getCount(), 2);
  EXPECT_FALSE(place(cup, chest->id(), nullptr, 0));  // no longer loose
  CWorldObject* potion = w.make("Potion");
  // Naming an object of the area that cannot hold anything is an error, and the request does not
  // fall back to the cell.
  EXPECT_FALSE(place(potion, crate->id(), nullptr, 0));  // a crate holds nothing
  // A container inside another is not one of the area's: the cell is used.
  ASSERT_TRUE(place(potion, inner->id(), nullptr, 2));
  EXPECT_EQ(placeOf(potion), "2,3");
  EXPECT_EQ(potion->areaPlacement()->facing(), 1);
  EXPECT_FALSE(place(potion, CUniqueId(), nullptr, 3));  // placed in the area now
  CWorldObject* mug = w.make("Cup");
  ASSERT_TRUE(place(mug, CUniqueId(), "Gate", 0));
  // The exit covers columns 4 and 5 and rows 1 and 2. The mug gets its first cell, not the column
  // 0 and row 3 that were passed along.
  EXPECT_EQ(placeOf(mug), "4,1");
  EXPECT_FALSE(place(w.make("Cup"), CUniqueId(), "Door", 0));
  // The potion lies on (2, 3). A cell is taken exactly as given; no free one nearby is looked for.
  EXPECT_FALSE(place(w.make("Cup"), CUniqueId(), nullptr, 2));  // the cell is taken

  auto remove = make<CWorldRemoveObjectRequest>();
  *remove->objectId() = mug->id();
  ASSERT_TRUE(remove->execute());
  // Removing is the reverse of placing: the mug goes back among the loose objects and is not
  // deleted.
  EXPECT_TRUE(w.world->looseObjects().contains(mug));
  EXPECT_FALSE(remove->execute());  // loose objects are not removed
}

TEST_F(WorldRequestTest, PickEquipUnequipAndDropNeverAskTheGame) {
  CArea* area = w.worldArea("Home", rows(5, 5));
  CCharacter* ann = put(area, "Ann", CCellPos(2, 2));
  CWorldObject* chest = placed(area, "Chest", CCellPos(0, 0));
  CWorldObject* inChest = w.make("Cup");
  ASSERT_TRUE(chest->contents()->add(inChest, 255));
  CWorldObject* onFloor = placed(area, "Cup", CCellPos(4, 4));
  CWorldObject* loose = w.make("Potion");
  auto pick = [&](CWorldObject* object) {
    auto request = make<CWorldPickObjectRequest>();
    *request->characterId() = ann->id();
    *request->objectId() = object->id();
    return request->execute();
  };
  EXPECT_TRUE(pick(loose));
  EXPECT_TRUE(pick(onFloor));
  // An object inside a container cannot be picked up directly, neither loose nor placed in the
  // area as the two before it were.
  EXPECT_FALSE(pick(inChest));
  EXPECT_EQ(ann->inventory().getCount(), 2);

  auto equip = make<CWorldEquipObjectRequest>();
  *equip->characterId() = ann->id();
  *equip->objectId() = onFloor->id();
  *equip->slotName() = "RightHand";  // the game's name of Hand
  ASSERT_TRUE(equip->execute());
  // The request accepts the name the game uses for the slot, RightHand, and the World finds the
  // same slot as Hand.
  EXPECT_EQ(ann->equipment().findBySlot(w.world->findSlot("Hand"))->object(), onFloor);
  *equip->slotName() = "Tail";
  EXPECT_FALSE(equip->execute());
  // An unknown slot is not just refused but also reported to the user by a message.
  EXPECT_EQ(w.view.calls.back(), "message slot not found: Tail");

  auto unequip = make<CWorldUnequipObjectRequest>();
  *unequip->characterId() = ann->id();
  *unequip->objectId() = onFloor->id();
  // Without a slot name the request looks for the link that holds the object, so the sender does
  // not have to know where it is worn.
  ASSERT_TRUE(unequip->execute());  // no slot: the link that holds it
  EXPECT_FALSE(ann->equipment().containsObject(onFloor));

  auto drop = [&](CWorldObject* object, uint8_t near) {
    auto request = make<CWorldDropObjectRequest>();
    *request->characterId() = ann->id();
    *request->objectId() = object->id();
    *request->placeNear() = near;
    return request->execute();
  };
  ASSERT_TRUE(drop(onFloor, 1));
  // With placeNear set the object ends up on the ground of Ann's area.
  EXPECT_EQ(onFloor->areaPlacement()->area(), area);
  ASSERT_TRUE(drop(loose, 0));
  // Without it the object leaves the inventory and stays loose.
  EXPECT_TRUE(w.world->looseObjects().contains(loose));
  // Ann no longer carries it, so there is nothing to drop.
  EXPECT_FALSE(drop(loose, 0));
  EXPECT_TRUE(itemLines().empty());
}

TEST_F(WorldRequestTest, LocatingAndListingAnswerNothingOutOfRangeOrAfterAFailure) {
  CArea* area = w.worldArea("Home", rows(5, 5));
  CCharacter* ann = put(area, "Ann", CCellPos(2, 2));
  // The potion between two cups makes a change of order visible.
  CWorldObject* cups[] = {carried(ann, "Cup"), carried(ann, "Potion"), carried(ann, "Cup")};
  CWorldObject* crate = placed(area, "Crate", CCellPos(3, 1));
  CWorldObject* chest = placed(area, "Chest", CCellPos(0, 0));
  CWorldObject* inChest = w.make("Cup");
  ASSERT_TRUE(chest->contents()->add(inChest, 255));
  // The potion is the one loose object here that is a game item. The cup and the chest made next
  // are not, and the second potion is hidden inside that chest.
  CWorldObject* loosePotion = w.make("Potion");
  w.make("Cup");
  CWorldObject* looseChest = w.make("Chest");
  ASSERT_TRUE(looseChest->contents()->add(w.make("Potion"), 255));

  auto locate = make<CWorldLocateObjectRequest>();
  *locate->objectId() = crate->id();
  ASSERT_TRUE(locate->execute());
  EXPECT_EQ(locate->placedAreaId(), area->id());
  EXPECT_EQ(show(CCellPos(locate->column(), locate->row())), "3,1");
  *locate->objectId() = inChest->id();
  // The object exists but lies in a chest, so it has no cell to report. The answers of the
  // successful run before, column 3 among them, must not remain readable.
  EXPECT_FALSE(locate->execute());
  EXPECT_TRUE(locate->placedAreaId().equalsInt(0));
  EXPECT_EQ(locate->column(), 0);
  *locate->objectId() = loosePotion->id();
  // A loose object can be located: the request succeeds and the zero area says that it lies
  // nowhere.
  ASSERT_TRUE(locate->execute());
  EXPECT_TRUE(locate->placedAreaId().equalsInt(0));

  auto inventory = make<CWorldListInventoryRequest>();
  *inventory->characterId() = ann->id();
  ASSERT_TRUE(inventory->execute());
  ASSERT_EQ(inventory->inventoryCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(inventory->inventoryId(i), cups[i]->id());
  // An index outside the list gives the zero id on either side, so a caller may read until it
  // meets one.
  EXPECT_TRUE(inventory->inventoryId(3).equalsInt(0));
  EXPECT_TRUE(inventory->inventoryId(-1).equalsInt(0));
  *inventory->characterId() = CUniqueId();
  EXPECT_FALSE(inventory->execute());
  // A failed run empties the list of the run before, so old ids cannot be taken for an answer.
  EXPECT_EQ(inventory->inventoryCount(), 0);
  EXPECT_TRUE(inventory->inventoryId(0).equalsInt(0));

  // Loose game items only; contents of loose containers are not listed.
  auto items = make<CWorldListItemsRequest>();
  ASSERT_TRUE(items->execute());
  ASSERT_EQ(items->itemCount(), 1);
  EXPECT_EQ(items->itemId(0), loosePotion->id());
  EXPECT_TRUE(items->itemId(1).equalsInt(0));
  // In an area: its items, and one level of every container's contents.
  *items->areaId() = area->id();
  ASSERT_TRUE(items->execute());
  ASSERT_EQ(items->itemCount(), 1);
  // The crate and the chest in the area are not listed, but the cup in the chest is, although the
  // loose cup above was not. What lies in a container is listed without asking whether it is a
  // game item.
  EXPECT_EQ(items->itemId(0), inChest->id());
  *items->areaId() = CUniqueId::makeNew();
  EXPECT_FALSE(items->execute());
  // The unknown area fails and clears the list, as a failed inventory request does.
  EXPECT_EQ(items->itemCount(), 0);
}

// ---- areas, clock, journal and queries ----

TEST_F(WorldRequestTest, LocatingACharacterNamesTheFirstExitItStandsIn) {
  CArea* area = w.worldArea("Home", rows(5, 5));
  // The two exits overlap: North covers rows 0 and 1, West columns 0 and 1, and (1, 1) lies in
  // both. The one added first is named.
  area->addExit(new CAreaExit("North", CCellRect(0, 0, 5, 2)));
  area->addExit(new CAreaExit("West", CCellRect(0, 0, 2, 5)));
  CCharacter* ann = put(area, "Ann", CCellPos(1, 1));
  auto locate = make<CWorldLocateCharacterRequest>();
  *locate->characterId() = ann->id();
  ASSERT_TRUE(locate->execute());
  EXPECT_EQ(locate->locationAreaId(), area->id());
  EXPECT_EQ(show(CCellPos(locate->column(), locate->row())), "1,1");
  EXPECT_STREQ(locate->exitName(), "North");
  ASSERT_TRUE(ann->moveTo(area, CCellPos(3, 3), 0));
  // Read without executing again: the accessor looks at where Ann stands now, and (3, 3) is in
  // neither exit.
  EXPECT_EQ(locate->exitName(), nullptr);
  ann->removeFromArea();
  // A character that stands nowhere is still found. Success with a zero area tells this apart from
  // an unknown character, which fails.
  EXPECT_TRUE(locate->execute());
  EXPECT_TRUE(locate->locationAreaId().equalsInt(0));
  EXPECT_EQ(locate->exitName(), nullptr);
  *locate->characterId() = CUniqueId();
  EXPECT_FALSE(locate->execute());
}

TEST_F(WorldRequestTest, ListingNearbyScansTheClampedSquareColumnByColumn) {
  CArea* area = w.worldArea("Wide", rows(20, 20));
  CCharacter* centre = put(area, "Ann", CCellPos(3, 3));
  CCharacter* corner = put(area, "Bob", CCellPos(0, 0));
  // Range 10 around (3, 3) gives columns and rows -7 to 13, clamped to 0 to 13. Cid at (13, 13) is
  // just inside, while Dan in column 14 and Eve in row 14 are just outside.
  CCharacter* edge = put(area, "Cid", CCellPos(13, 13));
  put(area, "Dan", CCellPos(14, 3));
  put(area, "Eve", CCellPos(3, 14));
  CWorldObject* cup = placed(area, "Cup", CCellPos(13, 0));
  auto nearby = make<CWorldListNearbyRequest>();
  *nearby->characterId() = centre->id();
  *nearby->range() = 10;
  *nearby->wantCharacters() = 1;
  ASSERT_TRUE(nearby->execute());
  ASSERT_EQ(nearby->characterCount(), 3);
  // The scan goes column by column, so Bob in column 0 comes first, then Ann herself, who is part
  // of her own list, then Cid in column 13.
  EXPECT_EQ(nearby->characterIdAt(0), corner->id());
  EXPECT_EQ(nearby->characterIdAt(1), centre->id());
  EXPECT_EQ(nearby->characterIdAt(2), edge->id());
  EXPECT_EQ(nearby->characterPathLength(2), centre->pathLength(CCellPos(13, 13), false, false));
  // The cup at (13, 0) lies in range but objects were not asked for.
  EXPECT_EQ(nearby->objectCount(), 0);
  EXPECT_TRUE(nearby->characterIdAt(3).equalsInt(0));
  // A path length outside the list is -1, because 0 could be a real length.
  EXPECT_EQ(nearby->characterPathLength(3), -1);

  *nearby->wantCharacters() = 0;
  *nearby->wantObjects() = 1;
  ASSERT_TRUE(nearby->execute());
  ASSERT_EQ(nearby->objectCount(), 1);
  EXPECT_EQ(nearby->objectIdAt(0), cup->id());
  // Each run starts both lists again, so the characters found before are gone.
  EXPECT_EQ(nearby->characterCount(), 0);

  *nearby->wantObjects() = 0;
  // Asking for neither kind is an error, not an empty success.
  EXPECT_FALSE(nearby->execute());
  EXPECT_EQ(nearby->objectCount(), 0);
  EXPECT_TRUE(nearby->objectIdAt(0).equalsInt(0));
}

TEST_F(WorldRequestTest, ANearbyCellWithBothIsListedTwiceWithOneLengthAndTheUnreachableWithNone) {
  // Column 3 has no cells, so column 4 cannot be reached from the left part.
  CArea* area = w.worldArea("Split", {"...x.", "...x.", "...x."});
  CCharacter* centre = put(area, "Ann", CCellPos(0, 1));
  CCharacter* bob = put(area, "Bob", CCellPos(2, 1));
  // The rug is passable, which lets it share the cell with Bob.
  ASSERT_TRUE(w.make("Rug")->placeInArea(area, CCellPos(2, 1), 0, 0));
  put(area, "Cid", CCellPos(4, 1));
  auto nearby = make<CWorldListNearbyRequest>();
  *nearby->characterId() = centre->id();
  *nearby->range() = 5;
  *nearby->wantCharacters() = 1;
  *nearby->wantObjects() = 1;
  ASSERT_TRUE(nearby->execute());
  ASSERT_EQ(nearby->characterCount(), 3);
  ASSERT_EQ(nearby->objectCount(), 1);
  EXPECT_EQ(nearby->characterIdAt(1), bob->id());
  EXPECT_GT(nearby->objectPathLength(0), 0);
  // Both entries stand for the same cell, so they must report the same length.
  EXPECT_EQ(nearby->characterPathLength(1), nearby->objectPathLength(0));
  // Cid is listed because he is in range; the -1 tells that no path leads to him.
  EXPECT_EQ(nearby->characterPathLength(2), -1);
}

TEST_F(WorldRequestTest, LoadingAnAreaByName) {
  CArea* area = w.worldArea("Home", rows(3, 3));
  // An area waiting to be unloaded is the case that matters: the request has to stop the timer, or
  // the area would be dropped again soon after it was asked for.
  area->startUnloadTimer();
  auto load = make<CWorldLoadAreaRequest>();
  *load->areaName() = "Home";
  ASSERT_TRUE(load->execute());
  EXPECT_TRUE(area->isLoaded());
  EXPECT_FALSE(area->isUnloadTimerRunning());
  // The user is told while the area loads; the message carries its title.
  EXPECT_EQ(w.view.calls.back(), "message Loading Home...");
  *load->areaName() = "Away";
  EXPECT_FALSE(load->execute());
  *load->areaName() = nullptr;
  *load->areaId() = area->id();
  // The id is valid but does not help: this request finds its area by name alone.
  EXPECT_FALSE(load->execute());
}

TEST_F(WorldRequestTest, TheClockStopsStartsAndAdvancesButNotAtOnce) {
  struct Case {
    uint8_t stop, start;
    uint32_t advance;
    bool done, running;
    uint32_t time;
  };
  // Starting from a running clock, the cases add 0, 500, 0, 250 and 0, so it ends 750 ahead. The
  // fourth advances a stopped clock, which shows that advancing does not depend on it running and
  // does not start it.
  const Case cases[] = {
      {1, 1, 500, false, true, 0},  // contradictory: nothing changes
      {0, 0, 500, true, true, 500},
      {1, 0, 0, true, false, 0},
      {0, 0, 250, true, false, 250},
      {0, 1, 0, true, true, 0},
  };
  gGameClock->start();
  // The clock may already show some time, so the cases are measured from here.
  uint32_t time = gGameClock->time();
  for (const Case& c : cases) {
    auto clock = make<CWorldControlClockRequest>();
    *clock->stop() = c.stop;
    *clock->start() = c.start;
    *clock->advance() = c.advance;
    EXPECT_EQ(clock->execute(), c.done);
    EXPECT_EQ(gGameClock->isRunning(), c.running);
    // Summed up over the cases, since they all work on the same clock.
    time += c.time;
    EXPECT_EQ(gGameClock->time(), time);
  }
}

TEST_F(WorldRequestTest, AreaInfoFindsByNameFirstAndAnswersAboutItsCellsAndExits) {
  // The 'x' leaves (0, 1) without a cell, which is asked about below.
  CArea* home = w.worldArea("Home", {"...", "x.."});
  CArea* field = w.worldArea("Field", rows(4, 4));
  home->setMapPosition(CPoint(-3, 7));
  home->setMapLevel(2);
  auto* gate = new CAreaExit("Gate", CCellRect(0, 0, 1, 1));
  auto* path = new CAreaExit("Path", CCellRect(1, 1, 1, 1));
  auto* back = new CAreaExit("Back", CCellRect(0, 0, 1, 1));
  home->addExit(gate);
  home->addExit(path);
  field->addExit(back);
  gate->link(field, back);
  // Linked to an area but to no exit in it, so the name of the target exit has to come back null.
  path->link(field, nullptr);
  CCharacter* ann = put(home, "Ann", CCellPos(2, 1));
  CWorldObject* cup = placed(home, "Cup", CCellPos(1, 0));

  auto info = make<CWorldAreaInfoRequest>();
  *info->areaId() = field->id();
  *info->areaName() = "Home";
  ASSERT_TRUE(info->execute());
  // Both the id of Field and the name Home were given, and the name decides.
  EXPECT_STREQ(info->title(), "Home");
  EXPECT_EQ(info->columns(), 3);
  EXPECT_EQ(info->rows(), 2);
  EXPECT_EQ(info->mapX(), -3);
  EXPECT_EQ(info->mapY(), 7);
  EXPECT_EQ(info->mapLevel(), 2u);
  EXPECT_EQ(info->objectAt(1, 0), cup->id());
  EXPECT_EQ(info->characterAt(2, 1), ann->id());
  // An empty cell, the gap in the second row, the first column past the edge and a position far
  // outside. All give the zero id, so a caller need not know the area's size.
  for (auto [column, row] : {std::pair{0, 0}, {0, 1}, {3, 0}, {200, 200}}) {
    EXPECT_TRUE(info->objectAt(uint8_t(column), uint8_t(row)).equalsInt(0));
    EXPECT_TRUE(info->characterAt(uint8_t(column), uint8_t(row)).equalsInt(0));
  }
  ASSERT_EQ(info->exitCount(), 2);
  EXPECT_STREQ(info->exitName(0), "Gate");
  EXPECT_EQ(info->exitTargetArea(0), field->id());
  EXPECT_STREQ(info->exitTargetExit(0), "Back");
  EXPECT_EQ(info->exitTargetArea(1), field->id());
  EXPECT_EQ(info->exitTargetExit(1), nullptr);
  // Exits are counted 0 and 1. An index past the end or below zero gives a null name or a zero id.
  EXPECT_EQ(info->exitName(2), nullptr);
  EXPECT_TRUE(info->exitTargetArea(-1).equalsInt(0));

  // The name wins even when it finds nothing; then every value is empty.
  *info->areaName() = "Nowhere";
  // The id still names Field, but it is not tried when a name is given. The values read next are
  // empty and not those left over from Home.
  EXPECT_FALSE(info->execute());
  EXPECT_EQ(info->title(), nullptr);
  EXPECT_EQ(info->columns(), 0);
  EXPECT_EQ(info->exitCount(), 0);
  EXPECT_EQ(info->exitName(0), nullptr);
  *info->areaName() = nullptr;
  // With the name taken away the id is used.
  ASSERT_TRUE(info->execute());
  EXPECT_STREQ(info->title(), "Field");
  *info->areaId() = CUniqueId();
  EXPECT_FALSE(info->execute());
}

TEST_F(WorldRequestTest, ActivityNamesTheActionAndTheTask) {
  CArea* area = w.worldArea("Home", rows(5, 1));
  CCharacter* ann = put(area, "Ann", CCellPos(0, 0));
  auto activity = make<CWorldCharacterActivityRequest>();
  *activity->characterId() = ann->id();
  ASSERT_TRUE(activity->execute());
  // Ann is known but idle, so the request succeeds and both names are null.
  EXPECT_EQ(activity->actionName(), nullptr);
  EXPECT_EQ(activity->taskName(), nullptr);
  ann->walkTo(CCellPos(4, 0), true, false);
  // walkTo() sets the task; the first tick turns it into an action, which is why both names can be
  // checked after it.
  ann->onTick();
  // The request is not executed again. Its accessors read what the character is doing at the
  // moment of the call.
  EXPECT_STREQ(activity->actionName(), "Walk");
  EXPECT_STREQ(activity->taskName(), "Walk");
  *activity->characterId() = CUniqueId();
  EXPECT_FALSE(activity->execute());
  // After a failed run the accessors no longer answer for Ann, although she is still walking.
  EXPECT_EQ(activity->actionName(), nullptr);
}

TEST_F(WorldRequestTest, AJournalEntryIsAddedOnceByTopicAndTitle) {
  for (const char* text : {"first", "second"}) {
    auto entry = make<CWorldAddJournalEntryRequest>();
    // addEntry() writes to the journal at once. The request is never executed here and is gone at
    // the end of the pass.
    entry->addEntry("Quests", "The ring", text, 1);
  }
  auto executed = make<CWorldAddJournalEntryRequest>();
  // Executing succeeds and adds nothing, as the entry count below shows.
  EXPECT_TRUE(executed->execute());
  ASSERT_EQ(gJournal->entries().getCount(), 1);
  // The second call had the same topic and title, so it neither added an entry nor replaced the
  // text of the first.
  EXPECT_STREQ(gJournal->entries().at(0)->text().c_str(), "first");
  EXPECT_EQ(gJournal->entries().at(0)->kind(), 1);
}

}  // namespace
