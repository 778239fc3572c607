// The interface's classes as the UI service registers them: form classes, control
// classes, look factories and filter factories. Each table keeps one fixed order,
// and every class takes its place in it as it is built; a name registered later
// than one of its own is never found, so the order decides.
#include "interface/area_form.h"
#include "interface/area_view.h"
#include "interface/color_dialog.h"
#include "interface/compass.h"
#include "interface/help_dialog.h"
#include "interface/max_filter.h"
#include "interface/splash_forms.h"
#include "interface/task_bar.h"
#include "interface/ui_service.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "ui/control_class.h"
#include "ui/look.h"
#include "ui/look_registry.h"
#include "ui/page_buttons.h"
#include "ui/rollout.h"
#include "ui/ui_manager.h"
#include "ui/user_dialog.h"

void CUIService::registerClasses() {
  if (gUIManager) {
    // Forms.
    gUIManager->addFormClass(new CFormClassOf<CAreaForm>("AreaForm"));
    gUIManager->addFormClass(new CFormClassOf<CColorDialog>("ColorDialog"));
    gUIManager->addFormClass(new CFormClassOf<CHelpDialog>("HelpDialog"));
    gUIManager->addFormClass(new CFormClassOf<CPleaseWait>("PleaseWait"));
    gUIManager->addFormClass(new CFormClassOf<CSplashForm>("SplashForm"));
    // Controls.
    gUIManager->addControlClass(new CControlClassOf<CAreaView>("AreaView"));
    gUIManager->addControlClass(new CControlClassOf<CCompass>("Compass"));
    gUIManager->addControlClass(new CControlClassOf<CPageButtons>("PageButtons"));
    gUIManager->addControlClass(new CControlClassOf<CRollout>("Rollout"));
    gUIManager->addControlClass(new CControlClassOf<CTaskBar>("TaskBar"));
    gUIManager->addControlClass(new CControlClassOf<CTaskIcon>("TaskIcon"));
  }
  if (gLookRegistry) {
    gLookRegistry->addFactory(new CLookFactoryOf<CUserOptionLook>("UserOption"));
    gLookRegistry->addFactory(new CLookFactoryOf<CLook>("VitalityPopup"));
  }
  if (gGraphicsRegistry) gGraphicsRegistry->addFactory(new CFilterFactoryOf<CMaxFilter>("MaxFilter"));
}
