/*
 * Turns a change in a situation's value into an emotion, counts it in that emotion's running
 * statistics and decides whether the character speaks. express drives this: it needs a bound
 * record, points it at the character's present one, grows the states to the catalogue's size and
 * then asks the catalogue for the best emotion. write and read carry the same fields through
 * little-endian helpers, so the two must change together. A personality read from a save is bound
 * by bindCharacter, because bindMediator would scale the saved traits again.
 */
#include "ai/personality.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "ai/ai_service.h"
#include "core/host/host.h"
#include "core/stream.h"
#include "game/game_manager.h"
#include "game/game_service.h"
#include "rules/character_templates.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/mediator_record.h"
#include "rules/save_data.h"

static_assert(kTraitCount == kWeightCount, "a personality weighs every term of the evaluator");
static_assert(kTraitCount == kPersonalityCount, "a template has one coefficient per trait");

namespace {

constexpr int16_t kSaveVersion = 2;
constexpr uint32_t kStateBytes = 12;

// The difference of two int32 values can need 33 bits: 2000000000 minus -2000000000 is 4000000000,
// which becomes 2147483647 here.
int32_t clampToInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

bool writeBits(uint64_t bits, int size, COutputStream& out) {
  uint8_t bytes[8];
  // The lowest byte goes first whatever the host's byte order: 0x01020304 with size 4 is stored as
  // 04 03 02 01. The buffer limits size to 8.
  for (int i = 0; i < size; ++i) bytes[i] = uint8_t(bits >> (8 * i));
  return CAIService::writeSaveData(bytes, 1, uint32_t(size), out);
}

bool readBits(uint64_t* bits, int size, CInputStream& in) {
  uint8_t bytes[8];
  if (!CAIService::readSaveData(bytes, 1, uint32_t(size), in)) return false;
  *bits = 0;
  for (int i = 0; i < size; ++i) *bits |= uint64_t(bytes[i]) << (8 * i);
  return true;
}

bool writeState(const CEmotionState& state, COutputStream& out) {
  return writeBits(state.samples, 4, out) && writeBits(std::bit_cast<uint32_t>(state.mean), 4, out) &&
         writeBits(std::bit_cast<uint32_t>(state.variance), 4, out);
}

bool readState(CEmotionState* state, CInputStream& in) {
  uint64_t samples = 0, mean = 0, variance = 0;
  if (!readBits(&samples, 4, in) || !readBits(&mean, 4, in) || !readBits(&variance, 4, in)) return false;
  state->samples = uint32_t(samples);
  state->mean = std::bit_cast<float>(uint32_t(mean));
  state->variance = std::bit_cast<float>(uint32_t(variance));
  return true;
}

}  // namespace

// ---- CEmotionState ----

void CEmotionState::add(int32_t strength) {
  float n = float(samples), x = float(strength);
  float mean1 = (mean * n + x) / (n + 1.0f);
  // n * (mean * mean + variance) restores the sum of squares, so no samples need to be kept. With
  // one sample of 10, adding 20 gives mean 15 and variance (100 + 400 - 2 * 225) / 2 = 25. The old
  // mean is needed here, so it is replaced only afterwards.
  variance = (n * (mean * mean + variance) + x * x - (n + 1.0f) * mean1 * mean1) / (n + 1.0f);
  mean = mean1;
  // A saved count can stand at the top: it stays there rather than start again.
  if (samples < UINT32_MAX) ++samples;
}

bool CEmotionState::isOutstanding(int32_t strength, float factor) const {
  float x = float(strength);
  if (x < mean) return false;
  if (!(variance >= 1.0f) || samples <= 1) return false;
  // Comparing squares avoids a root. With mean 15, variance 25 and factor 2 the limit is 50:
  // strength 22 gives 49 and fails, 23 gives 64 and passes. Factor 0 accepts whatever lies
  // strictly above the mean.
  return (x - mean) * (x - mean) > factor * variance;
}

// ---- CPersonality ----

CPersonality::CPersonality() {
  for (int i = 0; i < kTraitCount; ++i) mTraits[i] = kDefaultWeights[i];
}

CPersonality::CPersonality(CMediatorRecord* record) : CPersonality() {
  growStates(gEmotions.count());
  bindMediator(record);
}

CPersonality::~CPersonality() { std::free(mStates); }

void CPersonality::bindMediator(CMediatorRecord* record) {
  // Returning once a record is bound keeps the coefficients from being multiplied into the traits
  // a second time.
  if (mMediator || !record) return;
  mMediator = record;
  const CCharacterTemplate* characterTemplate =
      record->mTemplate >= 0 ? gCharacterTemplates.at(record->mTemplate) : nullptr;
  if (!characterTemplate) return;
  CAIService::logFormat("Body alias : %s", characterTemplate->mAlias);
  for (int i = 0; i < kTraitCount; ++i) mTraits[i] *= characterTemplate->mPersonality[i];
}

void CPersonality::bindCharacter(const CUniqueId& id) {
  if (mMediator || !gGameManager) return;
  CGameCharacter* character = gGameManager->findCharacter(id);
  if (character) mMediator = &character->mMediator;
}

bool CPersonality::growStates(int32_t count) {
  if (count <= mStateCount) return true;
  // The result is held apart from mStates, so a failed realloc leaves the old array and its count
  // valid.
  auto* grown = static_cast<CEmotionState*>(std::realloc(mStates, size_t(count) * sizeof(CEmotionState)));
  if (!grown) return false;
  std::memset(static_cast<void*>(grown + mStateCount), 0, size_t(count - mStateCount) * sizeof(CEmotionState));
  mStates = grown;
  mStateCount = count;
  return true;
}

