// The life of a game, as the UI service drives it: the run, loading and saving the
// running game in the cache store, the save slots, ending a game and a finished
// game with its hall of fame entry.
//
// Files the interface writes itself (little-endian; strings in CString's form: u16
// capacity, then that many bytes of the buffer, none for an empty string):
//
//   Void/View (cache store)      area name; scroll origin x, y (2 x i16); rotation
//                                (i32); current character's identifier name;
//                                battle flag (u8); in battle only, the enemy
//                                party's id (u32 random, u32 serial)
//   Void/SaveInfo (cache store)  the first Master's display name; "General"; game
//                                time in ms (u32)
//   Veldmaris.hsc (data folder)  u16 count, then the entries oldest first: name;
//                                "General"; "General"; score (i32); hours (u16)
//
// A View file that ends early is read up to the first field it does not hold
// whole, and one whose rotation is not 0 to 3 up to that rotation; the fields
// before it stay applied.
//
// Sections: ---- helpers ----, ---- run ----, ---- load and save ----,
// ---- slots ----, ---- end of a game ----
#include <cstdio>
#include <cstring>

#include "core/block_store.h"
#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/game_clock.h"
#include "core/host/host_system.h"
#include "core/log.h"
#include "core/platform/application.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/strings.h"
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/main_form.h"
#include "interface/score_dialog.h"
#include "interface/task.h"
#include "interface/task_kinds.h"
#include "interface/ui_event_classes.h"
#include "interface/ui_service.h"
#include "rules/ui_events.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/game_requests.h"
#include "world/party.h"
#include "world/world_service.h"

namespace {

// ---- helpers ----

constexpr const char* kViewFile = "View";
constexpr const char* kSaveInfoFile = "SaveInfo";
constexpr const char* kHallOfFame = "Veldmaris.hsc";
constexpr const char* kGeneral = "General";

// The save folder "Void" of the store's root, made when asked.
CDirectory* voidFolder(CBlockFileSystem* store, bool make) {
  CDirectory* root = store ? store->root() : nullptr;
  if (!root) return nullptr;
  CDirectory* folder = root->findDirectory("Void", false);
  return folder || !make ? folder : root->makeDirectory("Void");
}

// The file of that name in the folder, made when missing, opened with truncation.
COutputStream* rewrite(CDirectory* folder, const char* name) {
  if (!folder) return nullptr;
  CFileEntry* file = folder->findFile(name, false);
  if (!file) file = folder->makeFile(name, 0);
  return file ? file->openWrite(true) : nullptr;
}

// The string as its buffer stands, capacity and spare bytes and all; an empty
// string without one for null.
void writeString(COutputStream& out, const CString* text) {
  if (text)
    out.writeStreamable(*text);
  else
    CString().write(out);
}

// The first Master's display name.
const CString* masterName() { return gMaster ? &gMaster->displayName() : nullptr; }

void writeText(COutputStream& out, const char* text) { out.writeStreamable(CString(text)); }

// Each read takes a whole field or nothing; after a field it could not take whole,
// nothing more is read, as the bytes that follow are not the next field.
class CFieldReader {
 public:
  explicit CFieldReader(CInputStream& in) : mIn(in) {}
  bool string(CString& out) {
    if (!has(2)) return false;
    uint32_t start = mIn.getPosition();
    uint16_t capacity = mIn.readU16();
    if (!has(capacity)) return false;
    mIn.seek(int32_t(start), CStreamBase::kFromStart);
    out.read(mIn);
    return true;
  }
  bool point(CPoint& out) {
    if (!has(4)) return false;
    out.read(mIn);
    return true;
  }
  bool word(uint32_t& out) {
    if (!has(4)) return false;
    out = mIn.readU32();
    return true;
  }
  bool byte(uint8_t& out) {
    if (!has(1)) return false;
    out = mIn.readU8();
    return true;
  }
  bool id(CUniqueId& out) {
    if (!has(8)) return false;
    out.read(mIn);
    return true;
  }

