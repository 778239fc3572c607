// Control classes and form classes: the entries of the UI manager's two registries,
// found by their registered name. A description node names one by its class; the
// entry constructs the control or form from the node and loads it at once.
//
// A derived entry builds exactly the class of the entry it came from; only the
// registered name differs, and with it the node class it answers to and, through
// the control's class name, the look it takes from a scheme.
//
// Sections: ---- CControlClass ----, ---- CFormClass ----
#pragma once

#include "core/named_factory.h"

class CControl;
class CDescriptionNode;
class CForm;
class CFrame;

// ---- CControlClass ----

class CControlClass : public CNamedFactory {
 public:
  explicit CControlClass(const char* name) : CNamedFactory(name) {}
  // A new entry, owned by the caller, that builds the same class under `newName`
  // (not copied); null when memory runs out.
  virtual CControlClass* derive(const char* newName) const = 0;
  // A new control of the class constructed with (parent, node), then loaded from
  // the node; null when memory runs out.
  virtual CControl* create(CFrame* parent, const CDescriptionNode& node) const = 0;
};

template <class Kind>
class CControlClassOf final : public CControlClass {
 public:
  explicit CControlClassOf(const char* name) : CControlClass(name) {}
  CControlClass* derive(const char* newName) const override { return new CControlClassOf(newName); }
  CControl* create(CFrame* parent, const CDescriptionNode& node) const override {
    Kind* control = new Kind(parent, node);
    if (control) control->load(node);
    return control;
  }
};

// ---- CFormClass ----

class CFormClass : public CNamedFactory {
 public:
  explicit CFormClass(const char* name) : CNamedFactory(name) {}
  // A new form constructed from the node, then loaded from it; null when memory
  // runs out. The UI manager owns it from its construction on.
  virtual CForm* create(const CDescriptionNode& node) const = 0;
};

template <class Kind>
class CFormClassOf final : public CFormClass {
 public:
  explicit CFormClassOf(const char* name) : CFormClass(name) {}
  CForm* create(const CDescriptionNode& node) const override {
    Kind* form = new Kind(node);
    if (form) form->load(node);
    return form;
  }
};
