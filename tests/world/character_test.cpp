// World characters: locations, the kinds, the stream form and the list form,
// moving onto areas, steps and yielding.
#include "world/character.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_world.h"
#include "media/canvas.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "world/affect_template.h"
#include "world/model_template.h"
#include "world/area_cell.h"
#include "world/world_events.h"

namespace {

using Rows = std::vector<std::string>;

class CharacterTest : public ::testing::Test {
 protected:
  // Created and destroyed with each test, so the characters made through it and the view's
  // counters always start fresh.
  CharacterWorld w;
};

}  // namespace

// ---- locations ----

TEST(CharacterLocationTest, FacesTowardACellWithoutDiagonals) {
  // Facings count clockwise in eighths: 0 is north, 2 east, 4 south and 6 west. Seen from 2,3, the
  // cell 0,2 lies two west and one north, so the larger distance wins and gives 6. For 1,2 both
  // are one, and the tie goes to north, 0.
  const struct {
    int column, row, facing;
  } cases[] = {
      {4, 5, 4},  // two east, two south: ties go to the vertical
      {3, 1, 0}, {5, 3, 2}, {0, 3, 6}, {3, 6, 4}, {1, 2, 0}, {0, 2, 6},
      {2, 3, 1},  // its own cell: unchanged
  };
  for (const auto& c : cases) {
    // The starting facing of 1 is a diagonal that faceToward() never picks, so the unchanged
    // result for its own cell stands out from a computed one.
    CCharacterLocation location(nullptr, CCellPos(2, 3), 1);
    location.faceToward(CCellPos(uint8_t(c.column), uint8_t(c.row)));
    EXPECT_EQ(location.facing(), c.facing) << c.column << "," << c.row;
  }
  CCharacterLocation location(nullptr, CCellPos(0, 0), 1);
  // Facings wrap at both ends of 0 to 7: 1 - 2 = -1 becomes 7, and 7 + 3 = 10 becomes 2.
  location.turn(-2);
  EXPECT_EQ(location.facing(), 7);
  location.turn(3);
  EXPECT_EQ(location.facing(), 2);
}

TEST(CharacterLocationTest, IsNextToARectangleGrownByOneCell) {
  // The rectangle is the single cell 0,0. Grown by one it reaches column 1 and row 1, so 1,1 still
  // counts and 2 in either direction does not. A cell inside the rectangle itself counts as next
  // to it too.
  const struct {
    int column, row;
    bool next;
  } cases[] = {{0, 0, true}, {1, 0, true}, {0, 1, true}, {1, 1, true}, {2, 0, false}, {0, 2, false}};
  for (const auto& c : cases) {
    CCharacterLocation location(nullptr, CCellPos(uint8_t(c.column), uint8_t(c.row)), 0);
    EXPECT_EQ(location.isNextTo(CCellRect(0, 0, 1, 1)), c.next) << c.column << "," << c.row;
  }
  CCharacterLocation corner(nullptr, CCellPos(1, 1), 0);
  // The numbers are column, row, width and height. The rectangle begins at 2,2, so growing it by
  // one takes in 1,1. The one below begins at column 3 and reaches only column 2.
  EXPECT_TRUE(corner.isNextTo(CCellRect(2, 2, 3, 1))) << "diagonal neighbours count";
  EXPECT_FALSE(corner.isNextTo(CCellRect(3, 2, 3, 1)));
}

// ---- kinds ----

TEST_F(CharacterTest, TheFourClassesMakeTheirKinds) {
  const struct {
    const char* name;
    int capacity;
  } classes[] = {{"Apprentice", 36}, {"Master", 36}, {"NPC", 27}, {"Traveller", 27}};
  // This has to stop the test when it fails, because the loop below indexes the list up to 3.
  ASSERT_EQ(w.world->characterClasses().getCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(w.world->characterClasses().at(i)->name(), classes[i].name) << "registration order";
    CCharacter* character = w.make(classes[i].name, "Someone");
    EXPECT_STREQ(character->className(), classes[i].name);
    EXPECT_EQ(character->inventory().capacity(), classes[i].capacity);
  }
  EXPECT_EQ(w.world->findCharacterClass("npc"), nullptr) << "exact names";
  EXPECT_EQ(w.world->findCharacterClass(nullptr), nullptr);
  // The loop above made one character of each class, and making them is what set these two global
  // pointers.
  EXPECT_STREQ(gApprentice->className(), "Apprentice");
  EXPECT_STREQ(gMaster->className(), "Master");
}

