// A battle evaluator from a table: every situation is a named state with the
// character who acts in it (none: the battle is over), the situation's value and
// the actions on offer, each with its target (0: none), the state it leads to and
// the score an idle choice sees. Candidate i of a state has skill position 10 + i
// and action id 1000 + i, so a position taken for an index finds no action.
// Clones share the table and note what they were asked ("step A", "candidates A").
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "rules/candidate_actions.h"
#include "rules/game_battle.h"

struct ScriptedMove {
  bool usable = true;
  uint32_t target = 0;
  std::string next;
  int32_t idleScore = 0;
};

struct ScriptedState {
  uint32_t actor = 0;
  uint32_t group = 0;
  int32_t value = 0;
  std::vector<ScriptedMove> moves;
};

struct BattleScript {
  std::map<std::string, ScriptedState> states;
  std::vector<std::string> asked;
  bool inBattleGroup = false;
  // Values and targets asked with weights, and without.
  int weighted = 0;
  int unweighted = 0;
  int clones = 0;
  int alive = 0;
  // The (feature id, value) pairs every context of the battle is built of.
  std::vector<std::pair<int32_t, int32_t>> context;

  // Only the steps, in order.
  std::vector<std::string> steps() const {
    std::vector<std::string> found;
    for (const std::string& line : asked)
      if (line.rfind("step ", 0) == 0) found.push_back(line.substr(5));
    return found;
  }
};

class ScriptedBattle : public CGameBattle {
 public:
  static CUniqueId idOf(uint32_t word) { return CUniqueId(word, 1); }

  ScriptedBattle(BattleScript& script, std::string state, uint32_t area = 40)
      : CGameBattle(idOf(area)), mScript(script), mAt(std::move(state)) {
    ++mScript.alive;
  }
  ~ScriptedBattle() override { --mScript.alive; }

  // The candidates of a state as the evaluator offers them.
  static CCandidateList* candidatesOf(const ScriptedState& state) {
    auto* list = new CCandidateList;
    for (size_t i = 0; i < state.moves.size(); ++i) {
      auto* action = new CCandidateAction;
      action->usable = state.moves[i].usable ? 1 : 0;
      action->targetType = 1;
      action->skillPosition = int16_t(10 + i);
      action->skillId = int32_t(1000 + i);
      list->add(action);
    }
    return list;
  }

  bool step(CUniqueId* groupId, CUniqueId* characterId) override {
    mScript.asked.push_back("step " + mAt);
    const ScriptedState& s = state();
    if (s.actor == 0) return false;
    *groupId = idOf(s.group);
    *characterId = idOf(s.actor);
    return true;
  }
  bool performAction(const CUniqueId&, const CUniqueId&, int16_t position, uint8_t) override {
    const ScriptedMove* m = move(position);
    if (!m) return false;
    mAt = m->next;
    return true;
  }
  int32_t situationValue(const CUniqueId&, const double* weights) override {
    note(weights);
    return state().value;
  }
  CCandidateList* candidateActions(const CUniqueId&) override {
    mScript.asked.push_back("candidates " + mAt);
    return candidatesOf(state());
  }
  CGameBattle* clone() override {
    ++mScript.clones;
    return new ScriptedBattle(mScript, mAt, mAreaId.getRandom());
  }
  bool isInBattleGroup(const CUniqueId&) override { return mScript.inBattleGroup; }
  CUniqueId chooseBattleTarget(const CUniqueId&, const CCandidateAction& candidate, const double* weights,
                               int32_t* bestScore) override {
    note(weights);
    *bestScore = 0;
    const ScriptedMove* m = move(candidate.skillPosition);
    return m && m->target ? idOf(m->target) : CUniqueId();
  }
  CUniqueId chooseTarget(const CUniqueId&, const CCandidateAction& candidate, const double* weights,
                         int32_t* bestScore) override {
    note(weights);
    const ScriptedMove* m = move(candidate.skillPosition);
    *bestScore = m ? m->idleScore : -100000;
    return m && m->target ? idOf(m->target) : CUniqueId();
  }
  int32_t buildContext(const CUniqueId&, const CUniqueId&, CBattleContext* context) override {
    *context = CBattleContext();
    if (mScript.context.empty()) return 0;
    size_t n = mScript.context.size();
    context->ids = static_cast<int32_t*>(std::malloc(n * sizeof(int32_t)));
    context->values = static_cast<int32_t*>(std::malloc(n * sizeof(int32_t)));
    for (size_t i = 0; i < n; ++i) {
      context->ids[i] = mScript.context[i].first;
      context->values[i] = mScript.context[i].second;
    }
    context->count = int32_t(n);
    return context->count;
  }

 private:
  void note(const double* weights) { ++(weights ? mScript.weighted : mScript.unweighted); }
  const ScriptedState& state() { return mScript.states[mAt]; }
  const ScriptedMove* move(int16_t position) {
    const ScriptedState& s = state();
    size_t i = size_t(position - 10);
    return position >= 10 && i < s.moves.size() ? &s.moves[i] : nullptr;
  }

  BattleScript& mScript;
  std::string mAt;
};
