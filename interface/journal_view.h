// The journal view ("JournalView"): the World's journal as one page per topic in a
// page control, in the order the topics first appear; a page lists its entries as
// captions with their game time, and the chosen one's text shows below them.
//
// The view loads the description node "JournalView" in its constructor, whatever
// node it is built from, so any layout can place it. A page loads "JournalPage"
// (its "EntryFrame" holds the entries, its "TextLabel" shows the chosen text); an
// entry loads "JournalControl", whose "CaptionLabel" takes its caption as the
// format of (day, hour, minute, title). Pages are made anew from the journal at
// every rebuild. Hiding the view ends the Journal task.
//
// Sections: ---- CJournalControl ----, ---- CJournalPage ----, ---- CJournalView ----
#pragma once

#include <cstdint>

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/frame.h"
#include "ui/page_control.h"
#include "ui/selection_link.h"

class CJournalEntry;
class CLabel;

// ---- CJournalControl ----

class CJournalControl : public CFrame {
 public:
  // The entry's texts are copied: the journal may change under a shown view.
  CJournalControl(CFrame* parent, const CDescriptionNode& node, const CJournalEntry& entry);

  // The frame's load, then "CaptionLabel" formatted.
  void load(const CDescriptionNode& node) override;

  const CString& topic() const { return mTopic; }
  const CString& title() const { return mTitle; }
  const CString& text() const { return mText; }
  uint8_t kind() const { return mKind; }
  uint32_t time() const { return mTime; }

 private:
  CString mTopic;
  CString mTitle;
  CString mText;
  uint8_t mKind;
  uint32_t mTime;
};

// ---- CJournalPage ----

class CJournalPage : public CPage {
 public:
  CJournalPage(CPageControl* pageControl, const char* topic);
  // The entries leave the link before it goes.
  ~CJournalPage() override;

  // A control for the entry in "EntryFrame", joined to the page's link.
  void addEntry(const CJournalEntry& entry);
  // "TextLabel" shows the chosen entry's text.
  void ShowEntry(void* sender);

  const CString& topic() const { return mTopic; }
  CFrame* entryFrame() const { return mEntryFrame; }
  CLabel* textLabel() const { return mTextLabel; }
  CSelectionLink& entryLink() { return mLink; }

 private:
  CString mTopic;
  CSelectionLink mLink;
  CFrame* mEntryFrame = nullptr;
  CLabel* mTextLabel = nullptr;
};

// ---- CJournalView ----

class CJournalView : public CFrame {
 public:
  CJournalView(CFrame* parent, const CDescriptionNode& node);
  ~CJournalView() override;

  void load(const CDescriptionNode& node) override;
  // The Journal task ends with the view.
  void onHide() override;

  // The pages made anew from the journal, the first one shown, then the view.
  void rebuild();

  CPageControl* pageControl() const { return mPageControl; }
  const CPtrList<CJournalPage>& pages() const { return mPages; }

 private:
  void deletePages();

  CPageControl* mPageControl = nullptr;
  // Deleted by a rebuild; at the end they go with the page control.
  CPtrList<CJournalPage> mPages;
};

extern CJournalView* gJournalView;
