// The program's answers to a headless script's named commands: controls found by
// the UI manager's form lookup or by caption, cells of the shown area view. The
// program installs one for its run; tests that show a form of their own may too.
#pragma once

#include <string>

#include "core/host/script_resolver.h"

class CControl;

class CScriptTargets final : public host::CScriptResolver {
 public:
  bool controlCentre(const std::string& path, int& x, int& y) override;
  bool captionCentre(const std::string& caption, int& x, int& y) override;
  bool cellCentre(int column, int row, int& x, int& y) override;
  bool shows(const std::string& path) override;

  // The control the dotted path names, shown or not; null when none.
  static CControl* find(const std::string& path);
  // The showing control with that caption on the topmost open form that shows one;
  // while a modal form runs, only it and the forms above it count. Null when none.
  static CControl* withCaption(const std::string& caption);
};

// Installed while it lives.
class CScopedScriptTargets {
 public:
  CScopedScriptTargets() { host::setScriptResolver(&mTargets); }
  ~CScopedScriptTargets() { host::setScriptResolver(nullptr); }
  CScopedScriptTargets(const CScopedScriptTargets&) = delete;
  CScopedScriptTargets& operator=(const CScopedScriptTargets&) = delete;

 private:
  CScriptTargets mTargets;
};
