// Job templates (library "Jobs"); the game rules call them classes.
#pragma once

#include <cstdint>

#include "world/template.h"

class CJobTemplate : public CTemplate {
 public:
  // "AllowMaster" is true when its value 0 is "true" or it has no value.
  explicit CJobTemplate(const CDescriptionNode& node);

  // Whether the new-game screen offers the job to the player's Master.
  bool allowMaster() const { return mAllowMaster != 0; }

 private:
  uint8_t mAllowMaster;
};
