// The files a game needs beyond the rules data, and the start of a new game.
//
// The new-game files are read once in the manager's life, at the first request for
// them (the interface asks before a new game, before loading one and before the
// designer starts), in an order where later files name what earlier ones define:
// the home areas, the random strings, the AI's features, the rumours, the obelisks.
// Every new game then makes the game-wide dialog state, score board and tournament
// afresh, and starts without quests.
#include <cstdint>
#include <cstdlib>

#include "game/game_manager.h"
#include "game/game_vocabulary.h"
#include "game/knowledge.h"
#include "game/portals.h"
#include "game/quests.h"
#include "game/rumours.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "rules/area_descriptors.h"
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
  loadAreaDescriptors("world/areatown.lst");
  if (CGameVocabulary* vocabulary = gameVocabulary()) {
    vocabulary->loadRandomStrings("char/strrand.lst");
    vocabulary->loadFeatures("char/feature.dsc");
  }
  loadRumours("char/rumors.txt");
  loadObelisks("world/obelisks.lst");
  newGame("Normal", nullptr, CUniqueId(), 0, 1);
}

void CGameManager::newGame(const char* difficulty, const char* requestedApprentice, const CUniqueId& home,
                           uint8_t tutorial, int16_t intelligence) {
  mIntelligence = intelligence;
  mTutorialFlag = tutorial;

  // The conversation joins the state even when the scripts lack its block.
  delete mDialogState;
  mDialogState = new CDialogState;
  auto* conversation = new CConversation;
  conversation->startByName("TutorialDialog");
  if (!mDialogState->mConversations.add(conversation)) delete conversation;
  CScoreBoard::install(new CScoreBoard(difficulty));
  CTournament::install(new CTournament(CUniqueId()));

  mStoryState = 0;
  mRequestedApprentice = requestedApprentice;
  mHomeArea = home;
  mGameTime = 0;

  // The heard rumours and the obelisk states go with the old portal flags.
  freeTables();
  int32_t portals = gPortals.getCount() < INT16_MAX ? gPortals.getCount() : INT16_MAX;
  if (portals > 0) {
    mPortalFlags = static_cast<uint8_t*>(std::calloc(size_t(portals), 1));
    mPortalFlagCount = mPortalFlags ? int16_t(portals) : int16_t(0);
  }
  gKnowledge.clear();
  gKnowledge.add("Arena", CKnowledgeList::kTopic);
  mLastTrainingDay = -1;
  // Quests of an earlier game would wait on givers that no longer exist; a load
  // brings its own list.
  gQuests.clear();
  addJournalEntry("Event", "Bet with old Master", kBetText, 1);
}