 private:
  // Whether that many bytes are left; once they are not, none are.
  bool has(uint32_t count) {
    uint32_t size = mIn.getSize(), at = mIn.getPosition();
    if (!mCut && at <= size && size - at >= count) return true;
    mCut = true;
    return false;
  }
  CInputStream& mIn;
  bool mCut = false;
};

CForm* titleForm() { return gUIManager ? gUIManager->findFormByName("MainForm") : nullptr; }

// The title form's handler of that name, when the form has it.
void titleHandler(const char* name) {
  CForm* title = titleForm();
  if (CHandler* handler = title ? title->findHandler(name) : nullptr) handler->invoke();
}

void showTitleMenu() {
  if (CForm* title = titleForm()) {
    title->show();
    titleHandler("ShowMainMenu");
  }
}

void activate(CTask* task) {
  if (task) task->activate();
}

// The designer's task, which the interface knows only by its kind's name.
CTask* designerTask() {
  if (!gTaskRegistry) return nullptr;
  for (int i = 0; i < gTaskRegistry->tasks().getCount(); ++i)
    if (CTask* task = gTaskRegistry->tasks().at(i); namesEqual(task->name(), "Designer")) return task;
  return nullptr;
}

void closeGameForms(CUIService& ui) {
  if (gAreaForm) gAreaForm->hide();
  if (ui.isSystemMode() && gUIManager)
    if (CForm* designer = gUIManager->findFormByName("Designer")) designer->hide();
}

// The area form without area or character, and the World empty.
void dropTheWorld() {
  if (gAreaForm) {
    gAreaForm->setArea(nullptr);
    gAreaForm->setCharacter(nullptr);
  }
  if (gWorldService) gWorldService->clear();
}

// The score of the finished game, as the score dialog counts it.
int32_t finalScore() {
  auto* request = createGameRequest<CGameScoreInfoRequest>();
  if (!request) return 0;
  int32_t score = request->execute() ? scoreTotal(*request) : 0;
  delete request;
  return score;
}

}  // namespace

// ---- run ----

void CUIService::run() {
  bool designer = isDesignerMode();
  const char* road = designer ? "AreaForm" : "MainForm";
  bool present = designer ? gAreaForm != nullptr : titleForm() != nullptr;
  if (!present) {
    char text[160];
    std::snprintf(text, sizeof text, "Veldmaris cannot run: the layout \"%s\" is missing.", road);
    host::system().messageBox("Missing Layout", text, host::MessageBoxIcon::kError);
    // Nothing starts; the loop still runs, so the window closes as ever.
    if (gApplication) gApplication->run();
    return;
  }
  sendEvent(new CUIGameStartedEventImpl(designer ? 0 : 1));
  if (gWorldService) gWorldService->syncSkillStates();
  if (designer) {
    if (auto* request = createGameRequest<CGameEnsureLoadedRequest>()) {
      request->execute();
      delete request;
    }
    gAreaForm->show();
    loadSlot(nullptr);
    activate(gCompassTask);
    activate(designerTask());
    CArea* home = nullptr;
    if (gWorldService) {
      CString name = gSettings ? gSettings->getString("Home", "") : CString();
      home = gWorldService->findAreaByName(name.c_str());
      if (!home) home = gWorldService->findAreaByName("Home2");
    }
    gAreaForm->setArea(home);
  } else {
    titleHandler("fillChoices");
    showTitleMenu();
    activate(gCardTask);
    activate(gClockTask);
    activate(gShortcutTask);
  }
  if (gApplication) gApplication->run();
  sendEvent(new CUIGameClosedEvent);
  if (!designer) saveGame();
}

// ---- load and save ----

