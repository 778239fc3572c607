// Sections: ---- CPlannerNode ----, ---- search ----, ---- back-up ----,
// ---- CActionPlannerNode ----, ---- the planner's choice ----.
#include "ai/planner.h"

#include <cmath>
#include <cstdlib>

#include "ai/ai_experience.h"
#include "ai/ai_service.h"
#include "ai/personality.h"
#include "rules/candidate_actions.h"
#include "rules/game_battle.h"

namespace {

// Probabilities at or above this were never possible moves.
constexpr double kAdmissible = 999999.0;
constexpr int32_t kMaximumSteps = 100;

}  // namespace

// ---- CPlannerNode ----

CPlannerNode::CPlannerNode(CPlannerNode* parent, double probability, double value, uint8_t terminal,
                           uint8_t maximising)
    : mValue(value), mTerminal(terminal), mMaximising(maximising), mParent(parent) {
  // This reads the parent's cumulative score, so mParent has to be set already, as the initialiser
  // list does.
  setProbability(probability);
  mDepth = parent ? parent->mDepth + 1 : 1;
}

CPlannerNode::~CPlannerNode() {
  for (int32_t i = 0; i < mChildCount; ++i) delete mChildren[i];
  std::free(mChildren);
}

// Costs add where probabilities multiply: moves of 0.5 and 0.25 cost 0.693 + 1.386 = 2.079, which
// is -ln 0.125. Only this node's score is refreshed, not those below it, so a probability should
// be settled before the node gets children.
void CPlannerNode::setProbability(double probability) {
  mProbability = probability;
  mCumulativeScore = kUnset;
  if (!mParent)
    mCumulativeScore = probability;
  else if (probability != kUnset && mParent->mCumulativeScore != kUnset)
    mCumulativeScore = mParent->mCumulativeScore + probability;
}

bool CPlannerNode::addChild(CPlannerNode* node) {
  if (!node) return false;
  auto* grown = static_cast<CPlannerNode**>(std::realloc(mChildren, sizeof(CPlannerNode*) * size_t(mChildCount + 1)));
  if (!grown) return false;
  mChildren = grown;
  mChildren[mChildCount++] = node;
  return true;
}

bool CPlannerNode::ensureExpanded() {
  if (mChildCount > 0 || mExpanded) return true;
  bool expanded = expand();
  if (expanded) {
    for (int32_t i = 0; i < mChildCount; ++i) {
      CPlannerNode* child = mChildren[i];
      if (child->mParent) continue;
      child->mParent = this;
      child->mDepth = mDepth + 1;
      // A child made without a parent had its own probability as cumulative score; setting the
      // same probability again adds the path above it.
      child->setProbability(child->mProbability);
    }
  }
  // Set after a failed attempt too, so expand runs at most once per node.
  mExpanded = 1;
  return expanded;
}

// ---- search ----

void CPlannerNode::search(int32_t maximumDepth, int32_t budget) {
  int32_t size = 1;
  auto* frontier = static_cast<CPlannerNode**>(std::malloc(sizeof(CPlannerNode*)));
  if (frontier) frontier[0] = this;
  int32_t chosen = 0;
  int32_t considered = 1;
  while (frontier) {
    CPlannerNode* node = frontier[chosen];
    node->ensureExpanded();
    --size;
    // The last entry fills the hole, which makes removal cheap but leaves the frontier unsorted;
    // the next choice therefore scans all of it.
    if (chosen != size) frontier[chosen] = frontier[size];
    for (int32_t i = 0; i < node->mChildCount; ++i) {
      CPlannerNode* child = node->mChildren[i];
      // The negated comparison also turns away a NaN probability. A child exactly at maximumDepth
      // still enters the frontier, so leaves can lie one level deeper than the limit.
      if (child->mTerminal || child->mValue == 0.0 || !(child->mProbability < kAdmissible) ||
          child->mDepth > maximumDepth)
        continue;
      auto* grown = static_cast<CPlannerNode**>(std::realloc(frontier, sizeof(CPlannerNode*) * size_t(size + 1)));
      // Without memory the search ends with what it has: the tree stays whole.
      if (!grown) {
        size = 0;
        break;
      }
      frontier = grown;
      frontier[size++] = child;
    }
    if (size == 0) break;
    considered += node->mChildCount;
    // The budget is tested after a whole expansion, so it can be overshot: 195 considered nodes
    // plus 12 children make 207, and a budget of 200 ends the search there.
    if (considered > budget) break;
    chosen = 0;
    for (int32_t i = 1; i < size; ++i) {
      const CPlannerNode* entry = frontier[i];
      const CPlannerNode* best = frontier[chosen];
      if (entry->mCumulativeScore < best->mCumulativeScore ||
          (entry->mCumulativeScore == best->mCumulativeScore &&
           (entry->mValue > best->mValue || (entry->mValue == best->mValue && entry->mDepth < best->mDepth))))
        chosen = i;
    }
  }
  CAIService::logFormat("Considered: %d nodes", int(considered));
  std::free(frontier);
}

