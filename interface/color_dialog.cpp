/*
 * Turns three scroll bar positions into one colour and passes it on at once. The constructor
 * registers the handler, load wires it to the bars and the check box, and from then on UpdateColor
 * runs on their signals and rereads every control instead of tracking changes. Parts the layout
 * lacks stay null and are skipped, a missing bar counting as 0.
 */
#include "interface/color_dialog.h"

#include "core/description.h"
#include "core/log.h"
#include "ui/check_box.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/scroll_bar.h"
#include "ui/signal.h"
#include "ui/ui_manager.h"

CColorDialog* gColorDialog = nullptr;

namespace {

constexpr const char* kLayout = "ColorDialog";
constexpr const char* kScrollNames[3] = {"RScroll", "GScroll", "BScroll"};
constexpr const char* kLabelNames[3] = {"RLabel", "GLabel", "BLabel"};

// A range of 275 with a page of 20 leaves positions 0 to 255.
constexpr int16_t kRange = 275;
constexpr int16_t kPage = 20;
constexpr int32_t kStart = 128;

// The title form's preview, while both exist.
CColorTarget* masterView() {
  // Looked up afresh on each call, so no pointer is kept that could outlive the title form; the
  // result is null also when the view is of another type.
  CForm* title = gUIManager ? gUIManager->findFormByName("MainForm") : nullptr;
  return title ? dynamic_cast<CColorTarget*>(title->findChild("MasterView", nullptr)) : nullptr;
}

}  // namespace

CColorDialog::CColorDialog(const CDescriptionNode& node) : CCommonDialog(node) {
  gColorDialog = this;
  addHandler(CMethodHandler::bind<&CColorDialog::UpdateColor>("UpdateColor", this));
}

CColorDialog::~CColorDialog() {
  // A newer dialog may have taken the pointer, so the destructor clears only its own entry.
  if (gColorDialog == this) gColorDialog = nullptr;
}

void CColorDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  CHandler* update = findHandler("UpdateColor");
  mColorCheck = dynamic_cast<CCheckBox*>(findPart("ColorCheck", kLayout));
  for (int i = 0; i < 3; ++i) {
    mScrolls[i] = dynamic_cast<CScrollBar*>(findPart(kScrollNames[i], kLayout));
    mLabels[i] = dynamic_cast<CLabel*>(findPart(kLabelNames[i], kLayout));
    // Set up before connecting, so loading sends nothing to the preview.
    if (!mScrolls[i]) continue;
    mScrolls[i]->setRangeAndPage(kRange, kPage);
    mScrolls[i]->setPosition(kStart);
    mScrolls[i]->connectDefault(update);
  }
  if (mColorCheck) mColorCheck->connectDefault(update);
}

void CColorDialog::UpdateColor() {
  uint8_t component[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (mScrolls[i]) component[i] = uint8_t(mScrolls[i]->getPosition() & 0xFF);
    // Integer division rounds down: position 128 gives 12800 / 255 = 50, and only 255 reaches 100.
    if (mLabels[i]) mLabels[i]->format(nullptr, int(component[i]) * 100 / 255);
  }
  if (CColorTarget* target = masterView())
    target->setColor(mColorCheck && mColorCheck->isChecked(), CColor(component[0], component[1], component[2]));
}
