/*
 * Keeps a page number and a page count, and makes a label and two buttons follow them. A change
 * goes through a setter to showPage; the handlers step through setPage and emit "Default"
 * afterwards, so a listener already reads the new page. Calling a setter directly emits nothing.
 */
#include "ui/page_buttons.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "ui/label.h"
#include "ui/signal.h"

namespace {

constexpr const char* kNode = "PageButtons";

}  // namespace

CPageButtons::CPageButtons(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  addHandler(CMethodHandler::bind<&CPageButtons::DecPage>("DecPage", this));
  addHandler(CMethodHandler::bind<&CPageButtons::IncPage>("IncPage", this));
  const CDescriptionNode& layout =
      gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(kNode) : CDescriptionNode::emptyNode();
  // Named with its class because the override here is empty and would place nothing.
  CFrame::loadPlacement(layout);
  loadContent(layout);
  mLeftButton = findPart("LeftButton", kNode);
  mRightButton = findPart("RightButton", kNode);
  mPageLabel = findPart("PageLabel", kNode);
  if (auto* label = dynamic_cast<CLabel*>(mPageLabel)) mFormat.assignText(label->getShownText());
  if (mLeftButton) mLeftButton->disable();
  if (mRightButton) mRightButton->disable();
  showPage();
}

void CPageButtons::setPage(uint16_t page) {
  if (page == mPage) return;
  mPage = page;
  showPage();
}

void CPageButtons::setPageCount(uint16_t count) {
  if (count == mPageCount) return;
  mPageCount = count;
  showPage();
}

void CPageButtons::showPage() {
  if (auto* label = dynamic_cast<CLabel*>(mPageLabel)) {
    CString text;
    text.formatWith(mFormat.c_str(), int(mPage), int(mPageCount));
    // The finished text goes in as an argument, so a percent sign left in it is not read as a
    // conversion again.
    label->format("%s", text.c_str());
  }
  // On page 1 of 1 both buttons are disabled, on page 2 of 3 both enabled.
  if (mLeftButton) mLeftButton->setEnabled(mPage > 1);
  if (mRightButton) mRightButton->setEnabled(mPage < mPageCount);
}

void CPageButtons::DecPage() {
  setPage(uint16_t(mPage - 1));
  emit("Default");
}

void CPageButtons::IncPage() {
  setPage(uint16_t(mPage + 1));
  emit("Default");
}
