// Sections: ---- life ----, ---- area and character ----, ---- skill targets ----,
// ---- pauses and the clock ----, ---- battle ----, ---- user controls ----,
// ---- handlers ----, ---- helpers ----
#include "interface/area_form.h"

#include <array>

#include "core/game_clock.h"
#include "core/platform.h"
#include "core/settings.h"
#include "interface/affect_popup.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/character_view.h"
#include "interface/clock_frame.h"
#include "interface/exchange_views.h"
#include "interface/hud_notes.h"
#include "interface/journal_view.h"
#include "interface/map_view.h"
#include "interface/quest_dialog.h"
#include "interface/score_dialog.h"
#include "interface/shortcut_bar.h"
#include "interface/task_kinds.h"
#include "interface/ui_event_classes.h"
#include "interface/ui_service.h"
#include "media/sound_manager.h"
#include "ui/button.h"
#include "ui/signal.h"
#include "world/area.h"
#include "world/character.h"
#include "world/game_requests.h"
#include "world/party.h"
#include "world/skill_template.h"

// Set by the constructor; the destructor clears it only while it still points at the form being
// destroyed.
CAreaForm* gAreaForm = nullptr;

namespace {

// A game day is 86400000 units, so at 60000 per tick 1440 camping ticks pass a whole day, not
// counting the clock's own progress.
constexpr uint32_t kCampingPeriod = 100;
constexpr uint32_t kCampingMinute = 60000;
constexpr const char* kNoArea = "(no area selected)";

bool systemMode() { return gSettings && gSettings->getBoolean("System", false); }

// The views that take the area view's place: the character sheet, the container and the trade view.
std::array<CControl*, 3> fullViews() {
  // Read from the globals on each call, and entries may be null, so a loop over them must allow
  // for that.
  return {static_cast<CControl*>(gCharacterView), static_cast<CControl*>(gContainerView),
          static_cast<CControl*>(gTradeView)};
}

void hideFullViews() {
  for (CControl* view : fullViews()) setShown(view, false);
}

void playSound(const char* name) {
  if (gSoundManager) gSoundManager->playByName(name, false);
}

// The caller gives the event up in both cases: without a service it is deleted here, so it must
// not be used after the call.
void sendUIEvent(CBusEvent* event) {
  if (gUIService)
    gUIService->sendEvent(event);
  else
    delete event;
}

}  // namespace

// ---- life ----

CAreaForm::CAreaForm(const CDescriptionNode& node) : CForm(flWindow, node) {
  gAreaForm = this;
  // In this order; "OnControlSignal" receives the signalling control.
  addHandler(CMethodHandler::bind<&CAreaForm::UpdateAreaInfo>("UpdateAreaInfo", this));
  addHandler(CMethodHandler::bind<&CAreaForm::ShowArea>("ShowArea", this));
  addHandler(CMethodHandler::bind<&CAreaForm::ShowAffects>("ShowAffects", this));
  addHandler(CMethodHandler::bind<&CAreaForm::ShowScores>("ShowScores", this));
  addHandler(CMethodHandler::bind<&CAreaForm::ShowQuests>("ShowQuests", this));
  addHandler(CMethodHandler::bind<&CAreaForm::TurnCCW>("TurnCCW", this));
  addHandler(CMethodHandler::bind<&CAreaForm::TurnCW>("TurnCW", this));
  addHandler(CMethodHandler::bind<&CAreaForm::ToggleCamping>("ToggleCamping", this));
  addHandler(CMethodHandler::bind<&CAreaForm::Flee>("Flee", this));
  addHandler(CMethodHandler::bind<&CAreaForm::ToggleDesigner>("ToggleDesigner", this));
  addHandler(CMethodHandler::bind<&CAreaForm::Minimize>("Minimize", this));
  addHandler(CMethodHandler::bind<&CAreaForm::ShutDown>("ShutDown", this));
  addHandler(CMethodHandler::bind<&CAreaForm::OnControlSignal>("OnControlSignal", this));
  if (gUIManager) gUIManager->setPauseHook(&mPauseLink);
}

