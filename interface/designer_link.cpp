/*
 * Keeps one pointer to the installed classes, null until installDesignerClasses is called.
 */
#include "interface/designer_link.h"

namespace {

const CDesignerClasses* gInstalled = nullptr;

}  // namespace

void installDesignerClasses(const CDesignerClasses* classes) { gInstalled = classes; }

const CDesignerClasses* designerClasses() { return gInstalled; }
