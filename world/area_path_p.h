// The path search with its open list as a plain list in entry order, scanned for the
// smallest f at every round. It gives exactly CArea::findPath's answers, only slower:
// the tests hold the fast search to it, and the path benchmark measures against it.
#pragma once

#include "world/area.h"
#include "world/character.h"

bool findPathByLinearScan(CArea& area, CCharacter* walker, const CCellPos& goal, CCellList& path, bool strict,
                          bool yield);
