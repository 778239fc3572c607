#include "game/game_commands.h"

#include "game/dialog_commands.h"
#include "game/game_manager.h"
#include "game/item_interactions.h"
#include "game/pets_training.h"
#include "rules/dialogs.h"
#include "rules/game_character.h"
#include "rules/items.h"

namespace {

class CGameCommands : public CDialogCommandHooks {
 public:
  bool runCommand(EDialogCommand command, CDialogCommandContext& context) override {
    CGameManager& game = context.game;
    CGameCharacter* speaker = context.speaker;
    CGameCharacter* listener = context.listener;
    CGameItem* item = context.item;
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
      case dcTrain: trainWithTrainer(game, *speaker, listener, context.command); return false;
      // ---- an item ----
      case dcPick:
        if (item) speaker->pickItem(item, true);
        return false;
      case dcUse:
        if (item) useItemByCommand(game, *speaker, *item);
        return false;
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
      default: return false;
    }
  }
};

CGameCommands gCommands;

}  // namespace

CDialogCommandHooks& gameCommandHooks() { return gCommands; }