void CPersonality::express(int32_t value, const CUniqueId& character) {
  if (!mMediator) return;
  CGameCharacter* now = gGameManager ? gGameManager->findCharacter(character) : nullptr;
  if (!now) return;
  // Reloading an area frees its characters and makes new ones under the same ids:
  // the record bound first may be gone. The traits already carry the coefficients.
  mMediator = &now->mMediator;
  // A personality made before the catalogue was loaded, or read from an older
  // save, holds fewer states than there are emotions.
  if (!growStates(gEmotions.count())) return;

  int32_t change = clampToInt32(int64_t(value) - mLastValue);
  int32_t strength = 0;
  int32_t found = gEmotions.bestEmotion(mMediator->mRecent, mTraits, change, mThreshold, &strength);
  if (found >= 0) {
    CEmotionState& state = mStates[found];
    const CEmotion* emotion = gEmotions.at(found);
    // The strength is counted before it is judged, so it is compared with statistics that include
    // it. After 10 and then 20, the 20 lies above the mean of 15 and stays the current emotion,
    // but 25 > 2 * 25 fails and it is not said.
    state.add(strength);
    CAIService::logFormat("%d : %s", int(character.getRandom()), emotion->mName);
    const CCharacterTemplate* characterTemplate =
        mMediator->mTemplate >= 0 ? gCharacterTemplates.at(mMediator->mTemplate) : nullptr;
    const char* text = characterTemplate ? characterTemplate->emotionText(found) : nullptr;
    if (!text && emotion->mTextCount > 0 && emotion->mTexts)
      text = emotion->mTexts[host::random() % emotion->mTextCount];
    // isOutstanding refuses a single sample, so a first feeling has its own test: at the default
    // threshold of 150 it must exceed 1500.
    bool first = state.samples < 2 && strength > 10 * int32_t(mThreshold);
    if ((state.isOutstanding(strength, 2.0f) || first) && text) CGameService::say(character, text, nullptr);
    if (!state.isOutstanding(strength, 0.0f) && !first) found = -1;
  }
  mLastValue = value;
  mCurrentEmotion = found + 1;
  // The last value is stored by now, so the next change is measured from this step even when the
  // stimuli are left unfolded.
  if (found < 0 && host::random() % 10 != 3) return;
  mMediator->fold();
}

bool CPersonality::write(COutputStream& out) const {
  int32_t count = gEmotions.count();
  int16_t written = int16_t(count > INT16_MAX ? INT16_MAX : count);
  bool good = CAIService::writeSaveData("AIPI", 1, 4, out) && writeSaveInt16(kSaveVersion, out);
  for (int i = 0; good && i < kTraitCount; ++i) good = writeBits(std::bit_cast<uint64_t>(mTraits[i]), 8, out);
  good = good && writeSaveInt16(mThreshold, out) && writeSaveInt32(mLastValue, out) &&
         writeSaveInt32(mCurrentEmotion, out) && writeSaveInt16(written, out);
  // Exactly the announced number of states is written, empty ones standing in where fewer are
  // held.
  for (int i = 0; good && i < written; ++i) good = writeState(i < mStateCount ? mStates[i] : CEmotionState(), out);
  return good;
}

bool CPersonality::read(CInputStream& in) {
  char tag[4] = {};
  if (!CAIService::readSaveData(tag, 1, 4, in)) return false;
  int16_t version = 1;
  if (std::memcmp(tag, "AIPI", 4) == 0) {
    if (!readSaveInt16(&version, in)) return false;
  } else if (std::memcmp(tag, "AIPD", 4) != 0) {
    CAIService::log("Incorrect AI character description format");
    CAIService::sInnerTagFault = true;
    return true;
  }
  // Everything is read into locals first; the members are assigned only after the last step that
  // can fail, which is growStates.
  double traits[kTraitCount];
  for (double& trait : traits) {
    uint64_t bits = 0;
    if (!readBits(&bits, 8, in)) return false;
    trait = std::bit_cast<double>(bits);
  }
  int16_t threshold = 0;
  int32_t lastValue = 0, currentEmotion = 0;
  if (!readSaveInt16(&threshold, in) || !readSaveInt32(&lastValue, in) || !readSaveInt32(&currentEmotion, in))
    return false;

  int32_t catalogue = gEmotions.count();
  int16_t count = 0;
  CEmotionState* read = nullptr;
  if (version != 1) {
    if (!readSaveInt16(&count, in)) return false;
    if (count < 0) count = 0;
    // Checked before anything is allocated: a count the data cannot hold is refused.
    if (uint64_t(count) * kStateBytes > bytesLeft(in)) return false;
    if (count > 0) {
      read = static_cast<CEmotionState*>(std::calloc(size_t(count), sizeof(CEmotionState)));
      if (!read) return false;
    }
    for (int i = 0; i < count; ++i) {
      if (!readState(&read[i], in)) {
        std::free(read);
        return false;
      }
    }
  }
  // With no states yet, the array covers the catalogue as well: 30 saved states against 40
  // emotions give 40, the last 10 empty. Otherwise it grows only if the save holds more, and
  // states past the saved count keep their contents.
  if (!growStates(mStateCount > 0 ? count : (catalogue > count ? catalogue : count))) {
    std::free(read);
    return false;
  }
  std::memcpy(mTraits, traits, sizeof mTraits);
  mThreshold = threshold;
  mLastValue = lastValue;
  mCurrentEmotion = currentEmotion;
  if (version != 1) {
    if (count != catalogue) CAIService::log("Warning! Number of emotions has been changed");
    if (count > 0) std::memcpy(static_cast<void*>(mStates), read, size_t(count) * sizeof(CEmotionState));
  }
  std::free(read);
  return true;
}
