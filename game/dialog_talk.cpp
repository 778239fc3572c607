/*
 * Puts a conversation's questions to the player one at a time and carries out what the chosen
 * answer asks for, until an answer or a command ends it. Talks and items run the same cycle: set
 * the variables for the scripts, fetch a question, show it in a UI request or take position 0,
 * choose the answer, then run its commands in order. A command can destroy the participant and
 * with it the conversation being read, so each loop keeps a copy of the participant's id and looks
 * it up again after every command.
 */
#include "game/dialog_talk.h"

#include <cstdlib>
#include <memory>

#include "game/dialog_commands.h"
#include "game/game_manager.h"
#include "game/game_talk.h"
#include "game/knowledge.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/ui_requests.h"
#include "rules/world_senders.h"

// Sections: ---- variables ----, ---- one question ----, ---- talk ----, ---- items ----

// ---- variables ----

namespace {

using CFreeText = std::unique_ptr<char, decltype(&std::free)>;

// A talk without a speaker is allowed; the dialog request then carries a default id for the asking
// side.
CUniqueId idOf(const CGameCharacter* character) { return character ? character->mId : CUniqueId(); }

void setKnownNames(CConversation& conversation) {
  // Only sets names to "1"; a name the player does not know is left as the conversation has it.
  for (int32_t i = 0; i < gKnowledge.count(); ++i)
    if (const CKnowledgeEntry* entry = gKnowledge.at(i)) conversation.setVariable(entry->name, "1");
}

// The speaker's area has a battle record that counts it in one of its groups.
bool fightsInItsArea(CGameManager& game, const CGameCharacter* speaker) {
  const CGameBattle* battle = speaker ? game.findBattle(speaker->mBattleId, false) : nullptr;
  if (!battle) return false;
  // Standing in the area is not enough: the speaker has to be found in one of the groups that the
  // battle holds.
  for (int32_t i = 0; i < battle->mGroups.getCount(); ++i)
    if (battle->mGroups.at(i)->indexOf(speaker) >= 0) return true;
  return false;
}

void setBattleVariable(CGameManager& game, CConversation& conversation, const CGameCharacter* speaker) {
  // Written as "0" too, because a character's or an item's own conversation is used again and
  // would otherwise keep the "1" of an earlier talk.
  conversation.setVariable("$G_battle", fightsInItsArea(game, speaker) ? "1" : "0");
}

// ---- one question ----

// The question put and the answer position chosen for it.
class CQuestion {
 public:
  CQuestion() = default;

  // False when the conversation has no question to put.
  bool next(CConversation& conversation) {
    char* question = nullptr;
    char* answers = nullptr;
    bool put = conversation.nextQuestion(&question, &answers);
    // Both texts are taken over even when there is no question, so whatever nextQuestion allocated
    // is freed on that path as well.
    mText.reset(question);
    mAnswers.reset(answers);
    return put;
  }

  // The question as shown: the walking talk in place of "@WalkTalk".
  const char* shown(CGameManager& game, CGameCharacter* speaker, CGameCharacter* listener) {
    // The replacement is kept in mShown, so the text returned here stays valid as long as the
    // question does. When the hook gives null, mShown stays empty and the script's own text is
    // shown.
    if (!mShown && equalsIgnoreCase(mText.get(), "@WalkTalk"))
      mShown.reset(dialogCommandHooks().walkingTalk(game, speaker, listener));
    return mShown ? mShown.get() : mText.get();
  }
  const char* answers() const { return mAnswers.get(); }

 private:
  // C runtime texts, hence std::free as the deleter. The pointers that shown() and answers() hand
  // out die with this object, at the end of the round.
  CFreeText mText{nullptr, &std::free};
  CFreeText mAnswers{nullptr, &std::free};
  CFreeText mShown{nullptr, &std::free};
};

void fillDialog(CUIDialogRequest& request, const char* caption, const CUniqueId& asking, const CUniqueId& answering,
                const char* text, const char* options) {
  *request.caption() = caption;
  *request.askingId() = asking;
  *request.answeringId() = answering;
  *request.text() = text;
  *request.options() = options;
}

// ---- talk ----

class CDialogRuntime : public CGameTalk {
 public:
  int32_t talkTo(CGameManager& game, CGameCharacter* speaker, CGameCharacter* listener, CConversation* conversation,
                 const char* blockName, bool automatic) override;

