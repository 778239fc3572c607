/*
 * Turns the command text of a dialog into an effect and an outcome that tells the caller how to
 * proceed. A table search maps the text to a command; runTalkCommand and runItemCommand then
 * handle it here or pass it to the installed hooks. Handlers that take arguments parse them from
 * the same text, between the parentheses, and free them on return. The hook pointer is state
 * shared by both runners, so hooks have to be set before a command that relies on them runs.
 */
#include "game/dialog_commands.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game_manager.h"
#include "game/knowledge.h"
#include "rules/ai_requests.h"
#include "rules/dialogs.h"
#include "rules/game_character.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// Sections: ---- tables ----, ---- arguments ----, ---- hooks ----, ---- commands ----

// ---- tables ----

namespace {

// kWhole compares the entire token ignoring case, so "@use" matches "@Use" but "@Use(x)" does not.
// kContains is a case-sensitive substring search, which lets a word match with its arguments
// attached, as in "@AddLoc(Mill)".
enum EMatch { kWhole, kContains };

struct CCommandRow {
  const char* word;
  EMatch match;
  EDialogCommand command;
};

// The first matching row wins, whatever the position in the text: "@AddLog(@Trade)" gives dcTrade,
// whose row comes earlier. The leading "@" keeps "@ExtQuest" from matching the "@Quest" row.
const CCommandRow kTalkCommands[] = {
    {"@JoinGroup", kWhole, dcJoinGroup},       {"@LeaveGroup", kWhole, dcLeaveGroup},
    {"@KnowledgeAI", kWhole, dcKnowledgeAI},   {"@EmotionalAI", kWhole, dcEmotionalAI},
    {"@BuyPet", kContains, dcBuyPet},          {"@SellPet", kContains, dcSellPet},
    {"@Train", kContains, dcTrain},            {"@Trade", kContains, dcTrade},
    {"@Soul", kContains, dcSoul},              {"@Arena", kContains, dcArena},
    {"@ArTrial", kContains, dcArTrial},        {"@Advise", kContains, dcAdvise},
    {"@Work", kContains, dcWork},              {"@Quest", kContains, dcQuest},
    {"@ExtQuest", kContains, dcExtQuest},      {"@ConvertGold", kContains, dcConvertGold},
    {"@ConvertGems", kContains, dcConvertGems}, {"@Locations", kContains, dcLocations},
    {"@Rumors", kContains, dcRumors},          {"@BuyHouse", kContains, dcBuyHouse},
    {"@Vanish", kContains, dcVanish},          {"@AddLoc", kContains, dcAddLoc},
    {"@AddLog", kContains, dcAddLog},          {"@AddTopic", kContains, dcAddTopic},
};

// Searched separately from the talk table, so a word such as "@Use" is a command only for items.
// The three "@Add" words stand in both tables.
const CCommandRow kItemCommands[] = {
    {"@Pick", kWhole, dcPick},
    {"@False", kWhole, dcFalse},
    {"@Drop", kWhole, dcDrop},
    {"@Use", kWhole, dcUse},
    {"@Sell", kWhole, dcSell},
    {"@Examine", kWhole, dcExamine},
    {"@RaiseStat", kContains, dcRaiseStat},
    {"@GolemTrain", kContains, dcGolemTrain},
    {"@AddLoc", kContains, dcAddLoc},
    {"@AddLog", kContains, dcAddLog},
    {"@AddTopic", kContains, dcAddTopic},
    {"@EssenceFight", kContains, dcEssenceFight},
    {"@Morvathel", kContains, dcMorvathel},
};

template <size_t N>
EDialogCommand findCommand(const CCommandRow (&table)[N], const char* token) {
  if (!token) return dcNone;
  for (const CCommandRow& row : table)
    if (row.match == kWhole ? equalsIgnoreCase(token, row.word) : std::strstr(token, row.word) != nullptr)
      return row.command;
  return dcNone;
}

}  // namespace

EDialogCommand findTalkCommand(const char* token) { return findCommand(kTalkCommands, token); }

EDialogCommand findItemCommand(const char* token) { return findCommand(kItemCommands, token); }

