// Sections: ---- life ----, ---- panels ----, ---- choices ----, ---- new game ----,
// ---- slots ----, ---- hall of fame ----, ---- help ----, ---- leaving ----
#include "interface/main_form.h"

#include <algorithm>
#include <vector>

#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/game_clock.h"
#include "core/host/host.h"
#include "core/service_bus.h"
#include "core/settings.h"
#include "core/stream.h"
#include "interface/area_form.h"
#include "interface/color_dialog.h"
#include "interface/help_dialog.h"
#include "interface/model_bar.h"
#include "interface/model_view.h"
#include "interface/tutorial.h"
#include "interface/ui_event_classes.h"
#include "interface/ui_service.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "world/area.h"
#include "world/character.h"
#include "world/character_kinds.h"
#include "world/game_requests.h"
#include "world/world_service.h"

CMainForm* gMainForm = nullptr;

namespace {

// The order matters: load() stores the control found for name p in mPanels[p], and the rest of the
// form reads that array by constants such as kLoadMenu. A new panel needs its name at the place of
// its constant, and kPanelCount must match the length.
constexpr const char* kPanelNames[] = {"MainMenu", "NewGameMenu", "LoadMenu", "SaveMenu",
                                       "FameMenu", "GameOver",    "Victory"};

// The default serves twice: when there are no settings at all, and as the fallback handed to the
// settings.
CString stringSetting(const char* key, const char* defaultText) {
  return gSettings ? gSettings->getString(key, defaultText) : CString(defaultText);
}

// Null covers three cases alike: no combo box, no list, nothing selected.
CDropDownItem* selectedItem(CComboBox* combo) {
  return combo && combo->getList() ? combo->getList()->getSelected() : nullptr;
}

int selectedIndex(CComboBox* combo) { return combo && combo->getList() ? combo->getList()->getSelectedIndex() : -1; }

// The entry must not be null. Its display name is for the player; the plain name is what settings
// and lookups use.
const char* shownName(const CTemplate* entry) {
  return entry->displayName() ? entry->displayName() : entry->name();
}

// The template an entry's data indexes; null without an entry.
template <class T>
T* entryTemplate(CComboBox* combo, CTemplateList<T>& list) {
  // The list must be the one the combo box was filled from: fillChoices stores a race's place in
  // races() as the data, and UpdateModels a job's place in jobs().
  CDropDownItem* item = selectedItem(combo);
  return item ? list.at(item->getData()) : nullptr;
}

// Load, Continue and Quit call this so that events queued before the switch are not delivered
// after it.
void discardQueuedEvents() {
  if (gServiceBus) gServiceBus->discardPostedEvents();
}

void ensureGameLoaded() {
  // The request belongs to whoever creates it. The form's methods all follow this pattern: test
  // for null, execute, read the answers, delete.
  if (auto* request = createGameRequest<CGameEnsureLoadedRequest>()) {
    request->execute();
    delete request;
  }
}

void showAreaForm() {
  if (gAreaForm) gAreaForm->show();
}

// The bar laid out again around its new buttons.
void relayOut(CControl* bar) {
  if (!bar) return;
  bar->hide();
  bar->show();
}

}  // namespace

// ---- life ----

