// The interface's classes as the UI service registers them: form classes, control
// classes, look factories and filter factories. Each table keeps one fixed order,
// and every class takes its place in it as it is built; a name registered later
// than one of its own is never found, so the order decides.
#include "interface/area_form.h"
#include "interface/area_list_dialog.h"
#include "interface/area_view.h"
#include "interface/card_bar.h"
#include "interface/card_look.h"
#include "interface/character_view.h"
#include "interface/clock_frame.h"
#include "interface/color_dialog.h"
#include "interface/compass.h"
#include "interface/compass_frame.h"
#include "interface/console_dialog.h"
#include "interface/designer_link.h"
#include "interface/exchange_views.h"
#include "interface/help_dialog.h"
#include "interface/hud_notes.h"
#include "interface/item_menus.h"
#include "interface/item_slot.h"
#include "interface/journal_view.h"
#include "interface/main_form.h"
#include "interface/map_view.h"
#include "interface/max_filter.h"
#include "interface/model_bar.h"
#include "interface/model_view.h"
#include "interface/portrait.h"
#include "interface/quest_dialog.h"
#include "interface/score_dialog.h"
#include "interface/scroll_dialog.h"
#include "interface/shortcut_bar.h"
#include "interface/slot_look.h"
#include "interface/splash_forms.h"
#include "interface/task_bar.h"
#include "interface/trash_can.h"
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

