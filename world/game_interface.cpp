/*
 * Keeps the installed interface and falls back to a default object, so current has a valid
 * reference to return before any install.
 */
#include "world/game_interface.h"

#include "world/cell_view_geometry.h"
#include "world/sound_cue.h"

namespace {
CGameInterface sDefault;
CGameInterface* sInstalled = nullptr;
}  // namespace

CGameInterface& CGameInterface::current() { return sInstalled ? *sInstalled : sDefault; }

// The cue's ownership came with the call, so it is freed unplayed.
void CGameInterface::addSoundCue(CSoundCue* cue) { delete cue; }

void CGameInterface::install(CGameInterface* link) { sInstalled = link; }

int16_t viewCellSize() {
  CWorldView* view = areaView();
  return view ? view->geometry().cellSize() : 0;
}

int viewTileWidth() {
  CWorldView* view = areaView();
  return view ? view->geometry().tileSize().width : 0;
}