TEST_F(CharacterTest, TheMasterPointerNeverNamesADeletedMaster) {
  CCharacter* first = w.make("Master", "First");
  CCharacter* second = w.make("Master", "Second");
  // Making the second Master did not take the pointer over from the first one.
  EXPECT_EQ(gMaster, first) << "the Master made while none lived";
  EXPECT_EQ(CMaster::count(), 2);
  w.world->deleteCharacter(first, false);
  // Deleting the Master that the pointer names hands it on to another living one. Only when the
  // last is gone does it become null, so it never dangles.
  EXPECT_EQ(gMaster, second) << "the one still living";
  w.world->deleteCharacter(second, false);
  EXPECT_EQ(gMaster, nullptr);
  EXPECT_EQ(CMaster::count(), 0);
  CCharacter* apprentice = w.make("Apprentice", "Pupil");
  EXPECT_EQ(gApprentice, apprentice);
  w.world->deleteCharacter(apprentice, false);
  EXPECT_EQ(gApprentice, nullptr);
}

TEST_F(CharacterTest, SetupAndAlteration) {
  CCharacter* smith = w.make("NPC", "Smith");
  EXPECT_STREQ(smith->name(), "Smith") << "the console service is named after the character";
  EXPECT_STREQ(smith->prompt(), "Smith>");
  // The links are made from the slots of the race, two for this one. Changing the race rebuilds
  // them, as the single link of the Elf shows below.
  EXPECT_EQ(smith->equipment().getCount(), 2) << "one link per slot of the race";
  EXPECT_EQ(smith->recolouredPictures(), nullptr);
  EXPECT_EQ(smith->experienceToNext(), 1);
  EXPECT_EQ(smith->vital(8), 0);

  // Fields left unset do not all mean the same. A null name, and a job that is not given, keep the
  // old value, whereas hasColor at 0 takes the colour away.
  CCharacterAlteration change;
  change.displayName = "Old Smith";
  change.race = w.world->findRace("Elf");
  change.hasColor = 1;
  change.color = CColor(200, 10, 10);
  smith->alter(change);
  EXPECT_STREQ(smith->displayName().c_str(), "Old Smith");
  EXPECT_EQ(smith->equipment().getCount(), 1);
  EXPECT_EQ(smith->job(), w.world->findJob("Smith")) << "no job given: the old one stays";
  EXPECT_NE(smith->recolouredPictures(), nullptr);
  change.displayName = nullptr;
  change.hasColor = 0;
  // The same record is applied again with the name and the colour cleared, which shows the two
  // rules side by side: the name stays and the recoloured pictures go.
  smith->alter(change);
  EXPECT_STREQ(smith->displayName().c_str(), "Old Smith");
  EXPECT_EQ(smith->recolouredPictures(), nullptr) << "without colour the model's own colours show";
}

// ---- stream form ----

