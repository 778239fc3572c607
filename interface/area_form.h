// The area form ("AreaForm", layer 1): the screen of the running game. The area
// view fills it; around it stand the title line, the task bar, the card bars, the
// shortcut bar, the control bar with the camping, flee and designer buttons, and
// the frames for user controls, the task label, camping and the designer.
//
// It holds the current area and the current (controlled) character, the battle,
// camping and designer flags, and the pause counter that modal dialogs use. The
// World reaches these through the UI service (CGameInterface), which hands them on
// to the one area form while it exists.
//
// Order that matters:
// - setArea always drops the character first, so a character is made current only
//   after its area; setting the current area again only closes its characters'
//   speech.
// - Pauses nest: the first remembers whether the game clock stood still and stops
//   it, the last restores that state. The form is the UI manager's pause hook, so a
//   modal dialog over play pauses the game while the toolkit knows nothing of it.
// - Camping runs a 100 ms form timer; each tick while the clock runs adds one game
//   minute on top of the clock's own progress.
// - Designer mode is left whenever the area changes, the designer button becomes
//   disabled, or the form is reset.
//
// Parts built elsewhere (the card bars, the shortcut bar, the task bar, the views,
// the dialogs, the clock panel) are reached through their layout children or
// global pointers and skipped while they are absent.
//
// Sections: ---- CAreaForm ----
#pragma once

#include <cstdint>
#include "core/ptr_list.h"
#include "core/strings.h"
#include "core/unique_id.h"
#include "ui/form.h"
#include "ui/ui_manager.h"

class CArea;
class CButton;
class CCardBar;
class CCharacter;
class CParty;
class CSkillTemplate;
class CWorldObject;

// ---- CAreaForm ----

class CAreaForm : public CForm {
 public:
  explicit CAreaForm(const CDescriptionNode& node);
  ~CAreaForm() override;

  // The form's load, then the named children, the toggle buttons, and what starts
  // hidden or disabled.
  void load(const CDescriptionNode& node) override;
  void onShow() override;
  void onHide() override {}
  // Every 100 ms while camping.
  void onTimer() override;

  // ---- accessors ----
  CArea* area() const { return mArea; }
  CCharacter* character() const { return mCharacter; }
  CControl* taskBar() const { return mTaskBar; }
  CControl* partyBar() const { return mPartyBar; }
  CControl* enemyBar() const { return mEnemyBar; }
  // The bars as card bars; null for none or a plain frame.
  CCardBar* partyCards() const;
  CCardBar* enemyCards() const;
  CControl* controlBar() const { return mControlBar; }
  CControl* shortcutBar() const { return mShortcutBar; }
  CControl* skillNote() const { return mSkillNote; }
  bool inBattle() const { return mInBattle != 0; }
  bool isCamping() const { return mCamping != 0; }
  bool isDesigning() const { return mDesigner != 0; }
  int32_t targetSelection() const { return mTargetSelection; }
  uint8_t pauseDepth() const { return mPauseDepth; }
  const CPtrList<CControl>& userControls() const { return mUserControls; }

  // ---- area and character ----
  // Before a new game and a load: no full-size view, no area, no character, no
  // battle, no camping, no designer mode.
  void reset();
  void setArea(CArea* area);
  void setCharacter(CCharacter* character);
  // The current character's skills listed again.
  void refreshActions();
  // The skill icons follow the current character's queued skill uses.
  void updateSkillIcons();

  // ---- skill targets ----
  // A skill that needs a target stops the clock, queues a use of it and runs the
  // UI manager's loop until a target is chosen, the choice is cancelled or the
  // program shuts down; any other skill is used on the character at once. Either
  // way the clock runs afterwards. Nothing happens when the use cannot be queued.
  void startSkill(CSkillTemplate* skill);
  // The last queued use goes to the target.
  void targetChosen(CCharacter* target);
  // The last queued use is dropped.
  void cancelTarget();

  // ---- pauses and the clock ----
  // Nested: see the page above.
  void pause(bool on);
  // The pause of a modal run: taken from the area form there is, if any, and given
  // back only to that form, should the program have closed it meanwhile.
  class CPauseScope {
   public:
    CPauseScope();
    ~CPauseScope();
    CPauseScope(const CPauseScope&) = delete;
    CPauseScope& operator=(const CPauseScope&) = delete;

   private:
    CAreaForm* mForm;
  };
  // Stopping the clock for a view or a selection lets the clock panel flash.
  void pauseClock();
  void resumeClock();
  // The clock panel shows the game clock, at every change of the clock.
  void updateClockPanel();

