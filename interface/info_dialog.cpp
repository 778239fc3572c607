/*
 * Builds a modal text dialog whose size follows its content. The constructor loads the layout,
 * turns the body into pages with labels, measures these to set the size, and only then picks the
 * page to open on. Hiding the dialog stores the caption of the active page under a key made from
 * the title, which the next dialog of that title reads. The static entry points own the whole
 * course: create, pause play, run, release.
 */
#include "interface/info_dialog.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/settings.h"
#include "interface/area_form.h"
#include "media/drawable.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/page_control.h"
#include "ui/size_bounds.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/object_template.h"
#include "world/world_object.h"

namespace {

constexpr const char* kNode = "InfoDialog";
constexpr const char* kTextNode = "InfoText";

const CDescriptionNode& layoutNode() {
  return gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(kNode) : CDescriptionNode::emptyNode();
}

}  // namespace

// ---- CInfoDialog ----

CInfoDialog::CInfoDialog(const char* title, const char* body, CDrawable* picture) : CDialog("") {
  mTitle.assignText(title ? title : "");
  loadFrom(kNode);
  // Set after the layout has loaded, so that the given title stands over any caption the layout
  // brings.
  setCaption(mTitle.c_str());
  setModal(true);
  mImageFrame = findPart("ImageFrame", kNode);
  mImage = dynamic_cast<CImage*>(findPart("Image", kNode));
  mPageControl = dynamic_cast<CPageControl*>(findPart("PageControl", kNode));
  if (picture && mImage)
    mImage->setPicture(picture);
  else
    setShown(mImageFrame, false);
  buildPages(body ? body : "");
  // Needs the labels that buildPages made, and makes one page after another active while
  // measuring, so the page to open on is chosen only after it.
  fitSize(picture);

  CString stored = gSettings ? gSettings->getString(settingKey(mTitle.c_str()).c_str(), "") : CString();
  CPage* shown = nullptr;
  if (mPageControl && !stored.isEmpty()) {
    const CPtrList<CPage>& pages = mPageControl->getPages();
    // The search stops at the first match, so of two pages with the same caption the earlier one
    // opens. A stored caption that no page bears leads to the first page.
    for (int i = 0; i < pages.getCount() && !shown; ++i)
      if (namesEqual(pages.at(i)->getCaption(), stored.c_str())) shown = pages.at(i);
  }
  if (shown)
    mPageControl->setActivePage(shown);
  else if (mPageControl)
    mPageControl->showFirstPage();
}

CInfoDialog::~CInfoDialog() {
  // Closed here, while the pages whose caption it stores still exist.
  Close();
  // Only the list is emptied here; the labels are children of the pages.
  mLabels.removeAll();
}

// The title alone makes the key, so all item dialogs share the one entry "InfoPage.Item Info".
CString CInfoDialog::settingKey(const char* title) {
  CString key;
  key.format("InfoPage.%s", title ? title : "");
  return key;
}

void CInfoDialog::buildPages(const char* body) {
  if (!mPageControl) return;
  if (body[0] != '\t') {
    mPageTexts.appendText(mTitle.c_str());
    mPageTexts.appendText(body);
    addPage(mPageTexts.textAt(0), mPageTexts.textAt(1));
    return;
  }
  mPageTexts.appendSplit(body, '\t');
  // Steps over title and text pairs. With three strings, 0 and 1 make the first page, and 2 finds
  // no string 3 and passes null, which gives a page without a label.
  for (int i = 0; i < mPageTexts.getCount(); i += 2)
    addPage(mPageTexts.textAt(i), i + 1 < mPageTexts.getCount() ? mPageTexts.textAt(i + 1) : nullptr);
}

void CInfoDialog::addPage(const char* caption, const char* text) {
  auto* page = new CPage(mPageControl, caption, nullptr);
  if (!page) return;
  page->create();
  if (!text) return;
  auto* label = new CLabel(page, text);
  if (!label) return;
  // Made in code, it takes the scheme's look only under its class's name; then
  // the keys of "InfoText" (its own look, in the dialog's ink).
  label->setClassName("Label");
  label->setWordWrap(true);
  label->create();
  if (gDescriptionRegistry) label->loadContent(*gDescriptionRegistry->findNodeOrDefault(kTextNode));
  mLabels.add(label);
}

void CInfoDialog::fitSize(CDrawable* picture) {
  const CDescriptionNode& node = layoutNode();
  const CSize extent = sizeAttribute(node, "Extent");
  const CSize least = sizeAttribute(node, "MinSize"), most = sizeAttribute(node, "MaxSize");
  const bool pictured = picture && mImage;

  int content = 0;
  for (int i = 0; i < mLabels.getCount(); ++i) content = std::max(content, int(mLabels.at(i)->getPreferredExtent().width));
  // Widths add up: an Extent of 40, a widest label of 200 and an image frame of 60 ask for 300,
  // which MinSize and MaxSize then limit.
  int width = extent.width + content;
  if (pictured && mImageFrame) width += mImageFrame->getWidth();
  // Set first, so that the labels are laid out at the width they wrap at.
  setWidth(bounded(width, least.width, most.width));

  int tallest = 0;
  if (mPageControl) {
    const CPtrList<CPage>& pages = mPageControl->getPages();
    for (int i = 0; i < pages.getCount(); ++i) {
      // Each page is made active before its labels are measured at their current width; the last
      // page stays active when the loop ends.
      mPageControl->setActivePage(pages.at(i));
      for (int j = 0; j < mLabels.getCount(); ++j) {
        CLabel* label = mLabels.at(j);
        if (label->getParent() == pages.at(i)) tallest = std::max(tallest, int(label->measureHeight(label->getWidth())));
      }
    }
  }
  // The picture shares the height with the text, so the taller one counts, not the sum: a text of
  // 150 and a picture of 90 give 150.
  if (pictured) tallest = std::max(tallest, int(mImage->getPreferredExtent().height));
  setHeight(bounded(extent.height + tallest, least.height, most.height));
}

void CInfoDialog::onHide() {
  CDialog::onHide();
  CPage* page = mPageControl ? mPageControl->getActivePage() : nullptr;
  if (page && gSettings) gSettings->setString(settingKey(mTitle.c_str()).c_str(), page->getCaption());
}

void CInfoDialog::showInfo(const char* title, const char* body, CDrawable* picture) {
  auto* dialog = new CInfoDialog(title, body, picture);
  if (!dialog) return;
  {
    // The pause covers just the modal run and ends with this block, before the dialog is released.
    CAreaForm::CPauseScope paused;
    dialog->Open();
  }
  dialog->release();
}

void CInfoDialog::showItemInfo(CWorldObject* object) {
  if (!object) return;
  auto* request = createGameRequest<CGameItemInfoRequest>();
  if (!request) return;
  *request->itemId() = object->id();
  if (request->execute()) {
    const CObjectTemplate* shape = object->objectTemplate();
    // The detail text is read from the request, which is therefore deleted only after the dialog
    // has taken its copy and closed.
    showInfo("Item Info", request->details() ? request->details() : "", shape ? shape->picture() : nullptr);
  }
  delete request;
}
