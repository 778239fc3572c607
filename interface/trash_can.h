// The trash can ("TrashCan") of the shortcut bar: a strip of two tiles of its size,
// the normal one on top and the lit one below. The drag form lights it while a thing
// that may be thrown away is over it.
#pragma once

#include <cstdint>

#include "ui/control.h"

class CPicture;

class CTrashCan : public CControl {
 public:
  // The strip is description value 2.
  CTrashCan(CFrame* parent, const CDescriptionNode& node);

  // Position from values 0 and 1; the extent is the strip's width and half its height.
  void loadPlacement(const CDescriptionNode& node) override;
  void paint() override;

  bool isLit() const { return mLit != 0; }
  // Repaints on a change.
  void setLit(bool flag);
  CPicture* bitmap() const { return mBitmap; }

 private:
  CPicture* mBitmap = nullptr;
  uint8_t mLit = 0;
};
