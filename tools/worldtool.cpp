// worldtool: builds a World store (STORE.idx with STORE.img) from a readable source
// folder, and prints an area of a store back in that form. Everything goes through
// the World's own code: the templates come from the description files of --data
// folders, the areas are made, filled and saved by CArea as the designer saves them
// (so no Map files), and the World writes its five "Void" sections of a new game: the
// clock, no loose objects or characters outside areas, an empty journal, and
// "Regions", the only place where exits and their links are kept. A dump reads the
// exits back through the World as well.
//
// A source folder holds one file per area, named anything ending in ".area", read in
// name order. The form is described in kUsage below, which --help prints. What dump
// prints is the canonical form: built again it gives the same store, and a source in
// that form is what dump gives back. Ids are not part of the form: the builder makes
// new ones with the engine's generator, which the program never seeds, so a build is
// repeatable. Things the form cannot express (objects inside objects, inventories)
// show in a dump as comments.
//
// Exits 0 when done, 1 when a file cannot be read or written, a source is wrong or an
// area is damaged (one line each, naming the file and line), 2 for a command line it
// does not understand. A build writes both store files beside their targets and
// replaces the old pair only when both are complete.
//
// With --game the build also runs the game service over the new store, as the
// designer does, with the AI service beside it: each area gets its battle record, a
// game twin and a mind for each of its characters and a game and an AI group for
// each of its parties, and the game saves its side and the AI's of every area and
// of "Void" into the store through the interface's own save-file requests.
//
// Sections: ---- usage ----, ---- the tool's World ----, ---- the game side ----,
// ---- words ----,
// ---- reading a source ----, ---- build ----, ---- dump ----, ---- main ----
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_service.h"
#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/host/host_files.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/memory_block.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "interface/ui_file_requests.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/picture.h"
#include "rules/ai_requests.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/ui_requests.h"
#include "tool_support.h"
#include "tool_ui_service.h"
#include "world/area.h"
#include "world/area_cell.h"
#include "world/cell_view_geometry.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/job_template.h"
#include "world/model_template.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/placement.h"
#include "world/race_template.h"
#include "world/tile_templates.h"
#include "world/wall_sprite.h"
#include "world/world_object.h"
#include "world/world_events.h"
#include "world/world_service.h"

namespace {

// ---- usage ----

const char* kTool = "worldtool";
// Printed for --help and for a command line that is not understood. The ranges promised here are
// enforced in other places: size, map and legend in CSourceReader, objects, characters, parties
// and exits in CBuilder. A changed limit or keyword has to be changed in both.
const char* kUsage =
    "usage: worldtool build SRC STORE [--data DIR]...\n"
    "       worldtool build SRC STORE [--data DIR]... --game DIR\n"
    "       worldtool dump STORE AREA [--data DIR]...\n"
    "       worldtool --help\n"
    "STORE names the pair STORE.idx and STORE.img. Each --data DIR adds every \"*.dat\"\n"
    "description file below DIR, as the game loads them: the template libraries (floors,\n"
    "carpets, walls, roofs, objects, races, jobs, models), \"Formations\" and \"Coords\".\n"
    "build makes STORE from every SRC/*.area file (in name order) and a new game clock;\n"
    "With --game DIR (the game's data files) the game side is packed too: every area's\n"
    "\"Areas/NAME/gameinfo.sav\" holds its record, its characters and a group for each\n"
    "party, and \"Void/gameinfo.sav\" names every area. A character that carries an\n"
    "object stops it: the game has no twin of the object.\n"
    "dump prints the area AREA of STORE in the same form.\n"
    "\n"
    "An .area file, one statement a line; '#' starts a comment line; a word holding\n"
    "spaces is written in double quotes (\\\" and \\\\ inside them):\n"
    "  area NAME               the area's name, its folder \"Areas/NAME\" in the store\n"
    "  title TEXT              the title the player sees\n"
    "  size COLUMNS ROWS       1 to 255 each\n"
    "  map X Y LEVEL           the place on the world map (default 0 0 0; the\n"
    "                          \"Coords\" description node wins over it in the game)\n"
    "  texture NAME            the ground picture \"Textures.NAME\" (default none)\n"
    "  legend                  then one line per cell kind: SYMBOL KEY=VALUE...,\n"
    "                          keys floor, carpet, roof (template names) and north,\n"
    "                          east, south, west (a wall: TEMPLATE or TEMPLATE:STATE,\n"
    "                          STATE 0 solid, 1 window, 2 doorway); a symbol is one or\n"
    "                          more characters (all of one length), not '.' '#' '\"' '='\n"
    "  grid                    then ROWS lines of COLUMNS symbols, north row first;\n"
    "                          dots (one per symbol character) where no cell is\n"
    "  object TEMPLATE COLUMN ROW FACING [text=TEXT]\n"
    "                          FACING 0 to 3 (a Wall object: the side of its wall);\n"
    "                          text is a sign's\n"
    "  character CLASS NAME COLUMN ROW FACING [name=DISPLAY] [model=M] [race=R]\n"
    "            [job=J] [level=N] [color=R,G,B] [translucent] [carries=TEMPLATE]...\n"
    "                          CLASS Apprentice, Master, NPC or Traveller; NAME the\n"
    "                          identifier, unique in the world; FACING 0 to 7 (0 north,\n"
    "                          2 east); name defaults to NAME, level to 1; carries\n"
    "                          puts an object of TEMPLATE in the inventory\n"
    "  party LEADER [MEMBER]... [formation=NAME]\n"
    "                          characters of the area by NAME; formation defaults to\n"
    "                          \"Standard\"\n"
    "  exit NAME COLUMN ROW WIDTH HEIGHT [to=AREA] [at=EXIT]\n"
    "                          a rectangle of cells, named uniquely in the area, that\n"
    "                          leads to the area AREA and its exit EXIT (one way)\n"
    "Objects and characters stand where they are placed in the order given.\n";

int usage() { return usageError(kUsage); }

// Engine log lines, kept while something is read.
std::vector<std::string> gLogLines;
// The sink dump installs while it loads the area. Whatever lands in gLogLines during that time is
// counted as damage, so an empty list afterwards is the sign of a good read.
void keepLogLine(const char* line) { gLogLines.push_back(line); }
void printLogLine(const char* line) { std::fprintf(stderr, "%s: %s\n", kTool, line); }
// The other areas' headers, read only for the exits' links, say nothing.
void discardLogLine(const char*) {}

// ---- the tool's World ----

// What the World sees of the game interface: designer mode while building, a game
// without a cache while dumping, the store being built or read as the World store,
// and an area view that shows nothing. Its cells are 16 pixels wide, which lets the
// tile templates settle their symmetry as they do beside a real view.
class CToolInterface : public CGameInterface, public CWorldView {
 public:
  // The cell size is set before install, so that whoever reaches the view through the installed
  // interface finds the geometry ready.
  CToolInterface() {
    mGeometry.setCellSize(16);
    install(this);
  }
  ~CToolInterface() override { install(nullptr); }
  // Build calls this with true once the block store exists, dump with false. The folder is
  // borrowed from the store, so it has to be set back to null before the store is deleted.
  void setStore(bool designer, CDirectory* world) {
    mDesigner = designer;
    mWorld = world;
  }

  // System mode and designer mode answer from the same flag, so the two can't differ while the
  // tool runs.
  bool isSystemMode() override { return mDesigner; }
  bool isDesignerMode() override { return mDesigner; }
  CDirectory* worldFolder() override { return mWorld; }
  // One object plays both the interface and its area view. The drawing calls below therefore do
  // nothing, and sprites that register with the view are not kept anywhere.
  CWorldView* areaView() override { return this; }

  const CCellViewGeometry& geometry() const override { return mGeometry; }
  uint16_t animationTick() const override { return 0; }
  void setDirty(const CRect& /*rect*/) override {}
  void insertSprite(CAreaSprite* /*sprite*/) override {}
  void removeSprite(CAreaSprite* /*sprite*/) override {}
  void sortSprites() override {}
  void repaint() override {}
  bool isHighlighted(const CAreaSprite* /*sprite*/) const override { return false; }
  CFilter* highlightFilter() const override { return nullptr; }
  void forgetObject(CWorldObject* /*object*/) override {}
  void forgetCharacter(CCharacter* /*character*/) override {}
  void followCharacter(CCharacter* /*character*/) override {}

 private:
  bool mDesigner = false;
  CDirectory* mWorld = nullptr;
  CCellViewGeometry mGeometry;
};

// A picture known by its name only: the tool reads no pixels.
class CNamedPicture : public CPicture {
 public:
  using CPicture::CPicture;
  // Answering false to both reads means the picture never gains a header or pixels. Its name is
  // what the tool needs of it.
  bool readHeader(CInputStream& /*in*/) override { return false; }
  bool readPixels(CInputStream& /*in*/) override { return false; }
};

// Holds what the World needs around it: memory, description registry, graphics, interface, then
// the World itself. The order of use is construct, load, then world(), keep() and texture(). The
// order of the members matters as well, because they are built from the top and destroyed from the
// bottom.
class CToolWorld {
 public:
  // mGraphics is declared before mTextures, so the registry already stands when the set is made
  // and handed to it. mTextures is kept as a plain pointer for texture() and is not deleted by
  // this class.
  CToolWorld() : mTextures(new CGraphicsSet("Textures")) { mGraphics.addSet(mTextures); }
  ~CToolWorld() {
    // The World goes first, while the registries and the interface it was built on are still
    // there. Without this line it would still be alive when the interface loses its store.
    mWorld.reset();
    mInterface.setStore(false, nullptr);
  }

