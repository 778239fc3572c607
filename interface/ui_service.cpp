// Sections: start-up tables, requests, console, then CUIService: life, loading,
// folders and modes, area form, cache store, busy state, messages, tick, console (each a
// "// ---- name ----" line).
#include "interface/ui_service.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/archive_file_system.h"
#include "core/block_store.h"
#include "core/debug_console.h"
#include "core/description_registry.h"
#include "core/game_clock.h"
#include "core/host/host_files.h"
#include "core/host/host_system.h"
#include "core/log.h"
#include "core/native_file_system.h"
#include "core/platform.h"
#include "core/platform/application.h"
#include "core/settings.h"
#include "core/stream.h"
#include "core/string_table.h"
#include "core/timer.h"
#include "interface/area_form.h"
#include "interface/character_view.h"
#include "interface/designer_link.h"
#include "interface/area_view.h"
#include "interface/shortcut_bar.h"
#include "interface/splash_forms.h"
#include "interface/task.h"
#include "interface/tutorial.h"
#include "interface/ui_character_action.h"
#include "interface/ui_event_classes.h"
#include "interface/ui_file_requests.h"
#include "interface/ui_play_requests.h"
#include "media/canvas.h"
#include "media/display.h"
#include "media/graphics.h"
#include "media/graphics_set.h"
#include "media/picture_readers.h"
#include "media/sound_manager.h"
#include "media/sound_set.h"
#include "rules/ui_requests.h"
#include "ui/look_registry.h"
#include "ui/message_box.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/sound_cue.h"

CUIService* gUIService = nullptr;

namespace {

// ---- start-up tables ----

// The form layouts built at start-up, each from the node of that name and class;
// the designer's only in system mode.
constexpr const char* kLayouts[] = {
    "AreaForm",      "AreaListDialog", "ColorDialog",   "ConsoleDialog", "DesignMenu",
    "EquipmentMenu", "HelpDialog",     "InventoryMenu", "MainForm",      "PleaseWait",
    "QuestDetails",  "QuestDialog",    "ScoreDialog",   "ScrollDialog",
};
// What a start cannot go without, besides the World store: the archives and the
// program folder's own description files, each named when missing or damaged.
constexpr const char* kStartArchives[] = {"Data.wad", "Interface.wad"};
constexpr const char* kStartDescriptions[] = {
    "AreaForm.dat",  "AreaListDialog.dat",   "Briefs.dat",        "CharacterCard.dat", "ColorDialog.dat",
    "Help.dat",      "HelpDialog.dat",       "Interface.dat",     "MainForm.dat",      "ObjectActionMenu.dat",
    "Preferences.dat", "Strings.dat",        "Tasks.dat",         "Templates.dat",     "Tutorial.dat",
    "JournalView.dat", "QuestDialog.dat",    "ScoreDialog.dat",   "ScrollDialog.dat",  "ConsoleDialog.dat",
    "CharacterView.dat", "ExchangeView.dat",  "ItemMenus.dat",
    "Narration.dat",   "Balloons.dat",
};
constexpr const char* kSystemLayouts[] = {
    "EditAreaDialog",     "EditRegionDialog", "EditSignDialog", "NewAreaDialog",
    "NewCharacterDialog", "NewRegionDialog",  "Designer",
};

constexpr const char* kSplashArchive = "Splash.wad";

// ---- requests ----

class CUIServiceMessageRequest final : public CUIMessageRequest {
 public:
  void setText(const char* text) override { mText = text; }
  bool execute() override {
    if (gUIService) gUIService->showMessage(mText);
    return true;
  }

 private:
  const char* mText = nullptr;
};

class CUIServiceReadFileRequest final : public CUIReadFileRequest {
 public:
  ~CUIServiceReadFileRequest() override { dropData(); }

  const char** fileName() override { return &mFileName; }
  uint8_t* ownsData() override { return &mOwnsData; }
  const uint8_t* data() override { return mData; }
  uint32_t size() override { return mSize; }

  bool execute() override {
    if (!mFileName) return false;
    dropData();
    COverlayFileSystem* archives = gUIService ? gUIService->archives() : nullptr;
    if (!archives) return false;
    bool everywhere = std::strchr(mFileName, '/') == nullptr;
    CFileEntry* entry = archives->root()->findFile(mFileName, everywhere);
    CInputStream* in = entry ? entry->openRead() : nullptr;
    if (!in) return false;
    uint32_t size = in->getSize();
    // One byte more than the file, so an empty file still has a buffer.
    auto* data = new uint8_t[size_t(size) + 1];
    // A stream that gives fewer bytes than its size claims has not read the file.
    uint32_t got = 0;
    while (data && got < size) {
      uint32_t n = in->read(data + got, size - got);
      if (n == 0) break;
      got += n;
    }
    bool whole = data && got == size;
    delete in;
    if (!whole) {
      delete[] data;
      return false;
    }
    mData = data;
    mSize = size;
    return true;
  }

