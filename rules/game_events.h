// The game events the rules-level character, the battle records and the game's
// rounds build, posted to the bus queue (the
// affect tick's vitals change alone is sent at once). Each holds its values and
// answers them through the accessors that world/game_events.h declares.
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "world/game_events.h"

class CCharacterCreatedEvent : public CGameCharacterCreatedEvent {
 public:
  CCharacterCreatedEvent(const CUniqueId& id, int32_t race, int32_t characterClass, int32_t type,
                         CMediatorRecord* record)
      : mId(id), mRace(race), mClass(characterClass), mType(type), mRecord(record) {}
  bool refersTo(const void* object) override { return object && object == mRecord; }
  CUniqueId characterId() const override { return mId; }
  int32_t raceIndex() const override { return mRace; }
  int32_t classIndex() const override { return mClass; }
  int32_t characterType() const override { return mType; }
  CMediatorRecord* mediatorRecord() const override { return mRecord; }

 private:
  CUniqueId mId;
  int32_t mRace;
  int32_t mClass;
  int32_t mType;
  CMediatorRecord* mRecord;
};

// Events 2, 4, 5 and 11.
class CCharacterChangedEvent : public CGameCharacterEvent {
 public:
  CCharacterChangedEvent(uint32_t type, const CUniqueId& id) : CGameCharacterEvent(type), mId(id) {}
  CUniqueId characterId() const override { return mId; }

 private:
  CUniqueId mId;
};

class CVitalsChangedEvent : public CCharacterChangedEvent {
 public:
  explicit CVitalsChangedEvent(const CUniqueId& id) : CCharacterChangedEvent(etGameVitalsChanged, id) {}
};

class CStatsChangedEvent : public CCharacterChangedEvent {
 public:
  explicit CStatsChangedEvent(const CUniqueId& id) : CCharacterChangedEvent(etGameStatsChanged, id) {}
};

class CInventoryChangedEvent : public CCharacterChangedEvent {
 public:
  explicit CInventoryChangedEvent(const CUniqueId& id) : CCharacterChangedEvent(etGameInventoryChanged, id) {}
};

// Event 11; every one made writes "Changed actions" to the log.
class CActionsChangedEvent : public CCharacterChangedEvent {
 public:
  explicit CActionsChangedEvent(const CUniqueId& id);
};

class CExperienceGainedEvent : public CGameExperienceEvent {
 public:
  CExperienceGainedEvent(const CUniqueId& id, int32_t points, int8_t levels)
      : mId(id), mPoints(points), mLevels(levels) {}
  CUniqueId characterId() const override { return mId; }
  int32_t points() const override { return mPoints; }
  int8_t levelsGained() const override { return mLevels; }

 private:
  CUniqueId mId;
  int32_t mPoints;
  int8_t mLevels;
};

class CAffectChangedEvent : public CGameAffectEvent {
 public:
  CAffectChangedEvent(const CUniqueId& id, const char* name, uint8_t started)
      : mId(id), mName(name), mStarted(started) {}
  CUniqueId characterId() const override { return mId; }
  uint8_t started() const override { return mStarted; }
  const char* affectName() const override { return mName; }

 private:
  CUniqueId mId;
  const char* mName;
  uint8_t mStarted;
};

class CItemUsedEvent : public CGameItemUsedEvent {
 public:
  explicit CItemUsedEvent(const char* name) : mName(name) {}
  const char* objectTemplateName() const override { return mName; }

 private:
  const char* mName;
};

// Event 8: a group left the battle of an area.
class CGroupLeftBattleEvent : public CBusEvent {
 public:
  CGroupLeftBattleEvent(const CUniqueId& area, const CUniqueId& group)
      : CBusEvent(etGameGroupLeftBattle), mAreaId(area), mGroupId(group) {}
  virtual CUniqueId groupId() const { return mGroupId; }
  virtual CUniqueId areaId() const { return mAreaId; }

 private:
  CUniqueId mAreaId;
  CUniqueId mGroupId;
};

