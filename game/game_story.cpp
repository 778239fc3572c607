// The story machine, the meetings of the party and the end of the game. Random
// draws come in a fixed order: a candidate's 33 percent roll comes before anything
// is made; a meeting draws its 20 percent roll, then per listed character only the
// rolls its case reaches.
//
// Sections: ---- helpers ----, ---- story step ----, ---- leaving ----,
// ---- meetings ----, ---- end of the game ----, ---- progress ----
#include "game/game_story.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/host/host.h"
#include "game/game_calls_p.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/game_service.h"
#include "game/game_talk.h"
#include "game/game_vocabulary.h"
#include "game/knowledge.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_events.h"
#include "rules/game_group.h"
#include "rules/races_classes.h"
#include "rules/rule_formulas.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// ---- helpers ----

namespace {

constexpr int16_t kCharisma = 6;
// The outer limit of a meeting; the cases inside set narrower ones, below 3 for a traveller, 5 for
// a trader and 6 for a flight.
constexpr uint8_t kMeetingRadius = 10;

// The first conversation of the game-wide dialog state, made by every new game on
// "TutorialDialog"; null before the first new game.
CConversation* gameConversation(CGameManager& game) {
  return game.mDialogState ? game.mDialogState->firstConversation() : nullptr;
}

// Does nothing while there is no game-wide conversation, so callers need not check for one.
void setGameVariable(CGameManager& game, const char* name, const char* value) {
  if (CConversation* conversation = gameConversation(game)) conversation->setVariable(name, value);
}

// The tutorial speaks through the game-wide conversation, the Master both asking
// and answering.
void holdTutorial(CGameManager& game, CGameCharacter& master) {
  // The answer is dropped, so a tutorial talk that is broken off or cannot be held does not hold
  // up the story.
  if (game.mTutorialFlag) talkTo(game, &master, &master, gameConversation(game), nullptr, false);
}

bool knows(const char* topic) { return gKnowledge.contains(topic); }

const char* masterPlaceOf(const CAreaDesc* desc) { return desc ? desc->masterPlace : nullptr; }

const char* exitRegionOf(const CAreaDesc* desc) { return desc ? desc->exitRegion : nullptr; }

// A descriptor's text may be null or empty, and both count as absent.
bool hasText(const char* text) { return text && text[0]; }

CUniqueId areaOf(const CGameCharacter& character) { return character.mBattleId; }

// The path length the World answers while the walker follows the target.
int16_t walkToward(const CGameCharacter& walker, const CGameCharacter& target) {
  int16_t distance = 0;
  queryProximity(walker.mId, target.mId, nullptr, &distance, true);
  return distance;
}

// The candidate is asked for once it stands near; "Accept" takes it in.
void askCandidate(CGameCharacter& master, CGameCharacter& candidate) {
  const CRaceDefinition* race = gRaces.at(candidate.mRace);
  const CClassDefinition* characterClass = gClasses.at(candidate.mClass);
  char text[160];
  std::snprintf(text, sizeof text, "The Greatest One, please, teach me (%s %s) how to win the Tournament!",
                race ? race->mName : "", characterClass ? characterClass->mName : "");
  if (!showChoiceDialog(candidate.mName, text, "Accept", "Reject")) return;
  master.takeIntoGroup(candidate);
  candidate.setHome(master.mHomeId);
}

}  // namespace

// ---- story step ----

