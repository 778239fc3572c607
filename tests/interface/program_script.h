// What the tests that run the whole program on the headless host share: the two
// program folders, taps at a control's centre, and the title form's and user
// dialogs' controls found as the player sees them.
#pragma once

#include <string>

#include "core/geometry.h"
#include "core/host/headless_host.h"
#include "interface/main_form.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/ui_manager.h"

namespace program_script {

struct Folder {
  const char* tag;
  const char* path;
  int width;
};

inline const Folder kFolders[] = {{"240", VELDMARIS_PROGRAM_FOLDER, 240}, {"480", VELDMARIS_FOLDER_480, 480}};

inline bool tapOn(host::CHeadlessHost& machine, CControl* control) {
  if (!control) return false;
  CPoint centre = control->getScreenRect().center();
  machine.pushTap(centre.x, centre.y);
  return true;
}

inline CControl* titleChild(const char* name) { return gMainForm ? gMainForm->findChild(name, nullptr) : nullptr; }

inline bool titleShows(const char* panel) {
  return gMainForm && gMainForm->isOpen() && gMainForm->shownPanel() == gMainForm->panel(panel);
}

inline bool nameIs(const char* text) {
  auto* edit = dynamic_cast<CEditBox*>(titleChild("NameEdit"));
  return edit && edit->getText().c_str() && std::string(edit->getText().c_str()) == text;
}

// The option of the open user dialog with that caption.
inline CControl* option(const char* caption) {
  if (!gUIManager || !gUIManager->getModalDepth()) return nullptr;
  CPtrList<CControl> all;
  gUIManager->getModalTop()->collectDescendants(all, nullptr, true);
  for (int i = 0; i < all.getCount(); ++i)
    if (all.at(i)->getCaption() && std::string(all.at(i)->getCaption()) == caption && all.at(i)->isShowing(true))
      return all.at(i);
  return nullptr;
}

}  // namespace program_script