TEST_F(CharacterTest, TheStreamFormReadsBackToTheSameBytes) {
  CCharacter* smith = w.make("NPC", "Smith");
  CCharacterAlteration colour;
  colour.hasColor = 1;
  colour.translucent = 1;
  colour.color = CColor(1, 2, 3);
  smith->alter(colour);
  CWorldObject* cup = w.make("Cup");
  CWorldObject* potion = w.make("Potion");
  ASSERT_TRUE(smith->inventory().add(cup, 4));
  ASSERT_TRUE(smith->inventory().add(potion, 255));
  // Only the second slot is linked. The first stays empty, so that the record carries both a link
  // and a missing one.
  smith->equipment().at(1)->setObject(cup);
  // One shortcut names an object and the other a skill, so that both forms pass through the
  // stream.
  smith->shortcuts().add(new CShortcutEntry{cup, nullptr, 7});
  smith->shortcuts().add(new CShortcutEntry{nullptr, w.world->findSkill("Heal"), 2});

  CMemoryStream first;
  smith->write(first);
  // Writing leaves the position at the end of the stream, so it must go back to the start before
  // anything can be read.
  first.rewind();
  CNPC copy("NPC");
  ASSERT_TRUE(copy.read(first));
  // Reading has to use up exactly what was written. In a list the next character follows directly,
  // and a byte too many or too few would shift everything after it.
  EXPECT_TRUE(first.isAtEnd());
  EXPECT_EQ(copy.id(), smith->id());
  EXPECT_STREQ(copy.prompt(), "Smith>");
  EXPECT_EQ(copy.race(), w.world->findRace("Human"));
  EXPECT_TRUE(copy.isTranslucent());
  EXPECT_NE(copy.recolouredPictures(), nullptr);
  ASSERT_EQ(copy.inventory().getCount(), 2);
  CWorldObject* copiedCup = copy.inventory().at(0);
  // The link must point to the copy's own cup, not to the one that the original still holds. It is
  // therefore compared with the object found in the copied inventory.
  EXPECT_EQ(copy.equipment().at(1)->object(), copiedCup) << "links resolve in the inventory just read";
  EXPECT_EQ(copy.equipment().at(0)->object(), nullptr);
  ASSERT_EQ(copy.shortcuts().getCount(), 2);
  EXPECT_EQ(copy.shortcuts().at(0)->object, copiedCup);
  EXPECT_EQ(copy.shortcuts().at(1)->skill, w.world->findSkill("Heal"));
  CMemoryStream second;
  copy.write(second);
  // Comparing bytes also covers the fields that are not checked one by one above.
  EXPECT_EQ(bytesOf(second), bytesOf(first));

  // Every record cut short is refused without a crash.
  for (uint32_t length = 0; length < first.getSize(); ++length) {
    // Each round offers only the first bytes of the good record, from none at all up to one short
    // of the whole, so the cut falls once inside or before every field.
    CMemoryStream cut(first.data(), length);
    // A new character is used each time, so nothing from a shorter attempt can help a later one.
    CNPC partial("NPC");
    EXPECT_FALSE(partial.read(cut)) << length;
  }
}

TEST_F(CharacterTest, UnknownTemplatesLeaveTheirFieldsEmptyButAnUnknownRaceStops) {
  // Writes a record by hand in the order in which read() takes it: id, five texts, 32 single
  // bytes, the inventory, and then the shortcuts. The caller picks the race, because that decides
  // whether the rest can be read.
  auto record = [](const char* race) {
    auto* stream = new CMemoryStream;
    CUniqueId(1, 2).write(*stream);
    // The third text names the model, the fourth the race and the fifth the job. Only the job
    // exists in this world.
    for (const char* text : {"Ghost", "A ghost", "NoModel", race, "Guard"}) CString(text).write(*stream);
    for (int i = 0; i < 32; ++i) stream->writeU8(uint8_t(i == 0 ? 0 : 1));
    CObjectCollection(27).write(*stream);
    // No equipment links are written before this count. That matches a record without a race,
    // which has no slots.
    stream->writeU16(1);
    // The inventory written above is empty, so this id cannot be found there.
    CUniqueId(9, 9).write(*stream);
    CString("NoSkill").write(*stream);
    stream->writeU16(3);
    stream->rewind();
    return std::unique_ptr<CMemoryStream>(stream);
  };
  CNPC ghost("NPC");
  // A null race is written as a text without a name and means that there is none. This is
  // accepted, unlike a name that is given but unknown.
  ASSERT_TRUE(ghost.read(*record(nullptr)));
  EXPECT_EQ(ghost.model(), nullptr);
  EXPECT_EQ(ghost.race(), nullptr);
  EXPECT_EQ(ghost.job(), w.world->findJob("Guard"));
  EXPECT_EQ(ghost.equipment().getCount(), 0) << "no race, no slots";
  ASSERT_EQ(ghost.shortcuts().getCount(), 1);
  EXPECT_EQ(ghost.shortcuts().at(0)->object, nullptr) << "an id not in the inventory";
  EXPECT_EQ(ghost.shortcuts().at(0)->skill, nullptr);
  // The value is read although neither the object nor the skill could be found, so the entry stays
  // in step with the stream.
  EXPECT_EQ(ghost.shortcuts().at(0)->value, 3);

  // How many links follow depends on the race: without it the rest is out of reach.
  CNPC stranger("NPC");
  EXPECT_FALSE(stranger.read(*record("Dwarf")));
  // The job comes after the race in the record, yet it has been read. The refusal comes only where
  // the equipment links would begin.
  EXPECT_EQ(stranger.job(), w.world->findJob("Guard")) << "what came before stays";
}

