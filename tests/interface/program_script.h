// What the tests that run the whole program on the headless host share: the two
// program folders, the environment of a run, its frames, taps at a control's
// centre, and the title form's and user dialogs' controls found as the player sees
// them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "core/geometry.h"
#include "core/host/headless_host.h"
#include "core/host/host_system.h"
#include "interface/main_form.h"
#include "support/program_folder.h"
#include "support/scoped_setting.h"
#include "support/screen_picture.h"
#include "support/temp_folder.h"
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

// What the program reads from the environment for one run in `home` on the
// folder's screen, with no script of the developer's and its log in `home`; put
// back after the run.
struct RunEnvironment {
  RunEnvironment(const std::string& home, const Folder& folder)
      : where("VELDMARIS_HOME", home.c_str()),
        screen("VELDMARIS_SCREEN", folder.width == 480 ? "480" : "240"),
        script("VELDMARIS_SCRIPT", nullptr),
        log("VELDMARIS_LOG", nullptr) {}
  ScopedSetting where, screen, script, log;
};

// A run of the whole program on the headless host in a scratch copy of the folder's
// program folder, with its environment; `copied` says whether the copy went through.
struct ScratchRun {
  explicit ScratchRun(const Folder& folder)
      : copied(copyProgramFolder(folder.path, home.path())), environment(home.path(), folder) {
    host::useHeadless();
  }
  TempFolder home;
  bool copied;
  RunEnvironment environment;
};

// The whole screen written beside the test's build as "RUN-TAG-N-NAME.png", N the
// frames before it; the path joins `frames` once it is written.
inline void shootFrame(const char* run, const Folder& folder, const std::string& name,
                       std::vector<std::string>& frames) {
  Screenshot shot;
  if (!readScreen(CRect(CPoint(0, 0), CSize(int16_t(folder.width), int16_t(folder.width * 4 / 3))), shot)) return;
  std::string path = std::string(VELDMARIS_FRAMES_OUTPUT) + "/" + run + "-" + folder.tag + "-" +
                     std::to_string(frames.size()) + "-" + name + ".png";
  if (host::savePng(path.c_str(), shot.pixels.data(), shot.width, shot.height, shot.width)) frames.push_back(path);
}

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

// Whether a game has ended as the player sees a finished one: the title form open
// on the hall of fame with an entry chosen (the new one), the clock stopped, and no
// cache files left in the run's program folder `home`, so it cannot be continued.
inline bool gameEnded(const std::string& home) {
  namespace fs = std::filesystem;
  return titleShows("FameMenu") && gMainForm->fameLink().getCurrent() && gGameClock && !gGameClock->isRunning() &&
         !fs::exists(fs::path(home) / "Cache.idx") && !fs::exists(fs::path(home) / "Cache.img");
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