void CUIService::loadGame() {
  setBusy(true);
  openCacheStore();
  if (gAreaForm) gAreaForm->reset();
  if (gWorldService) {
    gWorldService->clear();
    gWorldService->loadAreas();
    gWorldService->loadSections();
  }
  for (const char* refresh : {"refreshAreas", "refreshRegions", "refreshCharacters"}) callDesigner(refresh);
  if (isDesignerMode()) {
    setBusy(false);
    return;
  }
  // Without a cache store or a View file the game goes on without a view.
  CDirectory* folder = voidFolder(mCacheStore, false);
  CFileEntry* file = folder ? folder->findFile(kViewFile, false) : nullptr;
  CInputStream* in = file ? file->openRead() : nullptr;
  if (in) {
    CFieldReader view(*in);
    CString areaName, characterName;
    CPoint origin;
    uint32_t rotation = 0;
    uint8_t battle = 0;
    CUniqueId party;
    if (view.string(areaName) && gAreaForm) {
      CArea* area = gWorldService && areaName.getLength() ? gWorldService->findAreaByName(areaName.c_str()) : nullptr;
      gAreaForm->setArea(area);
    }
    bool turned = view.point(origin) && view.word(rotation);
    // Only four quarter turns exist; any other value is damage, and what follows it
    // is not trusted either.
    if (turned && rotation > 3) {
      logLine("View: rotation %u is not a quarter turn; the rest of the view is not read", rotation);
      turned = false;
    }
    if (turned && gAreaView) {
      gAreaView->setRotation(int32_t(rotation));
      gAreaView->scrollTo(origin, false);
    }
    if (turned && view.string(characterName) && gAreaForm) {
      CCharacter* character = gWorldService && characterName.getLength()
                                  ? gWorldService->findCharacterByName(characterName.c_str(), true)
                                  : nullptr;
      gAreaForm->setCharacter(character);
      if (gAreaForm->character()) gAreaForm->character()->refreshSkills();
    }
    if (turned && view.byte(battle) && battle && view.id(party) && gAreaForm)
      gAreaForm->battleStart(gWorldService ? gWorldService->findParty(party) : nullptr);
    delete in;
  }
  if (gGameClock) gGameClock->start();
  setBusy(false);
}

bool CUIService::saveGame() {
  // A program closed at the title has no game to keep.
  if (!mCacheStore && !gMaster) return true;
  CString reason;
  if (writeGame(reason)) return true;
  reportSaveFailure(reason.c_str());
  return false;
}

bool CUIService::writeGame(CString& reason) {
  if (!mCacheStore) {
    reason.assignText("no game store is open");
    return false;
  }
  setBusy(true);
  // A file that an earlier save left cut is whole again only once it is written
  // anew below; until then the flush refuses.
  if (gWorldService) {
    gWorldService->saveSections();
    CObjectList<CArea>& areas = gWorldService->areas();
    for (int i = 0; i < areas.getCount(); ++i) areas.at(i)->save(false);
  }
  bool written = false;
  if (COutputStream* out = rewrite(voidFolder(mCacheStore, true), kViewFile)) {
    CArea* area = gAreaForm ? gAreaForm->area() : nullptr;
    CCharacter* character = gAreaForm ? gAreaForm->character() : nullptr;
    writeString(*out, area ? &area->name() : nullptr);
    CPoint origin = gAreaView ? gAreaView->scrollOrigin() : CPoint();
    out->writeStreamable(origin);
    out->writeU32(uint32_t(gAreaView ? gAreaView->rotation() : 0));
    writeString(*out, character ? &character->identifierName() : nullptr);
    bool battle = gAreaForm && gAreaForm->inBattle();
    out->writeU8(battle ? 1 : 0);
    if (battle) gAreaForm->enemyPartyId().write(*out);
    delete out;
    written = true;
  }
  bool ok = written && mCacheStore->flush();
  if (!ok && written) storeFailure(reason);
  if (!written) reason.assignText("the game store is full");
  setBusy(false);
  return ok;
}

// ---- slots ----

bool CUIService::loadSlot(const char* slot) {
  setBusy(true);
  bool designer = isDesignerMode();
  if (!designer) {
    // Nothing of the running game is touched before the slot is known to read whole
    // and its copy stands as the cache.
    if (!checkSaved(slot)) {
      setBusy(false);
      return false;
    }
    // The copy closes the running game's store only once nothing can fail before
    // its files are replaced; on failure the store stands as it was.
    CString reason;
    if (!copySlotToCache(slot, &reason)) {
      char text[240];
      std::snprintf(text, sizeof text, "The saved game \"%.64s\" cannot be loaded: %s.", slot, reason.c_str());
      logLine("%s", text);
      host::system().messageBox("Load Game", text, host::MessageBoxIcon::kError);
      setBusy(false);
      return false;
    }
  }
  sendEvent(new CUIResetEvent);
  loadGame();
  setBusy(false);
  return true;
}