CAreaForm::~CAreaForm() {
  // The children outlive the texts their captions point at.
  if (mTitleLabel) mTitleLabel->setCaption(nullptr);
  // Only the first mNextUserControl controls were given a caption from mUserCaptions. They let go
  // of the pointers before the strings are deleted below.
  for (int i = 0; i < mNextUserControl && i < mUserControls.getCount(); ++i) mUserControls.at(i)->setCaption(nullptr);
  for (int i = 0; i < mUserCaptions.getCount(); ++i) delete mUserCaptions.at(i);
  mUserCaptions.removeAll();
  // A hook or global pointer that another form has set in the meantime is left alone.
  if (gUIManager && gUIManager->getPauseHook() == &mPauseLink) gUIManager->setPauseHook(nullptr);
  if (gAreaForm == this) gAreaForm = nullptr;
}

// Looks the children up once and keeps the pointers; one that is missing stays null, so later code
// checks before use. Everything tied to a battle, camping, a target choice or the designer starts
// hidden or disabled.
void CAreaForm::load(const CDescriptionNode& node) {
  CForm::load(node);
  mTitleLabel = child("TitleLabel");
  mTaskBar = child("TaskBar");
  mPartyBar = child("PartyBar");
  mEnemyBar = child("EnemyBar");
  mAffectButton = child("AffectButton");
  mCampingButton = dynamic_cast<CButton*>(child("CampingButton"));
  mFleeButton = child("FleeButton");
  mDesignerButton = dynamic_cast<CButton*>(child("DesignerButton"));
  mShortcutBar = child("ShortcutBar");
  mTaskFrame = child("TaskFrame");
  mTaskLabel = child("TaskLabel");
  mDesignerFrame = child("DesignerFrame");
  mCampingFrame = child("CampingFrame");
  mAutoFrame = child("AutoFrame");
  mSkillNote = child("SkillNote");
  mControlBar = child("ControlBar");
  mUserControlsFrame = child("UserControls");

  // As toggle buttons they keep a down state, which setPressed compares with the form's flags.
  if (mCampingButton) mCampingButton->setType(btToggle);
  if (mDesignerButton) mDesignerButton->setType(btToggle);
  for (CControl* hidden : {mAffectButton, mPartyBar, mEnemyBar, mControlBar, mDesignerFrame, mCampingFrame,
                           mAutoFrame, mUserControlsFrame})
    setShown(hidden, false);
  mUserControls.removeAll();
  // The order collected here is the numbering of the user controls: addUserControl hands them out
  // by it and OnControlSignal reports the same index.
  if (mUserControlsFrame) mUserControlsFrame->collectDescendants(mUserControls, "UserControl", true);
  for (int i = 0; i < mUserControls.getCount(); ++i) mUserControls.at(i)->hide();
  setShown(mShortcutBar, false);
  enable(mFleeButton, false);
  setShown(mTaskFrame, false);
  setShown(findChild("Designer", "TaskIcon"), systemMode());
}

// The designer's lists are filled first; ShowArea comes last because it brings up the area view
// and starts the clock.
void CAreaForm::onShow() {
  CForm::onShow();
  designer("refreshAreasAndCharacters");
  if (gUIService) gUIService->callDesigner("fillTemplates", "DesignMenu");
  if (gUIService)
    for (const char* dialog : {"NewAreaDialog", "EditAreaDialog"}) gUIService->callDesigner("fillLists", dialog);
  if (gUIService) gUIService->callDesigner("fillTemplates", "NewCharacterDialog");
  ShowArea();
}

void CAreaForm::onTimer() {
  // One game minute per tick, on top of the clock's own progress.
  if (mCamping && gGameClock && gGameClock->isRunning()) gGameClock->advance(kCampingMinute);
}

// ---- area and character ----

void CAreaForm::reset() {
  // The World is about to delete what the full-size views show; hidden, none of
  // them reads its character or container again until it is opened anew.
  hideFullViews();
  // Clears the area while its characters still exist, since setArea closes their speech and ends
  // their tasks and actions.
  setArea(nullptr);
  // Needed as well: setArea returns early when there was no area, and a character could then still
  // be selected.
  setCharacter(nullptr);
  // setCharacter leaves the bars alone when no character was selected, so their parties are
  // cleared here in any case.
  for (CCardBar* bar : {partyCards(), enemyCards()})
    if (bar) bar->setParty(nullptr);
  battleEnd();
  if (mCamping) ToggleCamping();
  if (mDesigner) ToggleDesigner();
}

