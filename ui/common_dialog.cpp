/*
 * Builds a dialog in two passes, first from a shared template and then from the caller's node, and
 * ends it through two named handlers. The constructor registers those handlers before it loads the
 * template, so a Connect entry in there can already find them; the parts can be looked up by name
 * only after that load. The input methods ask isNote() at each event, so hiding or showing the
 * bottom frame later changes at once how taps and keys are taken.
 */
#include "ui/common_dialog.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/system_event.h"
#include "ui/button.h"
#include "ui/signal.h"

namespace {

constexpr const char* kDefaultTemplate = "CommonDialog";

}  // namespace

CCommonDialog::CCommonDialog(const CDescriptionNode& node) : CDialog(node) {
  addHandler(CMethodHandler::bind<&CCommonDialog::Accept>("Accept", this));
  addHandler(CMethodHandler::bind<&CCommonDialog::Cancel>("Cancel", this));

  const CDescriptionNode* templateKey = node.findAttribute("Template");
  const char* templateName = templateKey ? templateKey->value(0, kDefaultTemplate) : kDefaultTemplate;
  const CDescriptionNode& layout =
      gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(templateName) : CDescriptionNode::emptyNode();
  // A missing template has no class; the dialog keeps the dialog look then.
  if (layout.className()) setClassName(layout.className());
  loadContent(layout);
  setModal(true);

  // A part of the wrong type becomes null through the cast, just like one that is lacking, so each
  // use of these pointers tests them first.
  mBottomFrame = dynamic_cast<CFrame*>(findPart("BottomFrame", templateName));
  mButtonsFrame = dynamic_cast<CFrame*>(findPart("ButtonsFrame", templateName));
  mAcceptButton = dynamic_cast<CButton*>(findPart("AcceptButton", templateName));
  mCancelButton = dynamic_cast<CButton*>(findPart("CancelButton", templateName));
  if (mAcceptButton) mAcceptButton->connectDefault(findHandler("Accept"));
  if (mCancelButton) mCancelButton->connectDefault(findHandler("Cancel"));

  // In this order: a later key may undo what an earlier one did.
  if (const CDescriptionNode* accept = node.findAttribute("Accept"); accept && mAcceptButton)
    mAcceptButton->setCaption(accept->value(0));
  if (node.attributeBoolValue("NoBottom", false) && mBottomFrame) mBottomFrame->hide();
  if (const CDescriptionNode* cancel = node.findAttribute("Cancel"); cancel && mCancelButton)
    mCancelButton->setCaption(cancel->value(0));
  if (node.attributeBoolValue("NoAccept", false)) {
    if (mAcceptButton) mAcceptButton->hide();
    if (mCancelButton) mCancelButton->setDefault(true);
  }
  if (node.attributeBoolValue("NoCancel", false) && mCancelButton) mCancelButton->hide();
}

bool CCommonDialog::isNote() const { return !mBottomFrame || !mBottomFrame->isShowing(true); }

void CCommonDialog::accept() {
  // Set before Close(), so that code run by the closing can already read the answer.
  mAccepted = true;
  Close();
}

void CCommonDialog::cancel() { Close(); }

void CCommonDialog::onShow() {
  // cancel() does not touch the flag, so without this an earlier acceptance would outlive a
  // cancelled reopening.
  mAccepted = false;
  CDialog::onShow();
}

bool CCommonDialog::loadChild(const CDescriptionNode& node) {
  if (CDialog::loadChild(node)) return true;
  // While the constructor loads the template mButtonsFrame is still null, so a "Buttons" node in
  // the template is not taken here; one in the dialog's own node, loaded later, is.
  if (!node.hasName("Buttons") || !mButtonsFrame) return false;
  mButtonsFrame->loadContent(node);
  return true;
}

bool CCommonDialog::keyDown(const CKeyEvent& event) {
  if (isNote() && (event.key() == CButton::kEnterKey || event.key() == CButton::kEscapeKey)) {
    Close();
    return true;
  }
  return CDialog::keyDown(event);
}

bool CCommonDialog::penDown(const CPenEvent& event) {
  if (!isNote()) return CDialog::penDown(event);
  Close();
  return true;
}

bool CCommonDialog::penDownOutside(const CPenEvent& event) {
  if (!isNote()) return CDialog::penDownOutside(event);
  Close();
  return true;
}