 private:
  void dropData() {
    if (mOwnsData) delete[] mData;
    mData = nullptr;
    mSize = 0;
  }

  const char* mFileName = nullptr;
  uint8_t mOwnsData = 1;
  uint8_t* mData = nullptr;
  uint32_t mSize = 0;
};

class CUIServiceStringRequest final : public CUIStringRequest {
 public:
  const char** key() override { return &mKey; }
  const char** defaultText() override { return &mDefault; }
  const char* resultText() override { return mResult; }

  bool execute() override {
    mResult = gStringTable ? gStringTable->lookup(mKey, mDefault) : mDefault;
    return mResult != nullptr;
  }

 private:
  const char* mKey = nullptr;
  const char* mDefault = nullptr;
  const char* mResult = nullptr;
};

template <class R>
class CUIRequestFactory final : public CRequestFactory {
 public:
  CUIRequestFactory() : CRequestFactory(R::kType) {}
  CBusRequest* create() override { return new R; }
};

// ---- console ----

// The endpoint "ui" hands its lines to the service.
class CUIConsole final : public CConsoleService {
 public:
  explicit CUIConsole(CUIService* owner) : CConsoleService("ui", "ui>"), mOwner(owner) {}
  void handleLine(CConsoleSession* session, const char* line) override { mOwner->onConsoleLine(session, line); }

 private:
  CUIService* mOwner;
};

// A signed decimal number at the start of the text: an optional sign, then the
// leading digits; 0 without any. Kept to 32 bits as it goes, so a typed number of
// any length only wraps.
uint32_t leadingNumber(const char* text) {
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  uint32_t n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) n = n * 10u + uint32_t(*text - '0');
  return negative ? 0u - n : n;
}

}  // namespace

// ---- CUIService: life ----

CUIService::CUIService() : CService("UI") {
  mConsole = new CUIConsole(this);
  gUIService = this;
  install(this);
  mTickTimer = new CCallbackTimer(kTickPeriod, true, &CUIService::tickCallback, this);
  registerRequests();
  registerClasses();
  // A service made without a platform (a test's) loads nothing.
  if (!gPlatform) return;
  mountDataFolders();
  if (!openWorldStore()) return;
  loadDescriptions();
  if (gUIManager && gDescriptionRegistry) gUIManager->loadClasses(*gDescriptionRegistry->findNodeOrDefault("Classes"));
  mBusy = 0;
  // The "Strings" sections, the '@' references and the design scale.
  if (gDescriptionRegistry) gDescriptionRegistry->finishLoading();
  loadSettingsAndScales();
  loadMedia();
  if (gLookRegistry) gLookRegistry->loadSchemes();
  loadForms();
  mTasks = new CTaskRegistry;
  if (mTasks && gDescriptionRegistry) mTasks->load(*gDescriptionRegistry->findNodeOrDefault("Tasks"));
  delete gSplashForm;
  // The Sound task turns it on.
  if (gSoundManager) gSoundManager->disable();
}

CUIService::~CUIService() {
  for (int i = 0; i < mSoundCues.getCount(); ++i) delete mSoundCues.at(i);
  mSoundCues.removeAll();
  // The designer edits the world in its store.
  if (mWorldStore && isDesignerMode()) mWorldStore->flush();
  delete gTutorialManager;
  if (mTickTimer) mTickTimer->stopAndRelease();
  mTickTimer = nullptr;
  delete mTasks;
  mTasks = nullptr;
  if (mArchives == mOverlay) mArchives = nullptr;
  if (mOverlay) mOverlay->unmountAll();
  delete mOverlay;
  mOverlay = nullptr;
  // A dirty store writes its index as it goes.
  delete mWorldStore;
  mWorldStore = nullptr;
  delete mCacheStore;
  mCacheStore = nullptr;
  if (gUIService == this) gUIService = nullptr;
  if (&CGameInterface::current() == this) install(nullptr);
  for (int i = mMounted.getCount() - 1; i >= 0; --i) delete mMounted.at(i);
  mMounted.removeAll();
  mDataFolder = nullptr;
  delete mConsole;
  mConsole = nullptr;
}

