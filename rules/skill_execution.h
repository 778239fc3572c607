// Using a skill in a battle: who may act, what the use costs, whether it succeeds,
// whom it reaches, how strong it is against each target, which affects it lays on
// the area and the targets, what the user gains back, and how a summoning creates
// creatures. Reached through the battle's performAction.
//
// The same code runs for real uses and for the AI's lookahead on copies: an actor
// that is a copy (detached) logs nothing and posts nothing, skips the success roll
// of spells and weapon attacks, and has its effects scaled by its skill level. The
// costs are paid before the success roll, so a failed roll still costs. Every real
// use ends with event 14 per target reached.
//
// Sections: ---- uses ----, ---- parts ----
#pragma once

#include <cstdint>

#include "rules/rule_names.h"

class CActionSkill;
class CEffectSkill;
class CGameBattle;
class CGameCharacter;
class CGameGroup;
class CSkill;
class CWeaponSkill;

// ---- uses ----

// False when the use was refused before anything was paid; true otherwise, also when
// the skill failed. roll 1: the success roll decides and affects get full power.
bool performBasicMagicSpell(CGameCharacter& actor, int32_t position, CGameBattle& battle, CGameGroup* targetGroup,
                            CGameCharacter* target, uint8_t roll);
bool doWeaponAttack(CGameCharacter& actor, int32_t position, CGameBattle& battle, CGameGroup* targetGroup,
                    CGameCharacter* target, uint8_t roll);
// Also false when the game refuses a creature or it cannot join the group.
bool performSummon(CGameCharacter& actor, int32_t position, CGameBattle& battle, uint8_t roll);

// ---- parts ----

// Affects, resources and the weapon type, each failure with its line.
bool checkSkillPreconditions(const CSkill& skill, const CGameBattle& battle, const CGameCharacter& actor);
// The weapon skill registered for the held weapon type; null for none.
const CWeaponSkill* heldWeaponSkill(const CGameCharacter& character);
// The level of the first improvement skill of the school when its roll succeeds;
// else 0.
int16_t improvementBonus(CGameCharacter& character, const char* school);
void computePowerAndSupport(CGameCharacter& actor, const CActionSkill& skill, const CGameBattle& battle,
                            int16_t* power, int16_t* support);
// The member positions reached, first to last; an empty range (first above last)
// when the use reaches nobody. For target type None the group becomes the actor's.
void selectTargets(const CSkill& skill, CGameGroup* actorGroup, const CGameCharacter& actor,
                   CGameGroup** targetGroup, const CGameCharacter* target, int32_t* first, int32_t* last);
void imposeAreaAffects(const CEffectSkill& skill, CGameBattle& battle, int16_t power);
void computeTargetEffect(CGameCharacter& actor, CGameCharacter& target, const CEffectSkill& skill,
                         const int16_t minimum[kVitalCount], const int16_t maximum[kVitalCount], int16_t power,
                         int16_t support, bool rollApplies, int32_t position, int32_t effectMin[kVitalCount],
                         int32_t effectMax[kVitalCount]);
void imposeCharacterAffects(const CEffectSkill& skill, CGameCharacter& target, int16_t power, int32_t signedTotal);
void scaleForSimulation(int32_t minimum[kVitalCount], int32_t maximum[kVitalCount], int16_t skillLevel);
void applyVorpal(const CGameCharacter& actor, const CGameCharacter& target, const CEffectSkill& skill,
                 int32_t minimum[kVitalCount], int32_t maximum[kVitalCount]);
void applyVampiric(CGameCharacter& actor, const CEffectSkill& skill, const int32_t applied[kVitalCount]);
