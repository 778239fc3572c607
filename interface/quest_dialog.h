// The quest dialog ("QuestDialog"): the player's current quests from game request
// 52, one row each (name, time left, reward), and the status, questor and area of
// the chosen row; the details dialog ("QuestDetails") is a plain common dialog.
//
// Rows are built from the node "QuestItem" inside the layout's "ContentFrame" and
// join the form's own selection link. A row's "Time" takes its caption as the
// format of (hours, minutes), or shows "-" once no time is left; "Reward" formats
// the reward. The dialog's node lists the status texts as the values of "Status",
// indexed by a quest's status number; a number past the list shows no text.
// "ShowDetails" (connected by the layout) shows the chosen quest's text in a
// message box.
//
// Sections: ---- CQuestItem ----, ---- CQuestDialog ----, ---- CQuestDetails ----
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/strings.h"
#include "ui/common_dialog.h"

class CArea;
class CLabel;

// ---- CQuestItem ----

class CQuestItem : public CFrame {
 public:
  struct Quest {
    const char* name = nullptr;
    const char* questor = nullptr;
    const char* details = nullptr;
    CArea* area = nullptr;
    int32_t timeLeft = 0;
    int32_t reward = 0;
    int32_t status = 0;
  };

  // The texts are copied.
  CQuestItem(CFrame* parent, const CDescriptionNode& node, const Quest& quest);

  // The frame's load, then "Name", "Time" and "Reward".
  void load(const CDescriptionNode& node) override;

  const CString& name() const { return mName; }
  const CString& questor() const { return mQuestor; }
  const CString& details() const { return mDetails; }
  CArea* area() const { return mArea; }
  int32_t timeLeft() const { return mTimeLeft; }
  int32_t reward() const { return mReward; }
  int32_t status() const { return mStatus; }

 private:
  CString mName;
  CString mQuestor;
  CString mDetails;
  CArea* mArea;
  int32_t mTimeLeft;
  int32_t mReward;
  int32_t mStatus;
};

// ---- CQuestDialog ----

class CQuestDialog : public CCommonDialog {
 public:
  static constexpr const char* kNoQuestsCaption = "Quests";
  static constexpr const char* kNoQuestsText = "You have no quests at the moment.";

  explicit CQuestDialog(const CDescriptionNode& node);
  ~CQuestDialog() override;

  void load(const CDescriptionNode& node) override;

  // The rows made again from request 52 and the dialog run modally; without
  // quests only a message box shows, and the dialog stays closed.
  void showQuests();
  // The rows made again and the first chosen; false, with no row, when there is
  // no quest.
  bool fill();

  // The chosen row's status, questor and area.
  void ShowQuest(void* sender);
  // The chosen row's name and text in a message box with a Close button.
  void ShowDetails();

  CFrame* contentFrame() const { return mContentFrame; }
  // The chosen row; null for none.
  CQuestItem* chosenRow();
  const std::vector<std::string>& statusTexts() const { return mStatusTexts; }

 private:
  std::vector<std::string> mStatusTexts;
  CFrame* mContentFrame = nullptr;
  CLabel* mStatusLabel = nullptr;
  CLabel* mQuestorLabel = nullptr;
  CLabel* mAreaLabel = nullptr;
};

extern CQuestDialog* gQuestDialog;

// ---- CQuestDetails ----

class CQuestDetails : public CCommonDialog {
 public:
  explicit CQuestDetails(const CDescriptionNode& node);
  ~CQuestDetails() override;
};

extern CQuestDetails* gQuestDetails;
