#include "rules/game_hooks.h"

namespace {
CRulesGameHooks* gHooks = nullptr;
}

void setRulesGameHooks(CRulesGameHooks* hooks) { gHooks = hooks; }
CRulesGameHooks* rulesGameHooks() { return gHooks; }
