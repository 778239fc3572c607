/*
 * Receives bus events and turns them into changes of the game state behind gGameManager. onEvent
 * picks a handler by the event's type code; a handler that needs the event's data casts it to its
 * concrete class and gives up quietly when the cast fails or there is no manager. Apart from the
 * play mode, this object keeps no game state. The constructor installs the dialog runtime and
 * command hooks that the talks started here rely on, and the destructor takes them away again.
 */
#include "game/game_service.h"

#include <cstring>

#include "game/dialog_commands.h"
#include "game/dialog_talk.h"
#include "game/game_commands.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/game_requests.h"
#include "game/game_story.h"
#include "game/game_talk.h"
#include "game/score_board.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/ui_requests.h"
#include "world/game_requests.h"

CGameService* gGameService = nullptr;

// The global pointer is set before anything else, so code run by the registrations or by the
// manager's constructor can already reach the service. A manager that exists beforehand is kept,
// not replaced.
CGameService::CGameService() : CService(nullptr) {
  gGameService = this;
  registerGameRequests(*this);
  setGameTalk(&dialogRuntime());
  setDialogCommandHooks(&gameCommandHooks());
  // The manager sets its own global pointer.
  if (!gGameManager) new CGameManager();
}

// The manager goes first, while the talk runtime and the command hooks are still installed. Each
// of the globals is then cleared only if it still holds what the constructor put there, so a
// replacement installed since then stays in place.
CGameService::~CGameService() {
  delete gGameManager;
  if (gameTalk() == &dialogRuntime()) setGameTalk(nullptr);
  if (&dialogCommandHooks() == &gameCommandHooks()) setDialogCommandHooks(nullptr);
  if (gGameService == this) gGameService = nullptr;
}

void CGameService::onEvent(CBusEvent* event) {
  if (!event) return;
  switch (event->getType()) {
    case etGameBattleFinished: onBattleFinished(*event); break;
    case etUICommand: onCommand(*event); break;
    case etWorldAreaAdded: onAreaAdded(*event); break;
    case etWorldCharacterPlaced: onCharacterPlaced(*event); break;
    case etWorldCharacterRemoved: onCharacterRemoved(*event); break;
    case etUIGameStarted: onGameStarted(*event); break;
    case etWorldClockChanged: onClockChanged(*event); break;
    case etUIAreaSelected: onAreaSelected(*event); break;
    case etUIControlSignal: onControlSignal(*event); break;
    case etUINewGame: onNewGame(*event); break;
    case etUIReset: onReset(*event); break;
    case etWorldExitEntered: onExitEntered(*event); break;
    case etUINarrationOption: onNarrationOption(*event); break;
    default: break;
  }
}

// ---- handlers ----
// A handler whose character, record or area is not found does nothing and says
// nothing; only the console listings write lines.

namespace {

int word(const CUniqueId& id) { return int(id.getRandom()); }

// The value printed as the area is the character's mBattleId, the same id by which
// onCharacterRemoved finds its battle record.
void listCharacter(const char* prefix, const CGameCharacter& c) {
  gameLogFormat("%sChar: Id=%d Group=%d Area=%d", prefix, word(c.mId), word(c.mGroupId), word(c.mBattleId));
}

}  // namespace

void CGameService::onBattleFinished(CBusEvent&) {}

// "list game chars|groups|areas"; any other command or word is passed over.
void CGameService::onCommand(CBusEvent& event) {
  auto* command = dynamic_cast<CUICommandEvent*>(&event);
  // The null test of the name must stand before strcmp, and the count test guards the two argument
  // reads below.
  if (!command || !gGameManager || !command->commandName() || std::strcmp(command->commandName(), "list") != 0 ||
      command->argumentCount() < 2)
    return;
  const char* scope = command->argument(0);
  const char* what = command->argument(1);
  if (!scope || !what || std::strcmp(scope, "game") != 0) return;
  const CGameManager& game = *gGameManager;
  if (std::strcmp(what, "chars") == 0) {
    for (int32_t i = 0; i < game.mCharacters.getCount(); ++i) listCharacter("", *game.mCharacters.at(i));
  } else if (std::strcmp(what, "groups") == 0) {
    for (int32_t i = 0; i < game.mGroups.getCount(); ++i) {
      const CGameGroup* group = game.mGroups.at(i);
      gameLogFormat("Group: Id=%d", word(group->mId));
      // Members carry a dotted prefix to set them under their group; a character in no group shows
      // up only in the "chars" listing.
      for (int32_t m = 0; m < group->count(); ++m) listCharacter(".....", *group->member(m));
    }
  } else if (std::strcmp(what, "areas") == 0) {
    for (int32_t i = 0; i < game.mBattles.getCount(); ++i) {
      const CGameBattle* battle = game.mBattles.at(i);
      gameLogFormat("Area: Id=%d Chars=%d", word(battle->mAreaId), int(battle->mCharacters.getCount()));
    }
  }
}

