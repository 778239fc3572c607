/*
 * Builds a modal option box from a description node, fits it to its texts and runs it until it
 * closes. The constructor loads the layout, appends the entries and sizes the box once; run then
 * opens it and reads the result after the close. An entry keeps its pressed state in the selected
 * flag and emits "Default" on release, which OnSelectOption turns into an index before it closes
 * the dialog. showUserDialog wraps these steps, unless an installed hook answers first.
 */
#include "ui/user_dialog.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/system_event.h"
#include "media/canvas.h"
#include "media/font.h"
#include "ui/bevel.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "ui/size_bounds.h"
#include "ui/ui_manager.h"

namespace {

// Names the layout node, the owner given to findPart and the prefix of the log lines, so all three
// change together.
constexpr const char* kNode = "UserDialog";
constexpr const char* kSeparator = "\t";
// Index 255 is the answer "none".
constexpr int kMaxOptions = kNoUserOption;

// There is one hook for the whole program; installing another replaces both it and its data.
UserDialogHook sHook = nullptr;
void* sHookData = nullptr;

// Without a registry the empty node is used, so the constructor still runs, but with no layout to
// load.
const CDescriptionNode& layoutNode() {
  return gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(kNode) : CDescriptionNode::emptyNode();
}

}  // namespace

// ---- CUserOption ----

CUserOption::CUserOption(CFrame* parent, const char* text) : CControl(parent, alTop) {
  setClassName("UserOption");
  mText.assignText(text ? text : "");
  // The caption points into mText, so mText must not be changed without setting the caption again.
  mCaption = mText.c_str();
}

CSize CUserOption::getPreferredExtent() const {
  // Without a look there is nothing to measure with: 0 x 0.
  if (!mCurrentLook) return CSize();
  // A look without a font measures the text as 0 x 0 and leaves the extra size. With a text of 80
  // x 12 and an extra of 10 x 6 the entry wants 90 x 18.
  CFont* font = mCurrentLook->getFont();
  CSize text = font ? font->textExtent(mCaption) : CSize();
  auto* look = dynamic_cast<const CUserOptionLook*>(mCurrentLook);
  CSize extra = look ? look->getExtraSize() : CSize();
  return CSize(geom::add(text.width, extra.width), geom::add(text.height, extra.height));
}

// fitSize and canBeAnswered read this height, so an entry counts there only once it has a look.
void CUserOption::onLookChanged() {
  CControl::onLookChanged();
  setHeight(getPreferredExtent().height);
}

bool CUserOption::penDown(const CPenEvent& /*event*/) {
  setSelected(true);
  return true;
}

bool CUserOption::penMove(const CPenEvent& event) {
  // The whole state is worked out anew at each move, which is why sliding back on presses the
  // entry again.
  setSelected(getScreenRect().contains(event.position()));
  return true;
}

bool CUserOption::penUp(const CPenEvent& /*event*/) {
  // The pen has slid off or was cancelled: the release is taken, but nothing is emitted.
  if (!isSelected()) return true;
  // Cleared before the emit, so the entry is no longer pressed while the handler closes the
  // dialog.
  setSelected(false);
  emit("Default");
  return true;
}

void CUserOption::penCancel() { setSelected(false); }

// ---- CUserOptionLook ----

bool CUserOptionLook::loadProperty(const CDescriptionNode& node) {
  // A key that CLook accepts does not get as far as "Extent"; false means that neither knows the
  // key.
  if (CLook::loadProperty(node)) return true;
  if (!node.hasName("Extent")) return false;
  mExtraSize.parse(node);
  return true;
}

void CUserOptionLook::draw(const CControl& control) {
  if (!currentCanvas) return;
  CRect area(CPoint(), control.getExtent());
  if (control.isSelected()) {
    currentCanvas->fill(area);
    currentCanvas->frame(area);
  }
  currentCanvas->setOpacity(255);
  // Without a current style the look serves as its own style, so there is a font source either
  // way.
  const CStyle* style = getCurrentStyle() ? getCurrentStyle() : this;
  if (CFont* font = style->getFont()) font->drawTextInRect(area, control.getCaption(), taCenter, false);
}