  // Every description file below each folder, then the World from them.
  bool load(const std::vector<std::string>& folders) {
    // The folders are loaded in command-line order into one registry. With no --data at all the
    // loop is skipped and the World is made from an empty registry, so a source can then name no
    // templates from description files.
    for (const std::string& folder : folders) {
      host::FolderEntry info;
      if (!host::pathInfo(folder.c_str(), &info) || !info.isDirectory) {
        report(kTool, folder, "not a folder");
        return false;
      }
      // This file system lives for one pass of the loop only, so the registry must have read all
      // it needs from a folder by the time loadFiles returns.
      std::unique_ptr<CNativeFileSystem> files(scanFolder(kTool, folder));
      // Set again before the null test, so that messages go to standard error on the failing path
      // too.
      setLogSink(printLogLine);  // the scan keeps its own lines while it runs
      if (!files) return false;
      mRegistry.loadFiles(files->root());
    }
    // Made last, because the World takes its templates from the registry filled above. A folder
    // that fails leaves mWorld null.
    mWorld = std::make_unique<CWorldService>();
    return true;
  }
  // Dereferences mWorld, so it may be called only after load has returned true. CBuilder relies on
  // this when it keeps the reference.
  CWorldService& world() { return *mWorld; }
  CToolInterface& ui() { return mInterface; }

  // The picture "Textures.NAME". The tool loads no pictures: an empty one of that
  // name stands for it, which is all an area keeps of its texture.
  CPicture* texture(const std::string& name) {
    // An area without a texture statement has an empty name and gets a null picture, which stands
    // for no texture.
    if (name.empty()) return nullptr;
    // Areas that name the same texture share one picture, and the set isn't asked to take a second
    // one of that name.
    if (CPicture* known = mTextures->findBitmap(name.c_str())) return known;
    // The name is stored here before the picture gets a pointer to its characters. Adding to the
    // end of a deque does not move its elements, so the pointers given to earlier pictures stay
    // valid; a vector could move short strings when it grows.
    mNames.push_back(name);
    auto* picture = new CNamedPicture(mNames.back().c_str());
    // A refused picture still belongs to this method and is deleted. The caller then sees null,
    // the same answer as for no texture.
    if (!mTextures->addBitmap(picture)) {
      delete picture;
      return nullptr;
    }
    return picture;
  }

  // The World takes the area into its list, so that its save sections name it.
  CArea* keep(CArea* area) {
    // Null passes straight through, so a caller can wrap CArea::create or CArea::fromFolder in
    // this call and test the result once.
    if (area) mWorld->areas().add(area);
    return area;
  }

 private:
  // First in the list, so the movable memory is set up before the other members and is the last to
  // go.
  CHostMovableMemory mMemory;
  CDescriptionRegistry mRegistry;
  CGraphicsRegistry mGraphics;
  CGraphicsSet* mTextures;
  CToolInterface mInterface;
  std::deque<std::string> mNames;
  std::unique_ptr<CWorldService> mWorld;
};

// ---- the game side ----


template <class R>
R* createToolRequest() {
  // Gives null when there is no bus or when the bus does not hand out a request of type R. The
  // caller fills in the request, executes it and deletes it; a request of another type is deleted
  // here.
  CBusRequest* made = gServiceBus ? gServiceBus->createRequest(R::kType) : nullptr;
  auto* request = dynamic_cast<R*>(made);
  if (!request) delete made;
  return request;
}

// An object without a template, or whose template has no TemplateName, is passed over silently: it
// simply gets no twin and packing goes on.
void createItemTwin(const CWorldObject* object) {
  const CObjectTemplate* objectTemplate = object ? object->objectTemplate() : nullptr;
  if (!objectTemplate || !objectTemplate->templateName()) return;
  // The id and the template name are the request's input, so both have to be in place before
  // execute. The twin takes the World object's own id, which is what ties the two together.
  if (auto* twin = createToolRequest<CGameCreateItemRequest>()) {
    *twin->id() = object->id();
    *twin->itemTemplateName() = objectTemplate->templateName();
    twin->execute();
    delete twin;
  }
}

// The AI group of a party whose game twin was made without notification: made with
// the leader (else the first member), then joined by every other member.
void createAIParty(CParty& party) {
  // For a party of A, B and C led by B, the group is created with B, and A and C then join it in
  // list order. The group takes the party's id, the same id its game group has.
  const CCharacter* first = party.leader() ? party.leader() : party.members().at(0);
  auto* create = createToolRequest<CAICreatePartyRequest>();
  if (!create) return;
  if (first) *create->leaderId() = first->id();
  *create->groupId() = party.id();
  // The group must exist before the join requests below name it by its id.
  create->execute();
  delete create;
  for (int m = 0; m < party.members().getCount(); ++m) {
    const CCharacter* member = party.members().at(m);
    // This one came in with the create request; joining again would add the same character a
    // second time.
    if (member == first) continue;
    if (auto* join = createToolRequest<CAIModifyPartyRequest>()) {
      *join->characterId() = member->id();
      *join->groupId() = party.id();
      *join->join() = 1;
      join->execute();
      delete join;
    }
  }
}

// The game's twins of the built areas, saved into the store as the designer saves
// them: a record for each area, a game character for each of its characters (made
// from what the World knows of it, as the World asks when it makes one, so the AI
// gives it a mind), a game item for each of its objects with a TemplateName, an AI
// group for each party, then the game side and the AI's aiinfo.sav of every area
// and of "Void". False when a save cannot be written.
bool packGameSides(CToolWorld& tool) {
  // The AI stands on the bus before the game, as in the program: the twins' minds,
  // groups and battles are saved into the store beside the game's side.
  CAIService ai;
  // Both services are locals, so they leave when this function returns, the game before the AI.
  // Everything they are to put into the store has to be saved before that.
  CGameService game;
  // Asked for before any twin is made, so that the game's own data is there when the requests
  // below refer to its templates.
  if (auto* ensure = createToolRequest<CGameEnsureLoadedRequest>()) {
    ensure->execute();
    delete ensure;
  }
  CObjectList<CArea>& areas = tool.world().areas();
  // All areas are announced in a loop of their own before any character is, so a placed event
  // never concerns an area the game has not been told about.
  for (int i = 0; i < areas.getCount(); ++i) tool.world().sendEvent(new CWorldAreaAddedEvent(areas.at(i)));
  for (int i = 0; i < areas.getCount(); ++i) {
    CCharacterList& characters = areas.at(i)->characters();
    for (int k = 0; k < characters.getCount(); ++k) {
      CCharacter* c = characters.at(k);
      // The twin carries the World character's id. The party loop further down looks characters up
      // by that id, so this loop must run before it. A missing race or job is passed as null.
      if (auto* twin = createToolRequest<CGameCreateCharacterRequest>()) {
        *twin->id() = c->id();
        *twin->characterTemplateAlias() = c->identifierName().c_str();
        *twin->characterTypeName() = c->className();
        *twin->level() = c->level();
        *twin->raceName() = c->race() ? c->race()->name() : nullptr;
        *twin->className() = c->job() ? c->job()->name() : nullptr;
        *twin->displayName() = c->displayName().c_str();
        twin->execute();
        delete twin;
      }
      // Sent after the twin is made, so the game already has a character under this id when it
      // hears that it has been placed.
      tool.world().sendEvent(new CWorldCharacterPlacedEvent(c));
    }
  }
  // Each object with a TemplateName lying in an area, or one level down in a
  // container, gets its game twin under its own id, as the World's own creation of
  // an object asks for one.
  for (int i = 0; i < areas.getCount(); ++i) {
    // Runs after the character loop and needs nothing from it but the announced areas. A
    // container's contents are visited one level deep, so an object within a container within a
    // container is not reached.
    CWorldObjectList& objects = areas.at(i)->objects();
    for (int k = 0; k < objects.getCount(); ++k) {
      CWorldObject* object = objects.at(k);
      createItemTwin(object);
      if (CObjectCollection* contents = object->contents())
        for (int c = 0; c < contents->getCount(); ++c) createItemTwin(contents->at(c));
    }
  }
  // Each World party's twin is the game group of its id, made as a load makes one:
  // without notification, so neither the World nor the AI hears of it.
  for (int i = 0; gGameManager && i < areas.getCount(); ++i) {
    CObjectList<CParty>& parties = areas.at(i)->parties();
    for (int k = 0; k < parties.getCount(); ++k) {
      CParty* party = parties.at(k);
      // The group gets the party's own id, so World, game and AI all speak of the party under one
      // id. Members are then fetched as game characters, by the ids their twins were given above.
      auto* group = new CGameGroup(party->id());
      for (int m = 0; m < party->members().getCount(); ++m)
        group->addMember(gGameManager->findCharacter(party->members().at(m)->id()), false);
      // Set after the members are in, so the leader named here is already one of the group.
      if (party->leader()) group->setLeader(party->leader()->id(), false);
      gGameManager->mGroups.add(group);
      // Needs the characters' minds, which came with their twins, and is made separately because
      // adding the group without notification tells the AI nothing.
      createAIParty(*party);
    }
  }
  bool saved = true;
  // Runs one step past the last area on purpose. With three areas, i = 0, 1 and 2 save the areas
  // and i = 3 passes an empty id, which saves the "Void" side.
  for (int i = 0; i <= areas.getCount(); ++i) {
    auto* save = createToolRequest<CGameSaveRequest>();
    if (!save) return false;
    save->setArea(i < areas.getCount() ? areas.at(i)->id() : CUniqueId());
    // The call stands on the left of && so that it runs even after an earlier failure. The
    // remaining areas are still saved, and one failed save is enough to make the result false.
    saved = save->execute() && saved;
    delete save;
  }
  return saved;
}

// A carried object would have no game twin: the step stops at the first one.
bool carriesNothing(CToolWorld& tool, const std::string& index) {
  // A check only: it changes nothing in the World and runs before the game services are started.
  // The message names the first object of the first character found carrying one, in area order.
  CObjectList<CArea>& areas = tool.world().areas();
  for (int i = 0; i < areas.getCount(); ++i) {
    CCharacterList& characters = areas.at(i)->characters();
    for (int k = 0; k < characters.getCount(); ++k) {
      CCharacter* c = characters.at(k);
      if (c->inventory().getCount() == 0) continue;
      CObjectTemplate* carried = c->inventory().at(0)->objectTemplate();
      report(kTool, index,
             (std::string(c->identifierName().c_str()) + " carries the " + (carried ? carried->name() : "object") +
              ", which the game has no twin of")
                 .c_str());
      return false;
    }
  }
  return true;
}

// While packing runs, log lines are dropped, so the returned flag is the one thing that tells of a
// failure and the caller has to report it. The printing sink is put back on both outcomes.
bool packGame(CToolWorld& tool) {
  // The game's own chatter (characters made, templates it lacks) is no build output.
  setLogSink(discardLogLine);
  bool saved = packGameSides(tool);
  setLogSink(printLogLine);
  return saved;
}

// ---- words ----

// A line's words: runs of non-blanks; double quotes group blanks into a word.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  // Quotes may start in the middle of a word and do not end it: a"b c"d gives the single word ab
  // cd, and "" gives an empty word. A line with any non-blank character yields at least one word,
  // which the reader relies on when it looks at words[0]. On failure only the error text is set;
  // the caller adds file and line.
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      // Outside quotes a backslash is an ordinary character; it has a special meaning only between
      // quotes.
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      // Starts by stepping over the opening quote and stops on the closing one, which the line
      // after this loop steps over. The end of the line is tested first on each turn, so an open
      // quote cannot run past the text.
      for (++i;; ++i) {
        if (i >= line.size()) {
          error = "a quote is not closed";
          return false;
        }
        if (line[i] == '"') break;
        if (line[i] == '\\') {
          if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\')) {
            error = "a backslash in quotes must stand before \" or \\";
            return false;
          }
          // Skips the backslash, so that the character after it is added below without being taken
          // for a closing quote. The text "a\"b" between its quotes becomes a"b.
          ++i;
        }
        word += line[i];
      }
      ++i;
    }
    words.push_back(word);
  }
  return true;
}

