// The interface's art in both program folders, loaded as start-up loads it: the whole
// program runs on the headless host over a copy of each folder, and what its
// registries hold is examined while it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/archive_file_system.h"
#include "core/description_registry.h"
#include "core/host/headless_host.h"
#include "core/host/host.h"
#include "core/native_file_system.h"
#include "core/platform/program.h"
#include "core/service_bus.h"
#include "interface/ui_service.h"
#include "media/color.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "media/picture_readers.h"
#include "media/sound_decoder.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "support/log_capture.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"
#include "world/affect_template.h"
#include "world/model_filter.h"
#include "world/model_poses.h"
#include "world/model_template.h"
#include "world/object_template.h"
#include "world/picture_template.h"
#include "world/skill_template.h"
#include "world/tile_templates.h"
#include "world/world_service.h"

namespace {

// Runs the whole program once for each program folder and examines its registries from the idle
// hook, while they are still filled. The check functions do not assert: they add lines and counts
// to a shared Seen record, which run returns and the suite's set-up stores in folder order. The
// tests only read those records, so each folder is run once and its faults are listed together.
// The splash is checked after the program has ended, straight from the folder's own archive. The
// expected sizes are design sizes times the folder's scale.
struct Folder {
  const char* path;
  const char* screen;
  int scale;
};

// The order matters: sSeen is filled in it, the first test names its trace by the same index, and
// the second takes entry 0 as the small screen and entry 1 as the large one.
const Folder kFolders[] = {{VELDMARIS_PROGRAM_FOLDER, "240", 1}, {VELDMARIS_FOLDER_480, "480", 2}};

// What one run found; every failed check is a line in `faults`.
struct Seen {
  // Set at the first idle moment at which the services exist. It also keeps later idle moments
  // from repeating the checks, and stays false when the script does not load.
  bool ran = false;
  // The log as it stood before the first check, so lines that the checks themselves cause are not
  // counted as start-up lines.
  std::vector<std::string> startUpLines;
  std::vector<std::string> faults;
  int pictures = 0;
  // Height of each model by its name, kept so that the two folders can be compared after both
  // runs.
  std::map<std::string, int> heights;
  // Counts palettes examined, one for each model and even direction index, so 17 models give 68.
  int recoloured = 0;
  // Counts only the sounds that passed every condition in checkSounds.
  int sounds = 0;
};

// A null path becomes an empty string, because a std::string must not be built from a null
// pointer.
std::string nameOf(CFileEntry* file) {
  CString path;
  file->fullPath(path);
  return path.c_str() ? path.c_str() : "";
}

// The format each kind of picture is written in.
int expectedFormat(const std::string& path) {
  // A path with both "models/" and "Portraits" is not settled here but goes on to the tests below,
  // and ends as RGBA unless one of them matches.
  if (path.find("models/") != std::string::npos && path.find("Portraits") == std::string::npos) return pfPalette;
  // Fonts have no alpha, nor the ground pictures behind an area, nor the looks'
  // frames but the see-through rune ring.
  if (path.find("fonts/") != std::string::npos || path.find("textures/") != std::string::npos ||
      (path.find("frames/") != std::string::npos && path.find("RuneSlot") == std::string::npos) ||
      path.find("Splash") != std::string::npos)
    return pfRGB888;
  return pfRGBA8888;
}

// Reads each picture from its file and not through the graphics registry, so the format seen is
// that of the file itself.
void checkPictures(CDirectory* root, Seen& seen) {
  CPtrList<CFileEntry> files;
  root->collectFiles("*.png", files, true);
  for (int i = 0; i < files.getCount(); ++i) {
    std::string name = nameOf(files.at(i));
    CPortableNG picture("art", files.at(i));
    picture.load();
    ++seen.pictures;
    // A size of zero counts as a failed read. It is tested first because the format and palette of
    // a picture without data tell nothing.
    if (picture.getSizeInBytes() == 0) {
      seen.faults.push_back(name + " does not read");
    } else if (picture.getFormat() != expectedFormat(name)) {
      seen.faults.push_back(name + " reads as format " + std::to_string(picture.getFormat()));
    } else if (picture.getFormat() == pfPalette &&
               (picture.getAlphaCount() == 0 || picture.getAlphaCount() >= picture.getPaletteCount() ||
                picture.alphaAt(0, 0) != 0)) {
      // A palette picture needs at least one clear entry, at least one entry that is not clear,
      // and a clear top left pixel.
      seen.faults.push_back(name + " has its clear entries out of place");
    }
  }
}

// Sizes must match exactly. A missing picture and one of the wrong size give different lines, the
// latter with the size found.
void expectSize(Seen& seen, const char* name, int width, int height) {
  CPicture* picture = gGraphicsRegistry->findBitmap(name);
  if (!picture)
    seen.faults.push_back(std::string(name) + " is missing");
  else if (picture->getWidth() != width || picture->getHeight() != height)
    seen.faults.push_back(std::string(name) + " is " + std::to_string(picture->getWidth()) + "x" +
                          std::to_string(picture->getHeight()));
}

void checkTiles(int scale, Seen& seen) {
  // A tile is 4 cells less 2 wide in design units, then scaled; walls are in cells
  // of the screen.
  const int c = 16 * scale, tileW = (4 * 16 - 2) * scale, tileH = 2 * c;
  // At scale 1 a cell is 16 pixels and a tile 62 by 32; at scale 2 a tile is 124 by 64.
  for (const char* floor : {"Floors.Grass", "Floors.Cobbles", "Floors.Planks", "Floors.Dirt", "Roofs.Thatch"})
    expectSize(seen, floor, tileW, tileH);
  // Four tiles across and twelve down, which is 248 by 384 pixels at scale 1.
  for (const char* carpet : {"Carpets.Path", "Carpets.Pond", "Carpets.Brambles"})
    expectSize(seen, carpet, 4 * tileW, 12 * tileH);
  for (const char* wall : {"Walls.Timber", "Walls.Hedge"}) {
    // Three states times four strips times 2c is 24c, so 384 pixels at scale 1 and 768 at scale 2.
    // Only a lower bound is set for the height.
    CPicture* picture = gGraphicsRegistry->findBitmap(wall);
    // Three states of four strips 2c wide, taller than a cell.
    if (!picture || picture->getWidth() != 24 * c || picture->getHeight() <= c)
      seen.faults.push_back(std::string(wall) + " is not 24 cells wide");
  }
  CIconFamily* footprints = gGraphicsRegistry->findIconFamily("Footprints");
  if (!footprints || footprints->getIcons().getCount() != 8) seen.faults.push_back("Footprints has not 8 icons");
  if (!gGraphicsRegistry->findSet("Textures")) seen.faults.push_back("no set Textures");
}

// Every model has a still and four moving pictures a direction and pose, and the
// height of its Walk North pictures.
void checkModels(Seen& seen) {
  CTemplateList<CModelTemplate>& models = gWorldService->models();
  for (int i = 0; i < models.getCount(); ++i) {
    CModelTemplate* model = models.at(i);
    const std::string name = model->name();
    // Only the even indices 0, 2, 4 and 6 are examined, four directions for the walk and four for
    // the attack, with five pictures in each.
    for (const CDirectionSet* set : {&model->poses()->walk(), &model->poses()->attack()})
      for (int index = 0; index < 8; index += 2)
        if (set->frameCount(index) != 5)
          seen.faults.push_back(name + " has " + std::to_string(set->frameCount(index)) + " pictures at " +
                                std::to_string(index));
    // The null test stands first in the condition below, so the icon is asked only of a family
    // that exists.
    CIconFamily* north = model->poses()->walk().family(0);
    if (!north || model->height() <= 0 || north->iconAt(1)->getHeight() != model->height())
      seen.faults.push_back(name + " takes no height from its pictures");
    if (!model->portraits() || !model->portraits()->findIcon("Normal") || !model->portraits()->findIcon("Selected"))
      seen.faults.push_back(name + " has no portraits");
    // Noted even when the model has faults, so the map still holds every model for the comparison
    // of the two folders.
    seen.heights[name] = model->height();
  }
}

// Every template finds what it names: tiles and objects their bitmaps, objects, skills
// and affects their pictures, skills their effects and sounds.
template <class List>
void expectBitmaps(List& list, const char* what, Seen& seen) {
  // Works for any list whose entries have bitmap() and name(), which lets the tile lists and the
  // object list share it.
  for (int i = 0; i < list.getCount(); ++i)
    if (!list.at(i)->bitmap()) seen.faults.push_back(std::string(what) + " " + list.at(i)->name() + " has no bitmap");
}

// A floor or roof shows its whole picture in every rotation.
template <class List>
void expectOneView(List& list, Seen& seen) {
  for (int i = 0; i < list.getCount(); ++i) {
    // Floors and roofs are both reached through their common base. A tile without a bitmap is
    // passed over here because expectBitmaps already reports it.
    CPictureTemplate* tile = list.at(i);
    if (tile->bitmap() && tile->frameSize() != tile->bitmap()->getSize())
      seen.faults.push_back(std::string(tile->name()) + " is cut into more than one view");
  }
}

// The area view paints every cell's floor and carpet before the footprints of a walk
// on any cell, which gives what painting each cell whole would while no footprint
// pixel lies where a neighbouring cell's floor or carpet pixels can fall: the tiles
// are 62 by 32 design pixels, the neighbours a step of 2c across and c down (or 4c
// across, or 2c down) away, for cells of c pixels.
void expectFootprintsClearOfNeighbours(int scale, Seen& seen) {
  const int c = 16 * scale, w = 62 * scale, h = 2 * c;
  // One byte for each pixel of a single tile, set when any floor or carpet has a pixel there that
  // is not clear. All pictures are pooled, since any of them can lie on a neighbouring cell.
  std::vector<uint8_t> reached(size_t(w) * size_t(h), 0);
  // A picture that is not whole tiles in both directions is reported and left out, because folding
  // it with the remainders below would put its pixels in the wrong places.
  auto mark = [&](CPicture* picture, const std::string& name) {
    if (!picture || picture->getWidth() % w != 0 || picture->getHeight() % h != 0) {
      seen.faults.push_back(name + " is not made of " + std::to_string(w) + " x " + std::to_string(h) + " tiles");
      return;
    }
    // Folds every tile of the picture onto one. At scale 1 a carpet pixel at 130, 70 is marked at
    // 130 % 62 = 6 and 70 % 32 = 6.
    for (int y = 0; y < picture->getHeight(); ++y)
      for (int x = 0; x < picture->getWidth(); ++x)
        if (picture->alphaAt(int16_t(x), int16_t(y)) != 0) reached[size_t(y % h) * size_t(w) + size_t(x % w)] = 1;
  };
  CWorldService& world = *gWorldService;
  for (int i = 0; i < world.floors().getCount(); ++i) mark(world.floors().at(i)->bitmap(), world.floors().at(i)->name());
  for (int i = 0; i < world.carpets().getCount(); ++i)
    mark(world.carpets().at(i)->bitmap(), world.carpets().at(i)->name());
  CIconFamily* family = gGraphicsRegistry->findIconFamily("Footprints");
  CPicture* footprints = family ? family->getBitmap() : nullptr;
  // The footprints must be exactly one tile high, because the loop below folds only x and uses y
  // as it is.
  if (!footprints || footprints->getWidth() % w != 0 || footprints->getHeight() != h) {
    seen.faults.push_back("the footprints are not a row of tiles");
    return;
  }
  // The eight neighbours as offsets across and down in units of c: four diagonal ones, two beside
  // and two above and below.
  const int steps[8][2] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {4, 0}, {-4, 0}, {0, 2}, {0, -2}};
  // Counts pairs of a pixel and a neighbour, so a pixel reached by two neighbours counts twice.
  int covered = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < footprints->getWidth(); ++x) {
      if (footprints->alphaAt(int16_t(x), int16_t(y)) == 0) continue;
      for (const auto& step : steps) {
        // The neighbour's own tile position of this pixel.
        int nx = x % w - step[0] * c, ny = y - step[1] * c;
        // At scale 1 the pixel 40, 20 with step 2, 1 lies at 8, 4 of that neighbour's tile and is
        // looked up. With step 4, 0 its x would be -24, outside the tile, so that neighbour cannot
        // touch it.
        if (nx >= 0 && nx < w && ny >= 0 && ny < h && reached[size_t(ny) * size_t(w) + size_t(nx)]) ++covered;
      }
    }
  // One line with the total, so that a misplaced picture does not fill the fault list with a line
  // for each pixel.
  if (covered) seen.faults.push_back(std::to_string(covered) + " footprint pixels lie under a neighbour's ground");
}

