/*
 * Offers a choice of areas as selectable rows in a modal dialog and reports whether the player
 * accepted. Rows are added first, then run shows the dialog, and selectedRow gives the picked area
 * and region afterwards. The rows are children of the content frame but also sit in the shared
 * selection link, so both are emptied together. Running does not clear them: earlier choices stay
 * until clearRows.
 */
#include "interface/area_list_dialog.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "interface/area_form.h"
#include "media/canvas.h"
#include "ui/label.h"
#include "world/area.h"
#include "world/area_exit.h"

CAreaListDialog* gAreaListDialog = nullptr;

namespace {

constexpr const char* kItemLayout = "AreaListItem";

// A string without text gives a null pointer, which must not reach a "%s" format.
const char* textOf(const CString& s) { return s.c_str() ? s.c_str() : ""; }

}  // namespace

// ---- CAreaListItem ----

CAreaListItem::CAreaListItem(CFrame* parent, CArea* area, CAreaExit* region)
    : CFrame(parent, alNone), mArea(area), mRegion(region) {}

void CAreaListItem::load(const CDescriptionNode& node) {
  CFrame::load(node);
  auto* caption = dynamic_cast<CLabel*>(findChild("Caption", nullptr));
  if (!caption) return;
  const char* title = mArea ? textOf(mArea->title()) : "";
  if (mRegion)
    caption->format("%s - %s", textOf(mRegion->name()), title);
  else
    caption->format("%s", title);
}

void CAreaListItem::setSelected(bool flag) {
  CFrame::setSelected(flag);
  // The highlight is drawn in paint, so a changed selection shows only after a repaint.
  invalidate();
}

void CAreaListItem::paint() {
  CFrame::paint();
  if (!currentCanvas || !isSelected()) return;
  currentCanvas->setForeColor(CColor(240, 200, 60));
  currentCanvas->frame(CRect(CPoint(), getExtent()));
}

// ---- CAreaListDialog ----

CAreaListDialog::CAreaListDialog(const CDescriptionNode& node) : CCommonDialog(node) { gAreaListDialog = this; }

CAreaListDialog::~CAreaListDialog() {
  // The rows leave the link before the children go.
  clearRows();
  // A dialog built later may have taken over the pointer; that one stays registered.
  if (gAreaListDialog == this) gAreaListDialog = nullptr;
}

void CAreaListDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  mMessage = findPart("MessageLabel", "AreaListDialog");
  mContent = findPartAs<CFrame>("ContentFrame", "AreaListDialog");
}

void CAreaListDialog::clearRows() {
  // Deselecting comes first, or the link would keep a deleted row that selectedRow and addRow then
  // use.
  mLink.select(nullptr);
  if (mContent) mContent->deleteChildren();
}

void CAreaListDialog::addRow(CArea* area, CAreaExit* region) {
  if (!mContent || !area) return;
  auto* row = new CAreaListItem(mContent, area, region);
  if (!row) return;
  const CDescriptionNode* layout = gDescriptionRegistry ? gDescriptionRegistry->findNode(kItemLayout) : nullptr;
  row->load(layout ? *layout : CDescriptionNode::emptyNode());
  row->setLink(&mLink);
  // Later rows leave the selection alone; after clearRows the next row added takes it.
  if (!mLink.getCurrent()) mLink.select(row);
  mContent->realign();
}

bool CAreaListDialog::run(const char* caption, const char* message) {
  // Kept here: the dialog outlives the request whose texts it shows.
  mCaptionText.assignText(caption);
  mMessageText.assignText(message);
  setCaption(mCaptionText.c_str());
  if (mMessage) mMessage->setCaption(mMessageText.c_str());
  setModal(true);
  {
    // The block ends the pause as soon as Open returns.
    CAreaForm::CPauseScope paused;
    Open();
  }
  return isAccepted();
}

CAreaListItem* CAreaListDialog::selectedRow() const { return dynamic_cast<CAreaListItem*>(mLink.getCurrent()); }

int CAreaListDialog::rowCount() const {
  if (!mContent) return 0;
  CPtrList<CControl> rows;
  mContent->collectDescendants(rows, nullptr, false);
  int count = 0;
  for (int i = 0; i < rows.getCount(); ++i)
    if (dynamic_cast<CAreaListItem*>(rows.at(i))) ++count;
  return count;
}