// The word as a source line writes it: in quotes when it is empty or holds a blank,
// a quote, a backslash, '=' or '#'.
std::string quoted(const std::string& word) {
  // The inverse of splitWords: what comes out of here is read back as one word with the same text.
  // For example, Old "Inn" is written as "Old \"Inn\"".
  if (!word.empty() && word.find_first_of(" \t\"\\=#") == std::string::npos) return word;
  std::string out = "\"";
  for (char c : word) {
    // Just these two characters are escaped, since splitWords refuses a backslash in quotes before
    // anything else.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The whole text has to be the number, so 12x fails because parsing stops at the x. A number too
// large for long comes back from strtol as the largest or smallest long and so fails against any
// limit short of that. On failure out keeps its old value.
bool parseInt(const std::string& text, long low, long high, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (*end || value < low || value > high) return false;
  out = value;
  return true;
}

// The index is the side number handed to CAreaCell::wall and setWall: 0 north, 1 east, 2 south, 3
// west. The legend reader and the dump both go through this table, so its order must not change.
const char* const kSides[4] = {"north", "east", "south", "west"};

// ---- reading a source ----

struct CWallKind {
  // Holds the name without the state suffix. As empty means no wall, the reader refuses a value
  // such as :1 that would leave it empty.
  std::string name;  // empty: no wall
  long state = 0;
};

// What one legend symbol stands for, as names only. CBuilder::cells looks the templates up when a
// grid cell uses the symbol, so an entry the grid does not use is not checked against the
// templates.
struct CCellKind {
  // Kept so that an unknown template is reported at the legend line that names it rather than at
  // the grid row that uses it.
  int line = 0;  // of the legend
  std::string floor, carpet, roof;
  CWallKind walls[4];
};

// A statement kept as it was split: words[0] is the keyword and the arguments start at index 1.
// Arguments are checked by the builder, which has the templates and the area they refer to.
struct CSourceLine {
  int line = 0;
  std::vector<std::string> words;
};

// One parsed source file, filled by CSourceReader and then read by CBuilder. After a successful
// read the area name, the size and a full grid are present; title, texture, map and legend may be
// missing.
struct CAreaSource {
  std::string file;
  // Lines are counted from 1, so 0 means the statement has not been seen. The same holds for
  // sizeLine and gridLine.
  int areaLine = 0;
  std::string name, title, texture;
  long columns = -1, rows = -1, mapX = 0, mapY = 0, mapLevel = 0;
  int sizeLine = 0;
  // Stays 0 until the first legend entry sets it. With no legend the builder takes one character
  // per cell, and the grid can then hold only dots.
  size_t symbolWidth = 0;
  std::map<std::string, CCellKind> legend;
  std::vector<std::string> grid;
  int gridLine = 0;
  // Four lists rather than one, because the builder works through them kind by kind. A party line
  // may therefore stand above the characters it names.
  std::vector<CSourceLine> objects, characters, parties, exits;
};

// Reads a source line by line, with mMode deciding how a line is understood. It checks the form
// only; whether templates exist or things fit on the area is left to CBuilder.
class CSourceReader {
 public:
  explicit CSourceReader(CAreaSource& source) : mSource(source) {}

  bool read(const std::string& text);

 private:
  // Always returns false, so that a check can report and give up in one return statement.
  bool fail(int line, const std::string& what) {
    report(kTool, mSource.file + ":" + std::to_string(line), what.c_str());
    return false;
  }
  bool statement(int line, const std::vector<std::string>& words);
  bool legendEntry(int line, const std::vector<std::string>& words);

  CAreaSource& mSource;
  // Starts at statements. The word legend leads to kLegend, the word grid to kGrid, and after as
  // many rows as the size gives it returns to kStatements, where objects, characters, parties and
  // exits can follow.
  enum { kStatements, kLegend, kGrid } mMode = kStatements;
};

bool CSourceReader::read(const std::string& text) {
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    // A last line without a line break ends at the end of the text. Start then moves one past the
    // size, which ends the loop.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    // Removes the carriage return of a CR LF line end; otherwise the control character check below
    // would refuse such files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char c : line)
      if (uint8_t(c) < 0x20 && c != '\t') return fail(number, "holds a control character");
    size_t first = line.find_first_not_of(" \t");
    // Applies in all three modes, so blank and comment lines inside a legend or grid are passed
    // over and do not count as rows. It is also why a symbol may not hold '#'.
    if (first == std::string::npos || line[first] == '#') continue;
    if (mMode == kGrid) {
      // A grid row is not split into words. Blanks at its ends are cut off, while blanks inside it
      // stay and count towards its length.
      size_t last = line.find_last_not_of(" \t");
      mSource.grid.push_back(line.substr(first, last - first + 1));
      // With size 4 3, the third row stored here ends the grid and the next line is read as a
      // statement again. This works because statement() refuses a grid before the size is known.
      if (long(mSource.grid.size()) == mSource.rows) mMode = kStatements;
      continue;
    }
    std::vector<std::string> words;
    std::string error;
    if (!splitWords(line, words, error)) return fail(number, error);
    // Once a legend is open, grid is the one word that closes it. A title line placed between the
    // two would be read as an entry for the symbol title and fail for want of KEY=VALUE.
    if (mMode == kLegend && words[0] != "grid") {
      if (!legendEntry(number, words)) return false;
      continue;
    }
    if (!statement(number, words)) return false;
  }
  // The text ended while rows were still missing. The error stands at the last line read and says
  // how many rows came.
  if (mMode == kGrid) return fail(number, "the grid ends after " + std::to_string(mSource.grid.size()) + " rows");
  if (mSource.areaLine == 0) return fail(1, "no area statement");
  // A grid cannot be accepted without a size, so this test also covers a missing size statement.
  if (mSource.gridLine == 0) return fail(number, "no grid");
  return true;
}

bool CSourceReader::statement(int line, const std::vector<std::string>& words) {
  const std::string& key = words[0];
  size_t count = words.size();
  // Gives true when the statement is new and reports it otherwise. It guards area, size, legend
  // and grid; title, map and texture may be repeated, and the last one counts.
  auto once = [&](bool seen) { return seen ? fail(line, key + " is given twice") : true; };
  if (key == "area") {
    if (count != 2) return fail(line, "usage: area NAME");
    if (!once(mSource.areaLine != 0)) return false;
    // Checked here because the name becomes the folder "Areas/NAME" in the store. The dump applies
    // the same test to the area name it is given.
    if (!CArea::isValidName(words[1].c_str())) return fail(line, "\"" + words[1] + "\" cannot name an area's folder");
    mSource.name = words[1];
    mSource.areaLine = line;
  } else if (key == "title") {
    if (count != 2) return fail(line, "usage: title TEXT");
    mSource.title = words[1];
  } else if (key == "size") {
    if (!once(mSource.sizeLine != 0)) return false;
    // The upper limit of 255 lets both numbers fit the single bytes that CBuilder::build stores
    // them in.
    if (count != 3 || !parseInt(words[1], 1, 255, mSource.columns) || !parseInt(words[2], 1, 255, mSource.rows))
      return fail(line, "usage: size COLUMNS ROWS, each 1 to 255");
    mSource.sizeLine = line;
  } else if (key == "map") {
    // X and Y are limited to what the 16-bit coordinates of CPoint hold, as the builder casts them
    // without a further check.
    if (count != 4 || !parseInt(words[1], -32768, 32767, mSource.mapX) ||
        !parseInt(words[2], -32768, 32767, mSource.mapY) ||
        !parseInt(words[3], 0, 0x7FFFFFFF, mSource.mapLevel))
      return fail(line, "usage: map X Y LEVEL");
  } else if (key == "texture") {
    if (count != 2 || words[1].empty()) return fail(line, "usage: texture NAME");
    mSource.texture = words[1];
  } else if (key == "legend") {
    if (count != 1) return fail(line, "usage: legend, then one line per symbol");
    // A legend is also refused once the grid has been read, so symbols have to be declared before
    // the rows that use them.
    if (!once(!mSource.legend.empty() || mSource.gridLine != 0)) return false;
    mMode = kLegend;
  } else if (key == "grid") {
    if (count != 1) return fail(line, "usage: grid, then one line per row");
    if (!once(mSource.gridLine != 0)) return false;
    // Without the number of rows, read() could not tell where the grid ends and the statements
    // begin again.
    if (mSource.sizeLine == 0) return fail(line, "the grid needs the size first");
    mSource.gridLine = line;
    mMode = kGrid;
  } else if (key == "object") {
    // This and the three kinds below are only stored, with their line number for later messages. A
    // wrong argument is therefore reported when the area is built, not while the file is read.
    mSource.objects.push_back({line, words});
  } else if (key == "character") {
    mSource.characters.push_back({line, words});
  } else if (key == "party") {
    mSource.parties.push_back({line, words});
  } else if (key == "exit") {
    mSource.exits.push_back({line, words});
  } else {
    return fail(line, "no such statement: " + key);
  }
  return true;
}

bool CSourceReader::legendEntry(int line, const std::vector<std::string>& words) {
  const std::string& symbol = words[0];
  // These characters already have a meaning where a symbol may appear: dots mark a place without a
  // cell, '#' starts a comment, and '"' and '=' belong to the syntax of words and entries.
  if (symbol.empty() || symbol.find_first_of(".#\"=") != std::string::npos)
    return fail(line, "a symbol is not empty and holds no '.', '#', '\"' or '='");
  // The first entry fixes the length for the whole legend. Rows are later cut into pieces of that
  // length with nothing between them, so symbols of mixed lengths could not be told apart.
  if (mSource.symbolWidth == 0) mSource.symbolWidth = symbol.size();
  if (symbol.size() != mSource.symbolWidth)
    return fail(line, "every symbol must be " + std::to_string(mSource.symbolWidth) + " characters long");
  if (mSource.legend.count(symbol)) return fail(line, "the symbol " + symbol + " is given twice");
  CCellKind cell;
  cell.line = line;
  for (size_t i = 1; i < words.size(); ++i) {
    // Splits at the first '=', so a value may hold further ones. An entry with nothing after the
    // '=' is refused, while a symbol with no keys at all is a valid cell with nothing in it.
    size_t equals = words[i].find('=');
    if (equals == std::string::npos || equals + 1 == words[i].size())
      return fail(line, "expected KEY=VALUE, not " + words[i]);
    std::string key = words[i].substr(0, equals), value = words[i].substr(equals + 1);
    // Points at the field the key fills, or null when the key is not one of these three and must
    // be a side. A key repeated on the line replaces the earlier value.
    std::string* ground = key == "floor"    ? &cell.floor
                          : key == "carpet" ? &cell.carpet
                          : key == "roof"   ? &cell.roof
                                            : nullptr;
    if (ground) {
      *ground = value;
      continue;
    }
    int side = -1;
    for (int s = 0; s < 4; ++s)
      if (key == kSides[s]) side = s;
    if (side < 0) return fail(line, "no such key: " + key);
    CWallKind& wall = cell.walls[side];
    // The last colon separates the state, so Brick:2 is the template Brick as a doorway. A
    // template whose own name holds a colon must have its state written out: Gate:Old:0 gives the
    // name Gate:Old and state 0.
    size_t colon = value.rfind(':');
    wall.name = value;
    wall.state = 0;
    if (colon != std::string::npos) {
      if (!parseInt(value.substr(colon + 1), 0, 2, wall.state))
        return fail(line, "a wall's state is 0 (solid), 1 (window) or 2 (doorway): " + value);
      wall.name = value.substr(0, colon);
    }
    if (wall.name.empty()) return fail(line, "a wall needs a template: " + value);
  }
  // Stored after all keys have been read, so a line with an error leaves no half-filled entry
  // behind.
  mSource.legend[symbol] = cell;
  return true;
}

bool readSource(const std::string& path, const std::string& display, CAreaSource& source) {
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  int code = 0;
  // The limit is 16 times 1,048,576 bytes, so one oversized file cannot take unlimited memory.
  // Code receives the system's reason on failure.
  if (!host::readWholeFile(path.c_str(), 16u << 20, bytes, size, &code)) {
    // For a file that is too large the message already says it all, so code 0 is passed and no
    // system reason is added.
    report(kTool, path, code == EFBIG ? "is larger than 16 MiB" : "cannot be read", code == EFBIG ? 0 : code);
    return false;
  }
  // Built from pointer and length, so a zero byte in the file does not cut the text short; the
  // reader then refuses it as a control character. The buffer is released right after the copy.
  std::string text(reinterpret_cast<const char*>(bytes), size);
  memFree(bytes);
  // Set before reading, because the reader's messages take the file name from here.
  source.file = display;
  return CSourceReader(source).read(text);
}

// ---- build ----

class CBuilder {
 public:
  // One builder serves all sources of a run, which is how character names are kept unique from one
  // area to the next. The World must have been loaded, as its reference is taken here.
  explicit CBuilder(CToolWorld& tool) : mTool(tool), mWorld(tool.world()) {}

  bool build(const CAreaSource& source, CArea*& built);

 private:
  bool fail(int line, const std::string& what) {
    report(kTool, mFile + ":" + std::to_string(line), what.c_str());
    return false;
  }
  // An optional template lookup, with the finder given as a member function of the World. An empty
  // name succeeds with out set to null, a known one with its template, and an unknown one is
  // reported at the given line and fails.
  template <class T>
  bool find(int line, const char* kind, const std::string& name, T* (CWorldService::*finder)(const char*) const,
            T*& out) {
    out = name.empty() ? nullptr : (mWorld.*finder)(name.c_str());
    return name.empty() || out || fail(line, std::string("no ") + kind + " template " + name);
  }
  bool cells(const CAreaSource& source, CArea& area);
  bool object(const CSourceLine& line, CArea& area);
  bool character(const CSourceLine& line, CArea& area);
  bool party(const CSourceLine& line, CArea& area);
  bool exit(const CSourceLine& line, CArea& area);

  CToolWorld& mTool;
  CWorldService& mWorld;
  // The display name of the source being built, set at the start of build() and used in messages
  // and in the records of names and links.
  std::string mFile;
  // Identifier names over the whole world.
  std::map<std::string, std::string> mNames;
};

// The link an exit's line asks for, kept until every area is built.
struct CExitLink {
  std::string file;
  int line = 0;
  // Borrowed: the exit belongs to the area it was added to, which has to outlive the link.
  CAreaExit* exit = nullptr;
  // An empty target means the exit leads to the area without naming one of its exits. The area is
  // not empty for a link that has been stored.
  std::string area, target;
};
// Filled by CBuilder::exit over all sources and read once by linkExits. It is not emptied, which
// fits a program that builds one store per run.
std::vector<CExitLink> gExitLinks;

bool CBuilder::cells(const CAreaSource& source, CArea& area) {
  // Without a legend the width would be 0 and the cutting below would not advance, so one
  // character per cell is taken.
  const size_t width = source.symbolWidth ? source.symbolWidth : 1;
  for (long row = 0; row < source.rows; ++row) {
    const std::string& text = source.grid[size_t(row)];
    int line = source.gridLine + 1 + int(row);
    // The length must match exactly before the row is cut. Ten columns with symbols of two
    // characters need 20 characters.
    if (text.size() != size_t(source.columns) * width)
      return fail(line, "a row of " + std::to_string(source.columns) + " cells needs " +
                            std::to_string(size_t(source.columns) * width) + " characters, not " +
                            std::to_string(text.size()));
    for (long column = 0; column < source.columns; ++column) {
      std::string symbol = text.substr(size_t(column) * width, width);
      // No cell is made here, which leaves a hole in the area. All characters must be dots: with
      // width 2, ".." is a hole, while "a." goes on to the legend and is refused there.
      if (symbol == std::string(width, '.')) continue;
      auto entry = source.legend.find(symbol);
      if (entry == source.legend.end()) return fail(line, "the symbol " + symbol + " is not in the legend");
      const CCellKind& kind = entry->second;
      // All templates of the cell are found before the cell is made, so an unknown name stops the
      // build without leaving a cell half furnished.
      CFloorTemplate* floor;
      CCarpetTemplate* carpet;
      CRoofTemplate* roof;
      CWallTemplate* walls[4];
      if (!find(kind.line, "floor", kind.floor, &CWorldService::findFloor, floor) ||
          !find(kind.line, "carpet", kind.carpet, &CWorldService::findCarpet, carpet) ||
          !find(kind.line, "roof", kind.roof, &CWorldService::findRoof, roof))
        return false;
      for (int side = 0; side < 4; ++side)
        if (!find(kind.line, "wall", kind.walls[side].name, &CWorldService::findWall, walls[side])) return false;
      // The casts lose nothing: with at most 255 columns and rows, the largest index is 254.
      CAreaCell* cell = area.makeCell(uint8_t(column), uint8_t(row));
      if (!cell) return fail(line, "out of memory");
      cell->setFloor(floor);
      cell->setCarpet(carpet);
      cell->setRoof(roof);
      for (int side = 0; side < 4; ++side) {
        if (!walls[side]) continue;
        cell->setWall(side, walls[side], false);
        // The state belongs to the wall's sprite, which can be asked for only after setWall. Where
        // the cell gives no sprite for the side, there is nothing to set.
        if (CWallSprite* wall = cell->wall(side)) wall->setState(int32_t(kind.walls[side].state));
      }
    }
  }
  return true;
}

bool CBuilder::object(const CSourceLine& source, CArea& area) {
  const std::vector<std::string>& w = source.words;
  long column, row, facing;
  // Column and row are checked only against the largest possible area here. Whether that cell
  // exists in this area is found out by placeInArea below.
  if (w.size() < 5 || w.size() > 6 || !parseInt(w[2], 0, 254, column) || !parseInt(w[3], 0, 254, row) ||
      !parseInt(w[4], 0, 3, facing) || (w.size() == 6 && w[5].compare(0, 5, "text=") != 0))
    return fail(source.line, "usage: object TEMPLATE COLUMN ROW FACING [text=TEXT], FACING 0 to 3");
  CObjectTemplate* objectTemplate;
  if (!find(source.line, "object", w[1], &CWorldService::findObjectTemplate, objectTemplate)) return false;
  // The object is made by the World, so the failures below give it back through deleteObject
  // rather than with a plain delete.
  CWorldObject* object = mWorld.createObject(objectTemplate);
  if (!object) return fail(source.line, "out of memory");
  if (w.size() == 6) {
    auto* sign = dynamic_cast<CSignObject*>(object);
    if (!sign) {
      mWorld.deleteObject(object);
      return fail(source.line, "only a sign has a text");
    }
    // Skips the five characters of "text=". The rest may be empty, which gives the sign an empty
    // text.
    sign->setText(w[5].substr(5).c_str());
  }
  // Depends on what already stands on the area: cells taken by an earlier object line are refused,
  // so the order of the lines in the source matters.
  if (!object->placeInArea(&area, CCellPos(uint8_t(column), uint8_t(row)), objectTemplate->rise(), int32_t(facing))) {
    mWorld.deleteObject(object);
    return fail(source.line, "the " + w[1] + " cannot stand there: its cells are taken, missing or split by a wall" +
                               (objectTemplate->isWallKind() ? ", or no free wall is on that side" : ""));
  }
  return true;
}

bool CBuilder::character(const CSourceLine& source, CArea& area) {
  const std::vector<std::string>& w = source.words;
  long column, row, facing;
  // Six words are the keyword and the five required arguments; whatever follows is read as options
  // from index 6 on.
  if (w.size() < 6 || !parseInt(w[3], 0, 254, column) || !parseInt(w[4], 0, 254, row) || !parseInt(w[5], 0, 7, facing))
    return fail(source.line, "usage: character CLASS NAME COLUMN ROW FACING [KEY=VALUE]..., FACING 0 to 7");
  CClassFactory* factory = mWorld.findCharacterClass(w[1].c_str());
  if (!factory) return fail(source.line, "no character class " + w[1]);
  if (w[2].empty()) return fail(source.line, "a character needs a name");
  // The map outlives the single area, so a name used in another source file is found as well. The
  // message gives the file and line that took it first.
  if (mNames.count(w[2])) return fail(source.line, "the name " + w[2] + " is taken (" + mNames[w[2]] + ")");
  mNames[w[2]] = mFile + ":" + std::to_string(source.line);
  std::string display = w[2], model, race, job;
  long level = 1;
  std::vector<CObjectTemplate*> carried;
  CCharacterCreation record;
  for (size_t i = 6; i < w.size(); ++i) {
    size_t equals = w[i].find('=');
    // For a word without '=', substr with npos takes the whole word as the key and the value is
    // empty. That is how the bare word translucent gets through and how an unknown word ends up in
    // the last branch.
    std::string key = w[i].substr(0, equals), value = equals == std::string::npos ? "" : w[i].substr(equals + 1);
    if (w[i] == "translucent") {
      record.translucent = 1;
    } else if (key == "name" && equals != std::string::npos) {
      // The identifier is the default, so this runs only when a name was asked for. Writing name=
      // with nothing after it gives an empty display name.
      display = value;
    } else if (key == "model" || key == "race" || key == "job") {
      (key == "model" ? model : key == "race" ? race : job) = value;
    } else if (key == "level") {
      if (!parseInt(value, 0, 255, level)) return fail(source.line, "a level is 0 to 255");
    } else if (key == "color") {
      long rgb[3];
      // When the first comma is missing, b takes over npos from a, so one test covers both. For
      // 10,20,30 the commas are at 2 and 5 and the parts are 10, 20 and 30; a fourth number would
      // leave a comma in the last part and fail there.
      size_t a = value.find(','), b = a == std::string::npos ? a : value.find(',', a + 1);
      if (b == std::string::npos || !parseInt(value.substr(0, a), 0, 255, rgb[0]) ||
          !parseInt(value.substr(a + 1, b - a - 1), 0, 255, rgb[1]) || !parseInt(value.substr(b + 1), 0, 255, rgb[2]))
        return fail(source.line, "a colour is R,G,B, each 0 to 255");
      record.hasColor = 1;
      record.color = CColor(uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]));
    } else if (key == "carries" && !value.empty()) {
      // Only the template is looked up now, so a wrong name is reported before the character
      // exists. The objects are made at the end, one for each carries= and in the order written.
      CObjectTemplate* objectTemplate;
      if (!find(source.line, "object", value, &CWorldService::findObjectTemplate, objectTemplate)) return false;
      carried.push_back(objectTemplate);
    } else {
      return fail(source.line, "no such key: " + w[i]);
    }
  }
  // Done after all options are read, so the order of the keys does not matter. A key that was not
  // given has an empty name and leaves its field null.
  if (!find(source.line, "model", model, &CWorldService::findModel, record.model) ||
      !find(source.line, "race", race, &CWorldService::findRace, record.race) ||
      !find(source.line, "job", job, &CWorldService::findJob, record.job))
    return false;
  record.identifierName = w[2].c_str();
  record.displayName = display.c_str();
  record.level = uint8_t(level);
  CCharacter* character = factory->create();
  // The character is put into the World's list before it is set up and placed. If the list refuses
  // it, it is still owned here; deleting a null pointer does nothing, so both failures share the
  // branch.
  if (!character || !mWorld.characters().add(character)) {
    delete character;
    return fail(source.line, "out of memory");
  }
  // Drawn from the engine's generator in source order. Building things in another order would give
  // them other ids and so a different store.
  character->setId(CUniqueId::makeNew());
  character->setup(record);
  // Objects are placed before characters, so a blocking object can be what refuses this move.
  if (!character->moveTo(&area, CCellPos(uint8_t(column), uint8_t(row)), int32_t(facing))) {
    // Taken out of the World's list before it is deleted, so the list isn't left with a pointer to
    // a character that is gone.
    mWorld.characters().remove(character);
    delete character;
    return fail(source.line, w[2] + " cannot stand there: no cell, or a character or an object that blocks is on it");
  }
  // Filled after the character stands on the area, so a refused placement has no carried objects
  // to clean up.
  for (CObjectTemplate* objectTemplate : carried) {
    CWorldObject* object = mWorld.createObject(objectTemplate);
    if (!object) return fail(source.line, "out of memory");
    // A refused object is not held by the inventory and goes back to the World. The character
    // stays where it is, as the failure ends the whole build.
    if (!character->inventory().add(object, CObjectCollection::kNoSlot)) {
      mWorld.deleteObject(object);
      return fail(source.line, w[2] + " cannot carry that many objects");
    }
  }
  return true;
}

