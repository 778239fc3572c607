// What the interface takes from the world designer, a library above it. The
// program's start installs the designer's classes before the UI service is made;
// the service registers each in its own place of its tables, by registered name,
// and the task registry fills the "Designer" kind with the designer's task. The
// interface reaches the designer's forms afterwards only by form and handler name
// (CUIService::callDesigner). Without an installation the interface has no
// designer class at all, and the forms of that name are never built.
#pragma once

#include "interface/task.h"

class CControlClass;
class CFormClass;
class CSignObject;

class CDesignerClasses {
 public:
  virtual ~CDesignerClasses() = default;
  // A new entry, owned by the caller, for the registered name; null for a name
  // the designer does not have.
  virtual CFormClass* formClass(const char* name) const = 0;
  virtual CControlClass* controlClass(const char* name) const = 0;
  virtual CTaskFactory::Maker taskMaker(const char* name) const = 0;
  // The edit sign dialog on the sign; returns once it has closed.
  virtual void editSign(CSignObject* sign) const = 0;
};

// The designer's classes, kept by the caller for as long as the interface may ask;
// null uninstalls them.
void installDesignerClasses(const CDesignerClasses* classes);
const CDesignerClasses* designerClasses();
