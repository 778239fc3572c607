/*
 * Shows the player's score by category, with the bonus and the total. open() refills the dialog
 * before running it: fill() copies the request's data into entries, works out the total and
 * deletes the request. Entries share mLink, a member of the dialog, so selecting one signals
 * ShowCategory to put its description in the label, and the destructor must detach them before
 * that link goes.
 */
#include "interface/score_dialog.h"

#include "core/description_registry.h"
#include "ui/label.h"
#include "ui/signal.h"
#include "world/game_requests.h"

CScoreDialog* gScoreDialog = nullptr;

namespace {

constexpr const char* kLayout = "ScoreDialog";

}  // namespace

// Sums the categories and applies the bonus percent: 300 and 450 with 20 percent give 750 * 120 /
// 100 = 900. The division drops the fraction, so 33 with 10 percent gives 36.
int32_t scoreTotal(CGameScoreInfoRequest& request) {
  uint32_t sum = 0;
  // Added unsigned because signed overflow would be undefined; the sum is read as signed
  // afterwards.
  for (int32_t i = 0; i < request.categoryCount(); ++i) sum += uint32_t(request.categoryScore(i));
  auto total = int32_t(sum);
  // A negative sum counts as 0, whatever the bonus.
  if (total < 0) total = 0;
  auto product = int32_t(uint32_t(total) * uint32_t(int32_t(uint32_t(request.scorePercent()) + 100u)));
  return product / 100;
}

// ---- CScoreEntry ----

CScoreEntry::CScoreEntry(CFrame* parent, const CDescriptionNode& node, const char* name, const char* rank,
                         int32_t rankValue, int32_t score, const char* description)
    : CFrame(parent, node), mName(name), mRank(rank), mDescription(description), mRankValue(rankValue),
      mScore(score) {}

void CScoreEntry::load(const CDescriptionNode& node) {
  CFrame::load(node);
  const char* text = mName.c_str() ? mName.c_str() : "";
  if (CLabel* name = findPartAs<CLabel>("Name", "ScoreCategory")) name->format(nullptr, text);
  const char* rank = mRank.c_str() ? mRank.c_str() : "";
  // The title goes first and the number second; the label's caption, used as the format, must take
  // them in that order.
  if (CLabel* label = findPartAs<CLabel>("Rank", "ScoreCategory")) label->format(nullptr, rank, mRankValue);
  if (CLabel* label = findPartAs<CLabel>("Score", "ScoreCategory")) label->format(nullptr, mScore);
}

// ---- CScoreDialog ----

CScoreDialog::CScoreDialog(const CDescriptionNode& node) : CCommonDialog(node) {
  gScoreDialog = this;
  addHandler(CMethodHandler::bind<&CScoreDialog::ShowCategory>("ShowCategory", this));
}

CScoreDialog::~CScoreDialog() {
  // The entries die after the link, which is a member: none may keep a pointer to it.
  if (mContentFrame)
    for (int i = 0; i < mContentFrame->getChildren().getCount(); ++i)
      mContentFrame->getChildren().at(i)->setLink(nullptr);
  // Drops the current entry too, since setLink above reaches only the children of the content
  // frame.
  mLink.forget(mLink.getCurrent());
  if (gScoreDialog == this) gScoreDialog = nullptr;
}

void CScoreDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  mContentFrame = dynamic_cast<CFrame*>(findPart("ContentFrame", kLayout));
  mDescription = findPartAs<CLabel>("Description", kLayout);
  mBonusLabel = findPartAs<CLabel>("BonusLabel", kLayout);
  mTotalLabel = findPartAs<CLabel>("TotalLabel", kLayout);
  // The description shows the entries' texts, which change under it.
  if (mDescription) mDescription->setOwnsCaption(true);
}

void CScoreDialog::fill() {
  if (mContentFrame) mContentFrame->deleteChildren();
  auto* request = createGameRequest<CGameScoreInfoRequest>();
  // The bonus and total labels keep their former texts in this case.
  if (!request) return;
  int32_t total = 0, bonus = 0;
  // If the game refuses, the list stays empty and both labels show 0.
  if (request->execute()) {
    const char* row = "ScoreCategory";
    const CDescriptionNode* node =
        gDescriptionRegistry ? gDescriptionRegistry->findNodeOrDefault(row) : &CDescriptionNode::emptyNode();
    CHandler* handler = findHandler("ShowCategory");
    // The rows are laid out once, below, not once per row.
    if (mContentFrame) mContentFrame->holdLayout();
    // The frame is tested in the loop condition, so the total and bonus are still worked out
    // without one.
    for (int32_t i = 0; mContentFrame && i < request->categoryCount(); ++i) {
      auto* entry = new CScoreEntry(mContentFrame, *node, request->categoryName(i), request->rankTitle(i),
                                    request->rankIndex(i), request->categoryScore(i), request->description(i));
      if (!entry) break;
      entry->load(*node);
      entry->setLink(&mLink);
      if (CSignal* signal = entry->findSignal("Select")) signal->connect(handler);
      // Comes after the link and the signal are in place, so choosing the first entry also shows
      // its description.
      if (!mLink.getCurrent()) entry->select();
    }
    if (mContentFrame) mContentFrame->releaseLayout();
    // Read while the request still exists; it is deleted just below.
    total = scoreTotal(*request);
    bonus = request->scorePercent();
  }
  delete request;
  // Outside the success branch, so a list that was only emptied is laid out again as well.
  if (mContentFrame) mContentFrame->realign();
  if (mBonusLabel) mBonusLabel->format(nullptr, bonus);
  if (mTotalLabel) mTotalLabel->format(nullptr, total);
}

void CScoreDialog::open() {
  fill();
  Open();
}

void CScoreDialog::ShowCategory(void* sender) {
  // A void pointer has to be cast back to CControl first; only then can the dynamic cast tell
  // whether it is an entry.
  auto* entry = dynamic_cast<CScoreEntry*>(static_cast<CControl*>(sender));
  // The entry left behind signals as well; only the chosen one shows.
  if (!entry || !entry->isSelected() || !mDescription) return;
  mDescription->setCaption(entry->description().c_str() ? entry->description().c_str() : "");
}