bool CBuilder::party(const CSourceLine& source, CArea& area) {
  std::vector<CCharacter*> members;
  // The default when the line names no formation. Only a formation asked for by name is reported
  // when it cannot be found.
  CFormation* formation = mWorld.findFormation("Standard");
  for (size_t i = 1; i < source.words.size(); ++i) {
    const std::string& word = source.words[i];
    // May stand anywhere after the keyword, even before the leader, and is not counted as a
    // member. The 10 is the length of "formation=".
    if (word.compare(0, 10, "formation=") == 0) {
      formation = mWorld.findFormation(word.c_str() + 10);
      if (!formation) return fail(source.line, "no formation " + word.substr(10));
      continue;
    }
    // Searches this area alone, so a party cannot span areas, and the area's characters must have
    // been built already.
    CCharacter* member = area.characters().findByName(word.c_str());
    if (!member) return fail(source.line, "no character " + word + " on this area");
    // Two tests, because members are not joined to a party until the whole line has been read. The
    // first finds a character of an earlier party, the second one named twice on this line.
    if (member->party() || std::count(members.begin(), members.end(), member))
      return fail(source.line, word + " is in a party already");
    members.push_back(member);
  }
  if (members.empty()) return fail(source.line, "usage: party LEADER [MEMBER]... [formation=NAME]");
  // The first member named is the leader and comes in through the constructor, which is why the
  // loop below starts at 1.
  auto* party = new CParty(members[0]);
  if (!party) return fail(source.line, "out of memory");
  party->setId(CUniqueId::makeNew());
  party->setFormation(formation);
  for (size_t i = 1; i < members.size(); ++i) party->addMember(members[i]);
  area.addParty(party);
  return true;
}

