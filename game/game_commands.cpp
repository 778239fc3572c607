/*
 * Routes dialog commands to the game functions that carry them out. One hooks object, reached
 * through the accessor at the end, takes a command with its context, picks the case and passes on
 * the speaker and whichever listener, item or conversation values that case needs. The work is
 * done in the called functions; here only missing participants are filtered out and costs parsed.
 */
#include "game/game_commands.h"

#include <cstdlib>

#include "game/dialog_commands.h"
#include "game/game_manager.h"
#include "game/item_interactions.h"
#include "game/obelisks.h"
#include "game/pets_training.h"
#include "game/quest_talk.h"
#include "game/services.h"
#include "game/souls.h"
#include "rules/dialogs.h"
#include "rules/game_character.h"
#include "rules/items.h"

namespace {

// The gold a service costs, from the conversation's "$cost"; the gem cost is 0.
int32_t costOf(const CDialogCommandContext& context) {
  // A missing value costs 0, and so does text that does not start with a number, since atoi gives
  // 0 for it; "250" gives 250.
  const char* cost = context.conversation.value("$cost");
  return cost ? std::atoi(cost) : 0;
}

class CGameCommands : public CDialogCommandHooks {
 public:
  // The leading :: reaches the free function; without it the call would find this member again and
  // recurse without end.
  void handInQuest(CGameManager& game, CGameCharacter& speaker, CGameCharacter& listener) override {
    ::handInQuest(game, speaker, listener);
  }
  char* walkingTalk(CGameManager& game, CGameCharacter*, CGameCharacter*) override { return walkingTalkText(game); }

  // Only the sell and examine cases can return true. The others answer false even after doing
  // their work, so false does not mean that nothing happened.
  bool runCommand(EDialogCommand command, CDialogCommandContext& context) override {
    CGameManager& game = context.game;
    CGameCharacter* speaker = context.speaker;
    CGameCharacter* listener = context.listener;
    CGameItem* item = context.item;
    // The cases dereference the speaker without checking it again, so this has to come before the
    // switch; listener and item may still be null there.
    if (!speaker) return false;
    switch (command) {
      // ---- a talk ----
      case dcJoinGroup:
        if (listener) speaker->takeIntoGroup(*listener);
        return false;
      case dcLeaveGroup:
        if (listener) leaveGroupByDialog(game, *speaker, *listener);
        return false;
      case dcBuyPet:
        if (listener) BuyPetDialog(game, *speaker, *listener, context.command);
        return false;
      case dcSellPet:
        if (listener) sellPet(game, *speaker, *listener);
        return false;
      // The listener goes on as a pointer, null included, where the neighbouring cases skip the
      // call without one.
      case dcTrain: trainWithTrainer(game, *speaker, listener, context.command); return false;
      case dcTrade:
        if (listener) openTrade(*speaker, *listener);
        return false;
      case dcSoul:
        if (listener) convertSoul(game, *speaker, *listener, context.conversation.value("$answer"), costOf(context), 0);
        return false;
      case dcArena: startArenaFight(game, *speaker, costOf(context), 0, false); return false;
      case dcArTrial: startArenaFight(game, *speaker, costOf(context), 0, true); return false;
      case dcAdvise: adviseNextRival(game, *speaker, costOf(context), 0); return false;
      case dcWork:
        if (listener) workForEmployer(game, *speaker, *listener, context.command);
        return false;
      case dcQuest:
        if (listener) offerQuest(game, *speaker, *listener, context.command);
        return false;
      case dcExtQuest:
        if (listener) addScriptedQuest(game, *speaker, *listener, context.command);
        return false;
      case dcConvertGold: convertMoney(*speaker, 2000, 10, true); return false;
      case dcConvertGems: convertMoney(*speaker, 500, 10, false); return false;
      case dcLocations:
        if (listener) showLocationMenu(game, *speaker, *listener);
        return false;
      case dcRumors:
        if (listener) tellRumour(game, *speaker, *listener);
        return false;
      case dcBuyHouse:
        if (listener)
          buyHouse(game, *speaker, *listener, context.conversation.value("$Area"), costOf(context), 0);
        return false;
      // ---- an item ----
      case dcPick:
        if (item) speaker->pickItem(item, true);
        return false;
      case dcUse:
        if (item) useItemByCommand(game, *speaker, *item);
        return false;
      // Without an item the && stops before the dereference and the answer is false; otherwise the
      // called function's result decides.
      case dcSell: return item && sellItemAtHome(game, *speaker, *item);
      case dcExamine: return item && examineItemByCommand(*item);
      case dcRaiseStat:
        if (item) useTrainingApparatus(game, *speaker, *item);
        return false;
      case dcGolemTrain:
        if (item)
          summonTrainingGolem(game, *speaker, *item, context.conversation.value("$race"),
                              context.conversation.value("$class"));
        return false;
      case dcEssenceFight: startEssenceFight(game, *speaker); return false;
      case dcMorvathel:
        if (item) strikeWithMorvathel(game, *speaker, *item, context.conversation);
        return false;
      default: return false;
    }
  }
};

CGameCommands gCommands;

}  // namespace

// The reference is to a static object, so callers must not delete it.
CDialogCommandHooks& gameCommandHooks() { return gCommands; }
