// The talk between two characters through the dialog scripts, as the story and the
// requests hold it. The game service installs the dialog runtime (dialog_talk.h)
// here, and tests their doubles; while none is installed every talk ends at once
// with -1, as a talk on a block the scripts lack does.
#pragma once

#include <cstdint>

class CConversation;
class CGameCharacter;
class CGameManager;

class CGameTalk {
 public:
  virtual ~CGameTalk() = default;
  // The speaker talks to the listener in the conversation given, else a temporary
  // one on the named block, else the listener's own. The position of the answer
  // chosen last, 1, or -1 when the talk could not be held or was broken off. With
  // the automatic flag the first answer of the first question is taken unseen.
  virtual int32_t talkTo(CGameManager& game, CGameCharacter* speaker, CGameCharacter* listener,
                         CConversation* conversation, const char* blockName, bool automatic) = 0;
};

// Not owned; null takes the runtime away.
void setGameTalk(CGameTalk* talk);
// The runtime installed, or null.
CGameTalk* gameTalk();
int32_t talkTo(CGameManager& game, CGameCharacter* speaker, CGameCharacter* listener, CConversation* conversation,
               const char* blockName, bool automatic);
