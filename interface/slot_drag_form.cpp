/*
 * Runs one drag from start to pen up. start builds the form, gathers the targets, shows it and
 * captures the pen; penMove keeps mTarget and the trash can's light in step with the pen; penUp
 * acts on both, then tries the party cards and deletes the form. The source slot is used
 * throughout, so it must outlive the form.
 */
#include "interface/slot_drag_form.h"

#include "core/strings.h"
#include "core/system_event.h"
#include "interface/area_form.h"
#include "interface/card_bar.h"
#include "interface/character_card.h"
#include "interface/item_slot.h"
#include "interface/shortcut_bar.h"
#include "interface/trash_can.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/filter.h"
#include "ui/message_box.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/game_interface.h"
#include "world/object_collection.h"
#include "world/object_template.h"
#include "world/skill_template.h"
#include "world/world_events.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

// The object takes precedence over the skill: an object without a template gives null, even if the
// slot has a skill.
CDrawable* pictureOf(const CItemSlot& slot) {
  if (slot.object()) return slot.object()->objectTemplate() ? slot.object()->objectTemplate()->picture() : nullptr;
  return slot.skill() ? slot.skill()->picture() : nullptr;
}

// The shortcut bar's trash can, while there is one.
CTrashCan* trashCan() {
  CShortcutBar* bar = CShortcutBar::ofAreaForm();
  return bar ? bar->trashCan() : nullptr;
}

// Handlers bound to the selection run again with the new content.
void reselect(CItemSlot* slot) {
  if (slot->isSelected() && slot->getLink()) slot->getLink()->reselect();
}

// The giver hands the object to the receiver with the game's check, the World's
// etWorldObjectDropped held back meanwhile: a gift is no drop on the ground.
// False when it was refused; the World has given the object back by then, and it
// returns to its old place.
bool give(CCharacter* giver, CCharacter* receiver, CWorldObject* object) {
  // The place is read before the gift, because a refused object comes back without it.
  uint8_t place = giver->inventory().slotOf(object);
  if (gWorldService) gWorldService->blockEventType(etWorldObjectDropped);
  bool given = giver->giveObject(receiver, object, true);
  // Restores the place just when the object really is in the giver's inventory again. This happens
  // before the event is unblocked, and both outcomes reach the unblock, so the block stays paired.
  if (!given && giver->inventory().indexOf(object) >= 0) giver->inventory().setSlot(object, place);
  if (gWorldService) gWorldService->unblockEventType(etWorldObjectDropped);
  return given;
}

}  // namespace

// Without a picture the form is 0 by 0 but still tracks the pen. The target starts as the source,
// so no search is made until the pen leaves that slot.
CSlotDragForm::CSlotDragForm(CItemSlot* source, CDrawable* picture)
    : CForm(flPopup, 0, 0, picture ? picture->getWidth() : 0, picture ? picture->getHeight() : 0),
      mSource(source),
      mTarget(source),
      mPicture(picture) {}

CSlotDragForm::~CSlotDragForm() {
  if (mSource) mSource->setDragging(false);
}

CSlotDragForm* CSlotDragForm::start(CItemSlot* source, const CPoint& pen) {
  if (!source) return nullptr;
  auto* form = new CSlotDragForm(source, pictureOf(*source));
  if (!form) return nullptr;
  form->centreOn(pen);
  form->collectTargets();
  form->show();
  // With the capture, pen moves and the pen up reach this form even where the pen is over another
  // one.
  if (gUIManager) gUIManager->setPenCapture(form);
  return form;
}

void CSlotDragForm::collectTargets() {
  if (!gAreaForm) return;
  for (const char* className : {"ObjectSlot", "SkillSlot", "ShortcutSlot"}) {
    CPtrList<CControl> found;
    gAreaForm->collectDescendants(found, className, true);
    for (int i = 0; i < found.getCount(); ++i) {
      auto* slot = dynamic_cast<CItemSlot*>(found.at(i));
      if (slot && slot->isShowing(true) && slot->canAccept(*mSource)) mTargets.add(slot);
    }
  }
}

