// The affect popup ("AffectPopup"): the affects that lie on a character (game
// requests 8 and 51) or on an area (28, and 51 for the area form's character), one
// affect line (CAffectControl) each, under a name label. It runs modally inside a
// pause of the area form and opens below the rectangle it was asked for, or above
// it where the screen ends; a tap outside closes it and goes no further.
//
// Layout "AffectPopup": "NameLabel", "AffectFrame" (the lines' parent) and
// "Extent", the size of all but the lines. A missing child is logged once and what
// needs it is left out (no name, or no lines). An affect whose template the World
// does not know has no line.
//
// Sections: ---- CAffectPopup ----
#pragma once

#include "core/geometry.h"
#include "ui/form.h"

class CArea;
class CCharacter;
class CFrame;
class CLabel;

// ---- CAffectPopup ----

class CAffectPopup : public CForm {
 public:
  explicit CAffectPopup(CCharacter* character);
  explicit CAffectPopup(CArea* area);

  // Built, placed at the screen rectangle and run; deleted after.
  static void showCharacterAffects(const CRect& rect, CCharacter* character);
  static void showAreaAffects(const CRect& rect, CArea* area);

  // Below the rectangle, else above it, kept on the screen; then opened (the modal
  // run).
  void popupAt(const CRect& rect);
  // Closes the popup and swallows the tap.
  bool penDownOutside(const CPenEvent& event) override;

  CLabel* nameLabel() const { return mNameLabel; }
  CFrame* affectFrame() const { return mAffectFrame; }
  int lineCount() const;

 private:
  void loadLayout();
  void fitSize();
  static void run(CAffectPopup* popup, const CRect& rect);

  CLabel* mNameLabel = nullptr;
  CFrame* mAffectFrame = nullptr;
  CSize mBaseExtent;
};
