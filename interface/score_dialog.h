// The score dialog ("ScoreDialog"): the player's score categories with their rank
// and points, the description of the chosen one, the difficulty's bonus and the
// total score, all from game request 48.
//
// Each category is an entry built from the node "ScoreCategory" inside the
// layout's "ContentFrame"; its "Name", "Rank" and "Score" labels take their
// captions as formats (the name; the rank text and the rank value; the score).
// Choosing an entry shows its description in "Description"; "BonusLabel" formats
// the bonus percent and "TotalLabel" the total.
//
// Sections: ---- CScoreEntry ----, ---- CScoreDialog ----
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "ui/common_dialog.h"
#include "ui/selection_link.h"

class CGameScoreInfoRequest;
class CLabel;

// The categories' points summed, a negative sum counting as 0, times (100 +
// the bonus percent) / 100, truncating, in signed 32-bit arithmetic (the wrap
// done on unsigned words, so it stays defined). The dialog and the end of a game
// share it; the request must have been executed.
int32_t scoreTotal(CGameScoreInfoRequest& request);

// ---- CScoreEntry ----

class CScoreEntry : public CFrame {
 public:
  CScoreEntry(CFrame* parent, const CDescriptionNode& node, const char* name, const char* rank, int32_t rankValue,
              int32_t score, const char* description);

  // The frame's load, then the three labels formatted.
  void load(const CDescriptionNode& node) override;

  const CString& name() const { return mName; }
  const CString& rank() const { return mRank; }
  const CString& description() const { return mDescription; }
  int32_t rankValue() const { return mRankValue; }
  int32_t score() const { return mScore; }

 private:
  CString mName;
  CString mRank;
  CString mDescription;
  int32_t mRankValue;
  int32_t mScore;
};

// ---- CScoreDialog ----

class CScoreDialog : public CCommonDialog {
 public:
  explicit CScoreDialog(const CDescriptionNode& node);
  // The entries leave the link before it goes.
  ~CScoreDialog() override;

  void load(const CDescriptionNode& node) override;

  // The entries made again from request 48, the first chosen, the bonus and total
  // shown; then the dialog runs modally.
  void open();
  // The entries and labels filled, without opening the dialog.
  void fill();

  // The chosen entry's description.
  void ShowCategory(void* sender);

  CFrame* contentFrame() const { return mContentFrame; }
  CSelectionLink& entryLink() { return mLink; }
  CLabel* descriptionLabel() const { return mDescription; }
  CLabel* bonusLabel() const { return mBonusLabel; }
  CLabel* totalLabel() const { return mTotalLabel; }

 private:
  CSelectionLink mLink;
  CFrame* mContentFrame = nullptr;
  CLabel* mDescription = nullptr;
  CLabel* mBonusLabel = nullptr;
  CLabel* mTotalLabel = nullptr;
};

extern CScoreDialog* gScoreDialog;
