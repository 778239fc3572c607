/*
 * Runs the tutorial from a repeating timer: each tick offers the pending topics a chance to show,
 * and a topic that can do so opens a modal popup and returns only after it closes. Window topics
 * also work out which side of their target has room and keep an arrow alive beside the popup. The
 * popup measures its pages once, when built, and then only swaps captions and buttons. Ending the
 * tutorial early goes through a flag on the manager, because the popup runs inside the manager's
 * own tick.
 */
#include "interface/tutorial.h"

#include <algorithm>

#include "core/description.h"
#include "core/description_registry.h"
#include "core/log.h"
#include "core/timer.h"
#include "interface/area_form.h"
#include "media/canvas.h"
#include "media/drawable.h"
#include "media/filter.h"
#include "media/graphics.h"
#include "media/icon_family.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "ui/size_bounds.h"
#include "ui/ui_manager.h"

CTutorialManager* gTutorialManager = nullptr;

namespace {

constexpr const char* kPopupLayout = "TutorialPopup";
constexpr const char* kArrowFamily = "Design.Arrows";

CSize screenSize() { return gUIManager ? gUIManager->getScreenSize() : CSize(); }

}  // namespace

// ---- topics ----

CTutorialTopic::CTutorialTopic(const CDescriptionNode& node) {
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    if (child && child->hasClass("Page")) mPages.appendText(child->value(0, ""));
  }
}

CTutorialTopic::CTutorialTopic(const CStringArray& pages) : mPages(pages) {}

bool CTutorialTopic::tryShow() {
  CTutorialPopup::showTopic(CRect(CPoint(), screenSize()), this);
  return true;
}

CWindowTopic::CWindowTopic(const CDescriptionNode& node)
    : CTutorialTopic(node), mPointer(node.attributeBoolValue("NoPointer", false) ? 0 : 1) {}

// On a screen 600 high, a target at top 400 with height 50 has its bottom at 449; the 151 left
// below is less than 400, so the area is the 400 rows above. With its top at 100 the bottom is 149
// and the area starts there, 451 high. Equal room goes below.
CRect CWindowTopic::popupArea(const CRect& target, const CSize& screen) {
  int bottom = target.top() + target.height() - 1;
  if (screen.height - bottom < target.top()) return CRect(CPoint(), CSize(screen.width, target.top()));
  return CRect(CPoint(0, int16_t(bottom)), CSize(screen.width, int16_t(screen.height - bottom)));
}

bool CWindowTopic::tryShow() {
  CControl* shown = target();
  // False keeps the topic in the manager's list, to be tried again at a later tick.
  if (!shown || !shown->isShowing(true)) return false;
  CRect rect = shown->getScreenRect();
  CPointerArrow* arrow = mPointer ? CPointerArrow::create(rect.center()) : nullptr;
  // The arrow's rectangle joins the target's, so the chosen area lies beside both. The arrow is
  // deleted only after showTopic returns, which keeps it on screen while the popup is open.
  if (arrow) rect.unite(arrow->getFormScreenRect());
  CTutorialPopup::showTopic(popupArea(rect, screenSize()), this);
  delete arrow;
  return true;
}

namespace {

const char* pathOf(const CDescriptionNode& node) {
  const CDescriptionNode* path = node.findAttribute("Path");
  return path ? path->value(0) : nullptr;
}

CControl* findTarget(const char* path) { return gUIManager && path ? gUIManager->findForm(path) : nullptr; }

}  // namespace

// A path that finds nothing now leaves the target null for good, and tryShow then fails at every
// tick.
CStaticWindowTopic::CStaticWindowTopic(const CDescriptionNode& node)
    : CWindowTopic(node), mTarget(findTarget(pathOf(node))) {}

CDynamicWindowTopic::CDynamicWindowTopic(const CDescriptionNode& node) : CWindowTopic(node), mPath(pathOf(node)) {}

// Looked up anew each time, so a form made after the topics were loaded can still be found.
CControl* CDynamicWindowTopic::target() { return findTarget(mPath.c_str()); }

// ---- CTutorialManager ----

CTutorialManager::CTutorialManager() : CObjectList<CTutorialTopic>(true) {
  mTimer = new CCallbackTimer(kTickPeriod, true, &CTutorialManager::tickCallback, this);
  gTutorialManager = this;
}

CTutorialManager::~CTutorialManager() {
  // The timer's callback holds a plain pointer to this manager, so it must stop before the object
  // goes.
  if (mTimer) mTimer->stopAndRelease();
  mTimer = nullptr;
  // A manager made later may already have taken the global, which then stays as it is.
  if (gTutorialManager == this) gTutorialManager = nullptr;
}