void CUIService::registerRequests() {
  // In the order of their codes' table: 4117, 4097, 4098, 4120, 4126, 4127, 4128,
  // 4129, 4131, 4134, 4135, 4137, 4139, 4142, 4143, each in its place as it comes.
  addRequestFactory(new CUIRequestFactory<CUIServiceReadFileRequest>);
  addRequestFactory(new CUIRequestFactory<CUIServiceMessageRequest>);
  for (uint32_t type : {rtUISay, rtUIDialog, rtUITrade}) addRequestFactory(newPlayRequestFactory(type));
  addRequestFactory(new CUIRequestFactory<CUIServiceStringRequest>);
  addRequestFactory(newOpenFileReadFactory());
  addRequestFactory(newOpenFileWriteFactory());
  for (uint32_t type : {rtUILocate, rtUISelectCharacter, rtUIUserControl, rtUIAreaNote, rtUIAreaList, rtUITutorial})
    addRequestFactory(newPlayRequestFactory(type));
  addRequestFactory(new CUIRequestFactory<CUIServiceCharacterActionRequest>);
}

// ---- CUIService: loading ----

void CUIService::mountDataFolders() {
  CFileEntry* splash = nullptr;
  CPtrList<CFileEntry> packed;
  for (int n = 0;; ++n) {
    CFileSystem* folder = gPlatform->openDataFolder(n);
    if (!folder) break;
    if (!mMounted.add(folder)) {
      delete folder;
      break;
    }
    if (n == 0) mDataFolder = folder;
    // Only a folder's root holds the splash archive.
    if (!splash) splash = folder->root()->fileNamed(kSplashArchive);
    folder->root()->collectFiles("*.wad", packed, true);
  }
  showSplash(splash);
  mOverlay = new COverlayFileSystem();
  if (!mOverlay) return;
  // Locked, the merged tree is built once, after the last archive.
  mOverlay->lockUpdates();
  // The archives a start needs, as they opened; the first of each name counts.
  const CArchiveFileSystem* needed[std::size(kStartArchives)] = {};
  for (int i = 0; i < packed.getCount(); ++i) {
    if (std::strcmp(packed.at(i)->name().c_str(), kSplashArchive) == 0) continue;
    auto* archive = new CArchiveFileSystem(packed.at(i)->openRead());
    if (!archive) continue;
    if (!mMounted.add(archive)) {
      delete archive;
      continue;
    }
    for (size_t k = 0; k < std::size(kStartArchives); ++k)
      if (!needed[k] && std::strcmp(packed.at(i)->name().c_str(), kStartArchives[k]) == 0) needed[k] = archive;
    mOverlay->mount(archive);
  }
  mOverlay->unlockUpdates();
  mArchives = mOverlay;
  for (size_t k = 0; k < std::size(kStartArchives); ++k) {
    if (!needed[k])
      failStart("the archive", kStartArchives[k], "is missing from the program folder");
    else if (!needed[k]->hasHeader())
      failStart("the archive", kStartArchives[k], "is damaged: it has no archive header");
    else if (needed[k]->damage())
      failStart("the archive", kStartArchives[k], CString("is damaged: ").plus(needed[k]->damage()).c_str());
  }
}

void CUIService::showSplash(CFileEntry* splash) {
  if (!splash || !gGraphicsRegistry || !gDisplay) return;
  CArchiveFileSystem archive(splash->openRead());
  CFileEntry* file = archive.root()->findFile("Splash.png", false);
  if (!file) return;
  CSize size = gDisplay->getSize();
  CMemoryCanvas* canvas = gGraphicsRegistry->createCanvas(size);
  auto* picture = new CPortableNG("Splash", file);
  // The size first: drawing takes the part of the picture its size gives.
  if (canvas && picture && picture->readSize()) {
    canvas->beginDraw();
    canvas->makeCurrent();
    picture->draw(0, 0);
      gDisplay->beginDraw();
      canvas->copyToDisplay(CRect(CPoint(), size), CPoint());
    gDisplay->endDraw();
    canvas->endDraw();
  }
  // The picture reads from the archive, which goes last.
  delete picture;
  delete canvas;
}