void checkTemplates(int scale, Seen& seen) {
  // The dereference relies on the idle hook, which starts no check before the world service
  // exists.
  CWorldService& world = *gWorldService;
  expectFootprintsClearOfNeighbours(scale, seen);
  expectBitmaps(world.floors(), "floor", seen);
  expectBitmaps(world.carpets(), "carpet", seen);
  expectBitmaps(world.walls(), "wall", seen);
  expectBitmaps(world.roofs(), "roof", seen);
  expectOneView(world.floors(), seen);
  expectOneView(world.roofs(), seen);
  expectBitmaps(world.objectTemplates(), "object", seen);
  // An object's views stand side by side, each as wide as its footprint's diamond; a
  // door's are the four strips of a wall's side.
  const int c = 16 * scale;
  for (int i = 0; i < world.objectTemplates().getCount(); ++i) {
    CObjectTemplate* object = world.objectTemplates().at(i);
    // The diamond's width grows with the sum of both sides. A 1 by 1 object has 2 cells and is 62
    // pixels wide at scale 1; a 2 by 1 object has 3 and is 94 wide.
    const int cells = object->size().width() + object->size().height();
    // A square footprint covers the same diamond in each rotation and needs one view. Doors and
    // oblong objects need four, so the 2 by 1 object's bitmap is 4 * 94 = 376 pixels wide at scale
    // 1.
    const int views = object->kind() == 5 || object->size().width() != object->size().height() ? 4 : 1;
    const int width = object->kind() == 5 ? 2 * c : (2 * 16 * cells - 2) * scale;
    CPicture* bitmap = object->bitmap();
    // The width must be exact, but the height is only a minimum, as an object may rise above its
    // footprint. A missing bitmap was reported by expectBitmaps.
    if (bitmap && (bitmap->getWidth() != views * width || bitmap->getHeight() < c * (object->kind() == 5 ? 1 : cells)))
      seen.faults.push_back(std::string("object ") + object->name() + " is " + std::to_string(bitmap->getWidth()) +
                            "x" + std::to_string(bitmap->getHeight()));
    // Items show their icon, scenery its first view, in lists and dialogs.
    if (!object->picture()) seen.faults.push_back(std::string("object ") + object->name() + " has no picture");
  }
  for (auto* list : {&world.characterAffects(), &world.globalAffects()})
    for (int i = 0; i < list->getCount(); ++i)
      if (!list->at(i)->picture())
        seen.faults.push_back(std::string("affect ") + list->at(i)->name() + " has no picture");
  for (int i = 0; i < world.skills().getCount(); ++i) {
    CSkillTemplate* skill = world.skills().at(i);
    const std::string name = skill->name();
    if (!skill->picture()) seen.faults.push_back("skill " + name + " has no picture");
    // Only these two skills must have both an effect and a sound; the others need just their
    // picture.
    if ((name == "Mend" || name == "Firebolt") && (!skill->effect() || !skill->sound()))
      seen.faults.push_back("skill " + name + " has no effect or no sound");
  }
}