void storyStep(CGameManager& game) {
  CGameCharacter* master = game.firstMaster();
  if (!master) return;
  CGameBattle* home = game.findBattle(master->mHomeId, true);
  if (!home) return;
  const CAreaDesc* desc = areaDescriptor(home->mDescriptorIndex);
  // Refreshed on every step and before the switch, so a talk held in this step already sees the
  // current value.
  setGameVariable(game, "$G_home", master->mHomeId.equals(game.mCurrentArea) ? "1" : "0");

  switch (game.mStoryState) {
    case 0: {
      // State 2 tells acceptance by a shared, non-zero group id, so the Master must have a group
      // before any candidate comes.
      if (master->mGroupId.equalsInt(0)) game.createGroup(master->mId, CUniqueId());
      holdTutorial(game, *master);
      game.mStoryState = 1;
      if (hasText(masterPlaceOf(desc))) {
        sendPlaceCharacterInRegion(master->mId, home->mAreaId, masterPlaceOf(desc));
        sendLocate(master->mId, home->mAreaId);
      }
      return;
    }
    case 1: {
      // Away from home the Master only gets the tutorial talk; no candidate is drawn.
      if (areaOf(*master).differs(master->mHomeId)) {
        holdTutorial(game, *master);
        return;
      }
      // Keeps the division below from dividing by zero.
      if (game.mRoundLength == 0) return;
      uint32_t round = game.mGameTime / game.mRoundLength;
      // With a round length of 100, time 950 is round 9 and gets a roll, while an apprentice asked
      // for waits for round 39, from time 3900. The roll stands last so that it is drawn only on a
      // fitting round.
      if (game.mRequestedApprentice ? round % 40 != 39 : round % 10 != 9 || !rollChance(33)) return;
      int16_t templateIndex = -1;
      if (game.mRequestedApprentice) {
        templateIndex = findCharacterTemplate(gCharacterTemplates, game.mRequestedApprentice);
        // The wish is spent even if no template bears the name; later candidates are random and
        // follow the ten-round rule.
        game.mRequestedApprentice = nullptr;
      } else {
        templateIndex = randomTemplateOfType(gCharacterTemplates, ctApprentice);
      }
      // The candidate comes in by the exit region: a home without one gets none.
      if (templateIndex < 0 || !desc) return;
      CCreationRecord record;
      record.characterType = ctApprentice;
      record.level = 1;
      record.templateIndex = templateIndex;
      CGameCharacter* candidate = game.createCharacter(-1, -1, record);
      if (!candidate) return;
      sendPlaceCharacterInRegion(candidate->mId, home->mAreaId, exitRegionOf(desc));
      sendLocate(candidate->mId, home->mAreaId);
      int32_t answer = talkTo(game, master, candidate, nullptr, "Greetings", false);
      sendLocate(master->mId, CUniqueId());
      // Any answer but 0, including the -1 of a talk that could not be held, sends the candidate
      // away. The state is still 1, so a later round can bring another.
      if (answer != 0) {
        game.removeCharacter(candidate, true);
        return;
      }
      // The distance is not needed yet. The state is set to 2 before falling through, so a
      // candidate already close is asked in this same round.
      walkToward(*candidate, *master);
      game.mStoryState = 2;
      [[fallthrough]];
    }
    case 2: {
      // The candidate is looked up anew because rounds can pass between its arrival and the
      // question.
      CGameCharacter* candidate = game.firstApprentice();
      if (!candidate) return;
      if (areaOf(*candidate).differs(areaOf(*master))) {
        game.removeCharacter(candidate, true);
        game.mStoryState = 1;
        return;
      }
      // At a distance of 4 or more the question waits for a later round; at 3 it is asked.
      if (walkToward(*candidate, *master) >= 4) return;
      askCandidate(*master, *candidate);
      // The test against 0 matters because characters without a group share the id 0 and would
      // otherwise compare as equal.
      if (!candidate->mGroupId.equalsInt(0) && candidate->mGroupId.equals(master->mGroupId)) {
        if (game.mTutorialFlag) talkTo(game, master, candidate, nullptr, "ChosenApp", false);
        game.mStoryState = 4;
        // Set after the "ChosenApp" talk, so the variable is not yet set by this step while that
        // talk runs.
        setGameVariable(game, "$app", "1");
      } else {
        sendWalkToRegion(candidate->mId, exitRegionOf(desc));
        game.mStoryState = 3;
      }
      return;
    }
    case 4:
      // Nothing happens until the Master is in another area; then comes the last tutorial talk of
      // the opening.
      if (areaOf(*master).equals(master->mHomeId)) return;
      holdTutorial(game, *master);
      game.mStoryState = 5;
      return;
    default: return;
  }
}

// ---- leaving ----

