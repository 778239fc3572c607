// The compass frame ("CompassFrame"): a frame of the area form whose "Compass"
// image shows the icon of its family (named by value 0 of "Icons") for the area
// view's rotation. "UpdateCompass" follows the view; the layout connects it to
// whatever turns the view.
#pragma once

#include "ui/frame.h"

class CIconFamily;
class CImage;

class CCompassFrame : public CFrame {
 public:
  CCompassFrame(CFrame* parent, const CDescriptionNode& node);

  // The frame's load, then "Compass" shows the family's first icon.
  void load(const CDescriptionNode& node) override;

  // "Compass" shows the icon whose index is the area view's rotation; none when
  // the family has no such icon.
  void UpdateCompass();

  CIconFamily* icons() const { return mIcons; }
  CImage* compass() const { return mCompass; }

 private:
  void showIcon(int index);

  CIconFamily* mIcons = nullptr;
  CImage* mCompass = nullptr;
};
