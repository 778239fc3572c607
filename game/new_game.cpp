// The files a game needs beyond the rules data, and the start of a new game.
//
// The new-game files are read once in the manager's life, at the first request for
// them (the interface asks before a new game, before loading one and before the
// designer starts), in an order where later files name what earlier ones define:
// the home areas, the random strings, the AI's features, the rumours, the obelisks.
// Every new game then makes the game-wide dialog state, score board and tournament
// afresh.
#include <cstdlib>

#include "game/game_manager.h"
#include "game/game_vocabulary.h"
#include "rules/dialogs.h"
#include "rules/world_senders.h"

namespace {

const char kBetText[] =
    "You made a bet with your old Master that you are able to train a new champion \t\tout of the least experienced "
    "warrior by the next Tournament.\t\tThe Tournament lasts for a long time, and it has just begun.\t\tYour chosen "
    "apprentice can try to win the next round at any time.\t\tTournament fights take place at Arena.";

}  // namespace

void CGameManager::loadNewGameData() {
  if (mNewGameDataLoaded) return;
  mNewGameDataLoaded = true;
  if (CGameVocabulary* vocabulary = gameVocabulary()) {
    vocabulary->loadRandomStrings("char/strrand.lst");
    vocabulary->loadFeatures("char/feature.dsc");
  }
  newGame("Normal", nullptr, CUniqueId(), 0, 1);
}

void CGameManager::newGame(const char* difficulty, const char* requestedApprentice, const CUniqueId& home,
                           uint8_t tutorial, int16_t intelligence) {
  (void)difficulty;
  mIntelligence = intelligence;
  mTutorialFlag = tutorial;

  // The conversation joins the state even when the scripts lack its block.
  delete mDialogState;
  mDialogState = new CDialogState;
  auto* conversation = new CConversation;
  conversation->startByName("TutorialDialog");
  if (!mDialogState->mConversations.add(conversation)) delete conversation;

  mStoryState = 0;
  mRequestedApprentice = requestedApprentice;
  mHomeArea = home;
  mGameTime = 0;

  // The heard rumours and the obelisk states go with the portal flags.
  freeTables();
  mLastTrainingDay = -1;
  addJournalEntry("Event", "Bet with old Master", kBetText, 1);
}