// ---- back-up ----

namespace {

CPlannerNode* firstLeafBelow(CPlannerNode* node) {
  while (node->mChildCount > 0) node = node->mChildren[0];
  return node;
}

// A node with children takes the best of all their values, terminal children and
// those the search left out counting as leaves.
void takeBestChild(CPlannerNode* node) {
  // A leaf keeps the value it was given when its move was simulated.
  if (node->mChildCount == 0) return;
  double best = node->mChildren[0]->mValue;
  for (int32_t i = 1; i < node->mChildCount; ++i) {
    double value = node->mChildren[i]->mValue;
    // Children of 5, 8 and -2 give 8 to a maximising node and -2 to the others.
    if (node->mMaximising ? value > best : value < best) best = value;
  }
  node->mValue = best;
}

}  // namespace

// Walks the tree in post-order using parent links. For a root with children A and B, where A has
// a1 and a2, the order is a1, a2, A, B, root. Each node below the start must have mParent set and
// stand in that parent's array, or the walk loses its way.
void CPlannerNode::backUpValues() {
  CPlannerNode* node = firstLeafBelow(this);
  for (;;) {
    takeBestChild(node);
    if (node == this) return;
    CPlannerNode* parent = node->mParent;
    int32_t position = 0;
    while (position < parent->mChildCount && parent->mChildren[position] != node) ++position;
    node = position + 1 < parent->mChildCount ? firstLeafBelow(parent->mChildren[position + 1]) : parent;
  }
}

// ---- CActionPlannerNode ----

CActionPlannerNode::CActionPlannerNode(CPlannerNode* parent, double probability, double value, uint8_t terminal,
                                       uint8_t maximising, int16_t candidateIndex)
    : CPlannerNode(parent, probability, value, terminal, maximising), mCandidateIndex(candidateIndex) {}

CActionPlannerNode::~CActionPlannerNode() {
  delete mEvaluator;
  if (mOwnsCandidates) delete mCandidates;
  freeContextRecord(mContext);
}

const double* CActionPlannerNode::weights() const { return mPersonality ? mPersonality->mTraits : nullptr; }

bool CActionPlannerNode::expand() {
  if (!mEvaluator) {
    mTerminal = 1;
    return false;
  }
  // The root arrives with its actor set, so this loop is skipped and its battle is not advanced
  // before the choice.
  for (int32_t steps = 0; mActorId.equalsInt(0);) {
    bool stepped = mEvaluator->step(&mActorGroupId, &mActorId);
    if (++steps > kMaximumSteps || !stepped) {
      mTerminal = 1;
      return false;
    }
  }
  // Replaces the value given to the constructor, since who acts here is known only once the battle
  // has been stepped.
  mMaximising = mOwnGroupId.equals(mActorGroupId) ? 1 : 0;
  if (!mCandidates) {
    mCandidates = mEvaluator->candidateActions(mActorId);
    mOwnsCandidates = true;
  }
  // Without a list the node simply stays a leaf, and its value still counts in the back-up.
  if (!mCandidates) return true;
  int32_t usable = countUsableActions(*mCandidates);
  for (int32_t i = 0; i < mCandidates->getCount(); ++i) {
    const CCandidateAction* candidate = mCandidates->at(i);
    if (!candidate->usable) continue;
    // Each candidate gets a fresh clone, so one simulated move cannot affect the next.
    CGameBattle* clone = mEvaluator->clone();
    if (!clone) continue;
    int32_t score = 0;
    CUniqueId target = clone->chooseBattleTarget(mActorId, *candidate, weights(), &score);
    if (target.equalsInt(0)) {
      delete clone;
      continue;
    }
    clone->performAction(mActorId, target, candidate->skillPosition, 0);
    // Values are taken from the planner's own character at every depth, whoever acts; that is why
    // the back-up minimises where another group moves.
    double value = clone->situationValue(mOwnId, weights());
    auto* child = new CActionPlannerNode(this, kUnset, value, 0, 1, int16_t(i));
    if (!child) {
      delete clone;
      continue;
    }
    child->mEvaluator = clone;
    child->mOwnId = mOwnId;
    child->mOwnGroupId = mOwnGroupId;
    child->mTargetId = target;
    child->mPersonality = mPersonality;
    child->mExperience = mExperience;
    // Has to follow the assignments above, because it reads the child's mExperience and mOwnId.
    child->setProbabilityFromExperience(target, candidate->skillId, usable);
    if (!addChild(child)) delete child;
  }
  // The possible moves' probabilities then add up to one.
  double sum = 0.0;
  for (int32_t i = 0; i < mChildCount; ++i)
    if (mChildren[i]->mProbability < kImpossible) sum += std::exp(-mChildren[i]->mProbability);
  // When every move is impossible there is nothing to normalise, and the logarithm of zero is
  // avoided.
  if (!(sum > 0.0)) return true;
  // Candidates that found no target leave a gap in the sum. With 4 usable and 3 children, each p
  // is 0.25 and the sum 0.75; the shift of -0.288 turns a cost of 1.386 into 1.099, which is
  // -ln(1/3).
  double shift = std::log(sum);
  for (int32_t i = 0; i < mChildCount; ++i)
    if (mChildren[i]->mProbability < kImpossible) mChildren[i]->setProbability(mChildren[i]->mProbability + shift);
  return true;
}

