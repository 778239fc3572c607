/*
 * Turns a menu choice into an action of the controlled character on the object the menu was opened
 * for. The character is looked up when the handler runs, not when the menu opens, and the object
 * pointer becomes null once forgotten, so both are tested before each action.
 */
#include "interface/object_action_menu.h"

#include "interface/area_view.h"
#include "ui/signal.h"
#include "world/character.h"
#include "world/character_tasks.h"
#include "world/game_interface.h"

namespace {

CCharacter* currentCharacter() { return CGameInterface::current().controlledCharacter(); }

}  // namespace

CObjectActionMenu::CObjectActionMenu(const CDescriptionNode& node, CWorldObject* object)
    : CPopupMenu(node), mObject(object) {
  addHandler(CMethodHandler::bind<&CObjectActionMenu::UseObject>("UseObject", this));
  addHandler(CMethodHandler::bind<&CObjectActionMenu::ExamineObject>("ExamineObject", this));
}

CObjectActionMenu::~CObjectActionMenu() {
  // Closed here, while the hide still reaches this class.
  Close();
  if (gAreaView) gAreaView->forgetActionMenu(this);
}

void CObjectActionMenu::onHide() {
  CPopupMenu::onHide();
  // After forgetObject the pointer is null, and the area view is not asked about an object that is
  // going away.
  if (gAreaView && mObject) gAreaView->setObjectHighlighted(mObject, false);
}

bool CObjectActionMenu::itemChosen(CMenuItem* item) {
  CMenuItem* owner = getOwnerItem();
  // A menu without an owner entry, or whose owner has no group, passes the choice to nobody.
  if (owner && owner->getGroup()) owner->getGroup()->itemChosen(item);
  return true;
}

void CObjectActionMenu::UseObject() {
  CCharacter* character = currentCharacter();
  if (!character || !mObject) return;
  if (auto* task = new CInteractTask(character, mObject, 1)) character->setTask(task);
}

void CObjectActionMenu::ExamineObject() {
  CCharacter* character = currentCharacter();
  if (character && mObject) character->examineObject(mObject);
}