// ---- arguments ----

void parseCommandArguments(const char* command, char** arguments, int32_t* count) {
  *count = 0;
  // A null command or one without "(" leaves the count at 0 and the array untouched.
  const char* open = command ? std::strchr(command, '(') : nullptr;
  if (!open) return;
  const char* start = open + 1;
  const char* close = std::strchr(start, ')');
  // Without a closing parenthesis the arguments run to the end of the text.
  const char* end = close ? close : start + std::strlen(start);
  if (end == start) return;
  bool dropped = false;
  bool cut = false;
  // Empty pieces count as arguments: "(a,,b)" gives "a", "" and "b", and "(a,)" gives "a" and "".
  // Only "()" gives none, through the return above. Blanks around a comma are kept.
  for (const char* at = start;;) {
    // The search is bounded by end, so a comma after the closing parenthesis splits nothing.
    const char* comma = static_cast<const char*>(std::memchr(at, ',', size_t(end - at)));
    const char* stop = comma ? comma : end;
    if (*count < kMaxCommandArguments) {
      size_t length = size_t(stop - at);
      if (length > size_t(kCommandArgumentSize - 1)) {
        length = kCommandArgumentSize - 1;
        cut = true;
      }
      auto* argument = static_cast<char*>(std::malloc(length + 1));
      // When the allocation fails the argument is skipped and later ones move down a place, so the
      // entries below the count are never null.
      if (argument) {
        std::memcpy(argument, at, length);
        argument[length] = 0;
        arguments[(*count)++] = argument;
      }
    } else {
      // The loop goes on past the limit without storing; the caller's array needs room for just
      // kMaxCommandArguments pointers.
      dropped = true;
    }
    if (!comma) break;
    at = comma + 1;
  }
  if (dropped) gameLogFormat("Dialog command %.64s: arguments past %d dropped", command, kMaxCommandArguments);
  if (cut) gameLogFormat("Dialog command %.64s: an argument cut to %d characters", command, kCommandArgumentSize - 1);
}

// Clears the entries but not the caller's count, which is passed by value.
void freeCommandArguments(char** arguments, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    std::free(arguments[i]);
    arguments[i] = nullptr;
  }
}

// ---- hooks ----

namespace {

CDialogCommandHooks gNoHooks;
CDialogCommandHooks* gHooks = nullptr;

}  // namespace

// The pointer is kept, not owned: the hooks must outlive their use here. Null brings back
// gNoHooks, so dialogCommandHooks always has an object to return.
void setDialogCommandHooks(CDialogCommandHooks* hooks) { gHooks = hooks; }

CDialogCommandHooks& dialogCommandHooks() { return gHooks ? *gHooks : gNoHooks; }

// ---- commands ----

namespace {

// The arguments of the context's command, freed with it.
class CArguments {
 public:
  explicit CArguments(const char* command) { parseCommandArguments(command, mTexts, &mCount); }
  ~CArguments() { freeCommandArguments(mTexts, mCount); }
  // A copy would hold the same pointers and free them a second time.
  CArguments(const CArguments&) = delete;
  CArguments& operator=(const CArguments&) = delete;

  int32_t count() const { return mCount; }
  // Null for an index out of range lets a caller test for an optional argument without checking
  // the count first.
  const char* at(int32_t i) const { return i >= 0 && i < mCount ? mTexts[i] : nullptr; }