// ---- CUserDialog ----

CUserDialog::CUserDialog(const char* caption, const char* text, const CStringArray& options)
    : CForm(flWindow, alNone) {
  // Must come before the entries are appended, because appendOption looks this handler up by name
  // to connect them.
  addHandler(CMethodHandler::bind<&CUserDialog::OnSelectOption>("OnSelectOption", this));
  const CDescriptionNode& node = layoutNode();
  loadContent(node);
  // "Extent" has set the dialog's size as a key as well; fitSize replaces it.
  mExtraSize = sizeAttribute(node, "Extent");
  mMinSize = sizeAttribute(node, "MinSize");
  mMaxSize = sizeAttribute(node, "MaxSize");
  setModal(true);

  mCaptionPart = part("Caption");
  mTextPart = part("Text");
  // A part of another class than CFrame counts as missing, and then each option is refused.
  mOptionsFrame = dynamic_cast<CFrame*>(part("OptionsFrame"));
  if (mCaptionPart) mCaptionPart->setCaption(caption);
  if (mTextPart) mTextPart->setCaption(text);

  // Each entry would resize the dialog; once at the end is enough.
  for (int i = 0; i < options.getCount(); ++i) {
    const char* option = options.textAt(i);
    // A separator stays out of mOptions: with "Yes", a tab and "No", the indexes are 0 for "Yes"
    // and 1 for "No".
    if (namesEqual(option, kSeparator))
      addSeparator();
    else
      appendOption(option);
  }
  fitSize();
}

CControl* CUserDialog::part(const char* name) { return findPart(name, kNode); }

void CUserDialog::addSeparator() {
  if (!mOptionsFrame) return;
  auto* line = new CBevel(mOptionsFrame, alTop, bsLowered);
  if (line) line->create();
}

uint8_t CUserDialog::addOption(const char* text) {
  uint8_t index = appendOption(text);
  if (index != kNoUserOption) fitSize();
  return index;
}

uint8_t CUserDialog::appendOption(const char* text) {
  if (!mOptionsFrame) return kNoUserOption;
  // The last index given out is 254, so no real entry can be mistaken for "none".
  if (mOptions.getCount() >= kMaxOptions) {
    if (!mToldFull) logLine("%s: more than %d options, the rest left out", kNode, kMaxOptions);
    mToldFull = true;
    return kNoUserOption;
  }
  auto* option = new CUserOption(mOptionsFrame, text);
  if (!option) return kNoUserOption;
  // Listed before it is created and connected, so a refused entry can be deleted with nothing to
  // undo.
  if (!mOptions.add(option)) {
    delete option;
    return kNoUserOption;
  }
  option->create();
  option->connectDefault(findHandler("OnSelectOption"));
  return uint8_t(mOptions.getCount() - 1);
}

// Takes the widest part first, then adds up heights at that width. With a caption of 60, a text of
// 200, options of 90 and an extra of 20 the width is 220; a MaxSize of 180 cuts it to 180, and the
// label is then measured at its narrower width.
void CUserDialog::fitSize() {
  int content = 0;
  if (mCaptionPart) content = mCaptionPart->getPreferredExtent().width;
  if (mTextPart) content = std::max(content, int(mTextPart->getPreferredExtent().width));
  for (int i = 0; i < mOptions.getCount(); ++i)
    content = std::max(content, int(mOptions.at(i)->getPreferredExtent().width));
  // Set first, so that the text is laid out at the width it wraps at.
  setWidth(bounded(content + mExtraSize.width, mMinSize.width, mMaxSize.width));

  int height = mCaptionPart ? mCaptionPart->getHeight() : 0;
  auto* label = dynamic_cast<CLabel*>(mTextPart);
  if (label)
    height += label->measureHeight(label->getWidth());
  else if (mTextPart)
    height += mTextPart->getPreferredExtent().height;
  for (int i = 0; i < mOptions.getCount(); ++i) height += mOptions.at(i)->getHeight();
  setHeight(bounded(height + mExtraSize.height, mMinSize.height, mMaxSize.height));
  if (label) label->autoSize();
}