bool CUIService::openWorldStore() {
  CFileEntry* index = nullptr;
  CFileEntry* blocks = nullptr;
  const char* missing = "World.idx";
  if (findPair("World", index, blocks)) {
    CStream* indexStream = index->openReadWrite(false);
    CStream* blockStream = blocks->openReadWrite(false);
    if (indexStream && blockStream) {
      mWorldStore = CBlockFileSystem::open(indexStream, blockStream);
      CString why;
      if (mWorldStore && !mWorldStore->isRefused() && mWorldStore->verifyFiles(&why)) return true;
      if (mWorldStore) {
        // Blocks missing from the block file, or an index refused.
        bool index = mWorldStore->isRefused();
        failStart("the world file", index ? "World.idx" : "World.img",
                  index ? "is damaged: its index was refused" : CString("is damaged: ").plus(why.c_str()).c_str());
        return false;
      }
    } else {
      delete indexStream;
      delete blockStream;
    }
    missing = indexStream ? "World.img" : "World.idx";
  } else if (mDataFolder && mDataFolder->root()->fileNamed("World.idx")) {
    missing = "World.img";
  }
  failStart("the world file", missing, "is missing from the program folder or cannot be opened");
  return false;
}

void CUIService::failStart(const char* what, const char* name, const char* why) {
  CString text;
  text.format("Veldmaris cannot start: %s \"%.240s\" %.200s.", what, name ? name : "", why ? why : "");
  logLine("%s", text.c_str());
  if (mStartFault.isEmpty()) mStartFault.assign(text);
}

void CUIService::loadDescriptions() {
  if (!gDescriptionRegistry) return;
  CStringArray damaged;
  if (mOverlay) gDescriptionRegistry->loadFiles(mOverlay->root(), &damaged);
  if (mDataFolder) gDescriptionRegistry->loadFiles(mDataFolder->root(), &damaged);
  checkDescriptions(damaged);
}

// Every description file that holds nothing or does not read whole, and each of the
// program folder's own that is missing.
void CUIService::checkDescriptions(const CStringArray& damaged) {
  for (int i = 0; i < damaged.getCount(); ++i) {
    CString line(damaged.textAt(i));
    char* why = line.cutAt(':');
    failStart("the description file", line.c_str(), CString("is damaged:").plus(why ? why : "").c_str());
  }
  for (const char* needed : kStartDescriptions) {
    bool present = (mDataFolder && mDataFolder->root()->fileNamed(needed)) ||
                   (mOverlay && mOverlay->root()->findFile(needed, true));
    if (!present) failStart("the description file", needed, "is missing from the program folder");
  }
}

void CUIService::loadSettingsAndScales() {
  if (!gDescriptionRegistry) return;
  if (gSettings) {
    // Only a "Preferences" entry of this start turns system mode on.
    gSettings->setBoolean("System", false);
    CPtrList<CDescriptionNode> preferences;
    gDescriptionRegistry->collectNodes(preferences, "Preferences", false);
    for (int i = 0; i < preferences.getCount(); ++i) gSettings->loadPreferences(preferences.at(i));
  }
  if (gGraphicsRegistry) {
    const CDescriptionNode* scale = gDescriptionRegistry->findNodeOrDefault("Scale");
    CRatio graphics, icon;
    graphics.load(*scale->findChildOrDefault("Graphics"));
    icon.load(*scale->findChildOrDefault("Icon"));
    gGraphicsRegistry->setGraphicsRatio(graphics);
    gGraphicsRegistry->setIconRatio(icon);
  }
}

void CUIService::loadMedia() {
  if (!gDescriptionRegistry || !mOverlay) return;
  CDirectory* root = mOverlay->root();
  CPtrList<CDescriptionNode> nodes;
  if (gGraphicsRegistry) {
    gDescriptionRegistry->collectNodes(nodes, "Graphics", false);
    for (int i = 0; i < nodes.getCount(); ++i) gGraphicsRegistry->loadSets(*nodes.at(i), root);
    nodes.removeAll();
    gDescriptionRegistry->collectNodes(nodes, "GraphicsSet", false);
    for (int i = 0; i < nodes.getCount(); ++i) gGraphicsRegistry->addSet(new CGraphicsSet(*nodes.at(i), root));
    nodes.removeAll();
  }
  if (gSoundManager) {
    gDescriptionRegistry->collectNodes(nodes, "Sounds", false);
    for (int i = 0; i < nodes.getCount(); ++i) gSoundManager->loadSounds(*nodes.at(i), root);
    nodes.removeAll();
    gDescriptionRegistry->collectNodes(nodes, "SoundSet", false);
    for (int i = 0; i < nodes.getCount(); ++i) gSoundManager->addSet(new CSoundSet(*nodes.at(i), root));
  }
}

void CUIService::loadForms() {
  if (!gUIManager || !gDescriptionRegistry) return;
  auto build = [this](const char* name) {
    // A form of a class the interface has is one the game relies on.
    if (gUIManager->createForm(*gDescriptionRegistry->findNodeOrDefault(name, name)) || !gUIManager->findFormClass(name))
      return;
    failStart("the form", name, "cannot be built: its layout is missing from the description files");
  };
  for (const char* name : kLayouts) build(name);
  if (!isSystemMode()) return;
  for (const char* name : kSystemLayouts) build(name);
}