bool leaveByExit(CGameManager& game, const CUniqueId& character, const char* region) {
  // Only state 3 has a rejected candidate on its way out, and a null region must not reach the
  // comparison below.
  if (game.mStoryState != 3 || !region) return false;
  CGameCharacter* candidate = game.firstApprentice();
  // The candidate must be the character that entered and must belong to no group, so an accepted
  // Apprentice is not taken out here.
  if (!candidate || candidate->mId.differs(character) || !candidate->mGroupId.equalsInt(0)) return false;
  CGameCharacter* master = game.firstMaster();
  CGameBattle* home = master ? game.findBattle(master->mHomeId, true) : nullptr;
  const CAreaDesc* desc = home ? areaDescriptor(home->mDescriptorIndex) : nullptr;
  if (!desc || !equalsIgnoreCase(exitRegionOf(desc), region)) return false;
  game.removeCharacter(candidate, true);
  game.mStoryState = 1;
  return true;
}

// ---- meetings ----

const char* passerGreeting(const CGameCharacter& character) {
  int32_t charisma = int16_t(character.effectiveStat(kCharisma));
  int32_t level = character.mLevel;
  // The draw spreads the result over three neighbouring sets. Charisma 24 at level 8 gives (24 - 2
  // - 20) / 4 = 0, so n is 1 to 3; charisma 40 at level 4 gives 4, so n is 5 to 7 and is held at
  // 4.
  int32_t n = host::random() % 3 + (charisma - level / 4 - 20) / 4 + 1;
  static const char* const kSets[] = {"Passer0", "Passer1", "Passer2", "Passer3", "Passer4"};
  return kSets[n < 0 ? 0 : n > 4 ? 4 : n];
}

namespace {

// Flees from a stronger party, else attacks a weak enough one, as its template
// says.
void meetHostile(CGameManager& game, CGameCharacter& me, CGameCharacter& other, int16_t distance) {
  const CCharacterTemplate* otherTemplate = other.characterTemplate();
  if (!otherTemplate || !other.canAttackAtRange(distance)) return;
  int32_t allowed = otherTemplate->mAttackLevelDifference;
  // Positive when the party member's group is the stronger. With an allowed difference of 5, the
  // other may flee from 11 upward, does nothing from 6 to 10, and attacks at 5 or less.
  int32_t stronger = int16_t(me.groupStrength() - other.groupStrength());
  // The roll comes last, so it is drawn only when strength and distance already call for flight. A
  // failed roll leads to no attack either when the allowed difference is not negative.
  if (2 * std::abs(allowed) < stronger && distance < 6 && rollChance(30)) {
    CGameGroup* group = game.findGroup(other.mGroupId);
    // Only a leader decides on flight for its group; a character whose group is not found decides
    // for itself.
    if (group && group->mLeader.differs(other.mId)) return;
    int16_t ignored = 0;
    // Called for the movement it causes; the false flag sets it apart from the pursuit in
    // walkToward, and the distance is not used.
    queryProximity(other.mId, me.mId, nullptr, &ignored, false);
    return;
  }
  if (stronger > allowed) return;
  game.startBattle(game.findBattle(areaOf(me), false), &other, &me);
  // Each is made the other's opponent once the battle has been started.
  other.setOpponent(&me);
  me.setOpponent(&other);
}

}  // namespace

void meetNearbyCharacters(CGameManager& game, CGameCharacter& me) {
  // Rolled first, so a failed roll costs no query to the World.
  if (!rollChance(20)) return;
  CNearbyList nearby;
  if (!gamecalls::listNearby(me.mId, kMeetingRadius, nearby)) return;
  for (int32_t i = 0; i < nearby.mCount; ++i) {
    CGameCharacter* other = game.findCharacter(nearby.mIds[i]);
    int16_t distance = nearby.mDistances[i];
    // The World lists the character itself too: it meets nobody there.
    if (!other || other == &me || areaOf(*other).differs(areaOf(me)) || !other->isNotMinion()) continue;
    // Sharing group id 0 means having no group, not being companions, so such characters can still
    // meet.
    if (other->mGroupId.equals(me.mGroupId) && !other->mGroupId.equalsInt(0)) continue;
    if (game.findBattleOfGroup(other->mGroupId)) continue;

    // Within this branch a traveller either greets or is passed over. One that is farther off, or
    // that meets someone other than the Master, goes on to the cases below.
    if (other->mCharacterType == ctTraveller && distance < 3 && me.mCharacterType == ctMaster) {
      if (other->mTalkCooldown < 11 && rollChance(10)) {
        sendStopAction(other->mId);
        sendTurnTowards(other->mId, me.mId);
        CGameService::say(other->mId, pickGameString(passerGreeting(me)), "Talk\nBye");
        // A greeting at cooldown 0 raises it to 25, and the traveller stays silent until it is
        // down to 10 or less.
        other->mTalkCooldown += 25;
      }
      continue;
    }
    if (other->isTrader() && distance < 5) {
      // The cooldown is tested before the roll, so a trader still waiting draws no random number.
      if (other->mTalkCooldown > 10 || !rollChance(10)) continue;
      CGameService::say(other->mId, "Wanna trade?", "Trade\nTalk\nBye");
      other->mTalkCooldown += 25;
    }
    meetHostile(game, me, *other, distance);
  }
}