uint8_t CUserDialog::run() {
  // Fetched once, so that the pause and the release reach the same hook.
  CPauseHook* pause = gUIManager ? gUIManager->getPauseHook() : nullptr;
  if (gUIManager) gUIManager->closePopups();
  // Reset so that a second run closed without a choice does not answer with the first one's index.
  mResult = kNoUserOption;
  if (pause) pause->pause();
  Open();
  if (pause) pause->release();
  return mResult;
}

// The sender is compared as a CControl pointer, the type it is cast back to. One that is not in
// the list leaves 255, and the dialog closes all the same.
void CUserDialog::OnSelectOption(void* sender) {
  mResult = kNoUserOption;
  for (int i = 0; i < mOptions.getCount(); ++i)
    if (static_cast<CControl*>(mOptions.at(i)) == static_cast<CControl*>(sender)) mResult = uint8_t(i);
  Close();
}

void CUserDialog::onShow() {
  CForm::onShow();
  // On an area of 640 x 480 a dialog of 220 x 100 goes to (210, 190).
  const CSize& area = mLayoutRect.size();
  setTopLeft(CPoint(int16_t((area.width - mExtent.width) / 2), int16_t((area.height - mExtent.height) / 2)));
}

bool CUserDialog::penDown(const CPenEvent& event) {
  // A drag lasts one pen down; one whose pen up never came ends here.
  mDragging = false;
  // The base class gets the pen first; only a pen down it leaves alone starts a drag. The offset
  // keeps the grabbed point under the pen: gripped at (50, 40) with the corner at (30, 30), a move
  // to (70, 45) puts the corner at (50, 35).
  if (!CForm::penDown(event)) {
    mDragging = true;
    mDragOffset = event.position() - mTopLeft;
  }
  return true;
}

bool CUserDialog::penMove(const CPenEvent& event) {
  if (!mDragging) return CForm::penMove(event);
  setTopLeft(event.position() - mDragOffset);
  return true;
}

bool CUserDialog::penUp(const CPenEvent& event) {
  mDragging = false;
  return CForm::penUp(event);
}

void CUserDialog::penCancel() {
  mDragging = false;
  CForm::penCancel();
}

bool CUserDialog::canBeAnswered() const {
  for (int i = 0; i < mOptions.getCount(); ++i)
    if (mOptions.at(i)->getHeight() > 0) return true;
  return false;
}

// While an entry can be tapped the dialog stays open. Closing here leaves mResult at 255, as run
// set it.
bool CUserDialog::penDownOutside(const CPenEvent& /*event*/) {
  if (mOptions.getCount() == 0) {
    Close();
  } else if (!canBeAnswered()) {
    logLine("%s: no option can be tapped (no UserOption look), closed without a choice", kNode);
    Close();
  }
  return true;
}

// ---- showUserDialog ----

uint8_t showUserDialog(const char* caption, const char* text, const CStringArray& options) {
  // Asked before the UI manager is looked at, so a hook answers even where there is none.
  if (sHook) return sHook(caption, text, options, sHookData);
  if (!gUIManager) return kNoUserOption;
  auto* dialog = new CUserDialog(caption, text, options);
  if (!dialog) return kNoUserOption;
  uint8_t result = dialog->run();
  delete dialog;
  return result;
}

// Split at line breaks, so "Yes\nNo" gives index 0 for "Yes" and 1 for "No".
uint8_t showUserDialog(const char* caption, const char* text, const char* options) {
  CStringArray list(options ? options : "", '\n');
  return showUserDialog(caption, text, list);
}

void setUserDialogHook(UserDialogHook hook, void* userData) {
  sHook = hook;
  sHookData = userData;
}
