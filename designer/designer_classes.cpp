/*
 * Lets the interface below make the designer's forms, controls and task by name without depending
 * on their types. One constant object without state answers each lookup by comparing the name and
 * returning a new class object or a maker function, and it also passes a sign on to its dialog.
 */
#include "designer/designer_classes.h"

#include "core/strings.h"
#include "designer/area_dialogs.h"
#include "designer/character_dialogs.h"
#include "designer/design_menu.h"
#include "designer/designer.h"
#include "designer/region_dialogs.h"
#include "designer/rollouts.h"
#include "interface/designer_link.h"
#include "interface/task_kinds.h"
#include "ui/control_class.h"

namespace {

class CClasses final : public CDesignerClasses {
 public:
  // Each match allocates a new class object and keeps no record of it here, so asking twice gives
  // two objects; null means the name is not a designer form.
  CFormClass* formClass(const char* name) const override {
    if (namesEqual(name, "Designer")) return new CFormClassOf<CDesigner>("Designer");
    if (namesEqual(name, "DesignMenu")) return new CFormClassOf<CDesignMenu>("DesignMenu");
    if (namesEqual(name, "EditAreaDialog")) return new CFormClassOf<CEditAreaDialog>("EditAreaDialog");
    if (namesEqual(name, "EditRegionDialog")) return new CFormClassOf<CEditRegionDialog>("EditRegionDialog");
    if (namesEqual(name, "EditSignDialog")) return new CFormClassOf<CEditSignDialog>("EditSignDialog");
    if (namesEqual(name, "NewAreaDialog")) return new CFormClassOf<CNewAreaDialog>("NewAreaDialog");
    if (namesEqual(name, "NewCharacterDialog")) return new CFormClassOf<CNewCharacterDialog>("NewCharacterDialog");
    if (namesEqual(name, "NewRegionDialog")) return new CFormClassOf<CNewRegionDialog>("NewRegionDialog");
    return nullptr;
  }
  CControlClass* controlClass(const char* name) const override {
    if (namesEqual(name, "ViewRollout")) return new CControlClassOf<CViewRollout>("ViewRollout");
    if (namesEqual(name, "AreaRollout")) return new CControlClassOf<CAreaRollout>("AreaRollout");
    if (namesEqual(name, "RegionRollout")) return new CControlClassOf<CRegionRollout>("RegionRollout");
    if (namesEqual(name, "CharacterRollout")) return new CControlClassOf<CCharacterRollout>("CharacterRollout");
    return nullptr;
  }
  // Gives back a function pointer, so no task exists until the caller runs it. The form's name
  // "Designer" can be reused because forms and tasks are looked up separately.
  CTaskFactory::Maker taskMaker(const char* name) const override {
    return namesEqual(name, "Designer") ? &makeTask<CDesignerTask> : nullptr;
  }
  void editSign(CSignObject* sign) const override {
    if (gEditSignDialog && sign) gEditSignDialog->open(sign);
  }
};

// Static storage keeps the installed pointer valid for as long as the program runs.
const CClasses kClasses;

}  // namespace

void installDesigner() { installDesignerClasses(&kClasses); }