TEST_F(CharacterTest, AListStopsAtAnUnknownClassKeepingWhatCameBefore) {
  CCharacterList list;
  list.add(w.make("Master", "Boss"));
  list.add(w.make("Traveller", "Walker"));
  // make() also enters the characters in the world's list. Emptying it leaves them in the local
  // list alone.
  w.world->characters().removeAll();
  CMemoryStream stream;
  list.save(stream);
  stream.rewind();
  CCharacterList copy;
  ASSERT_TRUE(copy.load(stream));
  ASSERT_EQ(copy.getCount(), 2);
  EXPECT_STREQ(copy.at(1)->className(), "Traveller");
  // No party was formed here, so it is not party order that makes the Traveller give way to the
  // Master.
  EXPECT_TRUE(copy.at(1)->yieldsTo(copy.at(0)));
  EXPECT_EQ(copy.findByName("Walker"), copy.at(1));
  EXPECT_EQ(copy.findById(list.at(0)->id()), copy.at(0));
  EXPECT_EQ(copy.findById(CUniqueId()), nullptr);
  EXPECT_EQ(copy.findByName(nullptr), nullptr);

  // The same list with a class no factory makes in second place.
  CMemoryStream odd;
  // The count promises three entries, each a class name followed by the record of that character.
  // The good first entry should survive, and the "Dragon" in second place should end the loading.
  odd.writeU16(3);
  CString("Master").write(odd);
  list.at(0)->write(odd);
  CString("Dragon").write(odd);
  list.at(1)->write(odd);
  // This third entry has a class name but no record. It does no harm, since loading never gets
  // that far.
  CString("NPC").write(odd);
  odd.rewind();
  // The list still held two characters from the first load. Finding a single one afterwards shows
  // that loading replaces the old contents, even when it fails.
  EXPECT_FALSE(copy.load(odd));
  ASSERT_EQ(copy.getCount(), 1);
  EXPECT_STREQ(copy.at(0)->identifierName().c_str(), "Boss");
}

// ---- moving onto areas ----

