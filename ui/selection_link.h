// Groups of controls with one current member: a form's keyboard focus, radio
// buttons, the selected row of a list.
//
// Every control is a CSelectable. Changing the current member goes only through the
// link's select (or reselect): the current pointer is already the new member when
// the previous one hears setSelected(false), then the new one hears setSelected(true),
// then onChanged. Neither side owns the other: a member that dies while current
// leaves the link with none, and a link that dies takes the link pointer of its
// current member only, so a link must outlive its other members or be left by them.
#pragma once

class CSelectionLink;

class CSelectable {
 public:
  CSelectable() = default;
  virtual ~CSelectable();
  CSelectable(const CSelectable&) = delete;
  CSelectable& operator=(const CSelectable&) = delete;

  // The current member of the link.
  virtual bool isSelected() const;
  virtual void setSelected(bool flag);
  // Asks the link to make this member current; nothing without a link.
  virtual void select();
  virtual void invalidate() {}

  void setLink(CSelectionLink* link) { mLink = link; }
  CSelectionLink* getLink() const { return mLink; }

 private:
  CSelectionLink* mLink = nullptr;
};

class CSelectionLink {
 public:
  CSelectionLink() = default;
  virtual ~CSelectionLink();
  CSelectionLink(const CSelectionLink&) = delete;
  CSelectionLink& operator=(const CSelectionLink&) = delete;

  // After every change of the current member, null included.
  virtual void onChanged(CSelectable* /*member*/) {}

  // Nothing when `member` (null clears) is current already.
  void select(CSelectable* member);
  // Every side effect of selecting the current member fires once more.
  void reselect();
  CSelectable* getCurrent() const { return mCurrent; }
  // Leaves the link without a current member, calling nobody, when `member` is it.
  void forget(const CSelectable* member) {
    if (member && mCurrent == member) mCurrent = nullptr;
  }

 private:
  friend class CSelectable;

  CSelectable* mCurrent = nullptr;
};
