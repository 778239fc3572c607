// Request 1 with the fields the asker fills in and reads back held in the request,
// for the interface tests' games; what execute does is each game's own.
#pragma once

#include <cstdint>

#include "core/unique_id.h"
#include "world/game_requests.h"

class HeldCreateRequest : public CGameCreateCharacterRequest {
 public:
  CUniqueId* id() override { return &mId; }
  const char** raceName() override { return &mRace; }
  const char** className() override { return &mClass; }
  const char** characterTypeName() override { return &mType; }
  int32_t* level() override { return &mLevel; }
  const char** characterTemplateAlias() override { return &mAlias; }
  const char** displayName() override { return &mName; }

 private:
  CUniqueId mId;
  const char *mRace = nullptr, *mClass = nullptr, *mType = nullptr, *mAlias = nullptr, *mName = nullptr;
  int32_t mLevel = 1;
};