TEST_F(CharacterTest, MovingOntoAnAreaAndOffAgain) {
  CArea* area = w.area({"...", ".x."});
  // Sprites belong only to the area on screen, so it has to be the one shown before the character
  // is moved onto it.
  w.view.shown = area;
  CCharacter* smith = w.make("NPC", "Smith");
  CCharacter* guard = w.make("NPC", "Guard");
  // Events from setting up the world would otherwise stand before the one that this move is
  // expected to send.
  w.events.types.clear();
  ASSERT_TRUE(smith->moveTo(area, CCellPos(1, 0), 2));
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{".S.", ".x."}));
  // A character is in one list at a time: moving onto an area takes it from the world's list to
  // the area's, and leaving the area takes it back.
  EXPECT_TRUE(area->characters().contains(smith));
  EXPECT_FALSE(w.world->characters().contains(smith));
  EXPECT_EQ(w.view.sprites.indexOf(smith), 0) << "shown, as its area is on screen";
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldCharacterPlaced}));

  // Cells that cannot take a character leave everything as it was.
  for (CCellPos cell : {CCellPos(1, 1), CCellPos(1, 0), CCellPos(3, 0)}) {
    // The three cells are one missing from the map, one that is occupied and one beyond the last
    // column. After each refusal the guard must still be in the world's list without a location.
    EXPECT_FALSE(guard->moveTo(area, cell, 0));
    EXPECT_EQ(guard->location(), nullptr);
    EXPECT_TRUE(w.world->characters().contains(guard));
  }
  CWorldObject* crate = w.make("Crate");
  ASSERT_TRUE(crate->placeInArea(area, CCellPos(0, 1), 0, 0));
  // Here the refused character already stands on the area. It must keep its cell and its facing,
  // and not end up standing nowhere.
  EXPECT_FALSE(smith->moveTo(area, CCellPos(0, 1), 0)) << "an impassable object";
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{".S.", ".x."})) << "back on its own cell";
  EXPECT_EQ(smith->location()->facing(), 2);

  // Within the area: the old cell is freed.
  ASSERT_TRUE(smith->moveTo(area, CCellPos(2, 1), 5));
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"...", ".xS"}));

  w.events.types.clear();
  smith->removeFromArea();
  EXPECT_EQ(smith->location(), nullptr);
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{"...", ".x."}));
  EXPECT_TRUE(w.world->characters().contains(smith));
  EXPECT_EQ(w.view.sprites.indexOf(smith), -1);
  // Leaving the area also tells the view to forget the character, apart from removing its sprite.
  EXPECT_EQ(w.view.forgotten.indexOf(smith), 0);
  EXPECT_EQ(w.events.types, (std::vector<uint32_t>{etWorldCharacterRemoved}));
  // A second removal is harmless: there is no location to give up, so no event is sent and the
  // count stays at 1.
  smith->removeFromArea();
  EXPECT_EQ(w.events.types.size(), 1u) << "nothing more for a character on no area";
}

TEST_F(CharacterTest, MovingIntoARectangleTriesColumnByColumn) {
  CArea* area = w.area({"....", "....", "...."});
  // The third blocker is made now but placed only later, when it fills the last free cell of the
  // rectangle.
  CCharacter* blockers[] = {w.make("NPC", "A"), w.make("NPC", "B"), w.make("NPC", "C")};
  ASSERT_TRUE(blockers[0]->moveTo(area, CCellPos(1, 0), 0));
  ASSERT_TRUE(blockers[1]->moveTo(area, CCellPos(1, 1), 0));
  CCharacter* walker = w.make("NPC", "Walker");
  // The rectangle covers columns 1 and 2 in rows 0 and 1. Its first column is tried from top to
  // bottom, where A and B stand, and then 2,0 at the top of the next column is free.
  ASSERT_TRUE(walker->moveToRect(area, CCellRect(1, 0, 2, 2), false));
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{".AW.", ".B..", "...."}));
  EXPECT_EQ(walker->location()->facing(), 4) << "south when it stood nowhere before";

  // A full rectangle: without the search the answer is false and nothing moves.
  ASSERT_TRUE(blockers[2]->moveTo(area, CCellPos(2, 1), 0));
  CCharacter* late = w.make("NPC", "Late");
  EXPECT_FALSE(late->moveToRect(area, CCellRect(1, 0, 2, 2), false));
  EXPECT_EQ(late->location(), nullptr);
  // With it, the nearest free cell around the centre (2, 1) from which it is reachable.
  ASSERT_TRUE(late->moveToRect(area, CCellRect(1, 0, 2, 2), true));
  // The cell 2,2 is one step south of the centre. 1,2 is free as well and lies in an earlier
  // column, but it is two steps away, as paths do not run diagonally.
  EXPECT_EQ(CharacterWorld::standing(*area), (Rows{".AW.", ".BC.", "..L."}));
  EXPECT_EQ(late->location()->facing(), 0) << "facing the target";
}