bool CBuilder::exit(const CSourceLine& source, CArea& area) {
  const std::vector<std::string>& w = source.words;
  long column, row, width, height;
  if (w.size() < 6 || w.size() > 8 || !parseInt(w[2], 0, 254, column) || !parseInt(w[3], 0, 254, row) ||
      !parseInt(w[4], 1, 255, width) || !parseInt(w[5], 1, 255, height))
    return fail(source.line, "usage: exit NAME COLUMN ROW WIDTH HEIGHT [to=AREA] [at=EXIT], WIDTH and HEIGHT 1 to 255");
  if (w[1].empty()) return fail(source.line, "an exit needs a name");
  if (area.exitByName(w[1].c_str())) return fail(source.line, "the area has an exit " + w[1] + " already");
  // The sums are made in long, so they cannot wrap. On an area of 10 columns, column 8 with width
  // 2 reaches exactly 10 and fits; width 3 gives 11 and is refused.
  if (column + width > area.columns() || row + height > area.rows())
    return fail(source.line, "the exit " + w[1] + " reaches past the area");
  CExitLink link;
  for (size_t i = 6; i < w.size(); ++i) {
    // Asking for an area that is still empty makes a second to= fall through to the error below.
    // The same trick guards at=.
    if (w[i].compare(0, 3, "to=") == 0 && link.area.empty() && w[i].size() > 3) {
      link.area = w[i].substr(3);
    } else if (w[i].compare(0, 3, "at=") == 0 && link.target.empty() && w[i].size() > 3) {
      link.target = w[i].substr(3);
    } else {
      return fail(source.line, "expected to=AREA or at=EXIT once each, not " + w[i]);
    }
  }
  // An exit name is unique only within its area, so a target exit without an area could not be
  // looked up.
  if (link.area.empty() && !link.target.empty()) return fail(source.line, "at=EXIT needs to=AREA");
  auto* made = new CAreaExit(w[1].c_str(), CCellRect(uint8_t(column), uint8_t(row), uint8_t(width), uint8_t(height)));
  if (!made) return fail(source.line, "out of memory");
  area.addExit(made);
  // The target may lie in a source that is not built yet, or in this one further down, so the
  // request is noted and settled by linkExits.
  if (!link.area.empty()) {
    link.file = mFile;
    link.line = source.line;
    link.exit = made;
    gExitLinks.push_back(link);
  }
  return true;
}