// Leaves the old area completely before entering the new one: designer off, character deselected,
// tasks and actions ended. Only then does mArea change, and the title, the views, the event's
// listeners and the designer learn of it in that order. Null is allowed and means no area.
void CAreaForm::setArea(CArea* area) {
  // Speech closes even when the area stays.
  if (mArea) {
    CCharacterList& characters = mArea->characters();
    for (int i = 0; i < characters.getCount(); ++i) characters.at(i)->closeSpeech();
  }
  if (area == mArea) return;
  if (mDesigner) ToggleDesigner();
  // Done while the old area is still current, so the outgoing character's shortcuts are stored
  // before its area is left.
  setCharacter(nullptr);
  if (mArea) {
    CCharacterList& characters = mArea->characters();
    for (int i = 0; i < characters.getCount(); ++i) {
      characters.at(i)->endTask();
      characters.at(i)->endAction();
    }
  }
  mArea = area;
  // Loading builds the minimap data as well.
  if (mArea) mArea->loadContents();
  // Reads mArea, so it has to come after the assignment; the same holds for the event below.
  UpdateAreaInfo();
  if (gAreaView) gAreaView->setArea(mArea);
  if (gMapView) gMapView->setMapArea(mArea);
  sendUIEvent(new CUIAreaSelectedEventImpl(mArea));
  designer("areaChanged");
}

// Swaps the selected character and brings everything that shows it into line; null deselects.
// Selecting the same character again does nothing, so no shortcuts are stored or reloaded.
void CAreaForm::setCharacter(CCharacter* character) {
  if (character == mCharacter) return;
  CCardBar* cards = partyCards();
  // The old card is looked up while the bar still shows the old party; further down the bar takes
  // the new one.
  if (CCharacterCard* old = cards && mCharacter ? cards->findCard(mCharacter) : nullptr)
    old->setSelected(false);
  CShortcutBar* bar = dynamic_cast<CShortcutBar*>(mShortcutBar);
  // The slots must be saved before mCharacter changes, or they would be written into the new
  // character's shortcuts.
  if (bar && mCharacter) bar->storeTo(mCharacter->shortcuts());
  mCharacter = character;
  if (bar && mCharacter)
    bar->loadFrom(mCharacter->shortcuts());
  else if (bar)
    bar->clearSlots();
  designer("characterChanged");
  // The view follows the character into its area; the form's own area stays.
  CCharacterLocation* location = mCharacter ? mCharacter->location() : nullptr;
  if (gAreaView && location && location->area()) {
    gAreaView->setArea(location->area());
    gAreaView->centerOnCell(location->cell(), true);
  }
  // The title names the character only while a full-size view is open; over the plain area it
  // keeps the area's title.
  if (mCharacter && showsCharacterTitle()) setTitle(mCharacter->displayName().c_str());
  refreshActions();
  updateSkillIcons();
  if (cards) {
    // The party goes in first, so that the card is searched among those of the new character's
    // party.
    cards->setParty(mCharacter ? mCharacter->party() : nullptr);
    if (CCharacterCard* card = cards->findCard(mCharacter)) card->setSelected(true);
  }
  // The designer edits what the current area holds: a character kept in another
  // area leaves it.
  bool designable = mCharacter && standsInCurrentArea(mCharacter);
  enable(mDesignerButton, designable);
  if (!designable && mDesigner) ToggleDesigner();
  if (gAreaView) gAreaView->updateSeeThrough(true);
}

// The character's skills are refreshed before the bar, which then shows the new levels.
void CAreaForm::refreshActions() {
  if (mCharacter) mCharacter->refreshSkills();
  if (auto* bar = dynamic_cast<CShortcutBar*>(mShortcutBar)) bar->refreshSkillLevels();
}

// The view's icons follow the queue, oldest first; the last waits for its target
// while one is being chosen, and icons past the queue hide.
void CAreaForm::updateSkillIcons() {
  // A lookup at play, not a part the layout is checked for.
  CControl* view = findChild("AreaView", nullptr);
  if (!view) return;
  CPtrList<CControl> icons;
  view->collectDescendants(icons, "SkillIcon", true);
  // With three uses queued and five icons, icons 0 to 2 show the queued skills and icons 3 and 4
  // hide; icon 2 is marked while its target is being chosen. Without a character the count is 0
  // and all skill icons hide.
  int queued = mCharacter ? mCharacter->pendingActions().getCount() : 0;
  for (int i = 0; i < icons.getCount(); ++i) {
    auto* icon = dynamic_cast<CSkillIcon*>(icons.at(i));
    if (!icon) continue;
    icon->setIndex(i);
    bool used = i < queued;
    icon->setSkill(used ? mCharacter->pendingActions().at(i)->skill : nullptr);
    icon->setSelected(used && i == queued - 1 && mTargetSelection == 1);
    setShown(icon, used);
  }
}