void CTutorialManager::tickCallback(void* self) { static_cast<CTutorialManager*>(self)->tick(); }

void CTutorialManager::load(const CDescriptionNode& node) {
  for (int i = 0; i < node.childCount(); ++i) {
    const CDescriptionNode* child = node.childAt(i);
    if (!child) continue;
    CTutorialTopic* topic = nullptr;
    if (child->hasClass("TutorialTopic"))
      topic = new CTutorialTopic(*child);
    else if (child->hasClass("StaticWindowTopic"))
      topic = new CStaticWindowTopic(*child);
    else if (child->hasClass("DynamicWindowTopic"))
      topic = new CDynamicWindowTopic(*child);
    // A topic the list does not take has no other owner and is deleted here.
    if (topic && !add(topic)) delete topic;
  }
}

// A popup runs modally inside tryShow, so the timer can fire again during a tick; the busy flag
// turns such a call away. The terminate flag is checked before each topic, so ending the tutorial
// in one popup keeps the next from opening.
void CTutorialManager::tick() {
  if (mBusy || (gUIManager && gUIManager->getModalDepth() > 0)) return;
  mBusy = 1;
  int i = 0;
  while (!mTerminate && i < getCount()) {
    CTutorialTopic* topic = at(i);
    // After a removal the next topic moves into position i, so the index advances only past a
    // topic that stays.
    if (topic->tryShow())
      delete removeAt(i);
    else
      ++i;
  }
  mBusy = 0;
  // Must remain the last statement, since no member may be touched afterwards.
  if (mTerminate) delete this;
}

// ---- CPointerArrow ----

CPointerArrow* CPointerArrow::create(const CPoint& target) {
  auto* arrow = new CPointerArrow(target);
  if (!arrow) return nullptr;
  arrow->create();
  arrow->show();
  return arrow;
}

CPointerArrow::CPointerArrow(const CPoint& target) : CForm(flOverlay, alNone) {
  CSize screen = screenSize();
  // On an 800 by 600 screen the target (100, 500) is left and low, which gives "DownLeft". With a
  // 32 by 32 icon the offsets are 0 and 31, so the form starts at (100, 469) and its lower left
  // pixel lies on the target.
  bool left = target.x < screen.width / 2, up = target.y < screen.height / 2;
  mIconName = up ? (left ? "UpLeft" : "UpRight") : (left ? "DownLeft" : "DownRight");
  CIconFamily* family = gGraphicsRegistry ? gGraphicsRegistry->findIconFamily(kArrowFamily) : nullptr;
  mIcon = family ? family->findIcon(mIconName) : nullptr;
  CSize size = mIcon ? mIcon->getSize() : CSize();
  // The icon's point is its corner towards the target.
  int16_t dx = left ? 0 : int16_t(size.width - 1), dy = up ? 0 : int16_t(size.height - 1);
  setBounds(CPoint(int16_t(target.x - dx), int16_t(target.y - dy)), size);
  setTimer(kBlinkPeriod);
}

void CPointerArrow::paint() {
  CForm::paint();
  CCanvas* canvas = currentCanvas;
  if (!canvas || !mIcon) return;
  auto* glass = gGraphicsRegistry ? dynamic_cast<CColorFilter*>(gGraphicsRegistry->findFilter("GlassFilter")) : nullptr;
  // The count runs 4, 3, 2, 1, 0, and the odd values are drawn red.
  if (glass && mBlinkCount % 2 == 1) {
    glass->setColor(CColor(255, 0, 0));
    canvas->setFilter(glass);
  }
  mIcon->draw(0, 0);
  // Takes the filter off again so that later drawing on this canvas is not tinted.
  canvas->setFilter(nullptr);
}

void CPointerArrow::onTimer() {
  // Blinks are not used up while the arrow is hidden, and a count of 0 is never lowered, which
  // would wrap it to 255.
  if (!isShowing(true) || mBlinkCount == 0) return;
  if (--mBlinkCount == 0) killTimer();
  invalidate();
}

// ---- CTutorialPopup ----

