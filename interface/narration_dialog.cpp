/*
 * Builds a character's speech panel, keeps it in place above the speaker and takes it down again.
 * The constructor does all the preparation in one pass: layout, portrait, text, option buttons,
 * size and timer; showAt then positions the panel and makes it visible, and may be called again
 * whenever the speaker moves. Three paths end the panel, namely a chosen option, a pen down that
 * no child takes and the timer, and they meet in close(), where mClosing lets just the first one
 * through. The speaker pointer is given up there, before the object itself goes.
 */
#include "interface/narration_dialog.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "interface/area_view.h"
#include "interface/ui_event_classes.h"
#include "interface/ui_service.h"
#include "media/icon_family.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/look.h"
#include "ui/signal.h"
#include "ui/size_bounds.h"
#include "ui/ui_manager.h"
#include "world/character.h"
#include "world/model_template.h"

namespace {

constexpr const char* kNode = "Narration";
constexpr const char* kOptionNode = "NarrationOption";

// Falls back to the empty node without a registry, so callers can use the reference unchecked.
const CDescriptionNode& layoutNode(const char* name) {
  return gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(name) : CDescriptionNode::emptyNode();
}

}  // namespace

// ---- CNarrationDialog ----

CNarrationDialog::CNarrationDialog(CCharacter* speaker, const char* text, const char* options)
    : CFrame(gAreaView, alNone), mSpeaker(speaker) {
  setName(kNode);
  // Registered before buildOptions loads the option layout, whose button is connected to this
  // name.
  addHandler(CMethodHandler::bind<&CNarrationDialog::OnSelectOption>("OnSelectOption", this));
  mText.assignText(text ? text : "");
  const CDescriptionNode& node = layoutNode(kNode);
  applyLook();
  loadContent(node);
  setAlign(alNone);
  // The casts give null for a missing part and for one of another type alike, so each later use
  // tests its pointer.
  mPortrait = dynamic_cast<CImage*>(findPart("Portrait", kNode));
  mTextLabel = dynamic_cast<CLabel*>(findPart("TextLabel", kNode));
  mBottomFrame = dynamic_cast<CFrame*>(findPart("BottomFrame", kNode));
  mOptionFrame = dynamic_cast<CFrame*>(findPart("OptionFrame", kNode));
  CModelTemplate* model = speaker ? speaker->model() : nullptr;
  CIconFamily* portraits = model ? model->portraits() : nullptr;
  if (mPortrait) mPortrait->setPicture(portraits ? portraits->findIcon("Normal") : nullptr);
  if (mTextLabel) mTextLabel->setCaption(mText.c_str());
  // Must run before fitSize, which counts the buttons and measures the option and bottom frames.
  buildOptions(options);
  create();
  fitSize(node);
  // Up to 100 characters stay at the 5000 ms minimum; a text of 240 characters gets 12000 ms.
  setTimer(std::max<uint32_t>(kLeastPeriod, kPeriodPerCharacter * uint32_t(mText.getLength())));
}

CNarrationDialog::~CNarrationDialog() {
  // A panel deleted by its speaker has been forgotten already; one that goes with
  // the view must not leave its speaker pointing at it.
  if (mSpeaker) mSpeaker->releaseSpeech(this);
  mButtons.removeAll();
}

void CNarrationDialog::buildOptions(const char* options) {
  // Null options leave the array empty, so no button is loaded and the bottom frame ends up
  // hidden.
  if (options) mOptions.appendSplit(options, '\n');
  if (mOptionFrame) {
    const CDescriptionNode& option = layoutNode(kOptionNode);
    for (int i = 0; i < mOptions.getCount(); ++i) mOptionFrame->loadContent(option);
    mOptionFrame->collectDescendants(mButtons, "Button", true);
  }
  // The buttons found are counted, not the options: without an option frame there are none,
  // whatever the options say.
  const int count = mButtons.getCount();
  // Buttons beyond the options (a layout that adds more than one) have no option
  // to stand for: hidden, and their signal chooses nothing.
  for (int i = 0; i < count; ++i) {
    // With three options, button 0 reads option 2 and button 2 reads option 0. A fourth button
    // shifts this by one: button 0 then asks for index 3, past the end, and is hidden on the null
    // text.
    const char* option = mOptions.textAt(count - 1 - i);
    mButtons.at(i)->setCaption(option);
    if (!option) mButtons.at(i)->hide();
  }
  setShown(mBottomFrame, count > 0);
}