// ---- skill targets ----

void CAreaForm::startSkill(CSkillTemplate* skill) {
  // A skill whose state is not 0 needs a target: it is queued without one and the method waits
  // here for the choice. Any other skill is used at once.
  if (!skill || !mCharacter) return;
  if (skill->state() != 0) {
    // Queued first: with five uses waiting, a target chosen now would go to
    // another skill's use.
    if (!mCharacter->queueAction(skill, nullptr)) return;
    pauseClock();
    // This flag keeps the loop below running, so it must be set before the first event is
    // processed.
    mTargetSelection = 1;
    if (mTaskLabel) mTaskLabel->setCaption("Select Target");
    setShown(mTaskFrame, true);
    updateSkillIcons();
    // Handles events in a nested loop, so the method does not return while the player chooses.
    // targetChosen and cancelTarget, reached from those events, end it by setting the flag to 0;
    // it also ends when processEvents returns true.
    while (mTargetSelection == 1)
      if (!gUIManager || gUIManager->processEvents()) break;
  } else {
    mCharacter->useSkill(skill, nullptr);
  }
  // Reached on both paths. The early return for a refused queue entry skips it, as the clock has
  // not been stopped by then.
  resumeClock();
}

void CAreaForm::targetChosen(CCharacter* target) {
  // Held in a local so that the drop and the use below go to the same character.
  CCharacter* current = mCharacter;
  int count = current ? current->pendingActions().getCount() : 0;
  if (count == 0) return;
  mTargetSelection = 0;
  setShown(mTaskFrame, false);
  // The last entry is the one startSkill queued without a target. Its skill is read before the
  // entry is dropped, then used anew with the chosen target.
  CSkillTemplate* skill = current->pendingActions().at(count - 1)->skill;
  current->dropPendingAction(count - 1);
  updateSkillIcons();
  current->useSkill(skill, target);
}

void CAreaForm::cancelTarget() {
  mTargetSelection = 0;
  setShown(mTaskFrame, false);
  // Only the newest entry waits for a target, so earlier uses in the queue stay as they are.
  if (mCharacter) mCharacter->dropPendingAction(mCharacter->pendingActions().getCount() - 1);
  updateSkillIcons();
}

// ---- pauses and the clock ----

CAreaForm::CPauseScope::CPauseScope() : mForm(gAreaForm) {
  if (mForm) mForm->pause(true);
}

// The form may have been destroyed while the scope was open. Comparing with gAreaForm first avoids
// a call through a dangling pointer.
CAreaForm::CPauseScope::~CPauseScope() {
  if (mForm && mForm == gAreaForm) mForm->pause(false);
}

// Pauses nest, and only the outermost pair acts. For two nested scopes the depth runs 0, 1, 2, 1,
// 0: the clock stops at the first step and may start again at the last.
void CAreaForm::pause(bool on) {
  if (on) {
    if (mPauseDepth++ != 0) return;
    // Remembers whether the clock stood before the pause, so that the release does not start a
    // clock that something else had stopped. A missing clock counts as stopped.
    mClockWasStopped = !gGameClock || !gGameClock->isRunning();
    if (gClockFrame) gClockFrame->enableButtons(false);
    if (gGameClock && !mClockWasStopped) gGameClock->stop();
    enable(mCampingButton, false);
    return;
  }
  // An unmatched release changes nothing.
  if (mPauseDepth == 0) return;
  if (--mPauseDepth != 0) return;
  if (gClockFrame) gClockFrame->enableButtons(true);
  if (gGameClock && !mClockWasStopped) gGameClock->start();
  enable(mCampingButton, true);
}

// Unlike pause, this is not counted: a single resumeClock starts the clock again, however often
// this was called.
void CAreaForm::pauseClock() {
  if (gGameClock) gGameClock->stop();
  if (gClockFrame) gClockFrame->startFlashing();
}

void CAreaForm::resumeClock() {
  if (gGameClock) gGameClock->start();
}

void CAreaForm::updateClockPanel() {
  if (gClockFrame) gClockFrame->showClock();
}

// ---- battle ----