// ---- CUIService: folders and modes ----

CDirectory* CUIService::dataFolder() const { return mDataFolder ? mDataFolder->root() : nullptr; }

CDirectory* CUIService::cacheFolder() { return mCacheStore ? mCacheStore->root() : nullptr; }

CDirectory* CUIService::worldFolder() { return mWorldStore ? mWorldStore->root() : nullptr; }

CWorldView* CUIService::areaView() { return gAreaView; }

bool CUIService::isSystemMode() { return gSettings && gSettings->getBoolean("System", false); }

bool CUIService::isDesignerMode() { return isSystemMode() && gSettings->getBoolean("Designer", false); }

void CUIService::callDesigner(const char* handler, const char* form) {
  if (!isSystemMode() || !gUIManager) return;
  CForm* designer = gUIManager->findFormByName(form);
  if (CHandler* found = designer ? designer->findHandler(handler) : nullptr) found->invoke();
}

void CUIService::editSign(CSignObject* sign) {
  if (isSystemMode() && designerClasses()) designerClasses()->editSign(sign);
}

// ---- CUIService: area form ----

CArea* CUIService::shownArea() { return gAreaForm ? gAreaForm->area() : nullptr; }

void CUIService::setShownArea(CArea* area) {
  if (gAreaForm) gAreaForm->setArea(area);
}

void CUIService::centerOnCell(const CCellPos& cell) {
  if (gAreaView) gAreaView->centerOnCell(cell, false);
}

CCharacter* CUIService::controlledCharacter() { return gAreaForm ? gAreaForm->character() : mCharacter; }

void CUIService::setControlledCharacter(CCharacter* character) {
  if (gAreaForm)
    gAreaForm->setCharacter(character);
  else
    mCharacter = character;
}

bool CUIService::inBattle() { return gAreaForm && gAreaForm->inBattle(); }

bool CUIService::isCamping() { return gAreaForm && gAreaForm->isCamping(); }

void CUIService::toggleCamping() {
  if (gAreaForm) gAreaForm->ToggleCamping();
}

void CUIService::refreshSkillIcons() {
  if (gAreaForm) gAreaForm->updateSkillIcons();
}

int CUIService::shortcutSlotCount() {
  CShortcutBar* bar = CShortcutBar::ofAreaForm();
  return bar ? bar->slotCount() : 0;
}

void CUIService::dropShortcutEntries(CWorldObject* object) {
  if (CShortcutBar* bar = CShortcutBar::ofAreaForm()) bar->forgetObject(object);
}

void CUIService::refreshCharacterView(CCharacter* /*character*/) {
  if (gCharacterView) gCharacterView->refresh();
}

void CUIService::openContainerView(CCharacter* character, CWorldObject* container) {
  if (gAreaForm) gAreaForm->showContainerView(character, container);
}

// ---- CUIService: cache store ----