// Event 7: a fight began in an area; posted once per battle, before its flag is set.
class CBattleStartedEvent : public CBusEvent {
 public:
  CBattleStartedEvent(const CUniqueId& area, const CUniqueId& attackerGroup, const CUniqueId& defenderGroup,
                      const CUniqueId& attacker, const CUniqueId& defender)
      : CBusEvent(etGameBattleStarted),
        mAttackerGroupId(attackerGroup),
        mDefenderGroupId(defenderGroup),
        mAttackerId(attacker),
        mDefenderId(defender),
        mAreaId(area) {}
  virtual CUniqueId attackerGroupId() const { return mAttackerGroupId; }
  // Null when the attacker fights alone (a skill on itself).
  virtual CUniqueId defenderGroupId() const { return mDefenderGroupId; }
  virtual CUniqueId attackerId() const { return mAttackerId; }
  virtual CUniqueId defenderId() const { return mDefenderId; }
  virtual CUniqueId areaId() const { return mAreaId; }

 private:
  CUniqueId mAttackerGroupId;
  CUniqueId mDefenderGroupId;
  CUniqueId mAttackerId;
  CUniqueId mDefenderId;
  CUniqueId mAreaId;
};

// Event 10: a character of a battle is ready to act; the record is the area's. It is
// dropped when the record goes before it is delivered.
class CCharacterReadyEvent : public CBusEvent {
 public:
  CCharacterReadyEvent(const CUniqueId& character, const CUniqueId& group, class CGameBattle* battle)
      : CBusEvent(etGameCharacterReady), mCharacterId(character), mGroupId(group), mBattle(battle) {}
  bool refersTo(const void* object) override { return object && object == mBattle; }
  virtual CUniqueId characterId() const { return mCharacterId; }
  virtual CUniqueId groupId() const { return mGroupId; }
  virtual class CGameBattle* battle() const { return mBattle; }

 private:
  CUniqueId mCharacterId;
  CUniqueId mGroupId;
  class CGameBattle* mBattle;
};

// Event 12: an area affect of a battle area began or ended.
class CBattleAffectChangedEvent : public CBusEvent {
 public:
  CBattleAffectChangedEvent(const CUniqueId& area, const char* name, uint8_t started)
      : CBusEvent(etGameBattleAffectChanged), mAreaId(area), mName(name), mStarted(started) {}
  virtual CUniqueId areaId() const { return mAreaId; }
  virtual uint8_t started() const { return mStarted; }
  // The area affect template's name text.
  virtual const char* affectName() const { return mName; }

 private:
  CUniqueId mAreaId;
  const char* mName;
  uint8_t mStarted;
};

// Event 14, per target of a skill use.
class CGameSkillEvent : public CBusEvent {
 public:
  virtual CUniqueId targetId() const = 0;
  virtual CUniqueId actorId() const = 0;
  // The catalogue's name text.
  virtual const char* skillName() const = 0;
  // 1: the skill took effect on the target; 0: it failed.
  virtual uint8_t applied() const = 0;

 protected:
  using CBusEvent::CBusEvent;
};

class CSkillAppliedEvent : public CGameSkillEvent {
 public:
  CSkillAppliedEvent(const CUniqueId& target, const CUniqueId& actor, const char* skill, uint8_t applied)
      : CGameSkillEvent(etGameSkillApplied), mTargetId(target), mActorId(actor), mSkill(skill), mApplied(applied) {}
  CUniqueId targetId() const override { return mTargetId; }
  CUniqueId actorId() const override { return mActorId; }
  const char* skillName() const override { return mSkill; }
  uint8_t applied() const override { return mApplied; }

 private:
  CUniqueId mTargetId;
  CUniqueId mActorId;
  const char* mSkill;
  uint8_t mApplied;
};

// Event 15.
class CBattleClosedEvent : public CGameBattleClosedEvent {
 public:
  explicit CBattleClosedEvent(const CUniqueId& area) : mAreaId(area) {}
  CUniqueId areaId() const override { return mAreaId; }

 private:
  CUniqueId mAreaId;
};

// Event 16: the game ends. Outcome 1 won, 0 lost; the text is copied and freed with
// the event, null for none.
class CGameOverEvent : public CBusEvent {
 public:
  CGameOverEvent(int32_t outcome, const char* text);
  ~CGameOverEvent() override;
  CGameOverEvent(const CGameOverEvent&) = delete;
  CGameOverEvent& operator=(const CGameOverEvent&) = delete;
  virtual int32_t outcome() const { return mOutcome; }
  virtual const char* text() const { return mText; }

 private:
  int32_t mOutcome;
  char* mText = nullptr;
};

// Both take the event over; without a bus, or while the game is muted, it is deleted.
void postGameEvent(CBusEvent* event);
void sendGameEvent(CBusEvent* event);
