// The panel: a frame with a background of its own, on which layouts group
// controls. Its look is opaque unless the look's own keys make it transparent.
#pragma once

#include <cstdint>

#include "ui/frame.h"
#include "ui/look.h"

class CPanel : public CFrame {
 public:
  // The user value is the caller's, never owned; panels built from a description
  // have none.
  CPanel(CFrame* parent, int align, void* userValue);
  CPanel(CFrame* parent, int16_t width, int16_t height, int align, void* userValue);
  CPanel(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height, void* userValue);
  CPanel(CFrame* parent, const CDescriptionNode& node);
  ~CPanel() override;

  void* getUserValue() const { return mUserValue; }

 private:
  void* mUserValue = nullptr;
};

class CPanelLook : public CLook {
 public:
  CPanelLook(const char* name, const char* baseName);
  // The base style's transparent flag is dropped before the keys are read.
  CPanelLook(const CStyle& base, const CDescriptionNode& node);
  CPanelLook(const CPanelLook& other) = default;

  // The look's own Bitmap framed by the Bevel over the whole panel, else the
  // panel filled with the back colour.
  void draw(const CControl& control) override;
};