// Fills the tables in turn: forms, controls, looks, then the filter. Each registry is tested
// separately, so a missing one skips its own entries and the others are still filled. The entries
// are created here and handed to the registries; nothing here keeps or deletes them.
void CUIService::registerClasses() {
  // The designer's classes, where it has installed them, in their places.
  const CDesignerClasses* designer = designerClasses();
  // Adds the designer's form class of this name at the point of the call. With no designer, or
  // none of that name, nothing is added and the next entry moves up. The lambda uses gUIManager
  // without a test, so it may be called only inside the block that checks it.
  auto designerForm = [designer](const char* name) {
    if (CFormClass* entry = designer ? designer->formClass(name) : nullptr) gUIManager->addFormClass(entry);
  };
  // The same for control classes, under the same condition on gUIManager.
  auto designerControl = [designer](const char* name) {
    if (CControlClass* entry = designer ? designer->controlClass(name) : nullptr) gUIManager->addControlClass(entry);
  };
  if (gUIManager) {
    // Forms.
    gUIManager->addFormClass(new CFormClassOf<CAreaForm>("AreaForm"));
    // In the form and control tables the string is the key and the template argument the type
    // behind it. Each directly built entry is named after its class without the leading C, so
    // renaming a class calls for a look at its string too.
    gUIManager->addFormClass(new CFormClassOf<CAreaListDialog>("AreaListDialog"));
    gUIManager->addFormClass(new CFormClassOf<CColorDialog>("ColorDialog"));
    gUIManager->addFormClass(new CFormClassOf<CConsoleDialog>("ConsoleDialog"));
    // The designer's forms are asked for one by one between the others, not added as a group, to
    // keep their places. Without a designer, EquipmentMenu directly follows ConsoleDialog.
    designerForm("Designer");
    designerForm("DesignMenu");
    designerForm("EditAreaDialog");
    designerForm("EditRegionDialog");
    designerForm("EditSignDialog");
    gUIManager->addFormClass(new CFormClassOf<CEquipmentMenu>("EquipmentMenu"));
    gUIManager->addFormClass(new CFormClassOf<CHelpDialog>("HelpDialog"));
    gUIManager->addFormClass(new CFormClassOf<CInventoryMenu>("InventoryMenu"));
    gUIManager->addFormClass(new CFormClassOf<CMainForm>("MainForm"));
    designerForm("NewAreaDialog");
    designerForm("NewCharacterDialog");
    designerForm("NewRegionDialog");
    gUIManager->addFormClass(new CFormClassOf<CPleaseWait>("PleaseWait"));
    gUIManager->addFormClass(new CFormClassOf<CQuestDetails>("QuestDetails"));
    gUIManager->addFormClass(new CFormClassOf<CQuestDialog>("QuestDialog"));
    gUIManager->addFormClass(new CFormClassOf<CScoreDialog>("ScoreDialog"));
    gUIManager->addFormClass(new CFormClassOf<CScrollDialog>("ScrollDialog"));
    gUIManager->addFormClass(new CFormClassOf<CSplashForm>("SplashForm"));
    // Controls.
    designerControl("AreaRollout");
    gUIManager->addControlClass(new CControlClassOf<CAreaView>("AreaView"));
    gUIManager->addControlClass(new CControlClassOf<CCardBar>("CardBar"));
    designerControl("CharacterRollout");
    gUIManager->addControlClass(new CControlClassOf<CCharacterView>("CharacterView"));
    gUIManager->addControlClass(new CControlClassOf<CClockFrame>("ClockFrame"));
    gUIManager->addControlClass(new CControlClassOf<CCompass>("Compass"));
    gUIManager->addControlClass(new CControlClassOf<CCompassFrame>("CompassFrame"));
    gUIManager->addControlClass(new CControlClassOf<CContainerView>("ContainerView"));
    // Held in a variable because ResistSlot is derived from this entry after it has been
    // registered, so the entry must still exist after addControlClass.
    auto* affectSlot = new CControlClassOf<CAffectSlot>("AffectSlot");
    gUIManager->addControlClass(affectSlot);
    // A second name made from the AffectSlot entry, with no class template instance of its own
    // here.
    gUIManager->addControlClass(affectSlot->derive("ResistSlot"));
    gUIManager->addControlClass(new CControlClassOf<CInventoryBar>("InventoryBar"));
    gUIManager->addControlClass(new CControlClassOf<CJournalView>("JournalView"));
    gUIManager->addControlClass(new CControlClassOf<CMapView>("MapView"));
    gUIManager->addControlClass(new CControlClassOf<CModelBar>("ModelBar"));
    gUIManager->addControlClass(new CControlClassOf<CModelView>("ModelView"));
    gUIManager->addControlClass(new CControlClassOf<CObjectSlot>("ObjectSlot"));
    gUIManager->addControlClass(new CControlClassOf<CPageButtons>("PageButtons"));
    gUIManager->addControlClass(new CControlClassOf<CPortrait>("Portrait"));
    designerControl("RegionRollout");
    gUIManager->addControlClass(new CControlClassOf<CRollout>("Rollout"));
    gUIManager->addControlClass(new CControlClassOf<CShortcutBar>("ShortcutBar"));
    gUIManager->addControlClass(new CControlClassOf<CShortcutSlot>("ShortcutSlot"));
    // The control table is not in strict alphabetical order: SkillNote comes before SkillIcon, and
    // AffectSlot and ResistSlot come after ContainerView. Sorting it would change the places of
    // entries.
    gUIManager->addControlClass(new CControlClassOf<CSkillNote>("SkillNote"));
    gUIManager->addControlClass(new CControlClassOf<CSkillIcon>("SkillIcon"));
    gUIManager->addControlClass(new CControlClassOf<CSkillSlot>("SkillSlot"));
    gUIManager->addControlClass(new CControlClassOf<CStatsBrief>("StatsBrief"));
    gUIManager->addControlClass(new CControlClassOf<CTaskBar>("TaskBar"));
    gUIManager->addControlClass(new CControlClassOf<CTaskIcon>("TaskIcon"));
    gUIManager->addControlClass(new CControlClassOf<CTradeView>("TradeView"));
    gUIManager->addControlClass(new CControlClassOf<CTrashCan>("TrashCan"));
    designerControl("ViewRollout");
  }
  if (gLookRegistry) {
    // One look type serves seven names: AffectSlot directly and the six below through derive. The
    // factory is used again after being registered, so it too must outlive the addFactory call.
    auto* slotLook = new CLookFactoryOf<CSlotLook>("AffectSlot");
    gLookRegistry->addFactory(slotLook);
    // The order of this list is the order of registration. ExamineSlot and InteractSlot get only a
    // look here, while the other four names also stand in the control table above.
    for (const char* name : {"ExamineSlot", "InteractSlot", "ObjectSlot", "ResistSlot", "ShortcutSlot", "SkillSlot"})
      gLookRegistry->addFactory(slotLook->derive(name));
    gLookRegistry->addFactory(new CLookFactoryOf<CUserOptionLook>("UserOption"));
    // Uses the base CLook itself, so this name gets no specialised look type.
    gLookRegistry->addFactory(new CLookFactoryOf<CLook>("VitalityPopup"));
    // Look names follow the thing they dress, not the look class: CCardLook is found under
    // CharacterCard.
    gLookRegistry->addFactory(new CLookFactoryOf<CCardLook>("CharacterCard"));
  }
  // Depends on the graphics registry alone, so the filter is registered even when there is no UI
  // manager or look registry.
  if (gGraphicsRegistry) gGraphicsRegistry->addFactory(new CFilterFactoryOf<CMaxFilter>("MaxFilter"));
}
