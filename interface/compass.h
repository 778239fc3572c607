// The compass ("Compass"): a child of the area view that shows the view's rotation
// at half opacity and, while the pen rests on one of its eight outer cells,
// scrolls the view that way on the screen: one step at once, then one every 50 ms.
//
// Its rectangle is cut into three by three cells from the top-left corner; the
// centre cell scrolls nothing. Directions are those of the cell view's scrollStep:
// 0 north (top middle), then clockwise to 7 north-west (top left).
#pragma once

#include <cstdint>

#include "ui/control.h"

class CCellView;
class CIconFamily;

class CCompass : public CControl {
 public:
  static constexpr uint32_t kScrollPeriod = 50;

  // The icon family named by value 0 of "Icons": one icon per view rotation.
  CCompass(CFrame* parent, const CDescriptionNode& node);
  ~CCompass() override;

  void paint() override;
  void onTimer() override;
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;

  // The direction of the outer cell under a screen point, stored; false for the
  // centre cell and outside (the stored direction stays).
  bool hitDirection(const CPoint& point);
  CIconFamily* icons() const { return mIcons; }
  bool isPressed() const { return mPressed != 0; }
  int32_t direction() const { return mDirection; }

 private:
  // The view it scrolls: its parent.
  CCellView* view() const;

  CIconFamily* mIcons = nullptr;
  uint8_t mPressed = 0;
  int32_t mDirection = 0;
};
