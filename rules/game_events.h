// The game events the rules-level character builds, posted to the bus queue (the
// affect tick's vitals change alone is sent at once). Each holds its values and
// answers them through the accessors that world/game_events.h declares.
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "world/game_events.h"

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

class CActionsChangedEvent : public CCharacterChangedEvent {
 public:
  explicit CActionsChangedEvent(const CUniqueId& id) : CCharacterChangedEvent(etGameActionsChanged, id) {}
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

// Both take the event over; without a bus it is deleted.
void postGameEvent(CBusEvent* event);
void sendGameEvent(CBusEvent* event);
