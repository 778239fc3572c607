// The frame: a control that owns child controls and lays them out inside its
// client area by their alignment.
//
// Layout order. Before every layout pass the items are sorted: alFrame items first,
// then the docked sides in creation order, then alClient items, then the free ones
// (alNone, alCenter) in creation order. Each item is handed the running client
// rectangle and docked ones consume their part of it, so a frame lays out from a
// given item on, starting from the rectangle that item received last time. A request
// made while a pass runs only moves the pass back, never recurses.
//
// The list order of the children is their z-order, the first at the bottom; the
// scroll offset shifts every child.
//
// Destruction: the children lose their parent (and, when the frame belongs to no
// form, their form) first, then each is deleted.
#pragma once

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "ui/control.h"

class CFrame : public CControl {
 public:
  CFrame(CFrame* parent, int align);
  CFrame(CFrame* parent, int16_t width, int16_t height, int align);
  CFrame(CFrame* parent, int16_t x, int16_t y, int16_t width, int16_t height);
  CFrame(CFrame* parent, const CDescriptionNode& node);
  ~CFrame() override;

  // The control's layout, then the frame's own items from the start.
  void layout(CRect& area) override;
  // No look, or a transparent one.
  bool isTransparent() const override;
  bool contains(const CControl* control) const override;
  // The frame itself, then each child over the same area, bottom first.
  void paintRect(const CRect& rect) override;
  void load(const CDescriptionNode& node) override;
  void create() override;
  void clearLists() override;
  void setForm(CForm* form) override;
  // The control's names, then "Scroll" and "ClientChange".
  CSignal* createSignal(const char* name) override;
  void onSchemeChanged() override;
  // The frame's Border follows its look.
  void onLookChanged() override;

  virtual void addChild(CControl* control);
  virtual void removeChild(CControl* control);
  // After a layout changed the client rectangle of a created frame.
  virtual void onClientChanged() {}

  // Lays the items out from `item` on; null: from the start, inside the Border.
  void relayout(CLayoutItem* item);
  // Whether a child other than `exclude` covers part of the control's visible
  // rectangle, asked up to the top (touching edges do not count).
  bool overlaps(const CControl* control, const CControl* exclude) const;

  const CPtrList<CControl>& getChildren() const { return mChildren; }
  const CRect& getClientRect() const { return mClientRect; }
  const CMargins& getBorder() const { return mBorder; }
  const CPoint& getScrollOffset() const { return mScrollOffset; }
  void setBorder(const CMargins& margins);

 private:
  void sortLayoutOrder();
  CRect startRect(const CLayoutItem* item) const;

  CPtrList<CControl> mChildren;  // owned
  CPtrList<CLayoutItem> mLayoutOrder;
  int mLayoutCursor = -1;
  CMargins mBorder;
  CRect mClientRect;
  CPoint mScrollOffset;
};
