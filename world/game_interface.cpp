#include "world/game_interface.h"

namespace {
CGameInterface sDefault;
CGameInterface* sInstalled = nullptr;
}  // namespace

CGameInterface& CGameInterface::current() { return sInstalled ? *sInstalled : sDefault; }

void CGameInterface::install(CGameInterface* link) { sInstalled = link; }