  // ---- battle ----
  // A battle started by the character: nothing in battle or when it belongs to
  // the party shown as the player's.
  void battleStartedBy(CCharacter* character);
  void battleStart(CParty* party);
  void battleEnd();
  // The id of the party the enemy bar shows in battle; none outside it.
  CUniqueId enemyPartyId() const;

  // ---- user controls ----
  // The next free user control of the layout shows the caption (copied) and
  // signals "OnControlSignal"; false once every one is taken.
  bool addUserControl(const char* caption);
  void showShortcutBar(bool flag);
  // The journal in place of the area, made anew: the Clock, Card and Shortcut
  // tasks are disabled and the clock paused until ShowArea.
  void showJournalView();
  // With "System": the designer form shown or hidden.
  void showDesigner(bool flag);
  // The map in place of the area view: the Clock, Card, Journal and Shortcut tasks
  // are disabled and the clock paused until ShowArea.
  void showMapView();
  // The character sheet of the character in place of the area, with its name in
  // the title line, until ShowArea; the enemy bar stays hidden meanwhile.
  void showCharacterView(CCharacter* character);
  // The actor's inventory beside the container's contents (null keeps the one
  // shown before), or the customer's beside the trader's, in place of the area
  // until ShowArea; the clock and shortcut tasks are disabled meanwhile.
  void showContainerView(CCharacter* actor, CWorldObject* container);
  void showTradeView(CCharacter* actor, CCharacter* trader);

  // ---- handlers ----
  void UpdateAreaInfo();
  void ShowArea();
  // The current area's affect popup at "AffectButton".
  void ShowAffects();
  // The score dialog, or the quest dialog, with the game paused meanwhile.
  void ShowScores();
  void ShowQuests();
  void TurnCCW();
  void TurnCW();
  void ToggleCamping();
  void Flee();
  void ToggleDesigner();
  void Minimize();
  void ShutDown();
  void OnControlSignal(void* sender);

 private:
  // The form's pause as the UI manager's pause hook.
  class CPauseLink final : public CPauseHook {
   public:
    explicit CPauseLink(CAreaForm& form) : mForm(form) {}
    void pause() override { mForm.pause(true); }
    void release() override { mForm.pause(false); }

   private:
    CAreaForm& mForm;
  };

  // The party the player's bar shows: the current character's while there is no
  // party bar of its own.
  CParty* shownParty() const;
  // The layout's child of that name; null when there is none.
  CControl* child(const char* name) const;
  // The designer's handler of that name, with "System" (CUIService::callDesigner).
  static void designer(const char* handler);
  // The button's pressed state set without its "Default" signal.
  static void setPressed(CButton* button, bool down);
  // Whether request 9 places the character in the current area.
  bool standsInCurrentArea(CCharacter* character) const;
  // Whether a full-size view that names the character in the title line shows.
  bool showsCharacterTitle() const;
  // What the container and trade views share when one opens.
  void coverForExchange();
  // The title line shows the text (copied).
  void setTitle(const char* text);

  int32_t mTargetSelection = 0;
  CArea* mArea = nullptr;
  CCharacter* mCharacter = nullptr;
  uint8_t mCamping = 0;
  uint8_t mDesigner = 0;
  uint8_t mClockWasStopped = 0;
  uint8_t mInBattle = 0;
  uint8_t mPauseDepth = 0;
  CUniqueId mEnemyPartyId;

  CControl* mTitleLabel = nullptr;
  CControl* mTaskBar = nullptr;
  CControl* mPartyBar = nullptr;
  CControl* mEnemyBar = nullptr;
  CControl* mAffectButton = nullptr;
  CButton* mCampingButton = nullptr;
  CControl* mFleeButton = nullptr;
  CButton* mDesignerButton = nullptr;
  CControl* mShortcutBar = nullptr;
  CControl* mTaskFrame = nullptr;
  CControl* mTaskLabel = nullptr;
  CControl* mDesignerFrame = nullptr;
  CControl* mCampingFrame = nullptr;
  CControl* mAutoFrame = nullptr;
  CControl* mSkillNote = nullptr;
  CControl* mControlBar = nullptr;
  CControl* mUserControlsFrame = nullptr;

  CPtrList<CControl> mUserControls;
  int16_t mNextUserControl = 0;
  // Captions point at texts that outlive them: the title line alternates between
  // two copies, so a new text is always a new pointer, and each user control keeps
  // its own.
  CString mTitles[2];
  uint8_t mTitleSlot = 0;
  CPtrList<CString> mUserCaptions;  // owned
  CPauseLink mPauseLink{*this};
};

extern CAreaForm* gAreaForm;
