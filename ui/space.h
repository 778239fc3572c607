// The space: an empty stretch on a docked side of a frame, taking room without
// being a control. Its frame owns it; it joins the frame's layout when made and
// leaves it when deleted.
#pragma once

#include <cstdint>

#include "ui/layout_item.h"

class CDescriptionNode;
class CFrame;

class CSpace : public CLayoutItem {
 public:
  // Value 0 is the size (scaled; 0 when missing), value 1 the alignment (alNone
  // when missing or unknown). Starts with the frame's client rectangle as its
  // layout rectangle.
  CSpace(CFrame* parent, const CDescriptionNode& node);
  ~CSpace() override;

  // Stored only: the frame lays the space out when it next lays out.
  void setAlign(int align) override { mAlign = align; }
  // A docked side takes the size off `area`; other alignments take nothing.
  void layout(CRect& area) override;
  void realign() override;

  CFrame* getParent() const { return mParent; }
  int16_t getSize() const { return mSize; }

 private:
  friend class CFrame;

  CFrame* mParent = nullptr;
  int16_t mSize = 0;
};
