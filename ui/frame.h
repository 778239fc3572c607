// The frame: a control that owns child controls and spaces and lays them out
// inside its client area by their alignment.
//
// Layout order. Before every layout pass the items are sorted: alFrame items first,
// then the docked sides in creation order, then alClient items, then the free ones
// (alNone, alCenter) in creation order. Each item is handed the running client
// rectangle and docked ones consume their part of it, so a frame lays out from a
// given item on, starting from the rectangle that item received last time. A request
// made while a pass runs only moves the pass back, never recurses.
//
// NoClient. A frame with NoClient set shrinks (or grows) by its own alignment to
// what its items take whenever a pass leaves a different client rectangle; the new
// size lays it out again through its parent until the rectangle holds still.
//
// "ClientChange" and "Scroll" wait for the frame's load or create to finish, so a
// frame built from a description reports its first client rectangle once.
//
// The list order of the children is their z-order, the first at the bottom; the
// scroll offset shifts every child. The pen goes to the topmost visible child under
// it that takes the pen-down, and its later pen events follow that child.
//
// Paths. A single name is "Frame", "Form", "Self", a direct child, then an ancestor.
// A dotted path resolves its first name and hands the rest on: "Frame" and "Form"
// to the parent or form (when there is one), "*" to each child in turn until one
// resolves it, any other name to the first direct child of that name only.
//
// Destruction: the children and spaces lose their parent (and, when the frame
// belongs to no form, the children their form) first, then each is deleted.
//
// Sections: ---- CFrame ----, ---- children ----, ---- layout ----, ---- paths ----,
// ---- pen ----, ---- painting ----, ---- loading ----
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "ui/control.h"

class CSpace;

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
  // A direct child of that name (and class, when given) in z-order, else the first
  // found below each child in turn.
  CControl* findChild(const char* name, const char* className) const override;
  CControl* resolvePath(const char* path) override;
  // Pre-order when recursive; every child for a null class name.
  void collectDescendants(CPtrList<CControl>& list, const char* className, bool recursive) const override;
  bool contains(const CControl* control) const override;
  // The frame itself, then each child over the same area, bottom first, under the
  // form's paint lock.
  void paintRect(const CRect& rect) override;
  void load(const CDescriptionNode& node) override;
  void create() override;
  void clearLists() override;
  void setForm(CForm* form) override;
  // The control's names, then "Scroll" and "ClientChange".
  CSignal* createSignal(const char* name) override;
  // "Include" as any control; "Space" children become spaces of the frame; any
  // other child becomes a child control through the class its class names.
  bool loadChild(const CDescriptionNode& node) override;
  // The control's keys, then "NoClient" and "Border".
  bool loadProperty(const CDescriptionNode& node) override;
  void onSchemeChanged() override;
  // The frame's Border follows its look.
  void onLookChanged() override;
  // Selects the frame in its link, then offers the pen-down to the children, top first.
  bool penDown(const CPenEvent& event) override;
  // These go to the child that took the pen-down.
  bool penUp(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool tap(const CPoint& point) override;
  bool doubleTap(const CPenEvent& event) override;
  bool hold(const CPoint& point) override;
  bool dragStart(const CPenEvent& event) override;
  void penCancel() override;

  virtual void addChild(CControl* control);
  virtual void removeChild(CControl* control);
  // After a layout changed the client rectangle of a created frame.
  virtual void onClientChanged() {}

  // ---- children ----
  void addSpace(CSpace* space);
  void removeSpace(CSpace* space);
  // To z-order `index` (0: the bottom), hidden meanwhile; nothing for an index out
  // of range, a stranger, or the index it has.
  void moveChild(CControl* child, int index);
  void deleteChildren();

  // ---- layout ----
  // Lays the items out from `item` on; null: from the start, inside the Border.
  // While the layout is held it only notes that one is due.
  void relayout(CLayoutItem* item);
  // Holds the layout while many children come or go, so that they are laid out
  // once, when the last hold is released, not once per child. Holds nest.
  void holdLayout() { ++mLayoutHold; }
  void releaseLayout();
  // Whether a child other than `exclude` covers part of the control's visible
  // rectangle, asked up to the top (touching edges do not count).
  bool overlaps(const CControl* control, const CControl* exclude) const;
  void setBorder(const CMargins& margins);
  // Lays out, repaints the frame and emits "Scroll" on a change.
  void setScrollOffset(const CPoint& point);

  const CPtrList<CControl>& getChildren() const { return mChildren; }
  const CPtrList<CSpace>& getSpaces() const { return mSpaces; }
  const CPtrList<CLayoutItem>& getLayoutOrder() const { return mLayoutOrder; }
  const CRect& getClientRect() const { return mClientRect; }
  const CMargins& getBorder() const { return mBorder; }
  const CPoint& getScrollOffset() const { return mScrollOffset; }
  CControl* getPenChild() const { return mPenChild; }
  bool isNoClient() const { return mNoClient != 0; }

 private:
  void sortLayoutOrder();
  CRect startRect(const CLayoutItem* item) const;
  // Out of the layout order, keeping a running pass on its next item.
  void leaveLayout(CLayoutItem* item);
  // Resizes the frame by its alignment so that its items leave no client area.
  void shrinkToItems();
  // The first direct child whose name is the `length` characters at `name`.
  CControl* childNamed(const char* name, size_t length) const;

  CPtrList<CControl> mChildren;  // owned
  CPtrList<CSpace> mSpaces;      // owned
  CPtrList<CLayoutItem> mLayoutOrder;
  int mLayoutCursor = -1;
  uint16_t mLayoutHold = 0;
  uint8_t mLayoutDue = 0;
  CMargins mBorder;
  CRect mClientRect;
  CPoint mScrollOffset;
  CControl* mPenChild = nullptr;
  uint8_t mNoClient = 0;
};
