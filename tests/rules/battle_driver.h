// A small driver that fights a battle in place of the AI: each ready character takes
// its usable candidate whose best target scores highest by chooseBattleTarget, or
// only lets its TIME pass when it has none.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/candidate_actions.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"

class BattleDriver {
 public:
  explicit BattleDriver(CGameBattle& battle) : mBattle(battle) {}

  // One ready character acts.
  void act(const CUniqueId& id) {
    std::unique_ptr<CCandidateList> candidates(mBattle.candidateActions(id));
    int32_t bestScore = INT32_MIN;
    int16_t position = -1;
    CUniqueId target = id;
    for (int32_t i = 0; candidates && i < candidates->getCount(); ++i) {
      const CCandidateAction& candidate = *candidates->at(i);
      if (!candidate.usable) continue;
      int32_t score = 0;
      CUniqueId chosen = mBattle.chooseBattleTarget(id, candidate, nullptr, &score);
      if (chosen.equalsInt(0) || score <= bestScore) continue;
      bestScore = score;
      position = candidate.skillPosition;
      target = chosen;
    }
    used.push_back(position >= 0 ? mBattle.findCharacter(id)->mSkills.skillAt(position)->name() : "wait");
    mBattle.performAction(id, target, position, 1);
  }

  // Steps the battle, letting each ready character act, until it is over or the
  // steps run out; the steps taken.
  int fight(int maxSteps) {
    int steps = 0;
    CUniqueId group, character;
    while (steps < maxSteps && mBattle.step(&group, &character)) {
      ++steps;
      if (!character.equalsInt(0)) act(character);
    }
    return steps;
  }

  // The skills used, in order ("wait" for a turn without one).
  std::vector<std::string> used;

 private:
  CGameBattle& mBattle;
};
