// The UI service: the first service on the bus, named "UI". Its constructor loads
// the program's data, in this order:
//   1. joins the bus, makes the console endpoint "ui" ("ui>"), sets gUIService;
//   2. the 50 ms tick timer, which delivers the bus's posted events;
//   3. the UI request factories;
//   4-7. the interface's form classes, control classes, look factories and the
//      "MaxFilter" filter factory (ui_service_classes.cpp);
//   8. every data folder the platform gives, folder 0 being the program's data
//      folder; the first "Splash.wad" in a folder's root is the splash archive;
//      every "*.wad" below any folder is collected;
//   9. the splash picture "Splash.png" of the splash archive, drawn at (0, 0);
//  10. the collected archives but every "Splash.wad", merged into one overlay that
//      is built once;
//  11. the World store "World.idx"/"World.img" in the data folder's root;
//  12. every "*.dat" below the overlay's root, then below the data folder's, as
//      description documents, searched in that order;
//  13-24. the class derivations ("Classes"), the busy counter, the texts and the
//      '@' references, the settings ("System" false, then every "Preferences"),
//      the scales ("Scale"), the graphics and sound sets, the look schemes, the
//      form layouts, the tasks ("Tasks", linked to the area form's task bar, so
//      after the layouts), the splash form's end and the sound manager disabled.
// A missing "World.idx" or "World.img" ends the loading after step 11: the
// platform's message box names the file, nothing is created, worldFolder stays
// null and the program ends without running (runProgram). Without a platform (a
// test that makes the service bare) nothing after step 7 is done.
//
// The service is also the game interface the World calls (world/game_interface.h)
// for what is its own: the mode queries, the two stores, the busy state and the
// message line; what belongs to the area form it hands on to the form. It installs itself when made
// and removes itself when it goes, unless another has been installed since (a test's).
//
// Cache store: "Cache.idx"/"Cache.img" in the data folder's root, null while no
// game store is open. A save slot is the pair slot + ".idx"/".img" beside it; a slot
// name that is no plain file name is refused.
//
// A pair is never written in place: both files are copied to the temporaries
// `name`.idx.copy and `name`.img.copy beside the target, which must open as a store whose files all read back whole; then the
// block file moves to `name`.img.new, the index to `name`.idx.new (from this moment
// the new pair is the one that counts), and both to their own names. A pair found
// with an ".idx.new" beside it is finished that way before it is read or written,
// and while that cannot be done it is neither read nor written;
// an ".img.new" alone is a copy that never counted and goes, and so do the
// temporaries a kill left (the copies and the index replace's ".idx.tmp"). So a crash
// or a full disk leaves the old pair or the new one, never a mix, and nothing more.
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/service_bus.h"
#include "core/strings.h"
#include "world/game_interface.h"

class CBlockFileSystem;
class CCallbackTimer;
class CCharacter;
class CConsoleService;
class CConsoleSession;
class CDirectory;
class CFileEntry;
class CFileSystem;
class COverlayFileSystem;
class CStringArray;
class CTaskRegistry;

class CUIService : public CService, public CGameInterface {
 public:
  static constexpr uint32_t kTickPeriod = 50;
  static constexpr uint16_t kCacheBlockSize = 256;

  CUIService();
  ~CUIService() override;

  // Why the program cannot start ("Veldmaris cannot start: the ... \"FILE\" is
  // ... ."), null when it can: the first of the files the start needs (the World
  // store, "Data.wad", "Interface.wad", the program folder's description files)
  // found missing or damaged, or a form of the interface whose layout cannot be
  // built. The start goes on loading; the program shows it and ends.
  const char* startFault() const { return mStartFault.isEmpty() ? nullptr : mStartFault.c_str(); }

  // ---- game flow (game_flow.cpp) ----
  // The program's run: in the designer, or at the title form; then the loop until
  // shutdown, etUIGameClosed and, in play, the save. A road whose form is missing
  // says so in the platform's message box and only runs the loop: no game starts.
  void run();
  // The running game from the cache files, and back into the cache store. A save
  // that fails says so in a message box ("Save Game") with the system's reason, the
  // last good save standing; without a cache store it fails too, unless no game is
  // running at all (a program closed at the title).
  void loadGame();
  bool saveGame();
  // A slot (a plain name) made the running game and loaded; in the designer the
  // slot is not used. A slot that does not open as a store whose files read back
  // whole is named in a message box and nothing changes.
  bool loadSlot(const char* slot);
  // Saved, with its SaveInfo, and copied to the slot. On failure (no cache store
  // among them) the message box, and the slot as it was.
  bool saveSlot(const char* slot);
  // Whether the pair opens as a store whose files read back whole; otherwise false
  // after the message box of a refused slot ("Load Game"), naming it.
  bool checkSaved(const char* slot);
  // Back to the title form; the cache files stay, so the game can go on later.
  void endGame();
  // A won or lost game: the title form on its victory or game-over panel, the
  // message, the hall of fame entry, then the hall of fame with that entry chosen;
  // the cache files go.
  void gameOver(bool won, const char* text);