// A model recoloured red changes the shades of its clothes' key colour and nothing
// else, in every picture.
void checkRecolouring(Seen& seen) {
  CTemplateList<CModelTemplate>& models = gWorldService->models();
  for (int i = 0; i < models.getCount(); ++i) {
    CModelTemplate* model = models.at(i);
    CModelFilter* filter = model->filter();
    const CColor key = filter->keyColor();
    // The filter belongs to the model that the running program uses, so it is set back at the end
    // of the loop.
    filter->setColor(CColor(255, 0, 0));
    for (int index = 0; index < 8; index += 2) {
      CIconFamily* family = model->poses()->walk().family(index);
      // The palette is a copy owned here. A missing family and a picture without a palette both
      // leave it null and give the same fault.
      std::unique_ptr<CPalette> palette(family ? family->getBitmap()->copyPalette() : nullptr);
      if (!palette) {
        seen.faults.push_back(std::string(model->name()) + " pictures are no palette pictures");
        continue;
      }
      int changed = 0;
      for (int e = 0; e < palette->getCount(); ++e) {
        // filterPixel changes its argument in place, so it works on a second value and the first
        // stays for the comparison.
        uint16_t before = palette->getEntries()[e], after = before;
        filter->filterPixel(after);
        CColor c = CColor::fromPixel(before);
        // The dot product over the norms is the cosine of the angle between the colours.
        // Brightness drops out: for a key of 200, 100, 50 the darker 100, 50, 25 gives 1, while
        // 50, 100, 200 gives about 0.57.
        double dot = double(c.red) * key.red + double(c.green) * key.green + double(c.blue) * key.blue;
        double norms =
            std::sqrt(double(c.red) * c.red + double(c.green) * c.green + double(c.blue) * c.blue) *
            std::sqrt(double(key.red) * key.red + double(key.green) * key.green + double(key.blue) * key.blue);
        // Black has a norm of zero. It is tested first, which avoids a division by zero and counts
        // black as no clothes.
        bool clothes = norms > 0 && dot / norms > 0.98;
        if ((before != after) != clothes)
          seen.faults.push_back(std::string(model->name()) + " entry " + std::to_string(e) +
                                (clothes ? " of the clothes keeps its colour" : " changes, though no clothes"));
        changed += before != after;
      }
      if (changed < 4) seen.faults.push_back(std::string(model->name()) + " has too few shades of clothes");
      // Reached also when entries were at fault; only a direction without a palette is not
      // counted.
      ++seen.recoloured;
    }
    filter->setColor(CColor());
  }
}

