// The scroll dialog ("ScrollDialog", layer 1): a movable reader that pages through
// a list of World templates, showing the page's display name in "Caption" and its
// picture in "Picture". "Accept" closes it; "ShowPrev" and "ShowNext" step round
// the pages, wrapping at either end. It centres itself on the screen whenever it
// shows, and a pen pressed on an empty spot of it drags the whole form.
//
// Nothing in the game fills the pages yet, so it shows its layout's own caption and
// picture; whoever fills them adds the templates to pages() (they are not owned).
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ptr_list.h"
#include "ui/form.h"

class CImage;
class CLabel;
class CTemplate;

class CScrollDialog : public CForm {
 public:
  explicit CScrollDialog(const CDescriptionNode& node);
  ~CScrollDialog() override;

  void load(const CDescriptionNode& node) override;
  // Centred in the area the screen gives it.
  void onShow() override;
  bool penDown(const CPenEvent& event) override;
  bool penMove(const CPenEvent& event) override;
  bool penUp(const CPenEvent& event) override;

  // ---- handlers ----
  void Accept() { Close(); }
  void ShowPrev();
  void ShowNext();

  CPtrList<CTemplate>& pages() { return mPages; }
  int32_t pageIndex() const { return mIndex; }
  bool isDragging() const { return mDragging != 0; }

 private:
  // The current page's name and picture; nothing without pages.
  void showPage();

  CPtrList<CTemplate> mPages;
  int32_t mIndex = 0;
  uint8_t mDragging = 0;
  CPoint mDragOffset;
  CLabel* mCaption = nullptr;
  CImage* mPicture = nullptr;
};

extern CScrollDialog* gScrollDialog;