namespace {

// The host path of a file in the root of a native folder; false for any other.
bool hostPathOf(CFileSystem* folder, const char* name, CString& out) {
  if (!folder || !dynamic_cast<CNativeFileSystem*>(folder)) return false;
  CString native;
  folder->makePath(native, "/", name);
  return CNativeFileSystem::toHostPath(out, native.c_str());
}

bool isFileAt(const CString& path) {
  host::FolderEntry entry;
  return host::pathInfo(path.c_str(), &entry) && !entry.isDirectory;
}

// The tree of a native folder is not scanned again: a file moved in is noted.
void noteFile(CDirectory* root, const char* name) {
  if (!root->fileNamed(name)) root->makeFile(name, 0);
}

const char* systemReason(int code) { return std::strerror(code ? code : EIO); }

// The system's error code that a store's file streams met last, EIO when none tells.
int storeError(CBlockFileSystem* store) {
  for (CStream* stream : {store->dataStream(), store->indexStream()})
    if (auto* native = dynamic_cast<CNativeFileStream*>(stream))
      if (int code = native->error()) return code;
  return EIO;
}

// A file of the folder's root opened for reading and writing; null with the
// system's error code when it cannot be. An entry made for it goes again then.
CStream* openDataFile(CDirectory* root, const char* name, bool truncate, int& code) {
  CFileEntry* file = root->fileNamed(name);
  bool made = !file;
  if (made) file = root->makeFile(name, 0);
  if (!file) {
    code = EINVAL;
    return nullptr;
  }
  CStream* stream = nullptr;
  if (dynamic_cast<CNativeFileSystem*>(file->fileSystem())) {
    CString native;
    file->fullPath(native);
    auto* own = new CNativeFileStream(native.c_str(), CNativeFileStream::kReadWrite, truncate);
    if (own->isOpen()) {
      stream = own;
    } else {
      code = own->error();
      delete own;
    }
  } else if (!(stream = file->openReadWrite(truncate))) {
    code = EIO;
  }
  if (!stream && made) delete file;
  return stream;
}

// The source copied whole into the temporary `target`.copy (one a killed run left
// is made anew), brought to the disk and rewound; false with the reason. `temporary`
// names the new file once there is one.
bool copyBeside(CFileEntry* source, const CString& target, CString& temporary, CNativeFileStream*& out,
                CString& reason) {
  CString path(target);
  path.append(".copy");
  int code = 0;
  host::HostFile* file = host::createFreshFile(path.c_str(), &code);
  if (!file) {
    reason.format("no new file can be made beside \"%s\": %s", source->name().c_str(), systemReason(code));
    return false;
  }
  temporary = std::move(path);
  out = new CNativeFileStream(file);
  CInputStream* in = source->openRead();
  bool whole = in && out->copyFrom(*in);
  delete in;
  code = out->error();
  if (whole && !code) host::syncFile(out->hostFile(), &code);
  if (code) {
    reason.assignText(systemReason(code));
    return false;
  }
  if (!whole) {
    reason.format("\"%s\" cannot be read whole", source->name().c_str());
    return false;
  }
  out->rewind();
  return true;
}

}  // namespace

bool CUIService::findPair(const char* name, CFileEntry*& index, CFileEntry*& blocks) const {
  index = blocks = nullptr;
  CDirectory* root = dataFolder();
  if (!root || !name) return false;
  CString indexName(name), blockName(name);
  indexName.append(".idx");
  blockName.append(".img");
  index = root->fileNamed(indexName.c_str());
  blocks = root->fileNamed(blockName.c_str());
  if (index && blocks) return true;
  index = blocks = nullptr;
  return false;
}

bool CUIService::settlePair(const char* name, bool cutOff) {
  CString paths[4];
  const char* endings[4] = {".idx", ".img", ".idx.new", ".img.new"};
  // Outside a native folder there is nothing to settle.
  for (int i = 0; i < 4; ++i)
    if (!hostPathOf(mDataFolder, CString(name).plus(endings[i]).c_str(), paths[i])) return true;
  // Temporaries of a copy or of an index replace that a kill cut off never counted.
  for (const char* ending : {".idx.copy", ".img.copy", ".idx.tmp"}) {
    CString left;
    if (hostPathOf(mDataFolder, CString(name).plus(ending).c_str(), left) && isFileAt(left))
      host::deleteFile(left.c_str());
  }
  int code = 0;
  if (isFileAt(paths[2])) {
    // The new pair counted from the moment its index lay there.
    if (isFileAt(paths[3]) && !host::replacePath(paths[3].c_str(), paths[1].c_str(), &code)) {
      logLine("%s.img.new cannot be put in place: %s", name, systemReason(code));
      return false;
    }
    if (!host::replacePath(paths[2].c_str(), paths[0].c_str(), &code)) {
      logLine("%s.idx.new cannot be put in place: %s", name, systemReason(code));
      return false;
    }
    noteFile(dataFolder(), CString(name).plus(".idx").c_str());
    noteFile(dataFolder(), CString(name).plus(".img").c_str());
    if (cutOff) logLine("%s: a save that was cut off is finished", name);
  } else if (isFileAt(paths[3])) {
    host::deleteFile(paths[3].c_str());
  }
  return true;
}

namespace {

// The files of a pair install a cut-off save left: they go with the pair they were for.
void dropWaitingPair(CFileSystem* folder, const char* name) {
  for (const char* ending : {".idx.new", ".img.new"}) {
    CString path;
    if (hostPathOf(folder, CString(name).plus(ending).c_str(), path) && isFileAt(path)) host::deleteFile(path.c_str());
  }
}

}  // namespace

