/*
 * Shows the journal by topic. A rebuild walks the journal's entries, finds or makes the page for
 * each topic and hands the entry to it; the page makes a control for it, joins it to the page's
 * own selection link and connects its "Select" signal to ShowEntry, which puts the text in the
 * page's label. Texts and topics are held by the controls and pages themselves, so labels and tabs
 * must let go of them before their holders die.
 */
#include "interface/journal_view.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "core/journal.h"
#include "interface/task_kinds.h"
#include "ui/label.h"
#include "ui/signal.h"

CJournalView* gJournalView = nullptr;

namespace {

constexpr uint32_t kDayMs = 86400000;
constexpr uint32_t kHourMs = 3600000;
constexpr uint32_t kMinuteMs = 60000;

// Gives a reference in either case: without a registry the shared empty node stands in. With one,
// the lookup must not return null, since its result is dereferenced unchecked.
const CDescriptionNode& layoutNode(const char* name) {
  return gDescriptionRegistry ? *gDescriptionRegistry->findNodeOrDefault(name) : CDescriptionNode::emptyNode();
}

// The pointer belongs to the given string and lasts no longer than it does.
const char* textOf(const CString& text) { return text.c_str() ? text.c_str() : ""; }

}  // namespace

// ---- CJournalControl ----

CJournalControl::CJournalControl(CFrame* parent, const CDescriptionNode& node, const CJournalEntry& entry)
    : CFrame(parent, node), mTopic(entry.topic()), mTitle(entry.title()), mText(entry.text()), mKind(entry.kind()),
      mTime(entry.time()) {}

void CJournalControl::load(const CDescriptionNode& node) {
  CFrame::load(node);
  auto* caption = dynamic_cast<CLabel*>(findPart("CaptionLabel", "JournalControl"));
  if (!caption) return;
  // Whole days are counted from 1, while hours and minutes wrap. A time of 93784000 gives 1 + 1 =
  // day 2, 26 % 24 = hour 2 and 1563 % 60 = minute 3.
  uint32_t day = mTime / kDayMs + 1, hour = mTime / kHourMs % 24, minute = mTime / kMinuteMs % 60;
  caption->format(nullptr, day, hour, minute, textOf(mTitle));
}

// ---- CJournalPage ----

CJournalPage::CJournalPage(CPageControl* pageControl, const char* topic)
    : CPage(pageControl, nullptr, nullptr), mTopic(topic) {
  // Added under the name that addEntry looks up for its signal connections; the two strings must
  // stay the same.
  addHandler(CMethodHandler::bind<&CJournalPage::ShowEntry>("ShowEntry", this));
  // Taken from the page's own copy, not from the caller's pointer, which need not outlive the
  // constructor.
  setCaption(textOf(mTopic));
  loadContent(layoutNode("JournalPage"));
  mEntryFrame = dynamic_cast<CFrame*>(findPart("EntryFrame", "JournalPage"));
  mTextLabel = dynamic_cast<CLabel*>(findPart("TextLabel", "JournalPage"));
  // The label shows the entries' texts, which go with the entries.
  if (mTextLabel) mTextLabel->setOwnsCaption(true);
  realign();
}

CJournalPage::~CJournalPage() {
  // The entries die after the link, which is a member: none may keep a pointer to it.
  if (mEntryFrame)
    for (int i = 0; i < mEntryFrame->getChildren().getCount(); ++i) mEntryFrame->getChildren().at(i)->setLink(nullptr);
  mLink.forget(mLink.getCurrent());
  // The tab goes after the topic it shows.
  setCaption(nullptr);
}

// Does not lay the frame out; rebuild does that after the last entry. Without an entry frame the
// entry is dropped.
void CJournalPage::addEntry(const CJournalEntry& entry) {
  if (!mEntryFrame) return;
  const CDescriptionNode& node = layoutNode("JournalControl");
  auto* control = new CJournalControl(mEntryFrame, node, entry);
  if (!control) return;
  control->load(node);
  control->setLink(&mLink);
  if (CSignal* signal = control->findSignal("Select")) signal->connect(findHandler("ShowEntry"));
}

void CJournalPage::ShowEntry(void* sender) {
  // The sender must be a CControl, which the static cast cannot check; the dynamic cast then turns
  // away other kinds of control.
  auto* control = dynamic_cast<CJournalControl*>(static_cast<CControl*>(sender));
  // The entry left behind signals as well; only the chosen one shows.
  if (!control || !control->isSelected() || !mTextLabel) return;
  mTextLabel->setCaption(textOf(control->text()));
}

// ---- CJournalView ----

CJournalView::CJournalView(CFrame* parent, const CDescriptionNode& node) : CFrame(parent, node) {
  gJournalView = this;
  loadContent(layoutNode("JournalView"));
}

CJournalView::~CJournalView() {
  // The page control's frame deletes the pages after the view, as the form goes.
  mPages.removeAll();
  // A newer view may have taken the global over, and it stays reachable.
  if (gJournalView == this) gJournalView = nullptr;
}

void CJournalView::load(const CDescriptionNode& node) {
  CFrame::load(node);
  mPageControl = dynamic_cast<CPageControl*>(findPart("PageControl", "JournalView"));
}

void CJournalView::onHide() {
  CFrame::onHide();
  if (gJournalTask) gJournalTask->deactivate();
}

void CJournalView::deletePages() {
  for (int i = 0; i < mPages.getCount(); ++i) delete mPages.at(i);
  mPages.removeAll();
}

// The old pages go even without a journal, and the view is then shown empty.
void CJournalView::rebuild() {
  deletePages();
  if (mPageControl && gJournal) {
    const CObjectList<CJournalEntry>& entries = gJournal->entries();
    for (int i = 0; i < entries.getCount(); ++i) {
      const CJournalEntry* entry = entries.at(i);
      if (!entry) continue;
      CJournalPage* page = nullptr;
      // Entries with topics A, B, A give two pages: the third entry finds page A again.
      for (int p = 0; p < mPages.getCount() && !page; ++p)
        if (mPages.at(p)->topic().equals(textOf(entry->topic()))) page = mPages.at(p);
      if (!page) {
        page = new CJournalPage(mPageControl, textOf(entry->topic()));
        if (!page) continue;
        // A page outside the list would be missed by deletePages, so it is deleted at once and its
        // entry skipped.
        if (!mPages.add(page)) {
          delete page;
          continue;
        }
      }
      page->addEntry(*entry);
    }
    // Each page's entries are laid out once, when all are in.
    for (int p = 0; p < mPages.getCount(); ++p)
      if (CFrame* frame = mPages.at(p)->entryFrame()) frame->realign();
    mPageControl->showFirstPage();
    mPageControl->realign();
  }
  show();
}