void checkFont(Seen& seen) {
  CFont* font = gGraphicsRegistry->findFont("Crown");
  if (!font) {
    seen.faults.push_back("no font Crown");
    return;
  }
  // Tracking is added once between the two letters and not after the last one.
  if (font->textWidth("ab") != font->glyphWidth('a') + font->glyphWidth('b') + font->getTracking())
    seen.faults.push_back("ab measures " + std::to_string(font->textWidth("ab")));
  for (int code = 0; code < 32; ++code)
    if (font->glyphWidth(char(code)) != 0) seen.faults.push_back("control " + std::to_string(code) + " has a glyph");
  // The printable ASCII characters, 32 to 126, must be 1 to 32 pixels wide. The limit is the same
  // at both scales.
  for (int code = 32; code < 127; ++code)
    if (font->glyphWidth(char(code)) == 0 || font->glyphWidth(char(code)) > 32)
      seen.faults.push_back("character " + std::to_string(code) + " is " +
                            std::to_string(font->glyphWidth(char(code))) + " wide");
}

// Every sound decodes whole; its file is the 44-byte header and the samples.
void checkSounds(CDirectory* root, Seen& seen) {
  // Pairs the name in the sound registry with the file in the archive, so the decoded length can
  // be held against the file's length.
  const struct {
    const char* name;
    const char* file;
  } kSounds[] = {{"General.BattleStart", "sounds/General/BattleStart.wav"},
                 {"General.BattleEnd", "sounds/General/BattleEnd.wav"},
                 {"General.Click", "sounds/General/Click.wav"},
                 {"Skills.Mend", "sounds/Skills/Mend.wav"}};
  for (const auto& sound : kSounds) {
    CSoundResource* resource = gSoundManager->findSound(sound.name);
    CFileEntry* file = root->findFile(sound.file, false);
    if (!resource || !file) {
      seen.faults.push_back(std::string(sound.name) + " is missing");
      continue;
    }
    // Locked before the decoder is made and unlocked only after the decoder is gone, so the
    // resource stays locked for the whole reading.
    resource->lock();
    std::unique_ptr<CSoundDecoder> decoder(resource->createDecoder());
    uint32_t total = 0, got = 0;
    // Read in pieces of at most 4096 bytes until a read gives 0. Without a decoder nothing is
    // read, and the condition below reports the sound.
    std::vector<uint8_t> buffer(4096);
    while (decoder && (got = decoder->read(buffer.data(), uint32_t(buffer.size()))) > 0) total += got;
    // Opened a second time only for its size: 10000 bytes of samples need a file of 10044 bytes.
    std::unique_ptr<CInputStream> in(file->openRead());
    if (!decoder || total == 0 || total != decoder->getDataSize() || !in || in->getSize() != 44 + total ||
        decoder->getBitsPerSample() != 16)
      seen.faults.push_back(std::string(sound.name) + " does not decode whole");
    else
      ++seen.sounds;
    decoder.reset();  // gives its lock back
    resource->unlock();
  }
}