void CAreaForm::battleStartedBy(CCharacter* character) {
  // Ignored during a battle and when the character belongs to the party on show, since the party
  // given to battleStart is the enemy's.
  if (mInBattle || !character) return;
  CParty* party = character->party();
  if (party && party == shownParty()) return;
  battleStart(party);
  CCharacterLocation* location = character->location();
  if (gAreaView && location && location->area()) gAreaView->centerOnCell(location->cell(), false);
}

void CAreaForm::battleStart(CParty* party) {
  if (mInBattle) return;
  mInBattle = 1;
  // Kept beside the bar's party so that enemyPartyId can answer in a layout without an enemy bar.
  mEnemyPartyId = party ? party->id() : CUniqueId();
  if (CCardBar* enemies = enemyCards()) enemies->setParty(party);
  // While the card task is inactive the bar stays hidden; ShowArea brings it up later if the
  // battle is still on.
  if (gCardTask && gCardTask->isActive()) setShown(mEnemyBar, true);
  enable(mFleeButton, true);
  enable(mCampingButton, true);
  playSound("General.BattleStart");
}

void CAreaForm::battleEnd() {
  // Makes the call harmless outside a battle, which reset relies on; no sound is played then.
  if (!mInBattle) return;
  mInBattle = 0;
  mEnemyPartyId = CUniqueId();
  if (gCardTask && gCardTask->isActive()) setShown(mEnemyBar, false);
  if (CCardBar* enemies = enemyCards()) enemies->setParty(nullptr);
  enable(mFleeButton, false);
  enable(mCampingButton, true);
  playSound("General.BattleEnd");
}

// ---- user controls ----

bool CAreaForm::addUserControl(const char* caption) {
  // Each call uses up one control of the layout; once all are taken, the call is refused and
  // nothing changes.
  if (mNextUserControl < 0 || mNextUserControl >= mUserControls.getCount()) return false;
  auto* text = new CString;
  // The list owns the string, because the control keeps only a pointer to its text. If the list
  // cannot take it, the string is deleted and no control is used up.
  if (!text || !mUserCaptions.add(text)) {
    delete text;
    return false;
  }
  text->assignText(caption);
  CControl* control = mUserControls.at(mNextUserControl++);
  control->setCaption(text->c_str());
  control->show();
  // The handler is given the signalling control, from which OnControlSignal finds the index.
  if (CHandler* handler = findHandler("OnControlSignal")) control->connectDefault(handler);
  setShown(mUserControlsFrame, true);
  return true;
}

void CAreaForm::showShortcutBar(bool flag) { setShown(mShortcutBar, flag); }

// ---- handlers ----

void CAreaForm::UpdateAreaInfo() {
  setTitle(mArea ? mArea->title().c_str() : kNoArea);
  // Hidden before anything can return early, so without an area or a request no button from the
  // previous area remains.
  setShown(mAffectButton, false);
  if (!mArea) return;
  auto* request = createGameRequest<CGameAreaAffectsRequest>();
  if (!request) return;
  *request->areaId() = mArea->id();
  bool shown = request->execute() && *request->activeAffectCount() > 0;
  delete request;
  setShown(mAffectButton, shown);
}

void CAreaForm::ShowAffects() {
  // Without an affect button the popup is placed against an empty rectangle.
  if (mArea) CAffectPopup::showAreaAffects(mAffectButton ? mAffectButton->getScreenRect() : CRect(), mArea);
}

// Returns from any other view to the area: hides the rest, shows the area view, enables the tasks
// the other views disabled and starts the clock. Switching views relies on this as the counterpart
// of the show methods below.
void CAreaForm::ShowArea() {
  if (gJournalView) gJournalView->hide();
  if (gMapView) gMapView->hide();
  hideFullViews();
  if (gAreaView) {
    // The bounds are brought up to date before the view shows, since the area may have changed
    // while it was hidden.
    gAreaView->updateAllBounds();
    gAreaView->repaint();
    gAreaView->show();
  }
  UpdateAreaInfo();
  if (gCardTask) {
    // The flag first, so that an activation the enable brings back shows the enemies.
    gCardTask->setEnemyBarAllowed(true);
    gCardTask->enable();
    if (mInBattle && gCardTask->isActive()) setShown(mEnemyBar, true);
  }
  for (CTask* task : {static_cast<CTask*>(gClockTask), static_cast<CTask*>(gJournalTask),
                      static_cast<CTask*>(gShortcutTask), static_cast<CTask*>(gMapTask)})
    if (task) task->enable();
  resumeClock();
}

