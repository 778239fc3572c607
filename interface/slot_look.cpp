/*
 * Paints an item slot from back to front, reading the slot's state anew at each draw. loadProperty
 * and onLoaded settle the count's offset and the tile size beforehand. draw changes the canvas's
 * opacity and filter on the way and resets them before each return that follows, so later layers
 * and controls are not dimmed or greyed.
 */
#include "interface/slot_look.h"

#include <cstdio>

#include "core/description.h"
#include "interface/item_slot.h"
#include "media/canvas.h"
#include "media/filter.h"
#include "media/font.h"
#include "media/graphics.h"
#include "media/picture.h"
#include "world/game_requests.h"
#include "world/object_template.h"
#include "world/skill_template.h"
#include "world/template.h"
#include "world/world_object.h"

namespace {

// A wearable item with a rune socket (request 18).
bool hasRune(const CWorldObject* object) {
  auto* request = createGameRequest<CGameItemInfoRequest>();
  if (!request) return false;
  *request->itemId() = object->id();
  // The socket is read only after the request succeeded; a failed one counts as no rune.
  bool rune = request->execute() && request->runeSocket();
  delete request;
  return rune;
}

// A template set on the slot wins over its object, and the object over the skill.
CDrawable* pictureOf(const CItemSlot& slot) {
  if (slot.getTemplate()) return slot.getTemplate()->picture();
  if (slot.object()) return slot.object()->objectTemplate() ? slot.object()->objectTemplate()->picture() : nullptr;
  return slot.skill() ? slot.skill()->picture() : nullptr;
}

}  // namespace

bool CSlotLook::loadProperty(const CDescriptionNode& node) {
  if (node.hasName("Offset")) {
    mOffset = CPoint(node.scaledValue(0), node.scaledValue(1));
    return true;
  }
  return CLook::loadProperty(node);
}

void CSlotLook::onLoaded(const CDescriptionNode& /*node*/) {
  // The width serves for both sides because the strip's height spans several tiles: a strip 32 by
  // 160 gives 32 by 32.
  if (getBitmap()) mSize = CSize(getBitmap()->getWidth(), getBitmap()->getWidth());
}

void CSlotLook::draw(const CControl& control) {
  const auto* slot = dynamic_cast<const CItemSlot*>(&control);
  CCanvas* canvas = currentCanvas;
  if (!slot || !canvas) return;
  const CStyle* style = getCurrentStyle() ? getCurrentStyle() : this;
  const CRect square(CPoint(), mSize);

  if (CPicture* strip = style->getBitmap()) {
    int16_t top = 0;
    // With 32-pixel tiles, selected starts at 32, equipped at 64 and both at 96. Disabled is
    // tested last and replaces the sum with 128.
    if (slot->isSelected() || slot->isDragging() || slot->isHighlighted()) top = mSize.height;
    if (slot->isEquipped()) top = int16_t(top + 2 * mSize.height);
    if (!slot->isEnabled(false)) top = int16_t(4 * mSize.height);
    strip->drawRect(CRect(CPoint(0, top), mSize), CPoint());
  }
  if (slot->isSelected()) {
    canvas->setForeColor(style->getForeColor());
    canvas->frame(square);
  }
  if (slot->background() && slot->isEmpty()) slot->background()->drawCentred(slot->getExtent());
  if (slot->object() && hasRune(slot->object()) && gGraphicsRegistry)
    if (CPicture* rune = gGraphicsRegistry->findBitmap("RuneSlot")) rune->draw(0, 0);

  CDrawable* picture = pictureOf(*slot);
  if (!picture) return;
  if (slot->isDragging()) canvas->setOpacity(128);
  if (slot->skill() && skillUsability(slot->skill()) == 0) canvas->setFilter(gGrayFilter);
  picture->drawCentred(slot->getExtent());
  canvas->setOpacity(255);
  canvas->setFilter(nullptr);

  if (uint8_t glow = slot->glowLevel()) {
    canvas->setForeColor(slot->glowColor());
    // The glow sets both depth and strength. With a 32-pixel tile, glow 128 gives 128 * 16 / 255 =
    // 8 frames, whose opacity falls inwards from 128 to 16. A glow of 15 gives 0 frames, so the
    // loop, and its division by frames, is skipped.
    int frames = glow * (mSize.width / 2) / 255;
    for (int i = 0; i < frames; ++i) {
      canvas->setOpacity(uint8_t(glow - (i * glow) / frames));
      canvas->frame(square.deflated(i));
    }
    canvas->setOpacity(255);
  }

  // A count of 0 or 1 is left out for objects, but a skill shows its number even then.
  if (slot->count() <= 1 && !slot->skill()) return;
  CFont* font = style->getFont();
  if (!font) return;
  char text[8];
  std::snprintf(text, sizeof text, "%u", unsigned(slot->count()));
  canvas->setTextColor(style->getBackColor());
  canvas->setOpacity(128);
  // Eight half-opaque copies, each one pixel off, form the outline; the centre is left to the
  // full-strength text drawn last.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) font->drawText(int16_t(mOffset.x + dx), int16_t(mOffset.y + dy), text, taLeft);
  canvas->setTextColor(style->getTextColor());
  canvas->setOpacity(255);
  font->drawText(mOffset.x, mOffset.y, text, taLeft);
}