// The designer added an area; areas of the world store bring their records with
// their save files instead.
void CGameService::onAreaAdded(CBusEvent& event) {
  auto* added = dynamic_cast<CWorldAreaAddedEvent*>(&event);
  if (!added || !gGameManager) return;
  CUniqueId area;
  added->areaId(area);
  gGameManager->createBattle(area, added->areaName());
}

// The record is looked up by the area the event names, not by the character's own mBattleId, which
// is what onCharacterRemoved goes by.
void CGameService::onCharacterPlaced(CBusEvent& event) {
  auto* placed = dynamic_cast<CWorldCharacterPlacedEvent*>(&event);
  if (!placed || !gGameManager) return;
  CUniqueId id, area;
  placed->characterId(id);
  placed->areaId(area);
  CGameBattle* battle = gGameManager->findBattle(area, false);
  CGameCharacter* character = gGameManager->findCharacter(id);
  if (!battle || !character) return;
  battle->addCharacter(character);
  // Only a Master's arrival counts as a visit, and the score board is optional.
  if (character->mCharacterType == ctMaster && gScoreBoard) gScoreBoard->recordVisit(*battle, *character);
  postGameEvent(new CActionsChangedEvent(id));
}

void CGameService::onCharacterRemoved(CBusEvent& event) {
  auto* removed = dynamic_cast<CWorldCharacterRemovedEvent*>(&event);
  if (!removed || !gGameManager) return;
  CUniqueId id;
  removed->characterId(id);
  CGameCharacter* character = gGameManager->findCharacter(id);
  // A null battle stands for both a missing character and a missing record, so one test below
  // covers the two.
  CGameBattle* battle = character ? gGameManager->findBattle(character->mBattleId, false) : nullptr;
  if (!battle) return;
  battle->removeCharacter(character);
  postGameEvent(new CActionsChangedEvent(id));
}

void CGameService::onGameStarted(CBusEvent& event) {
  if (auto* started = dynamic_cast<CUIGameStartedEvent*>(&event)) mPlayMode = int32_t(started->playFlag());
}

void CGameService::onClockChanged(CBusEvent& event) {
  auto* clock = dynamic_cast<CWorldClockChangedEvent*>(&event);
  // Clock changes that arrive while the clock stands still run no round step.
  if (clock && gGameManager && clock->isRunning()) gGameManager->roundStep(clock->time());
}

void CGameService::onAreaSelected(CBusEvent& event) {
  auto* selected = dynamic_cast<CUIAreaSelectedEvent*>(&event);
  if (selected && gGameManager) gGameManager->enterArea(selected->areaId());
}

// Whichever control signalled, the game is won.
void CGameService::onControlSignal(CBusEvent&) {
  if (gGameManager) gGameManager->progress().winGame();
}

// The apprentice asked for is the template at the index of the new-game panel's
// list; an index outside it asks for none.
void CGameService::onNewGame(CBusEvent& event) {
  auto* chosen = dynamic_cast<CUINewGameEvent*>(&event);
  if (!chosen || !gGameManager) return;
  CGameManager& game = *gGameManager;
  // The templates are fetched once, on the first new game that finds none. The result is read from
  // the manager afterwards, not from the request, which is deleted here; if the list is still
  // null, no apprentice is asked for.
  if (!game.mApprenticeTemplates && gServiceBus) {
    CBusRequest* list = gServiceBus->createRequest(rtGameApprenticeList);
    if (list) list->execute();
    delete list;
  }
  const COwningPtrList<CCharacterTemplate>* list = game.mApprenticeTemplates;
  // The unsigned comparison also turns away a "nothing selected" index of -1, which reads as
  // 4294967295. With three templates, 0 to 2 pick one and 3 gives null.
  uint32_t index = chosen->apprenticeIndex();
  const CCharacterTemplate* apprentice =
      list && index < uint32_t(list->getCount()) ? list->at(int32_t(index)) : nullptr;
  // Only the low byte of the tutorial value is passed on, so 0x101 arrives as 1.
  game.newGame(chosen->difficultyName(), apprentice ? apprentice->mAlias : nullptr, chosen->homeAreaId(),
               uint8_t(chosen->tutorial() & 0xFF), int16_t(chosen->intelligenceIndex()));
}

