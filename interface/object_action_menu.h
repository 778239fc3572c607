// The object action menu: the popup menu a held pen opens on a world object in
// play, built from the layout "ObjectActionMenu". It keeps the object it was opened
// for, so that its entries' handlers act on it; hiding it, with or without a
// choice, takes the object's highlight away in the area view.
//
// Handlers for the layout's entries, on the current character: "UseObject" (walks
// to the object and uses it), "ExamineObject" (asks the game to describe it).
#pragma once

#include "ui/menu.h"

class CDescriptionNode;
class CWorldObject;

class CObjectActionMenu : public CPopupMenu {
 public:
  // Registers the handlers; the caller loads it from the node.
  CObjectActionMenu(const CDescriptionNode& node, CWorldObject* object);
  ~CObjectActionMenu() override;

  // The popup's own steps, then the object's highlight goes.
  void onHide() override;
  // Handed to the owner entry's group when there is one; always taken.
  bool itemChosen(CMenuItem* item) override;

  CWorldObject* object() const { return mObject; }
  // The object is going away.
  void forgetObject(CWorldObject* object) {
    if (mObject == object) mObject = nullptr;
  }

  // ---- handlers ----
  void UseObject();
  void ExamineObject();

 private:
  CWorldObject* mObject;
};
