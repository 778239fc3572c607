// An area exit: a named rectangle of cells through which characters leave an area
// for a linked exit of another area. Links are one-way: linking exit A to exit B
// leaves B's own link as it was. The exit owns only its name.
//
// Each exit gets a random colour at creation, in which the designer's view paints
// its cells: every channel the low byte of a random number, then stretched so the
// largest channel is 192 (a black draw stays black).
#pragma once

#include "core/strings.h"
#include "media/color.h"
#include "world/cell_position.h"

class CArea;

class CAreaExit {
 public:
  static constexpr uint8_t kColorLevel = 192;

  CAreaExit(const char* name, const CCellRect& cellRect);
  CAreaExit(const CAreaExit&) = delete;
  CAreaExit& operator=(const CAreaExit&) = delete;

  // The exit stands where a string is expected.
  operator const char*() const { return mName.c_str(); }
  const CString& name() const { return mName; }
  const CCellRect& cellRect() const { return mCellRect; }
  const CColor& color() const { return mColor; }
  CArea* targetArea() const { return mTargetArea; }
  CAreaExit* targetExit() const { return mTargetExit; }

  void rename(const char* name) { mName.assignText(name); }
  void setCellRect(const CCellRect& cellRect) { mCellRect = cellRect; }
  // Null, null unlinks.
  void link(CArea* area, CAreaExit* exit) {
    mTargetArea = area;
    mTargetExit = exit;
  }

 private:
  CString mName;
  CCellRect mCellRect;
  CColor mColor;
  CArea* mTargetArea = nullptr;
  CAreaExit* mTargetExit = nullptr;
};