  // ---- stores and folders ----
  // The service's own overlay of the mounted archives; null without archives.
  COverlayFileSystem* archiveOverlay() const { return mOverlay; }
  // Where rtUIReadFile looks: the service's own overlay, unless a caller sets
  // another, which it keeps owning; null for none (every read fails).
  void setArchives(COverlayFileSystem* archives) { mArchives = archives; }
  COverlayFileSystem* archives() const { return mArchives; }
  CBlockFileSystem* cacheStore() const { return mCacheStore; }
  CBlockFileSystem* worldStore() const { return mWorldStore; }
  // Roots: of the program data folder, of the cache store and of the World store;
  // null without them.
  CDirectory* dataFolder() const;
  CDirectory* cacheFolder() override;
  CDirectory* worldFolder() override;

  // ---- modes ----
  // The setting "System"; designer mode needs "Designer" as well.
  bool isSystemMode() override;
  bool isDesignerMode() override;
  // The designer lies above this library: its form ("Designer" unless named) is
  // reached by name, and the handler of that name runs; nothing without "System",
  // the form or the handler.
  void callDesigner(const char* handler, const char* form = "Designer");
  void refreshDesignerCharacters() override { callDesigner("refreshCharacters"); }
  // The designer's edit sign dialog, with "System" and the designer installed.
  void editSign(CSignObject* sign) override;

  // ---- cache store ----
  // A new, empty cache store over "Cache.idx"/"Cache.img", made or truncated, with
  // blocks of 256 bytes; the open one is deleted first. When a file cannot be made
  // the message box says that the game cannot be saved, with the system's reason.
  bool createCacheStore();
  // The store object goes, then both files, each where it exists.
  void deleteCacheStore();
  // The store over both files when both exist; null otherwise.
  void openCacheStore();
  // Copies both cache files to the slot's pair, replacing it as a whole (above);
  // false, the slot as it was, when a source is missing or anything fails, with
  // the reason in `reason` when given.
  bool copyCacheToSlot(const char* slot, CString* reason = nullptr);
  // Copies the slot's pair over both cache files, the same way. The open cache
  // store is flushed (when dirty) and closed only once the copies read back whole;
  // a failure before that leaves it open, one after it opens the pair again.
  bool copySlotToCache(const char* slot, CString* reason = nullptr);

  // ---- area form ----
  // The area view while there is one.
  CWorldView* areaView() override;
  // The area form's, while it exists: its area, its current character (null drops
  // it; the World clears it before it deletes that character), its battle and
  // camping flags and its skill icons. Without the form the service keeps the
  // character alone, and the rest answers the defaults.
  CArea* shownArea() override;
  void setShownArea(CArea* area) override;
  // The area view scrolls there at once.
  void centerOnCell(const CCellPos& cell) override;
  CCharacter* controlledCharacter() override;
  void setControlledCharacter(CCharacter* character) override;
  bool inBattle() override;
  bool isCamping() override;
  void toggleCamping() override;
  void refreshSkillIcons() override;
  // The area form's party and enemy bars (ui_service_cards.cpp); without the form,
  // or with bars that are no card bars, the defaults.
  CParty* partyBarParty() override;
  CParty* enemyBarParty() override;
  void rebuildPartyBar() override;
  void rebuildEnemyBar() override;
  void setPartyBarParty(CParty* party) override;
  void forgetParty(CParty* party) override;
  bool refreshCard(CCharacter* character) override;
  void showCardChange(CCharacter* character, int16_t change) override;
  // The area form's shortcut bar: its slot count (0 without one), and its slots
  // that show the object are cleared.
  int shortcutSlotCount() override;
  void dropShortcutEntries(CWorldObject* object) override;
  // The character sheet, while it shows, reads its shown page again, whichever
  // character it shows: a change to one (a gift) can change another's page.
  void refreshCharacterView(CCharacter* character) override;
  // The area form's container view of the container for the character.
  void openContainerView(CCharacter* character, CWorldObject* container) override;

