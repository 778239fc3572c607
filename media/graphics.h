// The graphics root: the registry of pictures, icons and fonts, and the display.
// Only its life and the display it holds are here yet.
#pragma once

#include "media/ratio.h"

class CGraphicsRegistry {
 public:
  CGraphicsRegistry();
  virtual ~CGraphicsRegistry();
  CGraphicsRegistry(const CGraphicsRegistry&) = delete;
  CGraphicsRegistry& operator=(const CGraphicsRegistry&) = delete;

  const CRatio& getGraphicsRatio() const { return mGraphicsRatio; }
  void setGraphicsRatio(const CRatio& ratio) { mGraphicsRatio = ratio; }
  const CRatio& getIconRatio() const { return mIconRatio; }
  void setIconRatio(const CRatio& ratio) { mIconRatio = ratio; }

 private:
  CRatio mGraphicsRatio;
  CRatio mIconRatio;
};

extern CGraphicsRegistry* gGraphicsRegistry;

// The machine's graphics root: makes the display over the host frame buffer and
// deletes it before itself.
class CWinCEGraphics : public CGraphicsRegistry {
 public:
  CWinCEGraphics();
  ~CWinCEGraphics() override;
};