// Text and portrait stand side by side, so their widths add up and the taller one sets the height.
// Text of 200x40 with a 50x60 portrait gives 250x60; an option frame 300 wide and a bottom frame
// 30 high make that 300x90.
void CNarrationDialog::fitSize(const CDescriptionNode& node) {
  const CSize portrait = sizeAttribute(node, "Portrait");
  const CSize text = mTextLabel ? mTextLabel->getPreferredExtent() : CSize();
  int width = text.width + portrait.width;
  int height = std::max(text.height, portrait.height);
  if (mButtons.getCount()) {
    if (mOptionFrame) width = std::max(width, int(mOptionFrame->getWidth()));
    if (mBottomFrame) height += mBottomFrame->getHeight();
  }
  if (CLook* look = getLook()) {
    width += look->getBevel().horizontal();
    height += look->getBevel().vertical();
  }
  // Applied after the bevel is added, so the limits hold for the outer size.
  const CSize least = sizeAttribute(node, "MinExtent"), most = sizeAttribute(node, "MaxExtent");
  setExtent(CSize(bounded(width, least.width, most.width), bounded(height, least.height, most.height)));
}

// Reverses the mapping in buildOptions; both must keep the same count - 1 - i, or a button would
// report another option than the one it shows.
int32_t CNarrationDialog::optionIndexOf(const CControl* button) const {
  for (int i = 0; i < mButtons.getCount(); ++i)
    if (mButtons.at(i) == button) return int32_t(mButtons.getCount() - 1 - i);
  return -1;
}

void CNarrationDialog::showAt(const CPoint& point) {
  const CRect& view = getLayoutRect();
  if (!view.contains(point)) {
    hide();
    return;
  }
  // In the view's client coordinates: TopLeft is relative to the layout rectangle.
  auto keep = [](int value, int length, int room) {
    // In a view 400 wide, a panel 100 wide wanted at 350 goes to 300, and one wanted at -20 goes
    // to 0.
    if (value < 1) return 0;
    return value >= room - length ? room - length : value;
  };
  // Half the width to the left centres the panel; the full height upwards puts its bottom edge on
  // the point. With the view's left at 100, a point at 300 and a width of 80, x is 160.
  const int x = point.x - view.left() - getWidth() / 2, y = point.y - view.top() - getHeight();
  setTopLeft(CPoint(int16_t(keep(x, getWidth(), view.width())), int16_t(keep(y, getHeight(), view.height()))));
  show();
}

void CNarrationDialog::close() {
  if (mClosing) return;
  mClosing = 1;
  // The object may outlive this call until the input is done, and the timer must not fire in
  // between.
  killTimer();
  hide();
  if (mSpeaker) mSpeaker->releaseSpeech(this);
  // Cleared so that the destructor does not release the speech a second time.
  mSpeaker = nullptr;
  // Without a UI manager the object is gone on return, so callers must not touch members after
  // close().
  if (gUIManager)
    gUIManager->deleteAfterEvent(this);
  else
    delete this;
}

void CNarrationDialog::onTimer() { close(); }

bool CNarrationDialog::penDown(const CPenEvent& event) {
  if (!CFrame::penDown(event)) close();
  return true;
}

void CNarrationDialog::OnSelectOption(void* sender) {
  auto* button = static_cast<CControl*>(sender);
  const int32_t index = optionIndexOf(button);
  // The upper bound turns away spare buttons, whose index lies past the options; mClosing keeps a
  // second signal from posting another choice.
  if (index < 0 || index >= mOptions.getCount() || mClosing) return;
  // Posted before close(), which clears the speaker whose id the event carries.
  if (gUIService && mSpeaker)
    gUIService->postEvent(new CUINarrationOptionEventImpl(mSpeaker->id(), index, button->getCaption()));
  close();
}

// ---- the UI service's speech ----

CWorldSpeech* CUIService::createSpeech(CCharacter* character, const char* text, const char* second) {
  // The panel becomes a child of the area view, so without one there is no speech and the caller
  // gets null.
  if (!gAreaView || !character) return nullptr;
  auto* panel = new CNarrationDialog(character, text, second);
  return panel;
}