// Every asked-for link, once all areas are built.
bool linkExits(const std::vector<CArea*>& areas) {
  for (const CExitLink& link : gExitLinks) {
    // Searches the areas built in this run, comparing names exactly, with upper and lower case
    // distinct.
    auto found = std::find_if(areas.begin(), areas.end(),
                              [&](CArea* area) { return std::strcmp(area->name().c_str(), link.area.c_str()) == 0; });
    std::string where = link.file + ":" + std::to_string(link.line);
    if (found == areas.end()) {
      report(kTool, where, ("no area " + link.area).c_str());
      return false;
    }
    // Null is a valid target here when no exit was asked for. The test below tells that case from
    // a name that was not found.
    CAreaExit* target = link.target.empty() ? nullptr : (*found)->exitByName(link.target.c_str());
    if (!link.target.empty() && !target) {
      report(kTool, where, ("the area " + link.area + " has no exit " + link.target).c_str());
      return false;
    }
    link.exit->link(*found, target);
  }
  return true;
}

bool CBuilder::build(const CAreaSource& source, CArea*& built) {
  mFile = source.file;
  // cells() takes one grid row for each area row without checking the index, so the two counts
  // have to agree first.
  if (long(source.grid.size()) != source.rows) return fail(source.gridLine, "the grid needs one line per row");
  CAreaCreation record;
  record.name = source.name.c_str();
  record.title = source.title.c_str();
  record.columns = uint8_t(source.columns);
  record.rows = uint8_t(source.rows);
  record.texture = mTool.texture(source.texture);
  // The area joins the World's list at once, before it has any cells. When a later step fails it
  // stays there, and the caller gives up the whole store.
  CArea* area = mTool.keep(CArea::create(record));
  if (!area) return fail(source.areaLine, "the area cannot be made");
  area->setMapPosition(CPoint(int16_t(source.mapX), int16_t(source.mapY)));
  area->setMapLevel(uint32_t(source.mapLevel));
  // The order of these steps is needed: objects and characters stand on cells, objects may block
  // characters, and parties look their members up among the characters already placed.
  if (!cells(source, *area)) return false;
  for (const CSourceLine& line : source.objects)
    if (!object(line, *area)) return false;
  for (const CSourceLine& line : source.characters)
    if (!character(line, *area)) return false;
  for (const CSourceLine& line : source.parties)
    if (!party(line, *area)) return false;
  for (const CSourceLine& line : source.exits)
    if (!exit(line, *area)) return false;
  // Set only at the end, so the caller's pointer stays as it was when any step fails.
  built = area;
  return true;
}

// The five "Void" sections of a new game, written by the World as the designer
// saves them.
bool writeSections(CToolWorld& tool, CDirectory* root, const std::string& index) {
  // Gives no result of its own, so success is judged by looking for each of the five files in the
  // store afterwards.
  tool.world().saveSections();
  for (const char* name : {"World", "Objects", "Characters", "Regions", "Journal"})
    if (!root->findFile((std::string("Void/") + name).c_str(), false)) {
      report(kTool, index, (std::string("has no room for Void/") + name).c_str());
      return false;
    }
  return true;
}

int build(const std::string& source, const std::string& store, const std::vector<std::string>& data,
          const std::string& gameData) {
  // The work goes from checks that touch nothing on disk, through two temporary files, to the swap
  // of both. A failure at any point before installPair leaves an existing store as it was.
  host::FolderEntry info;
  if (!host::pathInfo(source.c_str(), &info) || !info.isDirectory) {
    report(kTool, source, "not a folder");
    return kExitFailed;
  }
  std::vector<std::string> files;
  if (host::FolderListing* listing = host::openFolder(source.c_str())) {
    host::FolderEntry entry;
    while (host::nextFolderEntry(listing, &entry)) {
      std::string name = entry.name;
      // The length must be more than 5, so a file called just ".area" is not taken. Folders are
      // passed over even when their names end that way.
      if (!entry.isDirectory && name.size() > 5 && name.compare(name.size() - 5, 5, ".area") == 0)
        files.push_back(name);
    }
    host::closeFolder(listing);
  } else {
    report(kTool, source, "cannot be read");
    return kExitFailed;
  }
  // The order in which a system lists a folder is not fixed, and ids are drawn as areas are built.
  // Sorting makes the same sources give the same store.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    report(kTool, source, "holds no .area file");
    return kExitFailed;
  }
  // All sources are read before any output is created, so a mistake in the form of the last file
  // costs no half-built store.
  std::vector<CAreaSource> specs(files.size());
  std::map<std::string, std::string> names;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!readSource(source + "/" + files[i], files[i], specs[i])) return kExitFailed;
    // Two areas of one name would share the folder "Areas/NAME" in the store. The message points
    // to the second file and names the first.
    if (names.count(specs[i].name)) {
      report(kTool, files[i] + ":" + std::to_string(specs[i].areaLine),
             ("the area " + specs[i].name + " is made by " + names[specs[i].name] + " already").c_str());
      return kExitFailed;
    }
    names[specs[i].name] = files[i];
  }

  std::string index = store + ".idx", blocks = store + ".img";
  if (!isReplaceable(kTool, index) || !isReplaceable(kTool, blocks)) return kExitFailed;
  setLogSink(printLogLine);
  std::unique_ptr<CNativeFileSystem> gameFiles(gameData.empty() ? nullptr : scanFolder(kTool, gameData));
  if (!gameData.empty() && !gameFiles) return kExitFailed;
  // The services join in the program's order: the UI, the World, then the game.
  std::unique_ptr<CServiceBus> bus(gameFiles ? new CServiceBus() : nullptr);
  std::unique_ptr<CToolUIService> ui(gameFiles ? new CToolUIService(gameFiles->root()) : nullptr);
  if (ui) ui->addRequests(newOpenFileReadFactory(), newOpenFileWriteFactory());
  // Declared after the game files, the bus and the UI service, so the World in it is destroyed
  // before them.
  CToolWorld tool;
  bool ok = tool.load(data);
  std::string newIndex, newData;
  // The data file is tried only when the index file was created, so a null dataStream stands for a
  // failure of either one, or of the load before them.
  CNativeFileStream* indexStream = ok ? createBeside(kTool, index, newIndex) : nullptr;
  CNativeFileStream* dataStream = indexStream ? createBeside(kTool, blocks, newData) : nullptr;
  if (!dataStream) {
    // No block store has taken this stream over yet, so it is deleted here. Its file is removed at
    // the end of the function through the name in newIndex.
    delete indexStream;
    ok = false;
  }
  if (ok) {
    CBlockFileSystem* blockStore = CBlockFileSystem::create(indexStream, dataStream, 256, 1);
    ok = blockStore != nullptr || (report(kTool, index, "cannot be made: out of memory"), false);
    if (ok) {
      // Has to come before the first area is built, because areas are saved into the World store
      // that the interface reports.
      tool.ui().setStore(true, blockStore->root());
      CBuilder builder(tool);
      std::vector<CArea*> areas;
      for (size_t i = 0; ok && i < specs.size(); ++i) {
        CArea* area = nullptr;
        ok = builder.build(specs[i], area);
        // Each area is saved before the next is built and before the exits are linked. That is
        // early enough, since links are not stored with the area but in "Regions", written further
        // down.
        if (ok && !area->save(false)) {
          report(kTool, index, ("has no room for the area " + specs[i].name).c_str());
          ok = false;
        }
        if (ok) areas.push_back(area);
      }
      // Must stand between these two steps: links need all areas to exist, and writeSections
      // stores the linked exits.
      ok = ok && linkExits(areas);
      ok = ok && writeSections(tool, blockStore->root(), index);
      // Tested before packGame starts the services, and only with --game. A plain build accepts
      // characters that carry objects.
      ok = ok && (!gameFiles || carriesNothing(tool, index));
      if (ok && gameFiles && !packGame(tool)) {
        report(kTool, index, "has no room for the game's side of the areas");
        ok = false;
      }
      CString reason;
      // Comes before the verification, so the checks run on a store whose pending changes have
      // been written out.
      if (ok && !blockStore->flush()) {
        report(kTool, index, "cannot be written", indexStream->error());
        ok = false;
      }
      if (ok && (!blockStore->verify(&reason) || !blockStore->verifyFiles(&reason))) {
        report(kTool, index, (std::string("the new store breaks a rule: ") + reason.c_str()).c_str());
        ok = false;
      }
      // The failed flush above reports the index stream's error, so the data stream is asked for
      // its own here, and the message names the .img file.
      if (ok && dataStream->error()) {
        report(kTool, blocks, "cannot be written", dataStream->error());
        ok = false;
      }
      ok = ok && finishWriting(kTool, index, *indexStream) && finishWriting(kTool, blocks, *dataStream);
    }
    // The interface has to let go of the store's root before the next line deletes the store,
    // since the World lives on until the function returns.
    tool.ui().setStore(false, nullptr);
    delete blockStore;  // closes both files
    // Runs after the store is deleted, because the files must be closed before they are moved into
    // place.
    ok = ok && installPair(kTool, index, blocks, newIndex, newData);
  }
  setLogSink(nullptr);
  // installPair clears a name once its temporary has been put in place, so a name still set
  // belongs to a leftover file. This covers both the failed and the successful path.
  if (!newIndex.empty()) host::deleteFile(newIndex.c_str());
  if (!newData.empty()) host::deleteFile(newData.c_str());
  return ok ? 0 : kExitFailed;
}

