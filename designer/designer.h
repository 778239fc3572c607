// The world designer's form and task. The form "Designer" (layer 1) is a side panel
// beside the area view holding the four rollouts (rollouts.h); it exists only with
// the setting "System", built with the designer's layouts. The rest of the program
// reaches it through its forwarding operations: the interface, which lies below,
// by the handler names "refreshAreas", "refreshRegions", "refreshCharacters",
// "refreshAreasAndCharacters", "areaChanged", "characterChanged" and
// "applyViewMode" (CUIService::callDesigner); the designer's own menus and dialogs
// by the member functions. A rollout the layout lacks is logged at load and what
// would reach it does nothing.
//
// The task "Designer" opens the form over a paused game in the mode the view
// rollout shows, and closes it back to play mode, releasing only the pause it took.
//
// Sections: ---- CDesigner ----, ---- CDesignerTask ----
#pragma once

#include "interface/task.h"
#include "ui/form.h"

class CAreaExit;
class CAreaRollout;
class CCharacterRollout;
class CObjectTemplate;
class CRegionRollout;
class CViewRollout;

// ---- CDesigner ----

class CDesigner : public CForm {
 public:
  explicit CDesigner(const CDescriptionNode& node);
  ~CDesigner() override;

  // The frame's load, then the rollouts in the order view, area, character, region.
  void load(const CDescriptionNode& node) override;

  CViewRollout* viewRollout() const { return mView; }
  CAreaRollout* areaRollout() const { return mArea; }
  CCharacterRollout* characterRollout() const { return mCharacter; }
  CRegionRollout* regionRollout() const { return mRegion; }

  // ---- forwarding operations ----
  CAreaExit* selectedRegion() const;
  // As if the user chose that region's entry (none: "(none)").
  void selectRegion(CAreaExit* region);
  void showPreview(CObjectTemplate* objectTemplate);
  void applyViewMode();
  void refreshAreas();
  void refreshCharacters();
  void refreshRegions();
  void refreshAreasAndCharacters();
  // The area rollout's choice and buttons, then the region and character lists.
  void areaChanged();
  void characterChanged();

 private:
  CViewRollout* mView = nullptr;
  CAreaRollout* mArea = nullptr;
  CCharacterRollout* mCharacter = nullptr;
  CRegionRollout* mRegion = nullptr;
};

extern CDesigner* gDesigner;

// ---- CDesignerTask ----

class CDesignerTask : public CTask {
 public:
  explicit CDesignerTask(const CDescriptionNode& node);
  ~CDesignerTask() override;

  // With the area form and "System": the form shown, the rollout's mode applied,
  // the game paused.
  void onActivate() override;
  // With the area form: the form hidden, the view back in play mode and repainted
  // at once, and the pause this task took released.
  void onDeactivate() override;

 private:
  bool mPaused = false;
};

extern CDesignerTask* gDesignerTask;
