/*
 * Keeps the one installed hook pointer, which it does not own, and answers the two group lookups
 * through findGroup, with 0 or null for an unknown group.
 */
#include "rules/game_hooks.h"

#include "rules/game_group.h"

namespace {
CRulesGameHooks* gHooks = nullptr;
}

void setRulesGameHooks(CRulesGameHooks* hooks) { gHooks = hooks; }
CRulesGameHooks* rulesGameHooks() { return gHooks; }

int32_t CRulesGameHooks::groupMemberCount(const CUniqueId& group) {
  CGameGroup* g = findGroup(group);
  return g ? g->count() : 0;
}

CGameCharacter* CRulesGameHooks::groupMember(const CUniqueId& group, int32_t index) {
  CGameGroup* g = findGroup(group);
  return g ? g->member(index) : nullptr;
}
