/*
 * Builds an unlinked exit, drawing its colour and then stretching it.
 */
#include "world/area_exit.h"

CAreaExit::CAreaExit(const char* name, const CCellRect& cellRect) : mName(name), mCellRect(cellRect) {
  mColor.randomize();
  mColor.scaleToMax(kColorLevel);
}
