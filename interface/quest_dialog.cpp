/*
 * Lists the player's quests as selectable rows and shows more about the chosen one. showQuests()
 * calls fill(), which asks the game for the list, copies it into rows and discards the request,
 * and opens the dialog only if there was a quest. From then on the selection link drives the
 * display: a row's "Select" signal reaches ShowQuest, which updates the three labels, while
 * ShowDetails asks the link for the current row.
 */
#include "interface/quest_dialog.h"

#include "core/description.h"
#include "core/description_registry.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/signal.h"
#include "world/area.h"
#include "world/game_requests.h"
#include "world/world_service.h"

CQuestDialog* gQuestDialog = nullptr;
CQuestDetails* gQuestDetails = nullptr;

namespace {

constexpr const char* kLayout = "QuestDialog";
constexpr const char* kRowLayout = "QuestItem";
constexpr int32_t kHourMs = 3600000;
constexpr int32_t kMinuteMs = 60000;

// A CString may hand out a null pointer; labels and message boxes get an empty text instead.
const char* textOf(const CString& text) { return text.c_str() ? text.c_str() : ""; }

}  // namespace

// ---- CQuestItem ----

CQuestItem::CQuestItem(CFrame* parent, const CDescriptionNode& node, const Quest& quest)
    : CFrame(parent, node), mName(quest.name), mQuestor(quest.questor), mDetails(quest.details), mArea(quest.area),
      mTimeLeft(quest.timeLeft), mReward(quest.reward), mStatus(quest.status) {}

void CQuestItem::load(const CDescriptionNode& node) {
  // The base load comes first, as the labels looked up below are parts of the loaded content.
  CFrame::load(node);
  // Passed as an argument, so a percent sign in a quest's name is not read as a format.
  if (CLabel* name = findPartAs<CLabel>("Name", kRowLayout)) name->format("%s", textOf(mName));
  if (CLabel* time = findPartAs<CLabel>("Time", kRowLayout)) {
    if (mTimeLeft < 1) {
      time->format("%s", "-");
    } else {
      // The hours whole: a quest days away must not read as a few hours.
      int32_t hours = mTimeLeft / kHourMs;
      // Whole minutes less those already in the hours: 100000000 ms is 27 hours and 1666 minutes,
      // shown as 27 and 46. Seconds are dropped, so 59999 ms gives 0 and 0.
      int32_t minutes = mTimeLeft / kMinuteMs - hours * 60;
      time->format(nullptr, hours, minutes);
    }
  }
  if (CLabel* reward = findPartAs<CLabel>("Reward", kRowLayout)) reward->format(nullptr, mReward);
}

// ---- CQuestDialog ----

CQuestDialog::CQuestDialog(const CDescriptionNode& node) : CCommonDialog(node) {
  gQuestDialog = this;
  // A null value is kept as an empty string, so later texts stay at the index of their status
  // number.
  if (const CDescriptionNode* status = node.findAttribute("Status"))
    for (int i = 0; i < status->valueCount(); ++i) mStatusTexts.emplace_back(status->value(i) ? status->value(i) : "");
  addHandler(CMethodHandler::bind<&CQuestDialog::ShowQuest>("ShowQuest", this));
  addHandler(CMethodHandler::bind<&CQuestDialog::ShowDetails>("ShowDetails", this));
}

CQuestDialog::~CQuestDialog() {
  // Tested so that destroying an older dialog does not clear the pointer to a newer one.
  if (gQuestDialog == this) gQuestDialog = nullptr;
}

void CQuestDialog::load(const CDescriptionNode& node) {
  CCommonDialog::load(node);
  mContentFrame = dynamic_cast<CFrame*>(findPart("ContentFrame", kLayout));
  mStatusLabel = findPartAs<CLabel>("StatusLabel", kLayout);
  mQuestorLabel = findPartAs<CLabel>("QuestorLabel", kLayout);
  mAreaLabel = findPartAs<CLabel>("AreaLabel", kLayout);
  // They show the rows' texts, which go with the rows.
  for (CLabel* label : {mStatusLabel, mQuestorLabel, mAreaLabel})
    if (label) label->setOwnsCaption(true);
}