void CAreaForm::showJournalView() {
  hideFullViews();
  if (gJournalView) gJournalView->rebuild();
  // The journal's own task is missing from this list and stays as it is; ShowArea enables the
  // others again.
  for (CTask* task : {static_cast<CTask*>(gClockTask), static_cast<CTask*>(gCardTask),
                      static_cast<CTask*>(gShortcutTask), static_cast<CTask*>(gMapTask)})
    if (task) task->disable();
  pauseClock();
}

void CAreaForm::showMapView() {
  if (gAreaView) gAreaView->hide();
  hideFullViews();
  if (gMapView) gMapView->showMap();
  // The map's own task is left out here for the same reason.
  for (CTask* task : {static_cast<CTask*>(gClockTask), static_cast<CTask*>(gCardTask),
                      static_cast<CTask*>(gJournalTask), static_cast<CTask*>(gShortcutTask)})
    if (task) task->disable();
  pauseClock();
}

void CAreaForm::showDesigner(bool flag) {
  if (!systemMode() || !gUIManager) return;
  CForm* form = gUIManager->findFormByName("Designer");
  if (form && flag)
    form->show();
  else if (form)
    form->hide();
}

// The views share one place, so the other two are hidden first. The card task is not disabled,
// only its enemy bar is held back, and the shortcut task is enabled because an exchange view may
// have disabled it.
void CAreaForm::showCharacterView(CCharacter* character) {
  if (!gCharacterView) return;
  setShown(gContainerView, false);
  setShown(gTradeView, false);
  gCharacterView->setCharacter(character);
  if (gClockTask) gClockTask->disable();
  if (gMapTask) gMapTask->disable();
  if (gShortcutTask) gShortcutTask->enable();
  if (character) setTitle(character->displayName().c_str());
  // Both steps are needed: the flag keeps a later activation of the card task from showing the
  // bar, and setShown hides the bar that is up now.
  if (gCardTask) gCardTask->setEnemyBarAllowed(false);
  setShown(mEnemyBar, false);
  pauseClock();
}

void CAreaForm::showContainerView(CCharacter* actor, CWorldObject* container) {
  if (!gContainerView) return;
  setShown(gCharacterView, false);
  setShown(gTradeView, false);
  gContainerView->openContainer(actor, container);
  coverForExchange();
}

void CAreaForm::showTradeView(CCharacter* actor, CCharacter* trader) {
  if (!gTradeView) return;
  setShown(gCharacterView, false);
  setShown(gContainerView, false);
  gTradeView->openTrade(actor, trader);
  coverForExchange();
}

// The part the container and trade views share. It differs from the character view in that the
// shortcut task is disabled too.
void CAreaForm::coverForExchange() {
  for (CTask* task : {static_cast<CTask*>(gClockTask), static_cast<CTask*>(gShortcutTask), static_cast<CTask*>(gMapTask)})
    if (task) task->disable();
  if (gCardTask) gCardTask->setEnemyBarAllowed(false);
  setShown(mEnemyBar, false);
  pauseClock();
}

void CAreaForm::ShowScores() {
  // The scope holds the pause until the method returns, then gives the clock back as it was.
  CPauseScope paused;
  if (gScoreDialog) gScoreDialog->open();
}

void CAreaForm::ShowQuests() {
  CPauseScope paused;
  if (gQuestDialog) gQuestDialog->showQuests();
}

void CAreaForm::TurnCCW() {
  // The turn goes to whichever view is in front: the area view while it shows, otherwise the map.
  if (gAreaView && gAreaView->isShowing(false))
    gAreaView->TurnCCW();
  else if (gMapView)
    gMapView->TurnCCW();
}

void CAreaForm::TurnCW() {
  if (gAreaView && gAreaView->isShowing(false))
    gAreaView->TurnCW();
  else if (gMapView)
    gMapView->TurnCW();
}

void CAreaForm::ToggleCamping() {
  // Flipped before the request, which carries the wanted state. If the game refuses or no request
  // can be made, the flag flips back: from 0 it goes to 1 and returns to 0.
  mCamping ^= 1;
  auto* request = createGameRequest<CGameCampingRequest>();
  bool accepted = false;
  if (request) {
    request->setStart(mCamping != 0);
    request->setCharacter(mCharacter ? mCharacter->id() : CUniqueId());
    accepted = request->execute();
    delete request;
  }
  if (!accepted) mCamping ^= 1;
  // Set from the final flag, so a button the player has pressed comes up again when camping was
  // refused.
  setPressed(mCampingButton, mCamping != 0);
  setShown(mCampingFrame, mCamping != 0);
  if (mCamping) {
    setTimer(kCampingPeriod);
    if (gGameClock) gGameClock->start();
  } else {
    killTimer();
  }
}