CTutorialPopup::CTutorialPopup(CTutorialTopic* topic) : CForm(flOverlay, alNone), mTopic(topic) {
  // Both handlers are registered before the layout is loaded, because its buttons may connect to
  // them by name.
  addHandler(CMethodHandler::bind<&CTutorialPopup::ShowNextPage>("ShowNextPage", this));
  addHandler(CMethodHandler::bind<&CTutorialPopup::Terminate>("Terminate", this));
  const CDescriptionNode* node = gDescriptionRegistry ? gDescriptionRegistry->findNodeOrDefault(kPopupLayout)
                                                      : &CDescriptionNode::emptyNode();
  loadContent(*node);
  setModal(true);

  mText = dynamic_cast<CLabel*>(findChild("TextLabel", nullptr));
  mNext = findChild("NextButton", nullptr);
  mSkip = findChild("SkipButton", nullptr);
  mContinue = findChild("ContinueButton", nullptr);
  const struct {
    const char* name;
    const void* part;
  } parts[] = {{"TextLabel", mText}, {"NextButton", mNext}, {"SkipButton", mSkip}, {"ContinueButton", mContinue}};
  for (const auto& part : parts)
    if (!part.part) logLine("%s: no part %s, the popup is not shown", kPopupLayout, part.name);
  if (!isComplete()) return;
  mNext->connectDefault(findHandler("ShowNextPage"));
  mSkip->connectDefault(findHandler("Close"));
  mContinue->connectDefault(findHandler("Close"));

  const CSize extent = sizeAttribute(*node, "Extent");
  const CSize least = sizeAttribute(*node, "MinSize");
  const CSize most = sizeAttribute(*node, "MaxSize");
  int width = 0, height = 0;
  static const CStringArray kNoPages;
  const CStringArray& pages = mTopic ? mTopic->pages() : kNoPages;
  // Sized by no page: the limits alone.
  setExtent(CSize(bounded(0, least.width, most.width), bounded(0, least.height, most.height)));
  // Width comes before height, since the text's height depends on the label's width, which realign
  // updates. If "Extent" is 40 wide, the maximum 400 and the pages prefer 300 and 500, the width
  // becomes 340, then 540 cut to 400. Both sizes only grow from page to page.
  for (int i = 0; i < pages.getCount(); ++i) {
    mText->setCaption(pages.textAt(i));
    width = std::max(width, extent.width + mText->getPreferredExtent().width);
    setWidth(bounded(width, least.width, most.width));
    realign();
    height = std::max(height, extent.height + mText->measureHeight(mText->getWidth()));
    setHeight(bounded(height, least.height, most.height));
    realign();
  }
  // Measuring left the last page's text in the label; this puts the first one back.
  showPage(0);
}

void CTutorialPopup::showPage(int index) {
  mPage = uint8_t(index);
  if (!isComplete()) return;
  int count = mTopic ? mTopic->pages().getCount() : 0;
  if (mPage < count) mText->setCaption(mTopic->pages().textAt(mPage));
  // With three pages, 0 and 1 offer next and skip, and 2 offers continue. With no pages the test
  // is 0 >= -1, so continue alone is shown.
  bool last = mPage >= count - 1;
  mNext->setVisible(!last);
  mSkip->setVisible(!last);
  mContinue->setVisible(last);
}

void CTutorialPopup::Terminate() {
  Close();
  // Only sets a flag: the manager's tick is still on the call stack below this popup and deletes
  // the manager when it ends.
  if (gTutorialManager) gTutorialManager->terminate();
}

// In an area at y 449, 151 high and 800 wide, a popup of 300 by 120 goes to (250, 464). Were the
// area only 100 high, it would be centred on the 600 high screen at (250, 240).
CPoint CTutorialPopup::placeIn(const CRect& area, const CSize& popup, const CSize& screen) {
  if (area.height() < popup.height)
    return CPoint(int16_t((screen.width - popup.width) / 2), int16_t((screen.height - popup.height) / 2));
  int x = area.left() + (area.width() - popup.width) / 2;
  int y = area.top() + (area.height() - popup.height) / 2;
  if (y < 0) y = 0;
  if (y + popup.height > screen.height) y = screen.height - popup.height;
  return CPoint(int16_t(x), int16_t(y));
}

void CTutorialPopup::showTopic(const CRect& area, CTutorialTopic* topic) {
  auto* popup = new CTutorialPopup(topic);
  if (!popup) return;
  if (popup->isComplete()) {
    popup->create();
    popup->setTopLeft(placeIn(area, popup->getExtent(), screenSize()));
    // Used in play; without the area form the popup still shows, with nothing to pause.
    CAreaForm::CPauseScope paused;
    // Returns once the popup is closed; the pause ends with this block, before the popup is
    // deleted. An incomplete popup skips the block and is just deleted.
    popup->Open();
  }
  delete popup;
}
