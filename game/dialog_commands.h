// The commands of the dialog scripts: the "@" tokens of an answer, run in order
// after its assignments when the player chooses it.
//
// A conversation with a character and one with an item each look a token up in
// their own table, first row first, and the first row that matches decides:
//
//   rule      matches when                                  used for
//   whole     the whole token equals the word, any case     commands without arguments
//   contains  the word stands anywhere in the token, exact   commands with "(a,b,...)"
//
// so "@joingroup" is "@JoinGroup", "@trade" is nothing, "@Trade(x)" is "@Trade", and
// a token holding both "@Train" and "@Trade" trains. A token neither table knows is
// ignored.
//
// The runtime runs its own commands ("@Vanish", "@AddLog", "@AddLoc", "@AddTopic",
// "@KnowledgeAI", "@EmotionalAI", "@Drop", "@False"); every other one, and the steps of
// a talk that belong to the quests and the walking talk, go to the installed
// CDialogCommandHooks, which do nothing until the game's interactions install theirs.
//
// Arguments stand in parentheses, separated by commas, without blanks: the text
// between the first "(" and the next ")" (the end of the token when there is no
// ")"; none without "(" or with nothing in the parentheses). At most 20 arguments
// of at most 63 characters are kept: the rest of a longer list is dropped, a longer
// argument cut, each logged.
#pragma once

#include <cstdint>

class CConversation;
class CGameCharacter;
class CGameItem;
class CGameManager;

enum EDialogCommand : int32_t {
  dcNone,
  // ---- a conversation with a character ----
  dcJoinGroup,
  dcLeaveGroup,
  dcKnowledgeAI,
  dcEmotionalAI,
  dcBuyPet,
  dcSellPet,
  dcTrain,
  dcTrade,
  dcSoul,
  dcArena,
  dcArTrial,
  dcAdvise,
  dcWork,
  dcQuest,
  dcExtQuest,
  dcConvertGold,
  dcConvertGems,
  dcLocations,
  dcRumors,
  dcBuyHouse,
  dcVanish,
  dcAddLoc,
  dcAddLog,
  dcAddTopic,
  // ---- a conversation with an item (and the three above) ----
  dcPick,
  dcFalse,
  dcDrop,
  dcUse,
  dcSell,
  dcExamine,
  dcRaiseStat,
  dcGolemTrain,
  dcEssenceFight,
  dcMorvathel,
};

// The command a token names in each table; dcNone for none.
EDialogCommand findTalkCommand(const char* token);
EDialogCommand findItemCommand(const char* token);

constexpr int32_t kMaxCommandArguments = 20;
constexpr int32_t kCommandArgumentSize = 64;

// The token's arguments as C runtime texts into the array (room for 20), *count of
// them; freeCommandArguments frees them.
void parseCommandArguments(const char* command, char** arguments, int32_t* count);
void freeCommandArguments(char** arguments, int32_t count);

// What a command has to work with. The speaker is the player's character (null when
// none was given); the listener the character spoken to, or the item, null in the
// other kind of conversation.
struct CDialogCommandContext {
  CGameManager& game;
  CGameCharacter* speaker;
  CGameCharacter* listener;
  CGameItem* item;
  CConversation& conversation;
  // The token as written.
  const char* command;
  // The question as it was shown.
  const char* question;
};

class CDialogCommandHooks {
 public:
  virtual ~CDialogCommandHooks() = default;
  // Before a talk's conversation is chosen: the listener may take back what a
  // quest of the speaker's asked for and pay its reward.
  virtual void handInQuest(CGameManager& /*game*/, CGameCharacter& /*speaker*/, CGameCharacter& /*listener*/) {}
  // The text shown in place of the question "@WalkTalk", a C runtime text for the
  // caller to free; null shows the question as it stands.
  virtual char* walkingTalk(CGameManager& /*game*/, CGameCharacter* /*speaker*/, CGameCharacter* /*listener*/) {
    return nullptr;
  }
  // Runs a command that the runtime does not run itself. The answer counts for
  // "@Sell" (the item was sold) and "@Examine" (closed with "Finish"), which then end
  // the item's conversation; "@SellPet" and "@BuyHouse" end the talk whatever it is.
  virtual bool runCommand(EDialogCommand /*command*/, CDialogCommandContext& /*context*/) { return false; }
};

// Not owned; null takes them away (the defaults above then hold).
void setDialogCommandHooks(CDialogCommandHooks* hooks);
CDialogCommandHooks& dialogCommandHooks();

// How a command left the conversation.
enum ECommandOutcome : int32_t { coGoOn, coEndTalk, coFail, coSucceed };

// Runs one command of a conversation with a character (after the table of the
// talk) or with an item: coEndTalk ends a talk at once with result 1; coFail ends an
// item's conversation with 0, coSucceed with 1.
ECommandOutcome runTalkCommand(CDialogCommandContext& context);
ECommandOutcome runItemCommand(CDialogCommandContext& context);
