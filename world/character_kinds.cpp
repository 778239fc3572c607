/*
 * Keeps the global pointers in step with construction and destruction: a later Apprentice takes
 * over gApprentice, while a later Master only joins the list that the count and the choice of a
 * successor rely on.
 */
#include "world/character_kinds.h"

#include "core/ptr_list.h"

CApprentice* gApprentice = nullptr;
CMaster* gMaster = nullptr;

namespace {

// Every living Master, oldest first.
CPtrList<CMaster>& masters() {
  static CPtrList<CMaster> list;
  return list;
}

}  // namespace

CApprentice::CApprentice(const char* className) : CCharacter(className, 36) { gApprentice = this; }

CApprentice::~CApprentice() {
  if (gApprentice == this) gApprentice = nullptr;
}

CMaster::CMaster(const char* className) : CCharacter(className, 36) {
  if (masters().getCount() == 0) gMaster = this;
  masters().add(this);
}

CMaster::~CMaster() {
  masters().remove(this);
  if (gMaster == this) gMaster = masters().at(0);
}

int CMaster::count() { return masters().getCount(); }
