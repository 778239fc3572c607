// Resist templates (library "Resists"), the one library found regardless of letter case.
#pragma once

#include "world/template.h"

class CResistTemplate : public CTemplate {
 public:
  using CTemplate::CTemplate;
};
