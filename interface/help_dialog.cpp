/*
 * Loads a help topic into one dialog and shows its pages one at a time. Opening a topic clears the
 * previous pages, loads the new ones through the child hook, puts the page buttons back on page 1
 * and then opens the dialog. The buttons call the same page-switching handler, found by its
 * registered name, and the page shown follows the number they hold.
 */
#include "interface/help_dialog.h"

#include "core/description.h"
#include "core/log.h"
#include "interface/ui_service.h"
#include "ui/page_buttons.h"
#include "ui/signal.h"

CHelpDialog* gHelpDialog = nullptr;

// ---- CHelpPage ----

CHelpPage::CHelpPage(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {}

void CHelpPage::load(const CDescriptionNode& node) {
  CFrame::load(node);
  setAlign(alClient);
}

void CHelpPage::loadPlacement(const CDescriptionNode& node) { setCaption(node.value(0)); }

// ---- CHelpDialog ----

CHelpDialog::CHelpDialog(const CDescriptionNode& node) : CCommonDialog(node) {
  gHelpDialog = this;
  // Registered in the constructor so that load can find the handler by name and connect the
  // buttons to it.
  addHandler(CMethodHandler::bind<&CHelpDialog::ShowPage>("ShowPage", this));
}

CHelpDialog::~CHelpDialog() {
  // A dialog created later may have taken the global over, so it is cleared only while it still
  // points here.
  if (gHelpDialog == this) gHelpDialog = nullptr;
}

void CHelpDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  mPageButtons = dynamic_cast<CPageButtons*>(findPart("PageButtons"));
  if (mPageButtons)
    mPageButtons->connectDefault(findHandler("ShowPage"));
  else
    logLine("HelpDialog: no part PageButtons, left out");
}

// Pages first: a "Page" class registered by a layout must not take them over.
bool CHelpDialog::loadChild(const CDescriptionNode& node) {
  if (!node.hasClass("Page")) return CCommonDialog::loadChild(node);
  auto* page = new CHelpPage(this, node);
  if (!page) return false;
  page->load(node);
  mPages.add(page);
  return true;
}

void CHelpDialog::openTopic(const CDescriptionNode& node) {
  // The caption may point into the old title.
  setCaption(nullptr);
  for (int i = 0; i < mPages.getCount(); ++i) delete mPages.at(i);
  mPages.removeAll();
  mTitle.assignText(node.value(0));
  loadContent(node);
  realign();
  if (mPages.getCount() == 0) {
    if (gUIService) gUIService->showMessageBox("NoHelp");
    return;
  }
  if (mPageButtons) {
    mPageButtons->setPage(1);
    mPageButtons->setPageCount(uint16_t(mPages.getCount()));
    mPageButtons->setVisible(mPages.getCount() >= 2);
  }
  ShowPage();
  Open();
}

void CHelpDialog::ShowPage() {
  if (mPages.getCount() == 0) return;
  // The buttons count from 1 and the list from 0: with five pages, button page 3 is index 2, and a
  // step to page 6 gives 5, which is brought back to 4.
  int shown = mPageButtons ? mPageButtons->getPage() - 1 : 0;
  // A step past either end shows the nearest page.
  if (shown < 0) shown = 0;
  if (shown >= mPages.getCount()) shown = mPages.getCount() - 1;
  CHelpPage* page = mPages.at(shown);
  for (int i = 0; i < mPages.getCount(); ++i)
    if (i != shown) mPages.at(i)->hide();
  const char* title = page->getCaption();
  // An empty page title falls back to the topic title just as a missing one does.
  setCaption(title && title[0] ? title : mTitle.c_str());
  page->show();
}