// ---- dump ----

const char* nameOf(const CTemplate* item) { return item ? item->name() : nullptr; }
// A std::string must not be made from a null pointer, so a missing text becomes an empty one here.
std::string textOf(const char* text) { return text ? text : ""; }
std::string textOf(const CString& text) { return textOf(text.c_str()); }

// The texture name an Info file stores: after the id, the name, the title and the
// size. Empty when there is none or the file is too short to say.
std::string storedTexture(CDirectory* folder) {
  // Dump needs this name before the area itself is read, so the Info file is walked by hand up to
  // the texture. With a name of 4 and a title of 6 bytes, the texture's length stands at 8 + 6 + 8
  // + 2 = 24.
  CFileEntry* file = folder->findFile("Info", false);
  CInputStream* in = file ? file->openRead() : nullptr;
  std::string name;
  if (!in) return name;
  auto skipString = [&]() {
    // A string is a 16-bit length followed by that many bytes. What is left is checked before each
    // step, so a short file gives an empty name instead of a read past its end.
    if (bytesLeft(*in) < 2) return false;
    uint16_t count = in->readU16();
    if (bytesLeft(*in) < count) return false;
    in->seek(int32_t(count), CStreamBase::kFromPosition);
    return true;
  };
  if (bytesLeft(*in) >= 8) {
    in->seek(8, CStreamBase::kFromStart);
    // The four bytes are the two of the size, skipped next, and the two of the texture name's
    // length.
    if (skipString() && skipString() && bytesLeft(*in) >= 4) {
      in->seek(2, CStreamBase::kFromPosition);
      uint16_t count = in->readU16();
      if (count > 0 && bytesLeft(*in) >= count) {
        name.resize(count);
        in->read(name.data(), count);
        // Cuts the name at its first zero byte, in case the stored length counts a terminator.
        name.resize(std::strlen(name.c_str()));
      }
    }
  }
  delete in;
  return name;
}

// The text serves two purposes: equal texts mean equal cell kinds, and the text is printed right
// behind the symbol, hence the leading space. A cell might give " floor=Grass north=Brick:2"; one
// with nothing in it gives an empty text, which is a kind of its own.
std::string cellKey(const CAreaCell& cell) {
  std::string out;
  auto add = [&](const char* key, const char* value) {
    if (value) out += std::string(" ") + key + "=" + quoted(value);
  };
  add("floor", nameOf(cell.floor()));
  add("carpet", nameOf(cell.carpet()));
  add("roof", nameOf(cell.roof()));
  for (int side = 0; side < 4; ++side) {
    const CWallSprite* wall = cell.wall(side);
    const char* name = wall ? nameOf(wall->wallTemplate()) : nullptr;
    if (!name) continue;
    std::string value = name;
    // A solid wall is written without a state, the reader's default. A name that holds a colon
    // gets its state even when it is 0, because the reader takes what follows the last colon as
    // the state.
    if (wall->state() != 0 || value.find(':') != std::string::npos) {
      value += ':';
      value += std::to_string(wall->state());
    }
    out += std::string(" ") + kSides[side] + "=" + quoted(value);
  }
  return out;
}

// Symbols by first appearance in reading order: letters and digits, as few of them
// per cell as the count of kinds needs.
std::string symbolFor(size_t index, size_t width) {
  // Writes the index as a number in base 62, last character first. With width 2, index 0 is aa, 1
  // is ab, 61 is a9 and 62 is ba. The caller must choose a width large enough, as higher digits
  // would be lost.
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const size_t base = sizeof kAlphabet - 1;
  std::string symbol(width, 'a');
  for (size_t i = width; i-- > 0; index /= base) symbol[i] = kAlphabet[index % base];
  return symbol;
}

// The store's exits, read by the World into its areas: every area of the store's
// "Areas" is made (its header only) so that the links find their targets. Nothing
// when the store has no "Regions"; false when it is damaged.
bool readStoredExits(CToolWorld& tool, CDirectory* root) {
  CDirectory* areas = root->findDirectory("Areas", false);
  for (int i = 0; areas && i < areas->subdirectories().getCount(); ++i) {
    CDirectory* folder = areas->subdirectories().at(i);
    // An area the World already has is left alone, so the one being dumped stays the same object
    // and receives its exits. A folder that gives no area adds nothing, because keep passes null
    // through.
    if (!tool.world().findAreaByName(folder->name().c_str())) tool.keep(CArea::fromFolder(folder));
  }
  CFileEntry* file = root->findFile("Void/Regions", false);
  CInputStream* in = file ? file->openRead() : nullptr;
  // Success, as a store without this file simply has no exits to show.
  if (!in) return true;
  bool ok = tool.world().readRegions(*in);
  delete in;
  return ok;
}

