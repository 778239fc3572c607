// The slot look: one look class for the seven slot look names ("AffectSlot",
// "ExamineSlot", "InteractSlot", "ObjectSlot", "ResistSlot", "ShortcutSlot",
// "SkillSlot"). Its "Bitmap" is a vertical strip of square tiles as wide as the
// strip: 0 normal, 1 selected, dragging or lit, 2 equipped, 3 equipped and
// selected, 4 disabled. Every slot with the look takes that square as its size.
// "Offset" places the count, drawn in the Font, outlined in the BackColor.
#pragma once

#include "core/geometry.h"
#include "ui/look.h"

class CSlotLook : public CLook {
 public:
  using CLook::CLook;
  CSlotLook(const CSlotLook& other) = default;

  // "Offset": two values, scaled.
  bool loadProperty(const CDescriptionNode& node) override;
  // Size from the Bitmap's width.
  void onLoaded(const CDescriptionNode& node) override;
  // Tile, selection frame, background, rune mark, picture, glow, count (see
  // slot_look.cpp); draws nothing for a control that is no item slot.
  void draw(const CControl& control) override;

  const CSize& size() const { return mSize; }
  const CPoint& offset() const { return mOffset; }

 private:
  CSize mSize;
  CPoint mOffset;
};
