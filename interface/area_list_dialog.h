// The area list dialog ("AreaListDialog"): the player picks one destination out of
// a list of areas, each with a region of that area or none. A portal with several
// destinations asks through it (rtUIAreaList). It serves a request of play, so it
// is built with the game's layouts whether or not the designer is on.
//
// Its layout holds "MessageLabel" and "ContentFrame"; each row is built from the
// layout "AreaListItem" inside the frame, and shows its "Caption" label as
// "region - area title", or the area's title alone for a row without a region. The
// rows share one selection link: the first row added is selected, and a tap on a
// row selects it.
//
// Sections: ---- CAreaListItem ----, ---- CAreaListDialog ----
#pragma once

#include "core/strings.h"
#include "ui/common_dialog.h"
#include "ui/frame.h"
#include "ui/selection_link.h"

class CArea;
class CAreaExit;

// ---- CAreaListItem ----

class CAreaListItem : public CFrame {
 public:
  CAreaListItem(CFrame* parent, CArea* area, CAreaExit* region);

  // The frame's load, then the caption.
  void load(const CDescriptionNode& node) override;
  void setSelected(bool flag) override;
  // The frame's look, framed while selected.
  void paint() override;

  CArea* area() const { return mArea; }
  CAreaExit* region() const { return mRegion; }

 private:
  CArea* mArea;
  CAreaExit* mRegion;
};

// ---- CAreaListDialog ----

class CAreaListDialog : public CCommonDialog {
 public:
  explicit CAreaListDialog(const CDescriptionNode& node);
  ~CAreaListDialog() override;

  // The dialog's load, then its two parts; one that is missing is logged, and the
  // dialog lists nothing without "ContentFrame".
  void load(const CDescriptionNode& node) override;

  void clearRows();
  // The row is built from "AreaListItem"; the first row is selected.
  void addRow(CArea* area, CAreaExit* region);
  // The caption and message shown (copied), the area form paused while the dialog
  // runs modally; true when the player accepted.
  bool run(const char* caption, const char* message);

  CAreaListItem* selectedRow() const;
  int rowCount() const;
  CFrame* contentFrame() const { return mContent; }
  CControl* messageLabel() const { return mMessage; }

 private:
  CControl* mMessage = nullptr;
  CFrame* mContent = nullptr;
  CString mCaptionText, mMessageText;
  CSelectionLink mLink;
};

extern CAreaListDialog* gAreaListDialog;
