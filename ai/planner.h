// The lookahead planner: how a computer-driven character in battle looks a few
// moves ahead. From the battle as it stands, every usable action of the actor is
// simulated on a clone of the battle; the clone then runs on until the next
// character is ready, whose actions are simulated in turn, and so on.
//
// The tree grows best-first. A node's probability is the cost of reaching it from
// its parent, -ln p of the move; its cumulative score is the sum along the path, so
// the frontier entry of the smallest score is the most probable situation not yet
// looked into. Ties go to the greater value, then the smaller depth, then the
// earlier frontier entry. A node of value 0.0, an impossible one (probability
// 1000000.0) and one deeper than the limit stay leaves, but their values count.
// The search stops once the count of considered nodes (the start node plus every
// child made) passes the budget, or when nothing is left to expand.
//
// The back-up then gives every node with children the best of their values: the
// greatest where a member of the planner's own group acts, the smallest where
// anyone else does. The planner's pick is the last root child whose value is the
// root's.
//
// The root expands the candidate list its mind was handed, which stays the
// mind's caller's; every node below asks its own evaluator and owns that list. A
// simulated action gets the candidate's skill position, as the game's perform
// request does. Every node owns its evaluator, a clone (the root the one its mind
// made), and deleting the root deletes the whole tree.
#pragma once

#include <cstdint>

#include "core/unique_id.h"

class CAIExperience;
class CCandidateList;
class CGameBattle;
class CPersonality;
struct CContextRecord;

class CPlannerNode {
 public:
  static constexpr double kUnset = -65535.0;
  static constexpr double kImpossible = 1000000.0;

  CPlannerNode(CPlannerNode* parent, double probability, double value, uint8_t terminal, uint8_t maximising);
  // Deletes the children, each with its own below it.
  virtual ~CPlannerNode();
  // True when the node could be expanded; the children are added by then.
  virtual bool expand() = 0;
  CPlannerNode(const CPlannerNode&) = delete;
  CPlannerNode& operator=(const CPlannerNode&) = delete;

  // The cumulative score follows: the probability itself at the root, the
  // parent's score plus it below, unset while either is unset.
  void setProbability(double probability);
  // False, and the node stays the caller's, when the array cannot grow.
  bool addChild(CPlannerNode* node);
  // Expands once; a node with children counts as expanded.
  bool ensureExpanded();
  // Grows the tree below this node; logs "Considered: %d nodes".
  void search(int32_t maximumDepth, int32_t budget);
  // Without recursion: children before their parent.
  void backUpValues();

  double mValue = 0.0;
  double mProbability = kUnset;
  double mCumulativeScore = kUnset;
  uint8_t mTerminal = 0;
  uint8_t mExpanded = 0;
  // The character acting here belongs to the planner's group.
  uint8_t mMaximising = 0;
  CPlannerNode** mChildren = nullptr;
  int32_t mChildCount = 0;
  CPlannerNode* mParent = nullptr;
  // 1 at the root.
  int32_t mDepth = 1;
};

class CActionPlannerNode : public CPlannerNode {
 public:
  static constexpr int32_t kMaximumDepth = 10;
  static constexpr int32_t kBudget = 200;

  CActionPlannerNode(CPlannerNode* parent, double probability, double value, uint8_t terminal, uint8_t maximising,
                     int16_t candidateIndex = -1);
  ~CActionPlannerNode() override;

  // Steps the battle to its next ready character (the root has its actor), then
  // adds one child per usable candidate that finds a target, on a clone of its own,
  // and normalises their probabilities. False, the node terminal, without an
  // evaluator, when the battle is over or when nobody is ready within 100 steps.
  bool expand() override;
  // 1 / n, or what the experience has learned of the move in its context; stored
  // as -ln p, or as impossible for p <= 0 or a move the experience finds new.
  void setProbabilityFromExperience(const CUniqueId& target, int32_t actionId, int32_t usableCount);
  // The action id of the candidate that led here; 0 at the root.
  int32_t actionId() const;

  // Owned.
  CGameBattle* mEvaluator = nullptr;
  CUniqueId mActorId;
  CUniqueId mActorGroupId;
  CCandidateList* mCandidates = nullptr;
  // Whether the list above was obtained here (the root's is its mind's caller's).
  bool mOwnsCandidates = false;
  CUniqueId mOwnId;
  CUniqueId mOwnGroupId;
  CUniqueId mTargetId;
  // Not owned; null weighs with the evaluator's defaults.
  CPersonality* mPersonality = nullptr;
  // Not owned; null: every move equally probable.
  CAIExperience* mExperience = nullptr;
  // Owned.
  CContextRecord* mContext = nullptr;
  int16_t mCandidateIndex = -1;

 private:
  const double* weights() const;
};

// The tree of one choice, searched with depth 10 and budget 200 and backed up,
// rooted at a clone of the evaluator with the candidates (which stay the
// caller's); null when the evaluator cannot be cloned. The caller deletes it.
CActionPlannerNode* searchPlannerTree(CGameBattle* evaluator, CCandidateList* candidates, const CUniqueId& ownId,
                                      const CUniqueId& ownGroupId, CPersonality* personality,
                                      CAIExperience* experience);
// The planner's pick: the last root child whose value is the root's, `matched`
// true; else the first child, `matched` false; null without children.
CActionPlannerNode* plannerPick(CActionPlannerNode* root, bool* matched);
// The choice of a planning or emotional mind (the character, its group, its
// personality or none): clones the evaluator, searches with depth 10 and budget
// 200, backs up, and answers the pick's candidate index with its target in
// `target`, or -1 when the root got no child. When no child's value is the
// root's, the first child is taken and `target` stays as it was.
int16_t choosePlannedAction(CGameBattle* evaluator, CCandidateList* candidates, const CUniqueId& ownId,
                            const CUniqueId& ownGroupId, CPersonality* personality, CAIExperience* experience,
                            CUniqueId* target);