  // ---- balloons (balloons.cpp) ----
  // A notice balloon at the character's party card; nothing without a card.
  void showNotice(CCharacter* character, const char* text) override;
  // The Shortcut task, whose bar holds the actions of the turn.
  void activateTurnTask() override;

  // ---- speech (narration_dialog.cpp) ----
  // A speech panel in the area view (CNarrationDialog); null without a view.
  CWorldSpeech* createSpeech(CCharacter* character, const char* text, const char* second) override;

  // ---- busy state, messages ----
  // True counts up, false down (8 bits); the "PleaseWait" form shows exactly while
  // the count is not 0, the screen redrawn at once when that changes.
  void setBusy(bool busy) override;
  uint8_t busyCount() const { return mBusy; }
  // The message line: the text goes to the program's log as one line, without the
  // line breaks it ends with. Nothing is shown.
  void showMessage(const char* text) override;
  // A message box from the child of "Messages" of that name: caption value 0, text
  // value 1, the drawable value 2 names; nothing without such a child.
  void showMessageBox(const char* name);

  // Every 50 ms: the bus delivers its posted events, then every sound cue steps in
  // the order added; a finished one is deleted and the next steps in the same tick.
  void onTick();
  // Takes the cue over; it is deleted when it finishes or with the service.
  void addSoundCue(CSoundCue* cue) override;
  int soundCueCount() const { return mSoundCues.getCount(); }

  // Game and World events made visible (ui_service_events.cpp); other types, and
  // events whose characters, parties or templates are not found, change nothing.
  void onEvent(CBusEvent* event) override;

  // A line typed at the console endpoint "ui", split at spaces: "clock advance N"
  // advances the game clock by N / 100 hours and N mod 100 minutes (so 90 is 90
  // minutes); every line with a word goes to all services as etUICommand, its first
  // word the command.
  void onConsoleLine(CConsoleSession* session, const char* line);

 private:
  static void tickCallback(void* self);
  // Registrations in their tables' orders.
  void registerRequests();
  void registerClasses();
  // Steps 8 to 10; false when the platform gave no data folder.
  void mountDataFolders();
  void showSplash(CFileEntry* splash);
  // False, with the start's fault, when a file of the World store is missing or its
  // index is refused.
  bool openWorldStore();
  // The first fault is kept and logged; later ones are only logged.
  void failStart(const char* what, const char* name, const char* why);
  void checkDescriptions(const CStringArray& damaged);
  void loadDescriptions();
  void loadSettingsAndScales();
  void loadMedia();
  void loadForms();
  // The pair of `name` + ".idx"/".img" of the data folder's root: both files when
  // both exist, else false with both null.
  bool findPair(const char* name, CFileEntry*& index, CFileEntry*& blocks) const;
  // The block store over that pair, opened as it stands; null without the pair, when
  // a file cannot be opened or while a save cut off cannot be finished (settlePair).
  CBlockFileSystem* openPair(const char* name);
  // Copies the pair `from` over the pair `to` as a whole (above).
  bool copyPair(const char* from, const char* to, CString& reason);
  // Finishes or drops an install of the pair that a crash cut off; false while an
  // ".idx.new" is left that could not be put in place (the pair is then no pair).
  // A finished one is logged, unless it is the save's own last step (`cutOff` false).
  bool settlePair(const char* name, bool cutOff = true);
  // The store written and flushed; false with the reason.
  bool writeGame(CString& reason);
  // The reason the cache store's last flush failed, in the system's words.
  void storeFailure(CString& reason) const;
  void reportSaveFailure(const char* reason);

  CConsoleService* mConsole = nullptr;
  CString mStartFault;
  // The data folders and the archives, deleted with the service after the overlay.
  CPtrList<CFileSystem> mMounted;
  CFileSystem* mDataFolder = nullptr;
  COverlayFileSystem* mOverlay = nullptr;
  COverlayFileSystem* mArchives = nullptr;
  CBlockFileSystem* mCacheStore = nullptr;
  CBlockFileSystem* mWorldStore = nullptr;
  CCallbackTimer* mTickTimer = nullptr;
  uint8_t mBusy = 0;
  CCharacter* mCharacter = nullptr;
  CTaskRegistry* mTasks = nullptr;
  CPtrList<CSoundCue> mSoundCues;
};

extern CUIService* gUIService;