TEST_F(CharacterTest, PlacingNearATargetWantsAShortEnoughPath) {
  // In the second case 0,0 comes first in column order, but it is two steps from the target. 0,1
  // is a single step away and is taken.
  const struct {
    Rows map;  // '#' no cell, 'o' an occupant
    Rows expected;
  } cases[] = {
      {{"...", "...", "..."}, {"...", ".N.", "..."}},  // the target itself, ring 0
      {{"...", ".o.", "..."}, {"...", "No.", "..."}},  // ring 1, first by column then row
      // Ring 1 is walled off by missing cells; ring 2 cells have paths of 3 or more.
      {{".x.", "xox", ".x."}, {".x.", "xox", ".x."}},
  };
  for (const auto& c : cases) {
    Rows cells;
    for (const std::string& row : c.map) {
      std::string line;
      // The area is built from '.' and 'x' alone, so an occupied cell becomes a plain one here,
      // and its occupant is moved in afterwards.
      for (char ch : row) line += ch == 'x' ? 'x' : '.';
      cells.push_back(line);
    }
    CArea* area = w.area(cells);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        if (c.map[y][x] == 'o') ASSERT_TRUE(w.make("NPC", "o")->moveTo(area, CCellPos(uint8_t(x), uint8_t(y)), 0));
    CCharacter* newcomer = w.make("NPC", "N");
    bool placed = newcomer->placeNear(area, CCellPos(1, 1));
    EXPECT_EQ(CharacterWorld::standing(*area), c.expected) << c.map[1];
    // The map as drawn and the expected one are equal only when nobody was added, so their
    // difference also tells whether the placing should succeed.
    EXPECT_EQ(placed, c.expected != c.map) << c.map[1];
    if (!placed) EXPECT_TRUE(w.world->characters().contains(newcomer)) << "off the area again";
  }
}

// ---- steps ----

TEST_F(CharacterTest, AStepMovesTheAnchorInFifths) {
  // A cell of 20 divides evenly into fifths of 4, so the positions below carry no rounding.
  w.view.grid.setCellSize(20);
  CArea* area = w.area({"....", "....", "....", "...."});
  w.view.shown = area;
  CCharacter* walker = w.make("NPC", "Walker");
  ASSERT_TRUE(walker->moveTo(area, CCellPos(2, 3), 2));
  // The anchor is the middle of the cell: 20 * 2 + 10 = 50 and 20 * 3 + 10 = 70. The cell
  // rectangle is one unit smaller on each side, from 41 with a size of 18.
  EXPECT_EQ(walker->anchor(), CPoint(50, 70));
  EXPECT_EQ(walker->cellRect(), CRect(CPoint(41, 61), CSize(18, 18)));
  // The step is told the cell it comes from, and this has to happen before moveLocation() changes
  // the location. The sprite can then start from the old cell while the character already occupies
  // the new one.
  walker->beginStep(CCellPos(2, 3));
  ASSERT_TRUE(walker->moveLocation(CCellPos(3, 3)));
  EXPECT_EQ(CharacterWorld::standing(*area)[3], "...W") << "the logical move comes first";
  std::vector<int> xs;
  int steps = 0;
  w.view.controlled = walker;
  for (bool done = false; !done; ++steps) {
    // The fifth call is the one that returns true, on arriving at 70, so its position is recorded
    // as well and the list has five entries.
    done = walker->advanceStep();
    xs.push_back(walker->anchor().x);
    EXPECT_EQ(walker->anchor().y, 70);
  }
  EXPECT_EQ(xs, (std::vector<int>{54, 58, 62, 66, 70}));
  EXPECT_EQ(walker->cellRect(), CRect(CPoint(61, 61), CSize(18, 18)));
  // One sort per fifth: the drawing order can change as the anchor moves, not just when a cell is
  // reached.
  EXPECT_EQ(w.view.sorts, 5);
  EXPECT_EQ(w.view.followed.getCount(), 5) << "the view follows the controlled character";
  // A call after the end reports the step as done again and does not push the anchor past the
  // middle of the cell.
  EXPECT_TRUE(walker->advanceStep());
  EXPECT_EQ(walker->anchor().x, 70);
}

