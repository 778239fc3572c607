// What a frame lays out: a rectangle it hands the item at every layout, the item's
// alignment, and an id from one creation counter shared by every kind of item. The
// id orders items of the same alignment group in a frame's layout, and forms of the
// same layer on the screen.
#pragma once

#include <cstdint>

#include "core/description.h"
#include "core/geometry.h"

class CLayoutItem {
 public:
  CLayoutItem() : mId(sNextId++) {}
  CLayoutItem(const CLayoutItem&) = delete;
  CLayoutItem& operator=(const CLayoutItem&) = delete;

  virtual void setAlign(int align) = 0;
  // `area` is the container's free rectangle; docked items consume their part of it.
  virtual void layout(CRect& area) = 0;
  virtual void realign() = 0;
  virtual ~CLayoutItem() = default;

  uint32_t getId() const { return mId; }
  int getAlign() const { return mAlign; }
  const CRect& getLayoutRect() const { return mLayoutRect; }

  // alFrame and the four sides: items that take their place from the container's layout pass.
  static bool isDocked(int align) { return align == alFrame || (align >= alTop && align <= alRight); }
  bool isDocked() const { return isDocked(mAlign); }

 protected:
  uint32_t mId;
  CRect mLayoutRect;
  int32_t mAlign = alNone;

 private:
  static inline uint32_t sNextId = 0;
};
