// The UI manager's registries of control and form classes, building from
// description nodes through them, and finding forms by path.
#include <cstring>

#include "core/description.h"
#include "ui/control_class.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/look_registry.h"
#include "ui/ui_manager.h"

namespace {

// The first entry of that name in a registry.
template <class Entry>
Entry* findEntry(const CPtrList<Entry>& entries, const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < entries.getCount(); ++i)
    if (entries.at(i)->nameEquals(name)) return entries.at(i);
  return nullptr;
}

template <class Entry>
void addEntry(CPtrList<Entry>& entries, Entry* entry) {
  if (entry && !entries.add(entry)) delete entry;
}

// The first `length` characters of `path` are the whole of `name`.
bool headIs(const char* name, const char* path, size_t length) {
  return name && std::strncmp(name, path, length) == 0 && name[length] == 0;
}

}  // namespace

// ---- registration ----

void CUIManager::registerClasses() {
  // The toolkit's classes in their fixed order; each further one takes its place in
  // this list as it is built.
  addControlClass(new CControlClassOf<CFrame>("Frame"));
}

void CUIManager::addControlClass(CControlClass* entry) { addEntry(mControlClasses, entry); }

void CUIManager::addFormClass(CFormClass* entry) { addEntry(mFormClasses, entry); }

CControlClass* CUIManager::findControlClass(const char* name) const { return findEntry(mControlClasses, name); }

CFormClass* CUIManager::findFormClass(const char* name) const { return findEntry(mFormClasses, name); }

// ---- building ----

CControl* CUIManager::createControl(CFrame* parent, const CDescriptionNode& node) {
  CControlClass* entry = findControlClass(node.className());
  return entry ? entry->create(parent, node) : nullptr;
}

CForm* CUIManager::createForm(const CDescriptionNode& node) {
  CFormClass* entry = findFormClass(node.className());
  return entry ? entry->create(node) : nullptr;
}

void CUIManager::loadClasses(const CDescriptionNode& node) {
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    const char* newName = child->name();
    const char* baseName = child->className();
    if (!newName) continue;
    CControlClass* base = findControlClass(baseName);
    if (!base) continue;
    addControlClass(base->derive(newName));
    // So that the new class gets a look of its base's look class in every scheme.
    if (CLookFactory* look = gLookRegistry ? gLookRegistry->findFactory(baseName) : nullptr)
      gLookRegistry->addFactory(look->derive(newName));
  }
}

// ---- finding forms ----

CControl* CUIManager::findForm(const char* path) const {
  if (!path) return nullptr;
  const char* dot = std::strchr(path, '.');
  size_t length = dot ? size_t(dot - path) : std::strlen(path);
  for (int i = 0; i < mForms.getCount(); ++i) {
    CForm* form = mForms.at(i);
    if (headIs(form->getName(), path, length)) return dot ? form->resolvePath(dot + 1) : form;
  }
  return nullptr;
}