TEST_F(CharacterTest, StepsUnderARoofEdgeRepaintTheView) {
  CArea* area = w.area({"...", "..."});
  w.view.shown = area;
  area->cellAt(1, 0)->setRoof(w.world->findRoof("Thatch"));
  area->cellAt(2, 0)->setRoof(w.world->findRoof("Thatch"));
  CCharacter* walker = w.make("NPC", "Walker");
  ASSERT_TRUE(walker->moveTo(area, CCellPos(0, 0), 2));
  CCharacter* other = w.make("NPC", "Other");
  ASSERT_TRUE(other->moveTo(area, CCellPos(0, 1), 2));
  // The repaints add up over the whole walk. Going in under the roof at 1,0 gives the first,
  // moving on below it to 2,0 adds none, and coming out at 2,1 gives the second. The last two
  // moves touch no roof, and the very last is refused because Other stands there.
  const struct {
    int column, row;
    bool moves;
    int repaints;
  } steps[] = {{1, 0, true, 1}, {2, 0, true, 1}, {2, 1, true, 2}, {1, 1, true, 2}, {0, 1, false, 2}};
  for (const auto& s : steps) {
    EXPECT_EQ(walker->moveLocation(CCellPos(uint8_t(s.column), uint8_t(s.row))), s.moves) << s.column << s.row;
    EXPECT_EQ(w.view.repaints, s.repaints) << s.column << s.row;
  }
  EXPECT_EQ(walker->location()->cell(), CCellPos(1, 1)) << "a refused step leaves it where it was";
  // The refused step must not push out the character that holds the cell.
  EXPECT_EQ(area->cellAt(0, 1)->character(), other);
}

// ---- yielding ----

TEST_F(CharacterTest, PartyMembersStepAsideForThoseAheadOfThem) {
  CCharacter* leader = w.make("NPC", "Leader");
  CCharacter* stranger = w.make("NPC", "Stranger");
  CParty party(leader);
  party.addMember(w.make("NPC", "First"));
  party.addMember(w.make("NPC", "Second"));
  party.setLeader(leader);
  // The order of the members is what decides below, so it has to be known: the leader at 0, then
  // First at 1 and Second at 2.
  ASSERT_EQ(party.members().getCount(), 3);
  CCharacter* first = party.members().at(1);
  CCharacter* second = party.members().at(2);
  // Each row asks whether the standing character makes way for the mover. Within a party it does
  // so only for a member with a lower index, so Second yields to First but not the other way
  // round.
  const struct {
    CCharacter* standing;
    CCharacter* mover;
    bool yields;
  } cases[] = {
      {second, first, true},    // ahead of it
      {first, second, false},   // behind it
      {first, leader, true},    // the leader
      {leader, first, false},   // the leader yields to no follower
      {first, stranger, false}, // not in the party
      {stranger, first, false}, // no party
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.standing->yieldsTo(c.mover), c.yields)
        << c.standing->identifierName().c_str() << " for " << c.mover->identifierName().c_str();
  // Second is behind the leader in the party, so without this the answer would be false. Being
  // controlled outranks the party order.
  w.view.controlled = second;
  EXPECT_TRUE(leader->yieldsTo(second)) << "everyone steps aside for the controlled character";
}

// ---- pose and drawing ----

