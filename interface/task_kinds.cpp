/*
 * Ties a task's on and off hooks to one piece of the interface, reached through the global area
 * form, area view, console dialog or sound manager. The hooks keep no state of their own beyond
 * the card task's enemy-bar flag. The quest, score and system tasks act once and call deactivate()
 * from inside onActivate, so they need no off hook.
 */
#include "interface/task_kinds.h"

#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/console_dialog.h"
#include "interface/main_form.h"
#include "interface/ui_service.h"
#include "media/sound_manager.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"

namespace {

// The title form's handler of that name, run with the game paused; nothing while
// the program has no title form.
void runTitleMenu(const char* handler) {
  // The cast of a null pointer gives null, so a missing manager, a missing form and a form of
  // another class all end here without a call.
  CForm* title = gUIManager ? gUIManager->findFormByName("MainForm") : nullptr;
  if (auto* menu = dynamic_cast<CMainForm*>(title)) menu->runOverPlay(handler);
}

}  // namespace

void CCardTask::onActivate() {
  if (!gAreaForm) return;
  setShown(gAreaForm->partyBar(), true);
  // The flag and the battle state are read only when the task is activated; setEnemyBarAllowed
  // just stores the flag.
  setShown(gAreaForm->enemyBar(), mEnemyBar && gAreaForm->inBattle());
}
void CCardTask::onDeactivate() {
  if (!gAreaForm) return;
  setShown(gAreaForm->partyBar(), false);
  setShown(gAreaForm->enemyBar(), false);
}

void CClockTask::onActivate() { setShown(gAreaForm ? gAreaForm->controlBar() : nullptr, true); }
void CClockTask::onDeactivate() { setShown(gAreaForm ? gAreaForm->controlBar() : nullptr, false); }

void CCompassTask::onActivate() {
  if (gAreaView) gAreaView->setCompassVisible(true);
}
void CCompassTask::onDeactivate() {
  if (gAreaView) gAreaView->setCompassVisible(false);
}

void CConsoleTask::onActivate() {
  if (gConsoleDialog) gConsoleDialog->show();
}
void CConsoleTask::onDeactivate() {
  if (gConsoleDialog) gConsoleDialog->Close();
}

void CMapTask::onActivate() {
  if (!gAreaForm) return;
  // The pause taken here is given back by resumeClock in onDeactivate, so the two calls must stay
  // paired.
  gAreaForm->pauseClock();
  gAreaForm->showMapView();
}
void CMapTask::onDeactivate() {
  if (!gAreaForm) return;
  gAreaForm->ShowArea();
  gAreaForm->resumeClock();
}

void CJournalTask::onActivate() {
  if (gAreaForm) gAreaForm->showJournalView();
}
void CJournalTask::onDeactivate() {
  if (gAreaForm) gAreaForm->ShowArea();
}

void CQuestTask::onActivate() {
  if (gAreaForm) gAreaForm->ShowQuests();
  // Runs without an area form too, so the task does not stay active with nothing shown.
  deactivate();
}

void CScoreTask::onActivate() {
  if (gAreaForm) gAreaForm->ShowScores();
  deactivate();
}

void CShortcutTask::onActivate() {
  if (gAreaForm) gAreaForm->showShortcutBar(true);
}
void CShortcutTask::onDeactivate() {
  if (gAreaForm) gAreaForm->showShortcutBar(false);
}

void CSoundTask::onActivate() {
  if (gSoundManager) gSoundManager->setEnabled(true);
}
void CSoundTask::onDeactivate() {
  if (gSoundManager) gSoundManager->setEnabled(false);
}

void CSystemTask::onActivate() {
  auto answer = int8_t(showUserDialog("Menu", "Select Option", "Load Game\nSave Game\nEnd Game\nQuit\n\t\nCancel"));
  // The task is off before the choice is carried out. Answers 0 to 3 follow the order of the menu
  // lines; the separator, "Cancel" and a negative answer fall to the default and do nothing.
  deactivate();
  switch (answer) {
    case 0: runTitleMenu("ShowLoadMenu"); break;
    case 1: runTitleMenu("ShowSaveMenu"); break;
    case 2:
      if (gUIService) gUIService->endGame();
      break;
    case 3:
      if (gUIManager) gUIManager->ShutDown();
      break;
    default: break;
  }
}