CMainForm::CMainForm(const CDescriptionNode& node) : CForm(flBackground, node) {
  gMainForm = this;
  // In this order.
  addHandler(CMethodHandler::bind<&CMainForm::ShowMainMenu>("ShowMainMenu", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowNewGameMenu>("ShowNewGameMenu", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowLoadMenu>("ShowLoadMenu", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowSaveMenu>("ShowSaveMenu", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowFame>("ShowFame", this));
  addHandler(CMethodHandler::bind<&CMainForm::Continue>("Continue", this));
  addHandler(CMethodHandler::bind<&CMainForm::Load>("Load", this));
  addHandler(CMethodHandler::bind<&CMainForm::Save>("Save", this));
  addHandler(CMethodHandler::bind<&CMainForm::Quit>("Quit", this));
  addHandler(CMethodHandler::bind<&CMainForm::Cancel>("Cancel", this));
  addHandler(CMethodHandler::bind<&CMainForm::StartNewGame>("StartNewGame", this));
  // load() finds this handler and "ShowApprentice" by their text to connect the combo boxes, so
  // the strings here and there must change together.
  addHandler(CMethodHandler::bind<&CMainForm::UpdateModels>("UpdateModels", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowMaster>("ShowMaster", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowApprentice>("ShowApprentice", this));
  addHandler(CMethodHandler::bind<&CMainForm::SelectColor>("SelectColor", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowJobInfo>("ShowJobInfo", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowRaceInfo>("ShowRaceInfo", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowDiffInfo>("ShowDiffInfo", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowIntelInfo>("ShowIntelInfo", this));
  addHandler(CMethodHandler::bind<&CMainForm::ShowStory>("ShowStory", this));
  // The game flow reaches the form by its handlers' names.
  addHandler(CMethodHandler::bind<&CMainForm::fillChoices>("fillChoices", this));
}

CMainForm::~CMainForm() {
  // The rows leave the links, and the entries their names, before the children go.
  for (int p : {kLoadMenu, kSaveMenu, kFameMenu}) emptyContent(mPanels[p]);
  dropApprentices();
  // Another form may have become the global one since; it is left alone.
  if (gMainForm == this) gMainForm = nullptr;
}

// The entries show the characters of the strings in mApprenticeNames, so the list is emptied
// before the strings are deleted. Both fillChoices and the destructor depend on that order.
void CMainForm::dropApprentices() {
  // The lists are forms of their own, which may have gone first.
  if (mApprenticeCombo && mApprenticeCombo->getList()) mApprenticeCombo->getList()->clearItems();
  for (int i = 0; i < mApprenticeNames.getCount(); ++i) delete mApprenticeNames.at(i);
  mApprenticeNames.removeAll();
}

void CMainForm::load(const CDescriptionNode& node) {
  CForm::load(node);
  auto find = [this](const char* name) { return findPart(name); };
  // A combo box without its list is no choice at all.
  auto combo = [&find](const char* name) {
    // Because of this test the other methods check only the combo pointer and then use getList()
    // directly.
    auto* box = dynamic_cast<CComboBox*>(find(name));
    return box && box->getList() ? box : nullptr;
  };
  for (int p = 0; p < kPanelCount; ++p) mPanels[p] = find(kPanelNames[p]);
  mMasterFrame = find("MasterFrame");
  mApprenticeFrame = find("ApprenticeFrame");
  mOptionsFrame = find("OptionsFrame");
  mKeyboard = find("Keyboard");
  mContinueButton = find("ContinueButton");
  mLoadMenuButton = find("LoadMenuButton");
  mMenuButton = find("MenuButton");
  mMasterButton = find("MasterButton");
  mApprenticeButton = find("ApprenticeButton");
  mStartButton = find("StartButton");
  mLoadButton = find("LoadButton");
  mSaveButton = find("SaveButton");
  mMasterBar = dynamic_cast<CModelBar*>(find("MasterBar"));
  mApprenticeBar = dynamic_cast<CModelBar*>(find("ApprenticeBar"));
  mMasterView = dynamic_cast<CModelView*>(find("MasterView"));
  mApprenticeView = dynamic_cast<CModelView*>(find("ApprenticeView"));
  mRaceCombo = combo("RaceCombo");
  mJobCombo = combo("JobCombo");
  mTutorialCheck = dynamic_cast<CCheckBox*>(find("TutorialCheck"));
  mNameEdit = dynamic_cast<CEditBox*>(find("NameEdit"));
  mApprenticeCombo = combo("ApprenticeCombo");
  mDifficultyCombo = combo("DifficultyCombo");
  mIntelligenceCombo = combo("IntelligenceCombo");
  mRaceLabel = dynamic_cast<CLabel*>(find("RaceLabel"));
  mJobLabel = dynamic_cast<CLabel*>(find("JobLabel"));
  mNameLabel = dynamic_cast<CLabel*>(find("NameLabel"));

  // Picking a model in the master's bar sets it in the master's view. The apprentice's bar has no
  // such link, since ShowApprentice sets the view itself.
  if (mMasterBar && mMasterView) mMasterBar->connectDefault(mMasterView->findHandler("SetModel"));
  // A change of race refills the models and the jobs, both of which depend on it.
  if (mRaceCombo) mRaceCombo->connectDefault(findHandler("UpdateModels"));
  if (mApprenticeCombo) mApprenticeCombo->connectDefault(findHandler("ShowApprentice"));
  // The panels are hidden one by one here, so no panel counts as shown afterwards. showPanel
  // relies on that, as it hides nothing but mShownPanel.
  for (CControl* shown : mPanels) setShown(shown, false);
  mShownPanel = nullptr;
}

// ---- panels ----

CControl* CMainForm::panel(const char* name) const {
  // Compares the characters, not the pointers, so the name may come from anywhere but must not be
  // null. An unknown name gives null.
  for (int p = 0; p < kPanelCount; ++p)
    if (std::string_view(kPanelNames[p]) == name) return mPanels[p];
  return nullptr;
}

// Keeps at most one panel up. Null just hides the current one, and the panel already up is hidden
// and shown again.
void CMainForm::showPanel(CControl* shown) {
  if (mShownPanel) mShownPanel->hide();
  mShownPanel = shown;
  if (mShownPanel) mShownPanel->show();
}

void CMainForm::showGameOver() { showPanel(mPanels[kGameOver]); }

void CMainForm::showVictory() { showPanel(mPanels[kVictory]); }

// A folder set on the form itself goes before the service's. The result can be null, and callers
// test for it.
CDirectory* CMainForm::dataFolder() const {
  if (mDataFolder) return mDataFolder;
  return gUIService ? gUIService->dataFolder() : nullptr;
}

void CMainForm::ShowMainMenu() {
  showPanel(mPanels[kMainMenu]);
  CDirectory* root = dataFolder();
  // The presence of an index file decides what can be resumed or loaded. It is looked up at each
  // showing, as a game played or saved in between may have changed it.
  enable(mContinueButton, root && root->fileNamed("Cache.idx"));
  enable(mLoadMenuButton, root && root->fileNamed("Saved.idx"));
}

// ---- choices ----

void CMainForm::fillChoices() {
  if (mRaceCombo && gWorldService) {
    CDropDownList* list = mRaceCombo->getList();
    list->clearItems();
    CTemplateList<CRaceTemplate>& races = gWorldService->races();
    for (int i = 0; i < races.getCount(); ++i) {
      CRaceTemplate* race = races.at(i);
      if (!race->allowMaster()) continue;
      // The data is the place in the full race list, not the row. If race 1 of 0, 1 and 2 is not
      // allowed, rows 0 and 1 carry 0 and 2. The name is set as well so that a remembered race can
      // be selected by it.
      if (CDropDownItem* item = list->addItem(shownName(race), nullptr, i)) item->setName(race->name());
    }
  }
  if (mApprenticeCombo) {
    // Clears the old entries along with their strings, so that a second call does not add the
    // apprentices twice.
    dropApprentices();
    CDropDownList* list = mApprenticeCombo->getList();
    if (auto* request = createGameRequest<CGameApprenticeListRequest>()) {
      request->execute();
      for (int32_t i = 0; i < request->count(); ++i) {
        // Kept on the heap and in mApprenticeNames because the entry goes on showing these
        // characters; a local string would be gone after this turn of the loop.
        auto* name = new CString(request->displayName(i));
        mApprenticeNames.add(name);
        list->addItem(name->c_str() ? name->c_str() : "", nullptr, i);
      }
      delete request;
    }
    list->selectFirst();
  }
  if (mRaceCombo) {
    CString race = stringSetting("Race", "");
    // Without a remembered race the first one is chosen; otherwise it is looked up by its plain
    // name.
    if (race.isEmpty())
      mRaceCombo->getList()->selectFirst();
    else
      mRaceCombo->getList()->selectByName(race.c_str());
  }
}

// Puts back the choices that StartNewGame stored in the settings, then opens the menu on the
// master's half.
void CMainForm::ShowNewGameMenu() {
  if (mRaceCombo) mRaceCombo->getList()->selectByName(stringSetting("Race", "Human").c_str());
  // The box's present state is the default, so a missing setting leaves it as it is.
  if (mTutorialCheck && gSettings)
    mTutorialCheck->setChecked(gSettings->getBoolean("Tutorial", mTutorialCheck->isChecked()));
  if (mApprenticeCombo)
    mApprenticeCombo->getList()->selectIndex(gSettings ? gSettings->getInteger("Apprentice", 0) : 0);
  CString difficulty = stringSetting("Difficulty", "");
  // With no remembered difficulty the list keeps the selection it has.
  if (mDifficultyCombo && !difficulty.isEmpty()) mDifficultyCombo->getList()->selectByName(difficulty.c_str());
  if (mNameEdit) mNameEdit->setText("Master");
  showPanel(mPanels[kNewGameMenu]);
  // Comes last, since it also gives the name field the focus and the panel should be up by then.
  ShowMaster();
}

// First half of the menu. The start button is hidden here and shown by ShowApprentice, so the
// player reaches it by way of the apprentice.
void CMainForm::ShowMaster() {
  setShown(mApprenticeFrame, false);
  setShown(mMasterFrame, true);
  setShown(mOptionsFrame, false);
  setShown(mKeyboard, true);
  setShown(mMenuButton, true);
  setShown(mMasterButton, false);
  setShown(mApprenticeButton, true);
  setShown(mStartButton, false);
  if (mNameEdit) getFocusLink().select(mNameEdit);
}

// The data is the apprentice's number in the request's list, as fillChoices stored it; -1 means
// that none is selected.
int CMainForm::selectedApprentice() const {
  CDropDownItem* item = selectedItem(mApprenticeCombo);
  return item ? item->getData() : -1;
}

// Serves both as the second half of the menu and as the answer to a new choice in the apprentice
// combo box, so it clears and refills the bar each time.
void CMainForm::ShowApprentice() {
  setShown(mMasterFrame, false);
  setShown(mApprenticeFrame, true);
  setShown(mOptionsFrame, true);
  setShown(mKeyboard, false);
  if (mApprenticeBar) mApprenticeBar->clear();
  if (auto* request = createGameRequest<CGameApprenticeListRequest>()) {
    request->execute();
    int a = selectedApprentice();
    // A null model is passed on to the view below, so the apprentice shown before does not stay
    // there.
    CModelTemplate* model = gWorldService ? gWorldService->findModel(request->modelName(a)) : nullptr;
    if (mApprenticeBar && model) mApprenticeBar->addModel(model);
    relayOut(mApprenticeBar);
    if (mApprenticeView) mApprenticeView->setModel(model);
    CRaceTemplate* race = gWorldService ? gWorldService->findRace(request->raceName(a)) : nullptr;
    CJobTemplate* job = gWorldService ? gWorldService->findJob(request->className(a)) : nullptr;
    if (mRaceLabel) mRaceLabel->setCaption(race ? shownName(race) : "");
    if (mJobLabel) mJobLabel->setCaption(job ? shownName(job) : "");
    // The components start at zero, so the view gets defined values even when the request reports
    // no colour.
    uint8_t red = 0, green = 0, blue = 0;
    bool coloured = request->colour(a, &red, &green, &blue);
    if (mApprenticeView) mApprenticeView->setColor(coloured, CColor(red, green, blue));
    delete request;
  }
  if (mApprenticeBar) mApprenticeBar->selectFirst();
  setShown(mMenuButton, false);
  setShown(mMasterButton, true);
  setShown(mApprenticeButton, false);
  setShown(mStartButton, true);
}

// Rebuilds what depends on the race: the master's models and the list of jobs. View and bar are
// cleared first, so if the request is missing or fails, no models of the former race remain.
void CMainForm::UpdateModels() {
  if (mMasterView) mMasterView->setModel(nullptr);
  if (mMasterBar) mMasterBar->clear();
  CDropDownItem* race = selectedItem(mRaceCombo);
  if (auto* request = createGameRequest<CGameRaceInfoRequest>()) {
    *request->raceName() = race ? race->getName() : nullptr;
    if (request->execute() && gWorldService) {
      for (int32_t i = 0; i < request->modelCount(); ++i)
        if (CModelTemplate* model = gWorldService->findModel(request->modelName(i)))
          if (mMasterBar) mMasterBar->addModel(model);
      relayOut(mMasterBar);
      if (mJobCombo) {
        CDropDownList* list = mJobCombo->getList();
        // Emptied only after the request has succeeded; otherwise the former jobs stay listed.
        list->clearItems();
        CTemplateList<CJobTemplate>& jobs = gWorldService->jobs();
        for (int32_t i = 0; i < request->classCount(); ++i) {
          CJobTemplate* job = gWorldService->findJob(request->className(i));
          if (!job || !job->allowMaster()) continue;
          // The row and the data differ here too. If the race offers the jobs at places 4 and 1,
          // rows 0 and 1 carry 4 and 1, which entryTemplate later uses on the full job list.
          if (CDropDownItem* item = list->addItem(shownName(job), nullptr, jobs.indexOf(job)))
            item->setName(job->name());
        }
      }
    }
    delete request;
  }
  if (mMasterBar) mMasterBar->selectFirst();
  if (mJobCombo) {
    CDropDownList* list = mJobCombo->getList();
    CString job = stringSetting("Job", "");
    if (!job.isEmpty()) list->selectByName(job.c_str());
    // The remembered job may be one this race does not offer. If nothing is selected after the
    // lookup, the first job is taken.
    if (!list->getSelected()) list->selectFirst();
  }
}

void CMainForm::SelectColor() {
  if (!gColorDialog) return;
  gColorDialog->UpdateColor();
  gColorDialog->show();
}

// ---- new game ----

void CMainForm::masterColour(bool& coloured, CColor& colour) const {
  // Tells in the flag whether the player chose a colour. If not, the colour is still filled, with
  // random components; each cast keeps the low eight bits, so 300 becomes 44.
  coloured = mMasterView && mMasterView->isColoured();
  if (coloured) {
    colour = mMasterView->colour();
    return;
  }
  colour = CColor(uint8_t(host::random()), uint8_t(host::random()), uint8_t(host::random()));
}

// Replaces whatever game there is with a new one. The order carries the work: the World is emptied
// and its areas loaded before the home area is looked up, and the home must be known before the
// event goes out and the master is placed. The busy state set first is ended by the last line, so
// an early return in between would leave it on.
void CMainForm::StartNewGame() {
  if (gUIService) gUIService->setBusy(true);
  Close();
  releasePlay();
  ensureGameLoaded();
  if (gUIService) {
    // Deleted and created again, so that the new game begins with no cache of the former one.
    gUIService->deleteCacheStore();
    gUIService->createCacheStore();
  }
  // The area form lets go of the running game's area and character before the World
  // deletes them (a new game from the title over a game still running).
  if (gAreaForm) gAreaForm->reset();
  if (gWorldService) {
    gWorldService->clear();
    gWorldService->loadAreas();
    gWorldService->loadSections();
  }
  if (gGameClock) {
    gGameClock->setTime(1, 8, 0, 0);
    gGameClock->start();
  }
  CArea* home = nullptr;
  if (gWorldService) {
    home = gWorldService->findAreaByName(stringSetting("Home", "").c_str());
    // Used when the "Home" setting is missing or names no known area. The result may still be
    // null, and the steps below allow for that.
    if (!home) home = gWorldService->findAreaByName("Home2");
  }
  CDropDownItem* difficulty = selectedItem(mDifficultyCombo);
  const char* difficultyName = difficulty ? difficulty->getName() : nullptr;
  bool tutorial = mTutorialCheck && mTutorialCheck->isChecked();
  // Turns the -1 of a missing choice into 0. Cast to uint32_t in the event, -1 would become
  // 4294967295.
  int apprentice = std::max(0, selectedIndex(mApprenticeCombo));
  int intelligence = std::max(0, selectedIndex(mIntelligenceCombo));
  if (gUIService)
    gUIService->sendEvent(new CUINewGameEventImpl(difficultyName, tutorial, uint32_t(apprentice),
                                                  uint32_t(intelligence), home ? home->id() : CUniqueId()));
  if (gAreaForm) {
    gAreaForm->reset();
    gAreaForm->setArea(home);
    gAreaForm->show();
  }
  if (gSettings) {
    CDropDownItem* race = selectedItem(mRaceCombo);
    CDropDownItem* job = selectedItem(mJobCombo);
    // The plain names are stored, not the captions, because the menus select by name when they
    // restore the choices.
    gSettings->setString("Race", race && race->getName() ? race->getName() : "");
    gSettings->setString("Job", job && job->getName() ? job->getName() : "");
    gSettings->setInteger("Apprentice", apprentice);
    gSettings->setString("Difficulty", difficultyName ? difficultyName : "");
    gSettings->setBoolean("Tutorial", tutorial);
  }
  CCharacter* master = nullptr;
  if (gWorldService) {
    // Race and job are looked up through the data of the selected entries and are null when
    // nothing is selected.
    CCharacterCreation record;
    record.identifierName = "Master";
    record.displayName = mNameEdit && mNameEdit->getText().c_str() ? mNameEdit->getText().c_str() : "";
    record.level = 1;
    record.model = mMasterView ? mMasterView->model() : nullptr;
    record.race = entryTemplate(mRaceCombo, gWorldService->races());
    record.job = entryTemplate(mJobCombo, gWorldService->jobs());
    bool coloured = false;
    masterColour(coloured, record.color);
    record.hasColor = coloured;
    record.translucent = 0;
    master = gWorldService->createCharacter(gWorldService->findCharacterClass("Master"), record);
  }
  if (gAreaForm) gAreaForm->setCharacter(master);
  // Aims at the middle cell: an area of 20 columns and 15 rows gives (10, 7). The character may
  // end up beside it, so the screen is centred on the cell where it really stands, and only if the
  // placing worked.
  if (home && master && master->placeNear(home, CCellPos(uint8_t(home->columns() / 2), uint8_t(home->rows() / 2))) &&
      gUIService && master->location())
    gUIService->centerOnCell(master->location()->cell());
  // A tutorial still running from the game before goes; the new one starts afresh.
  delete gTutorialManager;
  // Without the option the former tutorial is still gone and no new one is made.
  if (tutorial) {
    auto* manager = new CTutorialManager;
    if (manager && gDescriptionRegistry) manager->load(*gDescriptionRegistry->findNodeOrDefault("Tutorial"));
  }
  if (gUIService) gUIService->setBusy(false);
}

// ---- slots ----

CFrame* CMainForm::emptyContent(CControl* shownPanel) {
  auto* content = shownPanel ? dynamic_cast<CFrame*>(shownPanel->findChild("ContentFrame", nullptr)) : nullptr;
  if (!content) return nullptr;
  // The links let go of their rows before the rows are deleted, or they would keep pointers to
  // dead controls. Both are cleared because this helper serves the slot panels as well as the hall
  // of fame.
  mSlotLink.select(nullptr);
  mFameLink.select(nullptr);
  content->deleteChildren();
  return content;
}

// Saving passes true to list the empty slots too; loading passes false and gets only those that
// exist.
void CMainForm::listSlots(CControl* shownPanel, bool all) {
  CFrame* content = emptyContent(shownPanel);
  if (!content) return;
  const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode("GameRecord") : nullptr;
  CDirectory* root = dataFolder();
  for (int i = 0; i < kSlotCount; ++i) {
    CString slot = slotName(i);
    if (!all && !slotExists(root, slot.c_str())) continue;
    // The row becomes a child of the content frame, and the next emptyContent deletes it there.
    auto* row = new CGameRecord(content, slot.c_str(), root, this);
    row->load(node ? *node : CDescriptionNode::emptyNode());
    row->setLink(&mSlotLink);
  }
}

// Called for the row left as well as for the row chosen. When the choice moves, the call for the
// row left must come first: a later one would empty the slot name and disable the buttons again.
void CMainForm::slotSelected(CGameRecord* record, bool selected) {
  record->invalidate();
  mSelectedSlot.assignText(selected ? record->slot() : "");
  enable(mLoadButton, selected);
  enable(mSaveButton, selected);
}

void CMainForm::ShowLoadMenu() {
  if (gAreaForm) gAreaForm->Close();
  show();
  listSlots(mPanels[kLoadMenu], false);
  // The list was just made anew with no row chosen, so the button waits for slotSelected.
  enable(mLoadButton, false);
  showPanel(mPanels[kLoadMenu]);
}

void CMainForm::ShowSaveMenu() {
  if (gAreaForm) gAreaForm->Close();
  show();
  listSlots(mPanels[kSaveMenu], true);
  enable(mSaveButton, false);
  showPanel(mPanels[kSaveMenu]);
}

void CMainForm::Load() {
  // A slot that does not read whole is named, and the title stays.
  if (gUIService && !gUIService->checkSaved(selectedSlot())) return;
  // Done only after the check above, so a refused slot leaves the queue and the running state as
  // they were.
  discardQueuedEvents();
  Close();
  showAreaForm();
  releasePlay();
  ensureGameLoaded();
  if (gGameClock) gGameClock->start();
  // Returns with the area form up if there is no service, if the slot was loaded, or if the load
  // failed but gMaster shows that a game is still there to go back to.
  if (!gUIService || gUIService->loadSlot(selectedSlot()) || gMaster) return;
  // The copy failed and said why, and no game runs behind the title: it comes back.
  if (gGameClock) gGameClock->stop();
  if (gAreaForm) gAreaForm->Close();
  show();
  ShowMainMenu();
}

void CMainForm::Save() {
  if (gUIService) gUIService->saveSlot(selectedSlot());
  Close();
  showAreaForm();
  releasePlay();
}

// Runs one of the form's handlers by name over a game in play. The flag makes sure that one pause
// is taken however often this is called: two calls in a row pause once, and a single releasePlay
// ends it. An unknown handler name does not pause at all.
void CMainForm::runOverPlay(const char* handler) {
  CHandler* run = handler ? findHandler(handler) : nullptr;
  if (!run) return;
  if (!mHoldsPause && gAreaForm) {
    gAreaForm->pause(true);
    mHoldsPause = true;
  }
  run->invoke();
}

void CMainForm::releasePlay() {
  if (!mHoldsPause) return;
  // Cleared before the pause ends, so a call made from within the area form's answer returns at
  // once.
  mHoldsPause = false;
  if (gAreaForm) gAreaForm->pause(false);
}

// ---- hall of fame ----

void CMainForm::showFame(int highlight) {
  CControl* fame = mPanels[kFameMenu];
  CFrame* content = emptyContent(fame);
  CDirectory* root = dataFolder();
  CFileEntry* file = root ? root->fileNamed("Veldmaris.hsc") : nullptr;
  CInputStream* in = file ? file->openRead() : nullptr;
  CFameRecord* remembered = nullptr;
  // The frame is reused from one showing to the next, so it starts at the top again.
  if (content) content->setScrollOffset(CPoint());
  if (content && in) {
    const CDescriptionNode* found = gDescriptionRegistry ? gDescriptionRegistry->findNode("FameRecord") : nullptr;
    const CDescriptionNode& node = found ? *found : CDescriptionNode::emptyNode();
    std::vector<CFameEntry> entries = readFameEntries(*in);
    // Made in score order, so that the rows stand in it as children and in layout.
    std::vector<size_t> order(entries.size());
    // Indices are sorted and the entries stay in file order, because highlight counts in that
    // order. Scores 30, 10, 20 give the order 1, 2, 0, and a highlight of 0 marks the last row.
    // Equal scores keep their file order.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&entries](size_t a, size_t b) { return entries[a].score < entries[b].score; });
    // Laid out once, after the last row, not once per row.
    content->holdLayout();
    for (size_t i : order) {
      auto* row = new CFameRecord(content, entries[i]);
      row->load(node);
      row->setLink(&mFameLink);
      // A negative highlight marks no row; the test comes before the cast, which would turn it
      // into a huge index.
      if (highlight >= 0 && i == size_t(highlight)) remembered = row;
    }
    content->releaseLayout();
  }
  // Stands outside the block because the stream may be open even when the panel has no content
  // frame. Deleting null does nothing.
  delete in;
  showPanel(fame);
  // Scrolled once the panel is laid out where it shows.
  if (remembered) {
    mFameLink.select(remembered);
    remembered->scrollIntoView();
  }
}

// ---- help ----

void CMainForm::openHelp(const CDescriptionNode& topic) {
  if (gHelpDialog) gHelpDialog->openTopic(topic);
}

// Returns false and leaves both strings untouched if no request can be made. The names are read
// before the request that provides them is deleted.
bool CMainForm::apprenticeRaceAndJob(CString& race, CString& job) const {
  auto* request = createGameRequest<CGameApprenticeListRequest>();
  if (!request) return false;
  request->execute();
  int a = selectedApprentice();
  race.assignText(request->raceName(a));
  job.assignText(request->className(a));
  delete request;
  return true;
}

namespace {

// A missing registry, topic, name or child all end at the empty node, so openHelp gets a valid
// reference in any case.
const CDescriptionNode& helpChild(const char* topic, const char* name) {
  const CDescriptionNode* parent = gDescriptionRegistry ? gDescriptionRegistry->findNode(topic) : nullptr;
  const CDescriptionNode* child = parent && name ? parent->findChild(name) : nullptr;
  return child ? *child : CDescriptionNode::emptyNode();
}

const CDescriptionNode& helpNode(const char* topic) {
  const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNode(topic) : nullptr;
  return node ? *node : CDescriptionNode::emptyNode();
}

}  // namespace

void CMainForm::ShowRaceInfo() {
  CString race, job;
  // The same button serves both halves of the menu: with the master's frame showing, the race
  // comes from the combo box, otherwise from the selected apprentice.
  if (mMasterFrame && mMasterFrame->isShowing(false)) {
    CDropDownItem* item = selectedItem(mRaceCombo);
    race.assignText(item ? item->getName() : nullptr);
  } else {
    apprenticeRaceAndJob(race, job);
  }
  openHelp(helpChild("RacesHelp", race.c_str()));
}

void CMainForm::ShowJobInfo() {
  CString race, job;
  if (mMasterFrame && mMasterFrame->isShowing(false)) {
    CDropDownItem* item = selectedItem(mJobCombo);
    job.assignText(item ? item->getName() : nullptr);
  } else {
    // Fills the race as well, which is not needed here; the help is looked up by the job alone.
    apprenticeRaceAndJob(race, job);
  }
  openHelp(helpChild("JobsHelp", job.c_str()));
}

void CMainForm::ShowDiffInfo() { openHelp(helpNode("DifficultyHelp")); }

void CMainForm::ShowIntelInfo() { openHelp(helpNode("IntelligenceHelp")); }

void CMainForm::ShowStory() {
  CDropDownItem* item = selectedItem(mApprenticeCombo);
  // Looked up by caption, since fillChoices gives the apprentices' entries no name. The nodes
  // under "Stories" must therefore be named as the apprentices are displayed.
  openHelp(helpChild("Stories", item ? item->getCaption() : nullptr));
}

// ---- leaving ----

void CMainForm::Continue() {
  // A cache that does not read whole is named, and the title stays.
  if (gUIService && !gUIService->checkSaved("Cache")) return;
  discardQueuedEvents();
  Close();
  releasePlay();
  ensureGameLoaded();
  if (gGameClock) gGameClock->start();
  showAreaForm();
  // Comes last, when the game is ensured, the clock runs and the area form is up to show what is
  // loaded.
  if (gUIService) gUIService->loadGame();
}

void CMainForm::Quit() {
  discardQueuedEvents();
  if (gUIManager) gUIManager->ShutDown();
}

void CMainForm::Cancel() {
  // Without a master there is no game to return to, so the title menu comes back. Otherwise the
  // form closes and the pause taken by runOverPlay ends.
  if (!gMaster) {
    ShowMainMenu();
    return;
  }
  Close();
  showAreaForm();
  releasePlay();
}