TEST_F(CharacterTest, ThePoseStandsTheFrameOnTheAnchorAndDrawsAsTheCharacterIs) {
  DescriptionText families("Tall(ipHorizontal) { S; } Small(ipHorizontal) { S; }");
  auto* set = new CGraphicsSet("Poses");
  // The two pictures differ in size and colour, so the size of the screen rectangle alone tells
  // which frame was chosen.
  set->addIconFamily(new CIconFamily(families.node("Tall"), CPixelPicture::filled(nullptr, 6, 10, 0xF800)));
  set->addIconFamily(new CIconFamily(families.node("Small"), CPixelPicture::filled(nullptr, 4, 4, 0x07E0)));
  w.graphics.addSet(set);
  // East uses the tall picture with an offset of 1 across and 2 down, while north uses the small
  // one without any offset.
  DescriptionText models("Pose { Height(30); Animation { Walk { North(Small); East(Tall, 1, 2); } } }");
  CModelTemplate model(models.node("Pose"));
  CArea* area = w.area({"...", "...", "..."});
  w.view.grid.setGrid(3, 3);
  w.view.grid.setExtent(CSize(80, 64));
  // The character is created directly and not through make(), so that its setup can receive the
  // model built in this test. It is entered in the world's list by hand.
  auto* walker = new CNPC("NPC");
  w.world->characters().add(walker);
  CCharacterCreation record;
  record.identifierName = "Walker";
  record.model = &model;
  walker->setup(record);
  EXPECT_EQ(walker->height(), 30);

  ASSERT_TRUE(walker->moveTo(area, CCellPos(1, 1), 2));
  EXPECT_TRUE(walker->screenRect().isEmpty()) << "not in the area on screen";
  w.view.shown = area;
  // Changing the area shown or the rotation does not move the rectangle by itself, so the bounds
  // are computed anew after each change.
  walker->updateBounds();
  // Cells are 8 units wide here, so the middle of cell 1,1 is 8 + 4 = 12 both ways.
  CPoint foot = w.view.grid.cellToScreen(CPoint(12, 12));
  // The frame is centred on the foot point and stands on it: half the width of 6 goes to the left
  // and the full height of 10 goes up. The offset of 1 and 2 is then added.
  EXPECT_EQ(walker->screenRect(), CRect(CPoint(int16_t(foot.x - 3 + 1), int16_t(foot.y - 10 + 2)), CSize(6, 10)))
      << "the east frame, moved by its direction's offset";
  w.view.grid.setRotation(1);
  walker->updateBounds();
  // The facing of 2 drops by 2 for the quarter turn and gives 0, so the small frame is used, 2 to
  // the left and 4 up with no offset.
  foot = w.view.grid.cellToScreen(CPoint(12, 12));
  EXPECT_EQ(walker->screenRect(), CRect(CPoint(int16_t(foot.x - 2), int16_t(foot.y - 4)), CSize(4, 4)))
      << "turned a quarter, east shows as north";
  w.view.grid.setRotation(0);
  walker->updateBounds();

  const CRect& at = walker->screenRect();
  DescriptionText affects("Green { Color(0, 255, 0); }");
  CAffectTemplate green(affects.node("Green"));
  // The picture is pure red, 31 in five bits, which reads back as 31 * 8 = 248. Half of it is 15,
  // or 120. For a flash of 10, 248 - 97 = 151 falls to the next lower multiple of 8, which is 144.
  const struct {
    bool translucent, highlighted;
    uint8_t flash;
    uint8_t red;
  } cases[] = {{false, false, 0, 248},
               {true, false, 0, 120},   // half
               {false, true, 0, 0},     // inverted
               {false, false, 10, 144},  // 100 of 255 toward green: 248 - 97, in five bits
               {false, false, 30, 0}};  // all the way
  for (const auto& c : cases) {
    walker->setAffectFlash(c.flash ? &green : nullptr, c.flash);
    CBufferCanvas canvas(CSize(80, 64));
    canvas.makeCurrent();
    CCharacterAlteration change;
    // Nothing else in the record is set, so name, model and job stay as they were and only the
    // translucency changes from case to case.
    change.translucent = c.translucent;
    walker->alter(change);
    w.view.highlight = w.graphics.findFilter("InverseFilter");
    if (c.highlighted) w.view.highlighted.add(walker);
    walker->paint();
    // The highlight is taken back after every case, or it would invert the ones that follow.
    w.view.highlighted.remove(walker);
    // The picture is filled with one colour, so its top left pixel speaks for the whole frame.
    EXPECT_EQ(canvas.getPixel(at.left(), at.top()).red, c.red) << c.translucent << c.highlighted << int(c.flash);
    EXPECT_EQ(canvas.getOpacity(), 255) << "drawing leaves the canvas as it found it";
    EXPECT_EQ(canvas.getFilter(), nullptr);
  }
  // The model and the affect are locals of this test, whereas the world lives on until the fixture
  // is destroyed. The walker leaves the area while both still exist.
  walker->removeFromArea();
}
