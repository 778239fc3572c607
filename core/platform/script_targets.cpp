#include "core/platform/script_targets.h"

#include <cstring>

#include "interface/area_view.h"
#include "ui/form.h"
#include "ui/ui_manager.h"

namespace {

// A control shows when it and its parents are visible on an open form.
bool showing(const CControl* control) {
  return control && control->isShowing(true) && control->getForm() && control->getForm()->isOpen();
}

bool centreOf(const CControl* control, int& x, int& y) {
  if (!showing(control)) return false;
  CPoint centre = control->getScreenRect().center();
  x = centre.x;
  y = centre.y;
  return true;
}

CControl* captionOn(CForm* form, const std::string& caption) {
  if (!form || !form->isOpen() || !form->isShowing(false)) return nullptr;
  CPtrList<CControl> all;
  form->collectDescendants(all, nullptr, true);
  for (int i = 0; i < all.getCount(); ++i) {
    CControl* control = all.at(i);
    if (control->getCaption() && caption == control->getCaption() && showing(control)) return control;
  }
  return nullptr;
}

}  // namespace

CControl* CScriptTargets::find(const std::string& path) {
  return gUIManager && !path.empty() ? gUIManager->findForm(path.c_str()) : nullptr;
}

CControl* CScriptTargets::withCaption(const std::string& caption) {
  if (!gUIManager || caption.empty()) return nullptr;
  // While a modal form runs, the pen reaches it and the forms above it (a list it
  // dropped down, a menu it opened), never those beneath.
  CForm* modal = gUIManager->getModalDepth() ? gUIManager->getModalTop() : nullptr;
  const CPtrList<CForm>& forms = gUIManager->getFormList();
  for (int i = forms.getCount() - 1; i >= 0; --i) {
    if (CControl* found = captionOn(forms.at(i), caption)) return found;
    if (forms.at(i) == modal) return nullptr;
  }
  return modal ? captionOn(modal, caption) : nullptr;
}

bool CScriptTargets::controlCentre(const std::string& path, int& x, int& y) { return centreOf(find(path), x, y); }

bool CScriptTargets::captionCentre(const std::string& caption, int& x, int& y) {
  return centreOf(withCaption(caption), x, y);
}

bool CScriptTargets::cellCentre(int column, int row, int& x, int& y) {
  if (!showing(gAreaView) || !gAreaView->area()) return false;
  if (column < 0 || row < 0 || column >= gAreaView->columns() || row >= gAreaView->rows()) return false;
  // The view's own origin counts: its visible rectangle may be clipped at the top.
  const CPoint at = gAreaView->getForm()->getTopLeft() + gAreaView->getOrigin() +
                    gAreaView->cellRect(CCellPos(uint8_t(column), uint8_t(row)), 0, 0).center();
  if (!gAreaView->getScreenRect().contains(at)) return false;
  x = at.x;
  y = at.y;
  return true;
}

bool CScriptTargets::shows(const std::string& path) { return showing(find(path)); }