void CSlotDragForm::centreOn(const CPoint& pen) {
  // A pen at (100,80) with a 32 by 32 picture puts the corner at (84,64).
  setTopLeft(CPoint(int16_t(pen.x - getWidth() / 2), int16_t(pen.y - getHeight() / 2)));
}

bool CSlotDragForm::penMove(const CPenEvent& event) {
  const CPoint& pen = event.position();
  centreOn(pen);
  // While the pen stays on the same target nothing needs changing. The move that first found the
  // target went on to the end and so updated the trash can too.
  if (mTarget && mTarget->getScreenRect().contains(pen)) return true;
  if (mTarget) {
    mTarget->setHighlighted(false);
    mTarget = nullptr;
  }
  for (int i = 0; i < mTargets.getCount(); ++i)
    if (mTargets.at(i)->getScreenRect().contains(pen)) {
      mTarget = mTargets.at(i);
      mTarget->setHighlighted(true);
      break;
    }
  CTrashCan* can = trashCan();
  // The light is also the state that penUp reads, so it follows the pen both on and off the can.
  if (can && mSource->canDiscard()) can->setLit(can->getScreenRect().contains(pen));
  return true;
}

bool CSlotDragForm::penUp(const CPenEvent& event) {
  hide();
  mSource->setDragging(false);
  if (mTarget) {
    mTarget->setHighlighted(false);
    // A target equal to the source means the pen never left the slot or came back to it; nothing
    // is dropped, but the trash can and card steps still run.
    if (mTarget != mSource) {
      // A refusal here ends the whole drop, skipping the trash can and the cards; a false
      // acceptDrop below does not.
      if (!mSource->canDropOn(*mTarget)) {
        delete this;
        return true;
      }
      if (mTarget->acceptDrop(*mSource)) {
        reselect(mSource);
        reselect(mTarget);
      }
    }
  }
  CTrashCan* can = trashCan();
  // Relies on the light left by the last pen move; the pen up position itself is not tested
  // against the can.
  if (can && mSource->canDiscard() && can->isLit()) {
    can->setLit(false);
    mSource->discard();
  }
  giveToCard(event.position());
  // No member may be touched after this. The destructor clears the source's dragging flag again,
  // which also covers a form deleted without a pen up.
  delete this;
  return true;
}

void CSlotDragForm::giveToCard(const CPoint& pen) {
  CWorldObject* object = mSource->object();
  CCharacter* giver = mSource->character();
  // A discarded object is caught here too if the slot no longer holds it, since penUp calls this
  // after the trash can step.
  if (!object || !giver || giver != CGameInterface::current().controlledCharacter()) return;
  if (giver->equipment().containsObject(object)) return;
  CCardBar* bar = gAreaForm ? gAreaForm->partyCards() : nullptr;
  if (!bar) return;
  for (int i = 0; i < bar->cards().getCount(); ++i) {
    CCharacterCard* card = bar->cards().at(i);
    if (!card->getScreenRect().contains(pen)) continue;
    card->setSelected(false);
    CCharacter* receiver = card->character();
    // Goes on to the next card instead of returning, so the giver's own card or one without a
    // character does not end the search.
    if (!receiver || receiver == giver) continue;
    if (give(giver, receiver, object)) {
      mSource->clear();
    } else {
      // The form is hidden already, so the box runs with the pen free.
      CString text;
      text.format("%s did not take the %s.", receiver->displayName().c_str(),
                  object->objectTemplate() ? object->objectTemplate()->displayName() : "");
      showMessageBox("Can not give item", text.c_str(), nullptr, mbNoButton);
    }
    // Runs after a gift and after a refusal alike, since either may have moved the object in the
    // giver's inventory.
    CGameInterface::current().refreshCharacterView(giver);
    return;
  }
}

void CSlotDragForm::paint() {
  CForm::paint();
  CCanvas* canvas = currentCanvas;
  if (!mPicture || !canvas) return;
  // Any usability other than 1 greys the picture.
  if (mSource->skill() && skillUsability(mSource->skill()) != 1) canvas->setFilter(gGrayFilter);
  mPicture->draw(0, 0);
  // The canvas is shared, so the filter must not stay on for whatever is drawn next.
  canvas->setFilter(nullptr);
}