bool CUIService::createCacheStore() {
  delete mCacheStore;
  mCacheStore = nullptr;
  CDirectory* root = dataFolder();
  if (!root) return false;
  // A new game is no later state of an old save that waits to be put in place.
  settlePair("Cache");
  dropWaitingPair(mDataFolder, "Cache");
  int code = 0;
  const char* failed = "Cache.idx";
  CStream* index = openDataFile(root, "Cache.idx", true, code);
  CStream* blocks = nullptr;
  if (index) {
    failed = "Cache.img";
    blocks = openDataFile(root, "Cache.img", true, code);
  }
  if (index && blocks) {
    mCacheStore = CBlockFileSystem::create(index, blocks, kCacheBlockSize, 1);
    if (mCacheStore && !mCacheStore->flush()) code = storeError(mCacheStore);
  } else {
    delete index;
  }
  if (mCacheStore && !code) return true;
  char text[240];
  std::snprintf(text, sizeof text, "The game cannot be saved: the file \"%s\" cannot be written: %s.", failed,
                systemReason(code));
  logLine("%s", text);
  host::system().messageBox("New Game", text, host::MessageBoxIcon::kError);
  return false;
}

void CUIService::deleteCacheStore() {
  delete mCacheStore;
  mCacheStore = nullptr;
  CDirectory* root = dataFolder();
  if (!root) return;
  settlePair("Cache");
  dropWaitingPair(mDataFolder, "Cache");
  for (const char* name : {"Cache.idx", "Cache.img"})
    if (CFileEntry* file = root->fileNamed(name)) file->remove();
}

void CUIService::openCacheStore() {
  delete mCacheStore;
  mCacheStore = openPair("Cache");
}

CBlockFileSystem* CUIService::openPair(const char* name) {
  CFileEntry* index = nullptr;
  CFileEntry* blocks = nullptr;
  // The index and the block file of a save cut off are not of one pair.
  if (isPlainName(name, '/') && !settlePair(name)) return nullptr;
  if (!findPair(name, index, blocks)) return nullptr;
  CStream* indexStream = index->openReadWrite(false);
  CStream* blockStream = blocks->openReadWrite(false);
  if (!indexStream || !blockStream) {
    delete indexStream;
    delete blockStream;
    return nullptr;
  }
  return CBlockFileSystem::open(indexStream, blockStream);
}

bool CUIService::checkSaved(const char* slot) {
  bool readable = false;
  CString why("the files are missing");
  if (isPlainName(slot, '/') && !settlePair(slot)) {
    why.assignText("a save that was cut off cannot be finished");
  } else if (isPlainName(slot, '/')) {
    CBlockFileSystem* store = openPair(slot);
    readable = store && store->verifyFiles(&why);
    delete store;
  }
  if (readable) return true;
  char text[200];
  std::snprintf(text, sizeof text, "The saved game \"%.64s\" cannot be read.", slot ? slot : "");
  logLine("%s (%s)", text, why.c_str() ? why.c_str() : "");
  host::system().messageBox("Load Game", text, host::MessageBoxIcon::kError);
  return false;
}

bool CUIService::copyPair(const char* from, const char* to, CString& reason) {
  CDirectory* root = dataFolder();
  CFileEntry* index = nullptr;
  CFileEntry* blocks = nullptr;
  // A slot is a plain name in the data folder's root, never a path.
  if (!root || !isPlainName(from, '/') || !isPlainName(to, '/')) {
    reason.assignText("no such saved game");
    return false;
  }
  // A new pair waiting to be put in place is neither read as one nor overwritten.
  for (const char* name : {from, to}) {
    if (!settlePair(name)) {
      reason.format("a save of \"%s\" that was cut off cannot be finished", name);
      return false;
    }
  }
  if (!findPair(from, index, blocks)) {
    reason.format("\"%s\" is missing", from);
    return false;
  }
  CString paths[4];
  const char* endings[4] = {".idx", ".img", ".idx.new", ".img.new"};
  for (int i = 0; i < 4; ++i) {
    if (!hostPathOf(mDataFolder, CString(to).plus(endings[i]).c_str(), paths[i])) {
      reason.assignText("the program folder cannot be written");
      return false;
    }
  }
  CString newIndex, newBlocks;
  CNativeFileStream* indexCopy = nullptr;
  CNativeFileStream* blockCopy = nullptr;
  bool ok = copyBeside(blocks, paths[1], newBlocks, blockCopy, reason) &&
            copyBeside(index, paths[0], newIndex, indexCopy, reason);
  if (ok) {
    // The copy must open as a store whose every file reads back whole.
    CBlockFileSystem* copy = CBlockFileSystem::open(indexCopy, blockCopy);
    indexCopy = blockCopy = nullptr;
    CString why;
    ok = copy && copy->verifyFiles(&why);
    if (!ok) reason.format("the copy does not read back whole (%s)", why.c_str() ? why.c_str() : "");
    delete copy;
  }
  delete indexCopy;
  delete blockCopy;
  // The running game's store stands on the pair about to be replaced. It is brought
  // to the disk before it is closed: a failure before that leaves it open, one after
  // it opens again what it had.
  bool closed = false;
  if (ok && mCacheStore && std::strcmp(to, "Cache") == 0) {
    if (mCacheStore->isDirty() && !mCacheStore->flush()) {
      storeFailure(reason);
      ok = false;
    } else {
      delete mCacheStore;
      mCacheStore = nullptr;
      closed = true;
    }
  }
  int code = 0;
  if (ok && !host::replacePath(newBlocks.c_str(), paths[3].c_str(), &code)) ok = false;
  if (ok) newBlocks.clear();
  // From here the new pair is the one that counts.
  if (ok && !host::replacePath(newIndex.c_str(), paths[2].c_str(), &code)) ok = false;
  if (ok) newIndex.clear();
  if (!ok && code) reason.assignText(systemReason(code));
  for (const CString& left : {newIndex, newBlocks})
    if (!left.isEmpty()) host::deleteFile(left.c_str());
  if (!ok) {
    host::deleteFile(paths[3].c_str());
    if (closed) openCacheStore();
    return false;
  }
  if (!settlePair(to, false)) {
    reason.assignText("the new files cannot be given their names");
    return false;
  }
  return true;
}

