/*
 * Holds one borrowed pointer to the talk runtime and forwards talks to it; callers need no check
 * for a missing runtime.
 */
#include "game/game_talk.h"

namespace {
CGameTalk* gTalk = nullptr;
}

void setGameTalk(CGameTalk* talk) { gTalk = talk; }

CGameTalk* gameTalk() { return gTalk; }

int32_t talkTo(CGameManager& game, CGameCharacter* speaker, CGameCharacter* listener, CConversation* conversation,
               const char* blockName, bool automatic) {
  return gTalk ? gTalk->talkTo(game, speaker, listener, conversation, blockName, automatic) : -1;
}
