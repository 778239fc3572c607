/*
 * Builds a modal dialog from a description node, fits it to its message and picture, and reports
 * how it was answered. The constructor loads the layout, fills and connects the parts, and
 * measures last, because the size depends on the text, the picture and the type. Only Accept
 * changes the answer; closing in another way leaves it at 0. showMessageBox reads the answer as
 * soon as Open returns, so it relies on Open lasting until the box is closed.
 */
#include "ui/message_box.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/system_event.h"
#include "media/drawable.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "ui/size_bounds.h"

namespace {

constexpr const char* kNode = "MessageBox";

}  // namespace

CMessageBox::CMessageBox(const char* caption, const char* text, CDrawable* picture, int type)
    : CDialog(""), mType(type) {
  // Registered before the load, so that the handler exists while the node's controls are made;
  // findHandler below needs it too.
  addHandler(CMethodHandler::bind<&CMessageBox::Accept>("Accept", this));
  loadFrom(kNode);
  if (CTitleBar* bar = getTitleBar()) bar->setCaption(caption);
  setModal(true);

  mImageFrame = part("ImageFrame");
  mImage = part("Image");
  mMessage = part("Message");
  mButtonsFrame = part("ButtonsFrame");
  mYesButton = part("YesButton");
  mNoButton = part("NoButton");
  mCloseButton = part("CloseButton");

  if (picture) {
    if (auto* image = dynamic_cast<CImage*>(mImage)) image->setPicture(picture);
  } else if (mImageFrame) {
    mImageFrame->hide();
  }
  if (mMessage) mMessage->setCaption(text);
  if (mYesButton) mYesButton->connectDefault(findHandler("Accept"));
  // No and Close share the handler "Close", which leaves the answer at 0, so a caller cannot tell
  // them apart.
  if (mNoButton) mNoButton->connectDefault(findHandler("Close"));
  if (mCloseButton) mCloseButton->connectDefault(findHandler("Close"));

  if (mType == mbYesNo || mType == mbClose) {
    if (mButtonsFrame) mButtonsFrame->show();
    CControl* shown[] = {mYesButton, mNoButton, mCloseButton};
    for (int i = 0; i < 3; ++i) {
      // Indices 0 and 1 are Yes and No, index 2 is Close: type 1 shows the first two, type 2 only
      // the last.
      bool wanted = mType == mbYesNo ? i < 2 : i == 2;
      if (wanted && shown[i]) shown[i]->show();
    }
  }
  fitSize(picture);
}

CControl* CMessageBox::part(const char* name) { return findPart(name, kNode); }

void CMessageBox::fitSize(CDrawable* picture) {
  const CDescriptionNode& node =
      gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(kNode) : CDescriptionNode::emptyNode();
  CSize extent = sizeAttribute(node, "Extent");
  CSize least = sizeAttribute(node, "MinSize");
  CSize most = sizeAttribute(node, "MaxSize");

  int width = extent.width;
  // An Extent of 40, a message of 200 and a picture of 32 give 272; a MaxSize of 240 cuts that to
  // 240, and the message wraps.
  if (mMessage) width += mMessage->getPreferredExtent().width;
  if (picture && mImageFrame) {
    mImageFrame->setExtent(CSize(picture->getWidth(), 0));
    width += mImageFrame->getWidth();
  }
  // Set first, so that the message is laid out at the width it wraps at.
  setWidth(bounded(width, least.width, most.width));

  int content = 0;
  if (auto* label = dynamic_cast<CLabel*>(mMessage))
    content = label->measureHeight(label->getWidth());
  else if (mMessage)
    content = mMessage->getPreferredExtent().height;
  // With a wrapped text of 30, a picture of 48, an Extent height of 20 and a buttons frame of 25,
  // the height is 20 + 48 + 25 = 93 before the bounds.
  if (mImage && picture) content = std::max(content, int(mImage->getPreferredExtent().height));
  int height = extent.height + content;
  if ((mType == mbYesNo || mType == mbClose) && mButtonsFrame) height += mButtonsFrame->getHeight();
  setHeight(bounded(height, least.height, most.height));
}

void CMessageBox::Accept() {
  mAnswer = 1;
  Close();
}

bool CMessageBox::keyDown(const CKeyEvent& event) {
  if (mType == mbNoButton && (event.key() == CButton::kEnterKey || event.key() == CButton::kEscapeKey)) {
    Close();
    return true;
  }
  return CDialog::keyDown(event);
}

bool CMessageBox::penDown(const CPenEvent& event) {
  if (mType != mbNoButton) return CDialog::penDown(event);
  Close();
  return true;
}

bool CMessageBox::penDownOutside(const CPenEvent& event) {
  if (mType != mbNoButton) return CDialog::penDownOutside(event);
  Close();
  return true;
}

uint8_t showMessageBox(const char* caption, const char* text, CDrawable* picture, int type) {
  auto* box = new CMessageBox(caption, text, picture, type);
  if (!box) return 0;
  box->Open();
  uint8_t answer = box->getAnswer();
  delete box;
  return answer;
}