void CAreaForm::Flee() {
  auto* request = createGameRequest<CGameFleeRequest>();
  if (!request) return;
  request->setArea(mArea ? mArea->id() : CUniqueId());
  request->ask();
  // The game service settles the flight; its answer is not ours.
  request->execute();
  delete request;
}

void CAreaForm::ToggleDesigner() {
  // Flipped first, because the button, the frame, the view mode and the clock are all derived from
  // the new value.
  mDesigner ^= 1;
  setPressed(mDesignerButton, mDesigner != 0);
  setShown(mDesignerFrame, mDesigner != 0);
  if (gAreaView) gAreaView->setMode(mDesigner ? CAreaView::vmBasic : CAreaView::vmPlay);
  if (mDesigner)
    pauseClock();
  else
    resumeClock();
}

void CAreaForm::Minimize() {
  // The clock stops first, so no game time passes while the window is minimized.
  if (gGameClock) gGameClock->stop();
  if (gPlatform) gPlatform->minimize();
}

void CAreaForm::ShutDown() {
  if (gUIManager) gUIManager->ShutDown();
}

void CAreaForm::OnControlSignal(void* sender) {
  int32_t index = mUserControls.indexOf(static_cast<CControl*>(sender));
  sendUIEvent(new CUIControlSignalEventImpl(index));
}

// ---- helpers ----

CParty* CAreaForm::shownParty() const {
  // The bar's party comes first, as it is what the player sees; the character's own party serves
  // only when the layout has no party bar.
  if (CCardBar* bar = partyCards()) return bar->party();
  return mCharacter ? mCharacter->party() : nullptr;
}

CCardBar* CAreaForm::partyCards() const { return dynamic_cast<CCardBar*>(mPartyBar); }

CCardBar* CAreaForm::enemyCards() const { return dynamic_cast<CCardBar*>(mEnemyBar); }

// During a battle the bar's current party decides, even when it is null; the stored id is used
// only without a bar. Outside a battle the id is empty.
CUniqueId CAreaForm::enemyPartyId() const {
  CCardBar* enemies = enemyCards();
  if (!mInBattle) return CUniqueId();
  if (!enemies) return mEnemyPartyId;
  return enemies->party() ? enemies->party()->id() : CUniqueId();
}

CControl* CAreaForm::child(const char* name) const { return findPart(name); }

void CAreaForm::designer(const char* handler) {
  if (gUIService) gUIService->callDesigner(handler);
}

bool CAreaForm::showsCharacterTitle() const {
  for (CControl* view : fullViews())
    if (view && view->isShowing(false)) return true;
  return false;
}

void CAreaForm::setTitle(const char* text) {
  if (!mTitleLabel) return;
  // A new pointer every time: a caption equal by pointer would not be taken.
  mTitleSlot ^= 1;
  mTitles[mTitleSlot].assignText(text ? text : "");
  mTitleLabel->setCaption(mTitles[mTitleSlot].c_str());
}

// Brings the button's look in line with a flag without acting as a click. Its default signal is
// blocked during the change, or a handler connected to it, such as ToggleCamping, would run again
// and flip the flag back.
void CAreaForm::setPressed(CButton* button, bool down) {
  if (!button || button->isDown() == down) return;
  CSignal* signal = button->getDefaultSignal();
  if (signal) signal->block();
  if (down && !button->isEnabled(false)) {
    // press ignores a disabled button; the state still follows the flag.
    button->setEnabled(true);
    button->press();
    button->setEnabled(false);
  } else {
    button->toggle();
  }
  if (signal) signal->unblock();
}

// Asks the game for the character's home area and compares ids. A missing area or a failed request
// counts as not standing here, which keeps the designer button disabled.
bool CAreaForm::standsInCurrentArea(CCharacter* character) const {
  if (!character || !mArea) return false;
  auto* request = createGameRequest<CGameInventoryRequest>();
  if (!request) return false;
  *request->characterId() = character->id();
  bool here = request->execute() && request->homeAreaId()->equals(mArea->id());
  delete request;
  return here;
}