bool CUIService::saveSlot(const char* slot) {
  setBusy(true);
  CString reason;
  bool saved = writeGame(reason);
  if (saved) {
    CDirectory* folder = voidFolder(mCacheStore, true);
    COutputStream* out = rewrite(folder, kSaveInfoFile);
    if (out) {
      writeString(*out, masterName());
      writeText(*out, kGeneral);
      out->writeU32(gGameClock ? gGameClock->time() : 0);
      delete out;
    }
    // One cut short goes at once: only a slot save writes it, and the flushes of the
    // saves after would refuse while it stood.
    auto* info = folder ? static_cast<CBlockFileEntry*>(folder->findFile(kSaveInfoFile, false)) : nullptr;
    const bool cut = out && info && info->hasWriteFault();
    if (cut) {
      storeFailure(reason);
      info->remove();
    }
    saved = out && !cut && mCacheStore->flush();
    if (!saved && out && !cut) storeFailure(reason);
    if (!out) reason.assignText("the game store is full");
  }
  saved = saved && copyCacheToSlot(slot, &reason);
  if (!saved) reportSaveFailure(reason.c_str());
  setBusy(false);
  return saved;
}

// ---- end of a game ----

void CUIService::endGame() {
  if (gServiceBus) gServiceBus->discardPostedEvents();
  setBusy(true);
  saveGame();
  closeGameForms(*this);
  dropTheWorld();
  showTitleMenu();
  sendEvent(new CUIResetEvent);
  setBusy(false);
}

void CUIService::gameOver(bool won, const char* text) {
  if (gGameClock) gGameClock->stop();
  closeGameForms(*this);
  if (gMainForm) {
    if (won)
      gMainForm->showVictory();
    else
      gMainForm->showGameOver();
    gMainForm->show();
  }
  if (text) ::showMessageBox("Game Over", text, nullptr, mbNoButton);

  // The file index of the appended entry; none when the file cannot be written.
  int appended = -1;
  if (CDirectory* root = dataFolder()) {
    CFileEntry* file = root->fileNamed(kHallOfFame);
    if (!file) file = root->makeFile(kHallOfFame, 0);
    CStream* fame = file ? file->openReadWrite(false) : nullptr;
    // A file too short for its count holds no entry to keep.
    if (fame && fame->getSize() == 1) {
      logLine("%s: no entry count; the hall of fame starts again", kHallOfFame);
      delete fame;
      fame = file->openReadWrite(true);
    }
    uint16_t count = 1;
    if (fame && fame->getSize() != 0) {
      fame->seek(0, CStreamBase::kFromStart);
      // A 16-bit count cannot say one more: a full hall keeps what it has.
      if (fame->readU16() == 0xFFFF) {
        logLine("%s: the hall of fame is full; the entry is not kept", kHallOfFame);
        delete fame;
        fame = nullptr;
      }
    }
    if (fame) {
      fame->seek(0, CStreamBase::kFromStart);
      if (fame->getSize() != 0) {
        count = uint16_t(fame->readU16() + 1);
        fame->seek(0, CStreamBase::kFromStart);
        fame->writeU16(count);
        fame->seek(0, CStreamBase::kFromEnd);
      } else {
        fame->writeU16(count);
      }
      auto hours = uint16_t((gGameClock ? gGameClock->time() : 0) / 3600000u);
      int32_t score = finalScore();
      writeString(*fame, masterName());
      writeText(*fame, kGeneral);
      writeText(*fame, kGeneral);
      fame->writeU32(uint32_t(score));
      fame->writeU16(hours);
      delete fame;
      appended = count - 1;
    }
  }
  sendEvent(new CUIResetEvent);
  dropTheWorld();
  if (gMainForm) gMainForm->showFame(appended);
  deleteCacheStore();
}
