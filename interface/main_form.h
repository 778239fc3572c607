// The title form ("MainForm", layer 0): one form, seven panels, one shown at a time
// (the main menu, the new game, the load and save menus, the hall of fame, game
// over and victory). From it the player starts a new game, continues the running
// one, loads or saves a slot, reads help, or quits.
//
// The new game's choices live in the settings "Race", "Job", "Apprentice",
// "Difficulty" and "Tutorial": a started game writes them and the panel reads them
// again when it opens. Combo box entries carry an index into the World's race and
// job libraries as their data, and the template's name as their name.
//
// The save slots' rows join the form's slot link: choosing one names the slot the
// "Load" and "Save" buttons work on, and choosing none disables both. The slots and
// the hall of fame are read from the program data folder (the UI service's, unless
// a folder is set).
//
// The colour and help dialogs are reached through their global pointers and
// skipped while they are absent; a new game starts without a tutorial. Besides the
// twenty handlers of the layout, "fillChoices" lets the game flow fill the choices
// by name.
//
// Sections: ---- CMainForm ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"
#include "media/color.h"
#include "interface/game_records.h"
#include "ui/form.h"
#include "ui/selection_link.h"

class CCheckBox;
class CComboBox;
class CDescriptionNode;
class CDirectory;
class CEditBox;
class CLabel;
class CModelBar;
class CModelView;

// ---- CMainForm ----

class CMainForm : public CForm, public CSlotListener {
 public:
  explicit CMainForm(const CDescriptionNode& node);
  ~CMainForm() override;

  // The form's load; the panels and controls found; the model bars, the race and
  // apprentice boxes connected; every panel hidden.
  void load(const CDescriptionNode& node) override;

  // Hides the shown panel and shows this one.
  void showPanel(CControl* panel);
  CControl* shownPanel() const { return mShownPanel; }
  CControl* panel(const char* name) const;

  // Once at start-up: the races that allow masters, the apprentices, the race of the
  // setting "Race".
  void fillChoices();
  void showGameOver();
  void showVictory();
  // The hall of fame sorted by score, lowest first; the entry at file index
  // `highlight` chosen and shown (none for -1).
  void showFame(int highlight);

  // Where slots and the hall of fame are; null: the UI service's data folder.
  void setDataFolder(CDirectory* root) { mDataFolder = root; }
  CDirectory* dataFolder() const;
  const char* selectedSlot() const { return mSelectedSlot.c_str() ? mSelectedSlot.c_str() : ""; }
  CSelectionLink& slotLink() { return mSlotLink; }
  CSelectionLink& fameLink() { return mFameLink; }
  void slotSelected(CGameRecord* record, bool selected) override;

  // The System menu runs one of this form's handlers over play, the game paused.
  // That pause is this form's to release, once, whichever way the player leaves
  // it (back to the game, a load, a new game), whether or not a Master still lives.
  void runOverPlay(const char* handler);
  bool holdsPlayPaused() const { return mHoldsPause; }

  // ---- handlers ----
  void ShowMainMenu();
  void ShowNewGameMenu();
  void ShowLoadMenu();
  void ShowSaveMenu();
  void ShowFame() { showFame(-1); }
  void Continue();
  void Load();
  void Save();
  void Quit();
  void Cancel();
  void StartNewGame();
  void UpdateModels();
  void ShowMaster();
  void ShowApprentice();
  void SelectColor();
  void ShowJobInfo();
  void ShowRaceInfo();
  void ShowDiffInfo();
  void ShowIntelInfo();
  void ShowStory();

 private:
  enum Panel { kMainMenu, kNewGameMenu, kLoadMenu, kSaveMenu, kFameMenu, kGameOver, kVictory, kPanelCount };

  // Fills the panel's "ContentFrame" with the slots' rows; all of them or only those
  // that exist.
  void listSlots(CControl* panel, bool all);
  // The panel's "ContentFrame" emptied and the rows' links cleared; null without one.
  CFrame* emptyContent(CControl* panel);
  // The Master's colour: the view's when coloured, else random.
  void masterColour(bool& coloured, CColor& colour) const;
  void openHelp(const CDescriptionNode& topic);
  // The selected apprentice's race and job names; false without them.
  bool apprenticeRaceAndJob(CString& race, CString& job) const;
  int selectedApprentice() const;
  // The apprentice box's entries, then the names their captions point into.
  void dropApprentices();
  void releasePlay();

  CControl* mShownPanel = nullptr;
  bool mHoldsPause = false;
  CControl* mPanels[kPanelCount] = {};
  CControl* mMasterFrame = nullptr;
  CControl* mApprenticeFrame = nullptr;
  CControl* mOptionsFrame = nullptr;
  CControl* mKeyboard = nullptr;
  CControl* mContinueButton = nullptr;
  CControl* mLoadMenuButton = nullptr;
  CControl* mMenuButton = nullptr;
  CControl* mMasterButton = nullptr;
  CControl* mApprenticeButton = nullptr;
  CControl* mStartButton = nullptr;
  CControl* mLoadButton = nullptr;
  CControl* mSaveButton = nullptr;
  CModelBar* mMasterBar = nullptr;
  CModelBar* mApprenticeBar = nullptr;
  CModelView* mMasterView = nullptr;
  CModelView* mApprenticeView = nullptr;
  CComboBox* mRaceCombo = nullptr;
  CComboBox* mJobCombo = nullptr;
  CCheckBox* mTutorialCheck = nullptr;
  CEditBox* mNameEdit = nullptr;
  CComboBox* mApprenticeCombo = nullptr;
  CComboBox* mDifficultyCombo = nullptr;
  CComboBox* mIntelligenceCombo = nullptr;
  CLabel* mRaceLabel = nullptr;
  CLabel* mJobLabel = nullptr;
  CLabel* mNameLabel = nullptr;
  CString mSelectedSlot;
  // The apprentices' names the combo box shows, owned.
  CPtrList<CString> mApprenticeNames;
  CSelectionLink mSlotLink;
  CSelectionLink mFameLink;
  CDirectory* mDataFolder = nullptr;
};

extern CMainForm* gMainForm;
