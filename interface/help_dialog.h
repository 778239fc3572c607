// The help dialog: a help topic from the descriptions, shown one page at a time with
// page buttons to leaf through it.
//
// A topic node holds the topic title as value 0 and a child of class "Page" per
// page, each with an optional title as value 0 and the page's controls as its
// children; any other child is loaded into the dialog as its usual content. The
// dialog's caption is the shown page's title, else the topic title.
//
// A topic without a page (a missing topic is the empty node) shows the message
// "NoHelp" instead. The layout's "PageButtons" show only from two pages on.
//
// Sections: ---- CHelpPage ----, ---- CHelpDialog ----
#pragma once

#include "core/ptr_list.h"
#include "core/strings.h"
#include "ui/common_dialog.h"

class CPageButtons;

// ---- CHelpPage ----

class CHelpPage : public CFrame {
 public:
  CHelpPage(CFrame* parent, const CDescriptionNode& node);

  // The node's own alignment is ignored: a page fills the dialog's client area.
  void load(const CDescriptionNode& node) override;
  // Value 0 is the page's title, not a placement.
  void loadPlacement(const CDescriptionNode& node) override;
};

// ---- CHelpDialog ----

class CHelpDialog : public CCommonDialog {
 public:
  explicit CHelpDialog(const CDescriptionNode& node);
  ~CHelpDialog() override;

  // The dialog's load, then "PageButtons" found and connected to "ShowPage".
  void load(const CDescriptionNode& node) override;
  // "Page" children become pages; the rest goes to the common dialog.
  bool loadChild(const CDescriptionNode& node) override;

  // The previous topic's pages deleted, the topic's loaded, then the first page
  // shown modally; "NoHelp" instead when the topic has no page.
  void openTopic(const CDescriptionNode& node);
  // The page the page buttons name shown alone, its title (or the topic's) the
  // caption; nothing without pages.
  void ShowPage();

  const CPtrList<CHelpPage>& pages() const { return mPages; }
  const char* topicTitle() const { return mTitle.c_str(); }
  CPageButtons* getPageButtons() const { return mPageButtons; }

 private:
  CString mTitle;
  CPtrList<CHelpPage> mPages;  // children of the dialog
  CPageButtons* mPageButtons = nullptr;
};

extern CHelpDialog* gHelpDialog;