// Reads the folder itself and not the copy, and needs no running program. The file system is
// declared before the archive and so outlives it.
void checkSplash(const Folder& folder, Seen& seen) {
  CNativeFileSystem files(folder.path);
  CFileEntry* wad = files.root()->findFile("Splash.wad", false);
  // A missing archive leaves this null, and with it the picture, so both cases end in the one
  // fault below.
  std::unique_ptr<CArchiveFileSystem> archive(wad ? new CArchiveFileSystem(wad->openRead()) : nullptr);
  CFileEntry* png = archive ? archive->root()->findFile("Splash.png", false) : nullptr;
  if (!png) {
    seen.faults.push_back("no Splash.png in Splash.wad");
    return;
  }
  CPortableNG splash("Splash", png);
  splash.load();
  if (splash.getWidth() != 240 * folder.scale || splash.getHeight() != 320 * folder.scale ||
      splash.getFormat() != pfRGB888)
    seen.faults.push_back("the splash is not a screen-sized RGB picture");
}

// The program over a copy of the folder, looked into at its first idle moment.
Seen run(const Folder& folder) {
  // The program runs on a copy, so whatever it writes does not change the folder under test.
  TempFolder copy;
  copyProgramFolder(folder.path, copy.path());
  setenv("VELDMARIS_HOME", copy.path().c_str(), 1);
  setenv("VELDMARIS_SCREEN", folder.screen, 1);
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  Seen seen;
  LogCapture log;
  // The script ends the run with its quit; without it runProgram would have nothing here to make
  // it return.
  if (!machine->loadScriptText("wait 10\nquit\n")) return seen;
  // The hook holds references to locals of this function, which is sound because it does its work
  // inside runProgram below.
  machine->setIdleHook([&](host::CHeadlessHost&) {
    // Idle moments may come before the services are made, and more come after the checks. Both
    // kinds are passed over.
    if (seen.ran || !gWorldService || !gUIService) return true;
    seen.ran = true;
    seen.startUpLines = log.text();
    // The numerators are 100 for the 240 screen and 200 for the 480 screen. The graphics ratio
    // must not scale, as the larger folder's pictures are already drawn at twice the size.
    const CRatio& design = gDescriptionRegistry->designScale();
    if (design.numerator() != 100 * folder.scale ||
        gGraphicsRegistry->getIconRatio().numerator() != 100 * folder.scale ||
        gGraphicsRegistry->getGraphicsRatio().isScaling())
      seen.faults.push_back("the scales are not those of the screen");
    checkPictures(gUIService->archiveOverlay()->root(), seen);
    checkTiles(folder.scale, seen);
    checkModels(seen);
    checkTemplates(folder.scale, seen);
    checkRecolouring(seen);
    checkFont(seen);
    checkSounds(gUIService->archiveOverlay()->root(), seen);
    return true;
  });
  runProgram();
  // Cleared so that neither the next run nor another test in this process takes over the folder.
  unsetenv("VELDMARIS_HOME");
  unsetenv("VELDMARIS_SCREEN");
  checkSplash(folder, seen);
  return seen;
}