 private:
  // The conversation of the talk, temporary ones held in `temporary`; null for none.
  static CConversation* choose(CGameCharacter* speaker, CGameCharacter& listener, CConversation* conversation,
                               const char* blockName, std::unique_ptr<CConversation>& temporary);
};

CConversation* startTemporary(const char* block, std::unique_ptr<CConversation>& temporary) {
  // The caller's pointer owns the conversation even when the block is not found; null then only
  // says that there is nothing to talk on.
  temporary = std::make_unique<CConversation>();
  return temporary->startByName(block) ? temporary.get() : nullptr;
}

// The first case that applies wins, so a conversation or block named by the caller is passed over
// for a Traveller and for the speaker's own pet.
CConversation* CDialogRuntime::choose(CGameCharacter* speaker, CGameCharacter& listener, CConversation* conversation,
                                      const char* blockName, std::unique_ptr<CConversation>& temporary) {
  if (listener.mCharacterType == ctTraveller) {
    CConversation* walking = startTemporary("WalkingDialog", temporary);
    sendStopAction(listener.mId);
    // From 0 the first talk makes it 10, a second one straight after makes it 15. This happens
    // even if "WalkingDialog" could not be started.
    listener.mWaitingCountdown += listener.mWaitingCountdown < 1 ? 10 : 5;
    return walking;
  }
  if (speaker && listener.isOwnedBy(speaker->mId)) return startTemporary("GroupPetDialog", temporary);
  if (conversation) return conversation;
  if (blockName) return startTemporary(blockName, temporary);
  CConversation* own = listener.firstConversation();
  if (!own && listener.mCharacterType == ctApprentice) own = startTemporary("DefaultApprenticeDialog", temporary);
  // Reached only by the listener's own conversation and the default Apprentice block; the cases
  // above return without binding globals.
  if (own && listener.mDialogState) own->bindParameters(listener.mDialogState->mGlobals);
  return own;
}

int32_t CDialogRuntime::talkTo(CGameManager& game, CGameCharacter* speaker, CGameCharacter* listener,
                               CConversation* conversation, const char* blockName, bool automatic) {
  if (!listener) return -1;
  if (speaker) {
    sendTurnTowards(speaker->mId, listener->mId);
    sendTurnTowards(listener->mId, speaker->mId);
    dialogCommandHooks().handInQuest(game, *speaker, *listener);
  }
  // Checked after the turning and the quest hook, so an Apprentice in training still faces the
  // speaker and can still be handed a quest.
  if (listener->mCharacterType == ctApprentice && listener->mTrainingRole != 0) return -1;

  // Declared outside the loop because talk may point into it until the function returns.
  std::unique_ptr<CConversation> temporary;
  CConversation* talk = choose(speaker, *listener, conversation, blockName, temporary);
  if (!talk) return -1;
  if (speaker) {
    // Two characters without a group both have group id 0 and would compare as equal, so 0 is
    // ruled out first.
    bool together = !listener->mGroupId.equalsInt(0) && listener->mGroupId.equals(speaker->mGroupId);
    talk->setVariable("$G_gr", together ? "1" : "0");
    setKnownNames(*talk);
  }
  setBattleVariable(game, *talk, speaker);

  // A copy, since the listener may be gone when the id is needed after a command.
  const CUniqueId listenerId = listener->mId;
  for (;;) {
    CQuestion question;
    if (!question.next(*talk)) return -1;
    const char* shown = question.shown(game, speaker, listener);
    int32_t position = 0;
    // Cleared on first use, so only the first question is answered unseen and later ones reach the
    // player. Position 0 needs at least one offered answer.
    if (automatic) {
      automatic = false;
      if (talk->mOfferedCount == 0) return -1;
    } else {
      std::unique_ptr<CUIDialogRequest> request(createUIRequest<CUIDialogRequest>());
      if (!request) {
        gameLog("Cannot create UIDialog request");
        return -1;
      }
      fillDialog(*request, listener->mName, idOf(speaker), listenerId, shown, question.answers());
      if (!request->execute()) return -1;
      // Copied out because the request is destroyed at the end of this block, before the commands
      // run.
      position = *request->chosen();
    }
    // The stop flag is acted on only after the commands, so those of a stopping answer still run.
    uint8_t stop = talk->chooseAnswer(position);
    if (const COwningPtrList<CDialogText>* commands = talk->chosenCommands()) {
      for (int32_t i = 0; i < commands->getCount(); ++i) {
        CDialogCommandContext context{game, speaker, listener, nullptr, *talk, commands->at(i)->text(), shown};
        if (runTalkCommand(context) == coEndTalk) return 1;
        // The listener's own conversation went with it.
        if (!game.findCharacter(listenerId)) return 1;
      }
    }
    // Positions count from 0, so a stop on the first answer returns 0 and one on the second
    // returns 1, the same value as a talk ended by a command.
    if (stop) return position;
  }
}

CDialogRuntime gRuntime;

}  // namespace

CGameTalk& dialogRuntime() { return gRuntime; }

// ---- items ----

bool holdItemConversation(CGameManager& game, CGameCharacter* speaker, CGameItem& item, bool automatic) {
  CConversation* talk = item.mDialogState ? item.mDialogState->firstConversation() : nullptr;
  if (!talk) return false;
  if (speaker) {
    talk->setVariable("$G_home", speaker->mHomeId.equals(game.mCurrentArea) ? "1" : "0");
    setKnownNames(*talk);
  }
  setBattleVariable(game, *talk, speaker);
  // mDialogState cannot be null here, since talk was taken from it.
  talk->bindParameters(item.mDialogState->mGlobals);

  const CUniqueId itemId = item.mId;
  for (;;) {
    // Made before the question is fetched and even for automatic runs, so without a request the
    // item's conversation fails before it moves on.
    std::unique_ptr<CUIDialogRequest> request(createUIRequest<CUIDialogRequest>());
    if (!request) {
      gameLog("Cannot create UIDialog request");
      return false;
    }
    CQuestion question;
    if (!question.next(*talk)) return false;
    const char* shown = question.shown(game, speaker, nullptr);
    fillDialog(*request, item.mName, idOf(speaker), itemId, shown, question.answers());
    int32_t position = 0;
    if (automatic) {
      // Unlike in a talk, the flag is not cleared: position 0 is taken in every round until
      // something ends the loop.
      if (talk->mOfferedCount == 0) return false;
    } else {
      if (!request->execute()) return false;
      position = *request->chosen();
    }
    // The dialog is released before the commands run; shown stays valid because it belongs to the
    // question, not to the request.
    request.reset();
    uint8_t stop = talk->chooseAnswer(position);
    if (const COwningPtrList<CDialogText>* commands = talk->chosenCommands()) {
      for (int32_t i = 0; i < commands->getCount(); ++i) {
        CDialogCommandContext context{game, speaker, nullptr, &item, *talk, commands->at(i)->text(), shown};
        ECommandOutcome outcome = runItemCommand(context);
        if (outcome == coFail) return false;
        if (outcome == coSucceed) return true;
        // The item's conversation went with it.
        if (!game.findItem(itemId)) return true;
      }
    }
    if (stop) return true;
  }
}