void CActionPlannerNode::setProbabilityFromExperience(const CUniqueId& target, int32_t actionId,
                                                      int32_t usableCount) {
  double p = usableCount > 0 ? 1.0 / usableCount : 0.0;
  auto* parent = static_cast<CActionPlannerNode*>(mParent);
  if (parent && mExperience && parent->mEvaluator) {
    CBattleContext built;
    // The context is built from the parent's battle, the situation in which the move was chosen,
    // not from the clone where it has already been performed.
    parent->mEvaluator->buildContext(parent->mActorId, target, &built);
    freeContextRecord(mContext);
    mContext = new CContextRecord;
    if (mContext) {
      mContext->featureIds = built.ids;
      mContext->values = built.values;
      mContext->count = built.count;
    } else {
      std::free(built.ids);
      std::free(built.values);
    }
    if (mContext) {
      mExperience->registerContext(mContext);
      int16_t novelty = 0;
      // Table 0 is for moves of the planner's own character; other members of its group share
      // table 1 with the opponents.
      int32_t table = parent->mActorId.equals(mOwnId) ? 0 : 1;
      p = mExperience->score(mContext->featureIds, mContext->values, mContext->count, actionId, &novelty, table);
      if (novelty > 0) {
        setProbability(kImpossible);
        return;
      }
    }
  }
  setProbability(p <= 0.0 ? kImpossible : -std::log(p));
}

// mCandidateIndex counts in the parent's list, so the parent and its candidates must still exist
// when this is called.
int32_t CActionPlannerNode::actionId() const {
  auto* parent = static_cast<const CActionPlannerNode*>(mParent);
  if (!parent || mCandidateIndex < 0 || !parent->mCandidates) return 0;
  const CCandidateAction* candidate = parent->mCandidates->at(mCandidateIndex);
  return candidate ? candidate->skillId : 0;
}

// ---- the planner's choice ----

CActionPlannerNode* searchPlannerTree(CGameBattle* evaluator, CCandidateList* candidates, const CUniqueId& ownId,
                                      const CUniqueId& ownGroupId, CPersonality* personality,
                                      CAIExperience* experience) {
  if (!evaluator || !candidates) return nullptr;
  CGameBattle* clone = evaluator->clone();
  if (!clone) return nullptr;
  const double* weights = personality ? personality->mTraits : nullptr;
  // A root cost of 0 makes each cumulative score below it the cost of the moves alone.
  auto* root = new CActionPlannerNode(nullptr, 0.0, double(clone->situationValue(ownId, weights)), 0, 1);
  if (!root) {
    delete clone;
    return nullptr;
  }
  root->mEvaluator = clone;
  // mOwnsCandidates stays false here, so deleting the root leaves the list to the caller.
  root->mCandidates = candidates;
  root->mActorId = ownId;
  root->mActorGroupId = ownGroupId;
  root->mOwnId = ownId;
  root->mOwnGroupId = ownGroupId;
  root->mPersonality = personality;
  root->mExperience = experience;
  root->search(CActionPlannerNode::kMaximumDepth, CActionPlannerNode::kBudget);
  root->backUpValues();
  return root;
}

CActionPlannerNode* plannerPick(CActionPlannerNode* root, bool* matched) {
  *matched = false;
  if (!root || root->mChildCount == 0) return nullptr;
  auto* pick = static_cast<CActionPlannerNode*>(root->mChildren[0]);
  // Exact comparison works because the back-up copies a child's value unchanged. The loop runs to
  // the end, so with children 3, 7 and 7 the third is picked.
  for (int32_t i = 0; i < root->mChildCount; ++i)
    if (root->mChildren[i]->mValue == root->mValue) {
      pick = static_cast<CActionPlannerNode*>(root->mChildren[i]);
      *matched = true;
    }
  return pick;
}

int16_t choosePlannedAction(CGameBattle* evaluator, CCandidateList* candidates, const CUniqueId& ownId,
                            const CUniqueId& ownGroupId, CPersonality* personality, CAIExperience* experience,
                            CUniqueId* target) {
  CActionPlannerNode* root = searchPlannerTree(evaluator, candidates, ownId, ownGroupId, personality, experience);
  bool matched = false;
  CActionPlannerNode* pick = plannerPick(root, &matched);
  int16_t chosen = -1;
  if (pick) {
    // The pick belongs to the tree, so its target and index are copied out before the root is
    // deleted.
    if (matched && target) *target = pick->mTargetId;
    chosen = pick->mCandidateIndex;
  }
  delete root;
  return chosen;
}