// The map place comes from the caller, since the area's own may have been replaced by the "Coords"
// node. Defaults are left out throughout, so that building the output and dumping it again gives
// the same text.
void printArea(CArea& area, const CPoint& mapPosition, uint32_t mapLevel) {
  std::printf("area %s\n", quoted(textOf(area.name())).c_str());
  std::printf("title %s\n", quoted(textOf(area.title())).c_str());
  std::printf("size %u %u\n", area.columns(), area.rows());
  if (mapPosition.x || mapPosition.y || mapLevel) std::printf("map %d %d %u\n", mapPosition.x, mapPosition.y, mapLevel);
  if (area.texture()) std::printf("texture %s\n", quoted(textOf(area.texture()->getName())).c_str());

  // Kinds are kept in order of first appearance, row by row from the north. The grid holds an
  // index into them, with -1 where there is no cell.
  std::vector<std::string> kinds;
  std::vector<std::vector<int>> grid(area.rows(), std::vector<int>(area.columns(), -1));
  for (int row = 0; row < area.rows(); ++row)
    for (int column = 0; column < area.columns(); ++column) {
      const CAreaCell* cell = area.cellAt(uint8_t(column), uint8_t(row));
      if (!cell) continue;
      std::string key = cellKey(*cell);
      auto found = std::find(kinds.begin(), kinds.end(), key);
      // For a new kind, found is the end, so the index equals the current count, the very place
      // push_back fills next. It has to be worked out before push_back, which can make the
      // iterator invalid.
      grid[size_t(row)][size_t(column)] = int(found - kinds.begin());
      if (found == kinds.end()) kinds.push_back(key);
    }
  size_t width = 1;
  // Finds the smallest width whose symbols suffice: 62 kinds need 1 character, 63 to 3844 need 2,
  // and 3845 need 3.
  for (size_t room = 62; room < kinds.size(); room *= 62) ++width;
  std::printf("\nlegend\n");
  for (size_t i = 0; i < kinds.size(); ++i) std::printf("%s%s\n", symbolFor(i, width).c_str(), kinds[i].c_str());
  std::printf("\ngrid\n");
  for (const std::vector<int>& row : grid) {
    std::string line;
    // A hole takes as many dots as a symbol has characters, which keeps all rows at the length the
    // builder checks.
    for (int kind : row) line += kind < 0 ? std::string(width, '.') : symbolFor(size_t(kind), width);
    std::printf("%s\n", line.c_str());
  }

  if (area.objects().getCount()) std::printf("\n");
  for (int i = 0; i < area.objects().getCount(); ++i) {
    CWorldObject* object = area.objects().at(i);
    const CPlacement* place = object->areaPlacement();
    std::string name = textOf(nameOf(object->objectTemplate()));
    std::printf("object %s %u %u %d", quoted(name).c_str(), place->cell().column(), place->cell().row(),
                int(place->facing()));
    if (auto* sign = dynamic_cast<CSignObject*>(object))
      if (!sign->text().isEmpty()) std::printf(" text=%s", quoted(textOf(sign->text())).c_str());
    std::printf("\n");
    // Counts what lies inside the object and what stands on it. The line is printed as a '#'
    // comment, so the reader passes over it when the dump is built again.
    int inside = (object->contents() ? object->contents()->getCount() : 0) +
                 (object->platformGrid() ? object->platformGrid()->getCount() : 0);
    if (inside) std::printf("# the %s holds %d objects, which this form does not show\n", name.c_str(), inside);
  }

  if (area.characters().getCount()) std::printf("\n");
  for (int i = 0; i < area.characters().getCount(); ++i) {
    CCharacter* character = area.characters().at(i);
    const CCharacterLocation* location = character->location();
    std::string identifier = textOf(character->identifierName());
    std::printf("character %s %s %u %u %d", character->className(), quoted(identifier).c_str(),
                location->cell().column(), location->cell().row(), int(location->facing()));
    // Left out when it equals the identifier, which is what the builder falls back on.
    if (textOf(character->displayName()) != identifier)
      std::printf(" name=%s", quoted(textOf(character->displayName())).c_str());
    if (character->model()) std::printf(" model=%s", quoted(character->model()->name()).c_str());
    if (character->race()) std::printf(" race=%s", quoted(character->race()->name()).c_str());
    if (character->job()) std::printf(" job=%s", quoted(character->job()->name()).c_str());
    if (character->level() != 1) std::printf(" level=%u", character->level());
    if (character->hasColor())
      std::printf(" color=%u,%u,%u", character->color().red, character->color().green, character->color().blue);
    if (character->isTranslucent()) std::printf(" translucent");
    std::printf("\n");
    if (character->inventory().getCount())
      std::printf("# %s carries %d objects, which this form does not show\n", identifier.c_str(),
                  character->inventory().getCount());
  }

  if (area.parties().getCount()) std::printf("\n");
  for (int i = 0; i < area.parties().getCount(); ++i) {
    CParty* party = area.parties().at(i);
    // The leader is printed first because the builder makes the first name the leader. The party
    // must have one, as the pointer is used without a test.
    std::printf("party %s", quoted(textOf(party->leader()->identifierName())).c_str());
    for (int k = 0; k < party->members().getCount(); ++k)
      if (party->members().at(k) != party->leader())
        std::printf(" %s", quoted(textOf(party->members().at(k)->identifierName())).c_str());
    if (party->formation() && !party->formation()->hasName("Standard"))
      std::printf(" formation=%s", quoted(textOf(party->formation()->name())).c_str());
    std::printf("\n");
  }

  if (area.exits().getCount()) std::printf("\n");
  for (int i = 0; i < area.exits().getCount(); ++i) {
    CAreaExit* exit = area.exits().at(i);
    const CCellRect& rect = exit->cellRect();
    std::printf("exit %s %u %u %u %u", quoted(textOf(exit->name())).c_str(), rect.left(), rect.top(), rect.width(),
                rect.height());
    if (exit->targetArea()) std::printf(" to=%s", quoted(textOf(exit->targetArea()->name())).c_str());
    if (exit->targetExit()) std::printf(" at=%s", quoted(textOf(exit->targetExit()->name())).c_str());
    std::printf("\n");
  }
}

int dump(const char* storeArgument, const char* areaName, const std::vector<std::string>& data) {
  // Tested before the name is joined into a store path below.
  if (!CArea::isValidName(areaName)) {
    report(kTool, areaName, "cannot name an area's folder");
    return kExitFailed;
  }
  std::string store;
  CBlockFileSystem* blockStore = openStore(kTool, storeArgument, store);
  if (!blockStore) return kExitFailed;
  std::string where = store + ": Areas/" + areaName;
  CDirectory* folder = blockStore->root()->findDirectory((std::string("Areas/") + areaName).c_str(), false);
  bool ok = folder != nullptr;
  if (!ok) report(kTool, store, (std::string("holds no area ") + areaName).c_str());
  // Set even when the area was not found; the sink is taken off again at the end on both paths.
  setLogSink(printLogLine);
  {
    // The block exists for its closing brace: the World and its areas have to be destroyed before
    // the store they were read from is deleted.
    CToolWorld tool;
    ok = ok && tool.load(data);
    if (ok) {
      tool.ui().setStore(false, blockStore->root());
      // The area looks for its texture by name while it is read, so the picture must be in the set
      // before fromFolder runs. An empty name adds nothing.
      tool.texture(storedTexture(folder));
      // Starts the count of log lines at zero. From here until the sink is changed back, each line
      // the engine writes is taken as a sign of damage in this area.
      gLogLines.clear();
      setLogSink(keepLogLine);
      CArea* area = tool.keep(CArea::fromFolder(folder));
      // Info's own map place; the area itself takes the "Coords" node's.
      CPoint mapPosition;
      uint32_t mapLevel = 0;
      CFileEntry* info = folder->findFile("Info", false);
      if (CInputStream* in = area && info ? info->openRead() : nullptr) {
        // Reads the header a second time, over the area already made, so that its map place is the
        // one stored in Info. The values are copied out at once for printArea.
        area->readInfo(*in);
        delete in;
        mapPosition = area->mapPosition();
        mapLevel = area->mapLevel();
      }
      // Follows the header, since the size and templates from it are what the contents are placed
      // into, and still falls under the collecting sink.
      if (area) area->loadContents();
      setLogSink(printLogLine);
      for (const std::string& line : gLogLines) report(kTool, where, line.c_str());
      // An area that loaded but caused a log line is refused as well: printing it would pass an
      // incomplete area off as the stored one.
      ok = area && gLogLines.empty();
      setLogSink(discardLogLine);
      // Comes after the area's own verdict and with the log silenced, so trouble in the headers of
      // other areas does not count against this one.
      if (ok && !readStoredExits(tool, blockStore->root())) {
        report(kTool, store, "Void/Regions: is damaged");
        ok = false;
      }
      setLogSink(printLogLine);
      if (!area) report(kTool, where, "cannot be read");
      if (!ok) report(kTool, where, "is damaged; nothing is printed");
      // Printing starts only when everything has been read, so standard output gets either the
      // whole form or nothing from it. finishStdout then finds out whether the output was really
      // written.
      if (ok) {
        printArea(*area, mapPosition, mapLevel);
        ok = finishStdout(kTool);
      }
    }
  }
  setLogSink(nullptr);
  delete blockStore;
  return ok ? 0 : kExitFailed;
}

}  // namespace

// ---- main ----

int main(int argc, char** argv) {
  if (askedForHelp(argc, argv, kUsage)) return finishStdout(kTool) ? 0 : kExitFailed;
  if (argc < 2) return usage();
  std::string command = argv[1];
  std::vector<const char*> positional;
  std::vector<std::string> data;
  std::string gameData;
  // Options and positional words may be mixed in any order after the command. They are sorted out
  // here first, and an unknown command is noticed only afterwards.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "worldtool: --game needs a folder\n");
        return usage();
      }
      // Steps over the folder so that the loop does not read it as a word of its own. A second
      // --game replaces the first, while --data folders add up.
      if (!resolvePath(kTool, argv[++i], true, gameData)) return kExitFailed;
    } else if (std::strcmp(argv[i], "--data") == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "worldtool: --data needs a folder\n");
        return usage();
      }
      std::string folder;
      if (!resolvePath(kTool, argv[++i], true, folder)) return kExitFailed;
      data.push_back(folder);
    } else if (argv[i][0] == '-' && argv[i][1]) {
      // Reached for words of at least two characters that begin with '-'. A lone "-" counts as a
      // positional word.
      std::fprintf(stderr, "worldtool: %s: no such option\n", argv[i]);
      return usage();
    } else {
      positional.push_back(argv[i]);
    }
  }
  if (command == "build") {
    if (positional.size() != 2) return usage();
    std::string source, store;
    // The source folder has to exist already; of the store only the folder around it must, since
    // the pair may be new.
    if (!resolvePath(kTool, positional[0], true, source) || !resolvePath(kTool, positional[1], false, store))
      return kExitFailed;
    return build(source, store, data, gameData);
  }
  if (command == "dump") {
    if (positional.size() != 2) return usage();
    // The store argument is passed on unresolved, as openStore works out the path itself and hands
    // it back for the messages.
    return dump(positional[0], positional[1], data);
  }
  std::fprintf(stderr, "worldtool: %s: no such command\n", command.c_str());
  return usage();
}