// ---- end of the game ----

void winGame(CGameManager& game) {
  std::string text =
      "Congratulations! Your apprentice has won the Tournament, so \t\tyou have won the bet with your "
      "old Master.";
  auto line = [&text](const char* next) { text.append("\n").append(next); };
  int32_t deactivated = 0;
  for (int16_t i = 0; i < game.mObeliskCount; ++i)
    if (game.mObeliskValues[i] > 0) ++deactivated;
  bool essence = knows("$EssenceRelease");
  if (deactivated == 0 && !essence) {
    line(
        "It was really great to teach your apprentice so good,\t\t\tbut this is the only thing about you, which the "
        "history will keep.\t\t\tYou'll be memorized just as a teacher, not a hero.");
  } else {
    bool control = knows("$GodControl");
    bool cancel = knows("$GodCancel");
    if (control) {
      // Two or more obelisks earn the milder wording. The line about overcoming the control is
      // added only when there was control to overcome.
      line(deactivated > 1 ? "You found a good use for Morvathel's power,\t\t\t\t\tbut this power has enslaved you."
                           : "Morvathel's power enslaved you, and you didn't\t\t\t\t\tuse it for right purposes.");
      if (cancel)
        line(
            "Fortunately, you found a way to overcome\t\t\t\t\tMorvathel's control, so your decisions are now free "
            "from his will.");
    }
    // One ending at most is chosen: 5 gives the great deed, 3 or 4 the second line, 1 or 2 the
    // third. A count of 0 gets here only through the Essence and adds nothing.
    if (deactivated == 5)
      line(
          "You did the greatest deed, when you deactivated all the\t\t\t\tblack obelisks. Now people of all races "
          "are free to travel along the\t\t\t\tways of Veldmaris");
    else if (deactivated >= 3)
      line(
          "You deactivated some of black obelisks. It was not enough\t\t\t\tfor the heroic feat, but people are "
          "grateful to you.");
    else if (deactivated > 0)
      line("You didn't ignore needs of other people and take\t\t\t\tpart in deactivation of black obelisks.");
    if (essence) {
      line("You awoke Essence of Creation, and thus\t\t\t\tyour name will be in annals of Veldmaris forever.");
      // The power stays with the Master if he was never controlled or has cancelled the control;
      // otherwise Morvathel has it.
      line(!control || cancel ? "You feel that this power is slowly changing you\t\t\t\t\tinto god. What'll be then?.."
                              : "Unfortunately, it was Morvathel who came into\t\t\t\t\tpossession of this power.");
    }
  }
  // The text is a local string, so its characters last only until this function returns.
  sendGameEvent(new CGameOverEvent(1, text.c_str()));
}

// ---- progress ----

int32_t CGameProgress::storyState() { return gGameManager ? gGameManager->mStoryState : 5; }

// The :: picks the free function, which the member of the same name would otherwise hide; winGame
// below does the same.
void CGameProgress::storyStep() {
  if (gGameManager) ::storyStep(*gGameManager);
}

void CGameProgress::meetNearby(CGameCharacter& character) {
  if (gGameManager) meetNearbyCharacters(*gGameManager, character);
}

void CGameProgress::winGame() {
  if (gGameManager) ::winGame(*gGameManager);
}