void CGameService::onReset(CBusEvent&) {
  if (gGameManager) gGameManager->reset();
}

// A walking group moves on along its route only at the exit it is heading for; the
// last one takes its leader out of the game.
void CGameService::onExitEntered(CBusEvent& event) {
  auto* entered = dynamic_cast<CWorldExitEnteredEvent*>(&event);
  if (!entered || !gGameManager) return;
  CUniqueId id;
  entered->characterId(id);
  const char* exit = entered->exitName();
  CGameManager& game = *gGameManager;
  for (int32_t b = 0; b < game.mBattles.getCount(); ++b) {
    CGameBattle* battle = game.mBattles.at(b);
    // The header has no increment because a removal brings the next walker to index w; raising w
    // there would skip it.
    for (int32_t w = 0; w < battle->mWalkers.getCount();) {
      CWalkingProgress* walker = battle->mWalkers.at(w);
      // Each lookup yields null when the one before it did, so the single test of point covers a
      // wrong leader, a missing descriptor and a step past the route.
      const CAreaDesc* desc = walker->leaderId.equals(id) ? areaDescriptor(walker->descriptorIndex) : nullptr;
      const CWalkingGroup* route = desc ? desc->walking.at(walker->routeIndex) : nullptr;
      const CWalkingPoint* point = route ? route->points.at(walker->step) : nullptr;
      if (!point || !exit || !equalsIgnoreCase(point->region, exit)) {
        ++w;
        continue;
      }
      // The step is raised before the test: on a route of three points, step 0 becomes 1 and the
      // walk goes on, while step 2 becomes 3 and the walk ends.
      ++walker->step;
      if (walker->step < route->points.getCount()) {
        ++w;
        continue;
      }
      // The list hands the walker back and it is deleted here. The route belongs to the area
      // descriptor, not to the walker.
      delete battle->mWalkers.removeAt(w);
      game.removeCharacter(game.findCharacter(id), true);
    }
  }
  // The same exit may be the one a rejected candidate of the story is heading for. The id is a
  // local copy, so it is still usable after a removal above.
  leaveByExit(game, id, exit);
}

// The answers of a traveller's "Talk\nBye" and of a trader's "Trade\nTalk\nBye";
// trading is the talk whose first answer is taken unseen.
void CGameService::onNarrationOption(CBusEvent& event) {
  auto* chosen = dynamic_cast<CUINarrationOptionEvent*>(&event);
  if (!chosen || !gGameManager) return;
  CGameManager& game = *gGameManager;
  CGameCharacter* current = game.findCharacter(chosen->currentCharacterId());
  CGameCharacter* speaker = game.findCharacter(chosen->speakerId());
  if (!current || !speaker) return;
  int32_t option = chosen->optionIndex();
  if (speaker->mCharacterType == ctTraveller) {
    if (option == 0)
      talkTo(game, current, speaker, nullptr, nullptr, false);
    else
      speaker->mTalkCooldown = 0;
  } else if (speaker->mCharacterType == ctNPC && speaker->isTrader() && (option == 0 || option == 1)) {
    talkTo(game, current, speaker, nullptr, nullptr, option == 0);
  }
}

CUniqueId CGameService::newId() {
  CUniqueId id;
  makeUniqueId(id);
  return id;
}

void CGameService::log(const char* text) { gameLog(text); }

// The request lives only for this call: it is made, filled, executed and deleted here.
void CGameService::say(const CUniqueId& speaker, const char* text, const char* options) {
  CUISayRequest* request = createUIRequest<CUISayRequest>();
  if (!request) return;
  request->setText(text);
  if (options) request->setOptions(options);
  *request->characterId() = speaker;
  request->execute();
  delete request;
}

// The leading :: reaches the free function; without it the name would resolve to this member,
// which would call itself without end. The reader below needs it for the same reason.
bool CGameService::writeSaveData(const void* buffer, uint32_t size, uint32_t count, COutputStream& stream) {
  return ::writeSaveData(buffer, size, count, stream);
}

bool CGameService::readSaveData(void* buffer, uint32_t size, uint32_t count, CInputStream& stream) {
  return ::readSaveData(buffer, size, count, stream);
}