class StarterArt : public ::testing::Test {
 protected:
  // Called once before the first test of the suite, so both tests share one run of each folder.
  static void SetUpTestSuite() {
    for (const Folder& folder : kFolders) sSeen.push_back(run(folder));
  }
  // Static because a new fixture object is made for each test, and the records must outlast it.
  static std::vector<Seen> sSeen;
};

std::vector<Seen> StarterArt::sSeen;

}  // namespace

TEST_F(StarterArt, EachFolderLoadsItsArtWithoutAFailureLine) {
  for (size_t i = 0; i < sSeen.size(); ++i) {
    const Seen& seen = sSeen[i];
    SCOPED_TRACE(kFolders[i].screen);
    // Fatal, because without a run the empty lists below would match and the counts would tell
    // nothing.
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.startUpLines, std::vector<std::string>{});
    EXPECT_EQ(seen.faults, std::vector<std::string>{});
    EXPECT_GT(seen.pictures, 60);
    EXPECT_EQ(seen.sounds, 4);
    EXPECT_EQ(seen.recoloured, 17 * 4);
  }
}

TEST_F(StarterArt, ModelsAreTwiceAsTallAt480) {
  // Makes sure that both indices used below exist.
  ASSERT_EQ(sSeen.size(), 2u);
  ASSERT_EQ(sSeen[0].heights.size(), 17u);
  for (const auto& [name, height] : sSeen[0].heights) EXPECT_EQ(sSeen[1].heights.at(name), 2 * height) << name;
}
