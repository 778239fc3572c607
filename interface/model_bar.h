// The model bar ("ModelBar"): a row of model buttons, one per look of a race, of
// which one is chosen. A change of the chosen button emits the bar's "Default"
// signal with that button's model template (null when none is chosen).
//
// A model button is made by code, not by the description loader: as wide as the
// model's portraits, docked left so the buttons stand in a row and take the bar's
// height. It shows the portrait "Selected" when chosen (framed in white), else
// "Normal", both at opacity 192 but the chosen portrait.
//
// Sections: ---- CModelBar ----, ---- CModelButton ----
#pragma once

#include "ui/control.h"
#include "ui/frame.h"
#include "ui/selection_link.h"

class CModelTemplate;

// ---- CModelBar ----

class CModelBar : public CFrame {
 public:
  CModelBar(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}
  ~CModelBar() override;

  // A new button for the model, not chosen.
  void addModel(CModelTemplate* model);
  void clear();
  // The first button chosen; nothing without buttons.
  void selectFirst();
  int buttonCount() const { return getChildren().getCount(); }
  CModelTemplate* chosenModel() const;
  CSelectionLink& link() { return mLink; }

 private:
  class CLink final : public CSelectionLink {
   public:
    explicit CLink(CModelBar& bar) : mBar(bar) {}
    void onChanged(CSelectable* member) override;

   private:
    CModelBar& mBar;
  };

  CLink mLink{*this};
};

// ---- CModelButton ----

class CModelButton : public CControl {
 public:
  CModelButton(CModelBar* bar, CModelTemplate* model);

  CModelTemplate* model() const { return mModel; }
  void paint() override;

 private:
  CModelTemplate* mModel;
};
