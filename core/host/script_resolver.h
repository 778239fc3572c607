// What a headless script's named commands ask of the program above the host: the
// screen point of a control named by a dotted path or by its caption, of a cell of
// the shown area view, and whether a named control shows. The program installs one
// while its UI lives, as it installs its input sink; the host knows only points.
#pragma once

#include <string>

namespace host {

class CScriptResolver {
 public:
  virtual ~CScriptResolver() = default;
  // The centre of the showing control that the dotted path names from its form
  // ("MainForm.MainMenu.NewGameButton"); false when none shows.
  virtual bool controlCentre(const std::string& path, int& x, int& y) = 0;
  // The centre of the showing control with that caption on the topmost form that
  // has one; false when none.
  virtual bool captionCentre(const std::string& caption, int& x, int& y) = 0;
  // The screen centre of the cell's tile in the shown area view; false without a
  // shown view, or for a cell outside its area or off the view.
  virtual bool cellCentre(int column, int row, int& x, int& y) = 0;
  // Whether the control that the dotted path names shows on an open form.
  virtual bool shows(const std::string& path) = 0;
};

// Not owned; null removes it. Named commands fail while none is installed.
void setScriptResolver(CScriptResolver* resolver);
CScriptResolver* scriptResolver();

}  // namespace host
