// The UI manager's registries of control and form classes, building from
// description nodes through them, and finding forms by path.
#include <cstring>

#include "core/description.h"
#include "core/strings.h"
#include "ui/bevel.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/combo_box.h"
#include "ui/console.h"
#include "ui/control_class.h"
#include "ui/dialog.h"
#include "ui/edit_box.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/image.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/list_box.h"
#include "ui/menu.h"
#include "ui/page_control.h"
#include "ui/panel.h"
#include "ui/progress_bar.h"
#include "ui/look_registry.h"
#include "ui/scroll_bar.h"
#include "ui/scroll_frame.h"
#include "ui/ui_manager.h"

namespace {

// The first entry of that name in a registry.
template <class Entry>
Entry* findEntry(const CPtrList<Entry>& entries, const char* name) {
  // A null name finds nothing, so a node's className() can be passed on without a test.
  if (!name) return nullptr;
  // The first match wins, so an entry added later under a name already in the list is not reached
  // by this search.
  for (int i = 0; i < entries.getCount(); ++i)
    if (entries.at(i)->nameEquals(name)) return entries.at(i);
  return nullptr;
}

// Takes over the entry: when the list refuses it, it is deleted here, so a caller passes a fresh
// object and must not use the pointer afterwards. A null entry, as from a failed derive, is
// ignored.
template <class Entry>
void addEntry(CPtrList<Entry>& entries, Entry* entry) {
  if (entry && !entries.add(entry)) delete entry;
}

}  // namespace

// ---- registration ----

void CUIManager::registerClasses() {
  // The toolkit's classes in their fixed order; each further one takes its place in
  // this list as it is built.
  addFormClass(new CFormClassOf<CDialog>("Dialog"));
  addFormClass(new CFormClassOf<CKeyboardForm>("KeyboardForm"));
  // The quoted name is what a node's class name is compared with, so renaming one cuts off the
  // descriptions that use it.
  addControlClass(new CControlClassOf<CBevel>("Bevel"));
  addControlClass(new CControlClassOf<CBitmapButton>("BitmapButton"));
  addControlClass(new CControlClassOf<CButton>("Button"));
  addControlClass(new CControlClassOf<CCheckBox>("CheckBox"));
  addControlClass(new CControlClassOf<CComboBox>("ComboBox"));
  addControlClass(new CControlClassOf<CConsole>("Console"));
  addControlClass(new CControlClassOf<CEditBox>("EditBox"));
  addControlClass(new CControlClassOf<CFrame>("Frame"));
  addControlClass(new CControlClassOf<CIconButton>("IconButton"));
  addControlClass(new CControlClassOf<CImage>("Image"));
  addControlClass(new CControlClassOf<CKeyboard>("Keyboard"));
  addControlClass(new CControlClassOf<CKeyButton>("KeyButton"));
  addControlClass(new CControlClassOf<CLabel>("Label"));
  addControlClass(new CControlClassOf<CListBox>("ListBox"));
  addControlClass(new CControlClassOf<CMenuBar>("MenuBar"));
  addControlClass(new CControlClassOf<CPageControl>("PageControl"));
  addControlClass(new CControlClassOf<CPanel>("Panel"));
  addControlClass(new CControlClassOf<CProgressBar>("ProgressBar"));
  addControlClass(new CControlClassOf<CScrollBar>("ScrollBar"));
  addControlClass(new CControlClassOf<CScrollFrame>("ScrollFrame"));
}

void CUIManager::addControlClass(CControlClass* entry) { addEntry(mControlClasses, entry); }

void CUIManager::addFormClass(CFormClass* entry) { addEntry(mFormClasses, entry); }

CControlClass* CUIManager::findControlClass(const char* name) const { return findEntry(mControlClasses, name); }

CFormClass* CUIManager::findFormClass(const char* name) const { return findEntry(mFormClasses, name); }

// ---- building ----

CControl* CUIManager::createControl(CFrame* parent, const CDescriptionNode& node) {
  // An unknown class name gives null instead of some default control, so the caller has to expect
  // null.
  CControlClass* entry = findControlClass(node.className());
  return entry ? entry->create(parent, node) : nullptr;
}

// Forms take no parent and have a registry of their own, so a form class and a control class may
// share a name without hiding each other.
CForm* CUIManager::createForm(const CDescriptionNode& node) {
  CFormClass* entry = findFormClass(node.className());
  return entry ? entry->create(node) : nullptr;
}

// Here a child's name is the new class and its class name the base: a child "BigButton" of class
// "Button" adds a copy of Button's entry named BigButton. Each class is registered before the next
// child is read, so a child can build on an earlier sibling but not on a later one.
void CUIManager::loadClasses(const CDescriptionNode& node) {
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    const char* newName = child->name();
    const char* baseName = child->className();
    if (!newName) continue;
    CControlClass* base = findControlClass(baseName);
    // A child whose base is unknown is skipped, and the children after it are still read.
    if (!base) continue;
    addControlClass(base->derive(newName));
    // So that the new class gets a look of its base's look class in every scheme.
    if (CLookFactory* look = gLookRegistry ? gLookRegistry->findFactory(baseName) : nullptr)
      gLookRegistry->addFactory(look->derive(newName));
  }
}

// ---- finding forms ----

CForm* CUIManager::findFormByName(const char* name, const char* className) const {
  // The list order decides between forms of the same name; a null className accepts a form of
  // whatever class.
  for (int i = 0; i < mForms.getCount(); ++i) {
    CForm* form = mForms.at(i);
    if (form->nameEquals(name) && (!className || form->classNameEquals(className))) return form;
  }
  return nullptr;
}

// Only the first dot is split off here. For "Main.Panel.Ok" the dot is at index 4, so the form
// "Main" is looked up and resolves "Panel.Ok" itself. A path without a dot names the form, which
// is then the answer.
CControl* CUIManager::findForm(const char* path) const {
  if (!path) return nullptr;
  const char* dot = std::strchr(path, '.');
  if (!dot) return findFormByName(path);
  CString head(path, int(dot - path));
  CForm* form = head.isNull() ? nullptr : findFormByName(head.c_str());
  return form ? form->resolvePath(dot + 1) : nullptr;
}
