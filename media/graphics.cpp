#include "media/graphics.h"

#include "media/display.h"

CGraphicsRegistry* gGraphicsRegistry = nullptr;

CGraphicsRegistry::CGraphicsRegistry() { gGraphicsRegistry = this; }

CGraphicsRegistry::~CGraphicsRegistry() {
  if (gGraphicsRegistry == this) gGraphicsRegistry = nullptr;
}

CWinCEGraphics::CWinCEGraphics() { new CHostDisplay(); }

CWinCEGraphics::~CWinCEGraphics() { delete gDisplay; }