bool CQuestDialog::fill() {
  // The old rows go before the request is made, so a failed request leaves an empty list rather
  // than an outdated one.
  if (mContentFrame) mContentFrame->deleteChildren();
  auto* request = createGameRequest<CGameQuestListRequest>();
  if (!request) return false;
  // The game answers false and reads its list directly: the count is what counts.
  request->execute();
  int32_t count = request->questCount();
  // Without a content frame no row is made, yet the result still tells whether there are quests.
  if (count > 0 && mContentFrame) {
    const CDescriptionNode* node =
        gDescriptionRegistry ? gDescriptionRegistry->findNodeOrDefault(kRowLayout) : &CDescriptionNode::emptyNode();
    CHandler* handler = findHandler("ShowQuest");
    // The rows are laid out once, at the release, not once per row.
    mContentFrame->holdLayout();
    for (int32_t i = 0; i < count; ++i) {
      CQuestItem::Quest quest;
      // The struct only borrows the request's texts; the row copies them, which is why the request
      // can be deleted after the loop.
      quest.name = request->kindName(i);
      quest.questor = request->questorName(i);
      quest.details = request->taskText(i);
      const char* area = request->destinationAreaName(i);
      // Stays null without a name or a world service; ShowQuest then writes "None".
      quest.area = area && gWorldService ? gWorldService->findAreaByName(area) : nullptr;
      quest.timeLeft = request->timeLeft(i);
      quest.reward = request->reward(i);
      quest.status = request->status(i);
      auto* row = new CQuestItem(mContentFrame, *node, quest);
      if (!row) break;
      row->load(*node);
      row->setLink(&getFocusLink());
      if (CSignal* signal = row->findSignal("Select")) signal->connect(handler);
      // Only the first row finds the link empty. Selecting comes after the connection, so the
      // signal can reach ShowQuest and fill the labels.
      if (!getFocusLink().getCurrent()) row->select();
    }
    mContentFrame->releaseLayout();
    mContentFrame->realign();
  }
  delete request;
  return count > 0;
}

void CQuestDialog::showQuests() {
  if (!fill()) {
    showMessageBox(kNoQuestsCaption, kNoQuestsText, nullptr, mbNoButton);
    return;
  }
  Open();
}

// The link belongs to the form, so its current control need not be a row; the cast then gives
// null.
CQuestItem* CQuestDialog::chosenRow() { return dynamic_cast<CQuestItem*>(getFocusLink().getCurrent()); }

void CQuestDialog::ShowQuest(void* sender) {
  auto* row = dynamic_cast<CQuestItem*>(static_cast<CControl*>(sender));
  // The row left behind signals as well; only the chosen one shows.
  if (!row || !row->isSelected()) return;
  if (mStatusLabel) {
    int32_t status = row->status();
    // The sign is tested before the cast, which would turn -1 into a huge index. With three texts,
    // a status of 3 or -1 shows an empty label.
    bool known = status >= 0 && size_t(status) < mStatusTexts.size();
    mStatusLabel->setCaption(known ? mStatusTexts[size_t(status)].c_str() : "");
  }
  if (mQuestorLabel) mQuestorLabel->setCaption(textOf(row->questor()));
  if (mAreaLabel) mAreaLabel->setCaption(row->area() ? textOf(row->area()->title()) : "None");
}

void CQuestDialog::ShowDetails() {
  CQuestItem* row = chosenRow();
  if (!row) return;
  showMessageBox(textOf(row->name()), textOf(row->details()), nullptr, mbClose);
}

// ---- CQuestDetails ----

CQuestDetails::CQuestDetails(const CDescriptionNode& node) : CCommonDialog(node) { gQuestDetails = this; }

CQuestDetails::~CQuestDetails() {
  if (gQuestDetails == this) gQuestDetails = nullptr;
}