bool CUIService::copyCacheToSlot(const char* slot, CString* reason) {
  CString own;
  return copyPair("Cache", slot, reason ? *reason : own);
}

bool CUIService::copySlotToCache(const char* slot, CString* reason) {
  CString own;
  return copyPair(slot, "Cache", reason ? *reason : own);
}

void CUIService::storeFailure(CString& reason) const {
  reason.assignText(mCacheStore ? systemReason(storeError(mCacheStore)) : "no game store is open");
}

void CUIService::reportSaveFailure(const char* reason) {
  char text[240];
  std::snprintf(text, sizeof text, "The game could not be saved: %s.", reason && *reason ? reason : "unknown reason");
  logLine("%s", text);
  host::system().messageBox("Save Game", text, host::MessageBoxIcon::kError);
}

// ---- CUIService: busy state, messages, tick ----

void CUIService::setBusy(bool busy) {
  mBusy = uint8_t(busy ? mBusy + 1 : mBusy - 1);
  if (!gPleaseWait) return;
  bool showing = mBusy != 0;
  if (gPleaseWait->isOpen() == showing) return;
  if (showing)
    gPleaseWait->show();
  else
    gPleaseWait->hide();
  // Now, before the long work that follows, and right after it.
  if (gUIManager) gUIManager->redraw();
}

void CUIService::showMessageBox(const char* name) {
  const CDescriptionNode* messages = gDescriptionRegistry ? gDescriptionRegistry->findNode("Messages") : nullptr;
  const CDescriptionNode* message = messages && name ? messages->findChild(name) : nullptr;
  if (!message) return;
  CDrawable* picture = gGraphicsRegistry ? gGraphicsRegistry->findDrawable(message->value(2)) : nullptr;
  ::showMessageBox(message->value(0), message->value(1), picture, mbNoButton);
}

void CUIService::showMessage(const char* text) {
  if (!text) return;
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  // The text is data, never a format.
  logLine("%.*s", int(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), text);
}

void CUIService::tickCallback(void* self) { static_cast<CUIService*>(self)->onTick(); }

void CUIService::onTick() {
  if (gServiceBus) gServiceBus->deliverPostedEvents();
  for (int i = 0; i < mSoundCues.getCount();) {
    CSoundCue* cue = mSoundCues.at(i);
    if (cue->step()) {
      mSoundCues.removeAt(i);
      delete cue;
    } else {
      ++i;
    }
  }
}

void CUIService::addSoundCue(CSoundCue* cue) {
  if (cue && !mSoundCues.add(cue)) delete cue;
}

// ---- CUIService: console ----

void CUIService::onConsoleLine(CConsoleSession* /*session*/, const char* line) {
  if (!line) return;
  CStringArray words = CString(line).split(' ');
  if (words.getCount() == 0) return;
  std::vector<std::string> arguments;
  for (int i = 1; i < words.getCount(); ++i) arguments.emplace_back(words.textAt(i));
  const char* command = words.textAt(0);
  if (std::strcmp(command, "clock") == 0 && arguments.size() == 2 && arguments[0] == "advance" && gGameClock) {
    uint32_t n = leadingNumber(arguments[1].c_str());
    // The last two digits are minutes, and may pass 59.
    gGameClock->advance(n / 100u * 3600000u + n % 100u * 60000u);
  }
  sendEvent(new CUICommandEventImpl(command, arguments));
}