 private:
  char* mTexts[kMaxCommandArguments] = {};
  int32_t mCount = 0;
};

CUniqueId idOf(const CGameCharacter* character) { return character ? character->mId : CUniqueId(); }

// Each argument becomes its own entry of the given kind: "@AddLoc(Mill,Ford)" adds two, and a
// command without arguments adds none.
void addKnowledge(const char* command, int32_t kind) {
  CArguments names(command);
  for (int32_t i = 0; i < names.count(); ++i) gKnowledge.add(names.at(i), kind);
}

// A journal entry "Dialog" titled by the first argument ("#" standing for a blank),
// telling who said what, flagged when the second argument is "true".
void addLog(const CDialogCommandContext& context, const char* who) {
  CArguments arguments(context.command);
  if (arguments.count() < 1) return;
  std::string title = arguments.at(0);
  for (char& c : title)
    if (c == '#') c = ' ';
  // With "@AddLog(Old#Mill,true)", the name "Guard" and the question "Where?", the entry is titled
  // "Old Mill", reads Guard: "Where?" and has flag 1. A null name or question becomes empty text.
  std::string text = std::string(who ? who : "") + ": \"" + (context.question ? context.question : "") + "\"";
  uint8_t flag = arguments.at(1) && equalsIgnoreCase(arguments.at(1), "true") ? 1 : 0;
  addJournalEntry("Dialog", title.c_str(), text.c_str(), flag);
}

// The listener talks to the speaker about what it learned (31) or feels (32).
void knowledgeTalk(const CDialogCommandContext& context) {
  // The roles are swapped on purpose of the reply: the context's listener goes in as the speaker.
  // The request belongs to this function, which deletes it after execute.
  auto* request = createAIRequest<CAIKnowledgeTalkRequest>();
  if (!request) return;
  *request->speakerId() = idOf(context.listener);
  *request->listenerId() = idOf(context.speaker);
  // Any value containing "self" in lower case counts, "himself" as well; a missing value gives 0.
  const char* who = context.conversation.value("$who");
  *request->ownActions() = who && std::strstr(who, "self") ? 1 : 0;
  request->execute();
  delete request;
}

void emotionTalk(const CDialogCommandContext& context) {
  auto* request = createAIRequest<CAIEmotionTalkRequest>();
  if (!request) return;
  *request->speakerId() = idOf(context.listener);
  *request->listenerId() = idOf(context.speaker);
  request->execute();
  delete request;
}

}  // namespace

// Text that is no known command changes nothing and lets the talk go on. What the hooks answer is
// ignored here; the command alone decides whether the talk ends.
ECommandOutcome runTalkCommand(CDialogCommandContext& context) {
  EDialogCommand command = findTalkCommand(context.command);
  switch (command) {
    case dcNone: return coGoOn;
    case dcKnowledgeAI: knowledgeTalk(context); return coGoOn;
    case dcEmotionalAI: emotionTalk(context); return coGoOn;
    case dcAddLoc: addKnowledge(context.command, CKnowledgeList::kLocation); return coGoOn;
    case dcAddTopic: addKnowledge(context.command, CKnowledgeList::kTopic); return coGoOn;
    case dcAddLog: addLog(context, context.listener ? context.listener->mName : nullptr); return coGoOn;
    case dcVanish:
      // The talk ends right after this, and the context's listener is not used again here. It ends
      // even when there is no listener to remove.
      if (context.listener) context.game.removeCharacter(context.listener, true);
      return coEndTalk;
    case dcSellPet:
    case dcBuyHouse: dialogCommandHooks().runCommand(command, context); return coEndTalk;
    default: dialogCommandHooks().runCommand(command, context); return coGoOn;
  }
}

// Unlike in a talk, the outcome can depend on the hooks, but only for dcSell and dcExamine.
ECommandOutcome runItemCommand(CDialogCommandContext& context) {
  EDialogCommand command = findItemCommand(context.command);
  switch (command) {
    case dcNone:
    // Recognised, yet handled like no command at all: the hooks are not called for it.
    case dcDrop: return coGoOn;
    case dcFalse: return coFail;
    case dcAddLoc: addKnowledge(context.command, CKnowledgeList::kLocation); return coGoOn;
    case dcAddTopic: addKnowledge(context.command, CKnowledgeList::kTopic); return coGoOn;
    case dcAddLog: addLog(context, context.item ? context.item->mName : nullptr); return coGoOn;
    case dcSell:
    // A true answer from the hook becomes coSucceed; false means go on, not coFail, which only
    // dcFalse gives.
    case dcExamine: return dialogCommandHooks().runCommand(command, context) ? coSucceed : coGoOn;
    default: dialogCommandHooks().runCommand(command, context); return coGoOn;
  }
}
