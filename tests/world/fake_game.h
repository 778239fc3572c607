// A game service for the World's tests: it joins the bus after the World, as the
// game service does, makes every game request of world/game_requests.h and answers
// from a script the test writes: its game characters (vitals, level, skills, the
// order of their inventory, automatic control), the skill catalogue, the groups in
// battle, the outcome of a trade, the requests that fail and those it does not make.
// It keeps a line for every request it executed, and sends game events 2, 3 and 15.
//
// Lines: "create SERIAL KIND TEMPLATE RACE CLASS LEVEL DISPLAY", "delete SERIAL",
// "item SERIAL TEMPLATE", "vitals SERIAL", "experience SERIAL", "inventory SERIAL
// sort=S money=M", "equip SERIAL ITEM SLOT all=A", "unequip SERIAL ITEM all=A",
// "pick SERIAL ITEM", "drop SERIAL ITEM", "use SERIAL ITEM", "perform ACTOR TARGET
// SKILL", "skills SERIAL recompute=R", "interact ACTOR TARGET KIND MODE", "trade SELLER
// BUYER ITEM free=F", "load SERIAL", "save SERIAL RELEASE", "flee AREA ask=A",
// "control SERIAL" or "control SERIAL set=V"; SERIAL is an id's serial word.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/service_bus.h"
#include "core/unique_id.h"
#include "world/game_events.h"
#include "world/game_requests.h"

// ---- the script ----

struct FakeSkill {
  std::string name;
  uint8_t usable = 1;  // the game's byte: 0xFF for a skill always in effect
  int16_t level = 0;
  int16_t targetType = 1;
};

// The script's record of one character, keyed by id in FakeGame::characters. A test may fill it
// before or after the character is created: creation overwrites the names and the level and leaves
// vitals, inventory, skills and control as they were.
struct FakeCharacter {
  std::string race, job, kind, templateName, displayName;
  int32_t level = 1, experience = 0, levelStart = 0, nextLevel = 100;
  // HP, MANA, STAMINA, TIME, then their maxima.
  int32_t vitals[8] = {};
  // Inventory requests return these ids in exactly this order; the request's sort flag goes into
  // the log line and does not reorder them.
  std::vector<CUniqueId> inventory;
  std::vector<FakeSkill> skills;
  // An AutoControl request can change automatic. It reports fixed back without letting it block
  // the change.
  bool automatic = false, fixed = false;
};

// How request 29 answers, and what it was asked last.
struct InteractAnswer {
  bool registered = false;  // no request is made until set
  // executes is what execute() returns and handled is what result() returns, so a test can script
  // a request that runs but was not handled.
  bool executes = false;
  bool handled = false;
  // Goes up on each execute, also when executes is false.
  int asked = 0;
  CUniqueId actorId, targetId;
  // These stay -1 until the first execute, which sets them apart from the request's own defaults
  // of 2, 2 and 0.
  int32_t actorKind = -1, targetKind = -1, mode = -1;
};

// The random word is left out, so two ids with the same serial look alike in the lines, although
// keyOf keeps them apart.
inline std::string serialOf(const CUniqueId& id) { return std::to_string(id.getSerial()); }
// The random word fills the upper 32 bits and the serial the lower: random 2 and serial 5 give 2 *
// 4294967296 + 5 = 8589934597. The cast must come before the shift, or the upper half would be
// lost in 32-bit arithmetic.
inline uint64_t keyOf(const CUniqueId& id) { return uint64_t(id.getRandom()) << 32 | id.getSerial(); }

// The requests below hold just a reference to the game. Their execute bodies use its members, so
// they are defined after the full class.
class FakeGame;

// ---- the requests ----

namespace fake {

// Turns a null name into "-" so that it can be joined to a std::string, which must not be given a
// null pointer. An empty name stays empty.
inline const char* text(const char* t) { return t ? t : "-"; }

// The name fields carry data both ways: the caller writes its pointers before execute, and
// afterwards race and class point to the names the game settled on.
class CreateCharacter : public CGameCreateCharacterRequest {
 public:
  explicit CreateCharacter(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* id() override { return &mId; }
  const char** raceName() override { return &mRace; }
  const char** className() override { return &mClass; }
  const char** characterTypeName() override { return &mKind; }
  int32_t* level() override { return &mLevel; }
  const char** characterTemplateAlias() override { return &mTemplate; }
  const char** displayName() override { return &mDisplay; }

 private:
  FakeGame& mGame;
  CUniqueId mId;
  const char *mRace = nullptr, *mClass = nullptr, *mKind = nullptr, *mTemplate = nullptr, *mDisplay = nullptr;
  int32_t mLevel = 1;
  // Own the text that mRace and mClass point to after execute. They are members because locals
  // would be gone by the time the caller reads the names, so those names are good as long as the
  // request lives.
  std::string mRaceBack, mClassBack;
};

class DeleteCharacter : public CGameDeleteCharacterRequest {
 public:
  explicit DeleteCharacter(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* id() override { return &mId; }

 private:
  FakeGame& mGame;
  CUniqueId mId;
};

class CreateItem : public CGameCreateItemRequest {
 public:
  explicit CreateItem(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* id() override { return &mId; }
  int32_t* level() override { return &mLevel; }
  const char** itemTemplateName() override { return &mName; }

 private:
  FakeGame& mGame;
  CUniqueId mId;
  // The caller can set a level, but neither the log line nor the script uses it.
  int32_t mLevel = 1;
  const char* mName = nullptr;
};

// Holds a pointer to the script's record and not a copy, so vital() sees values the test changes
// after execute.
class Vitals : public CGameCharacterVitalsRequest {
 public:
  explicit Vitals(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  int32_t vital(const char* name, bool maximum) override;

 private:
  FakeGame& mGame;
  CUniqueId mId;
  // Null until an execute succeeds. std::map keeps its elements in place when others are added, so
  // the pointer holds until this character is erased, as a delete request does; vitals must be
  // read before that.
  FakeCharacter* mFound = nullptr;
};

// Unlike Vitals this copies the numbers at execute, so later changes to the script do not show in
// a request already answered.
class Experience : public CGameExperienceRequest {
 public:
  explicit Experience(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  int32_t* level() override { return &mLevel; }
  int32_t* experience() override { return &mExperience; }
  int32_t* levelStart() override { return &mStart; }
  int32_t* nextLevel() override { return &mNext; }
  int16_t progress() override { return 0; }

 private:
  FakeGame& mGame;
  CUniqueId mId;
  int32_t mLevel = 0, mExperience = 0, mStart = 0, mNext = 0;
};

class Inventory : public CGameInventoryRequest {
 public:
  explicit Inventory(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  uint8_t* collectGroupMoney() override { return &mMoney; }
  // Gold and gems share one zero, and the four loads share another: a value written through one of
  // these pointers would show up in the others too.
  int32_t* gold() override { return &mZero32; }
  int32_t* gems() override { return &mZero32; }
  int16_t* equippedLoad() override { return &mZero16; }
  int16_t* equipCapacity() override { return &mZero16; }
  int16_t* carriedLoad() override { return &mZero16; }
  int16_t* carryCapacity() override { return &mZero16; }
  CUniqueId* homeAreaId() override { return &mHome; }
  int32_t itemCount() override { return int32_t(mItems.size()); }
  // An index outside 0 to itemCount() - 1 yields a default id, so reading past the end is harmless
  // here, unlike in SkillList and Flee.
  void itemId(int32_t index, CUniqueId* id) override {
    *id = index >= 0 && index < itemCount() ? mItems[size_t(index)] : CUniqueId();
  }
  uint8_t* sort() override { return &mSort; }

 private:
  FakeGame& mGame;
  CUniqueId mId, mHome;
  uint8_t mMoney = 0, mSort = 0;
  int32_t mZero32 = 0;
  int16_t mZero16 = 0;
  std::vector<CUniqueId> mItems;
};

class Equip : public CGameEquipItemRequest {
 public:
  explicit Equip(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  CUniqueId* itemId() override { return &mItem; }
  const char** bodySlotName() override { return &mSlot; }
  uint8_t* equipAll() override { return &mAll; }
  const char* failureText() override { return nullptr; }

 private:
  FakeGame& mGame;
  CUniqueId mId, mItem;
  const char* mSlot = nullptr;
  uint8_t mAll = 0;
};

class Unequip : public CGameUnequipItemRequest {
 public:
  explicit Unequip(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  CUniqueId* itemId() override { return &mItem; }
  uint8_t* unequipAll() override { return &mAll; }

 private:
  FakeGame& mGame;
  CUniqueId mId, mItem;
  uint8_t mAll = 0;
};

// Requests 14, 15 and 16.
template <class Base>
class CharacterItem : public Base {
 public:
  // The word is kept as a pointer and not copied, so it must outlive the request. The factory
  // passes string literals, which do.
  CharacterItem(FakeGame& game, const char* word) : mGame(game), mWord(word) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  CUniqueId* itemId() override { return &mItem; }

 private:
  FakeGame& mGame;
  const char* mWord;
  CUniqueId mId, mItem;
};

class Perform : public CGamePerformActionRequest {
 public:
  explicit Perform(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* actorId() override { return &mActor; }
  CUniqueId* targetId() override { return &mTarget; }
  const char** skillName() override { return &mSkill; }
  int16_t* skillPosition() override { return &mPosition; }

 private:
  FakeGame& mGame;
  CUniqueId mActor, mTarget;
  const char* mSkill = nullptr;
  // Accepted from the caller, but neither logged nor used for the answer.
  int16_t mPosition = -1;
};

class SkillList : public CGameSkillListRequest {
 public:
  explicit SkillList(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  // Execute finds the skills by characterId alone; a pointer stored here has no effect on the
  // answer.
  CGameCharacter** character() override { return &mCharacter; }
  uint8_t* recomputeUsability() override { return &mRecompute; }
  int16_t skillCount() override { return int16_t(mSkills.size()); }
  // The index is not checked, so it must lie in 0 to skillCount() - 1. The text belongs to this
  // request's own copy of the list and stays good until the next execute or the request's end.
  const char* skillName(int32_t index) override { return mSkills[size_t(index)].name.c_str(); }
  int16_t skillLevel(int32_t index) override { return mSkills[size_t(index)].level; }
  // Practice is not modelled: the level after it equals the present one, and practicePoints gives
  // 0.
  int16_t levelAfterPractice(int32_t index) override { return mSkills[size_t(index)].level; }
  const char* school(int32_t) override { return ""; }
  int16_t skillKind(int32_t) override { return 0; }
  int16_t practicePoints() override { return 0; }
  uint8_t usable(int32_t index) override { return mSkills[size_t(index)].usable; }
  int16_t targetType(int32_t index) override { return mSkills[size_t(index)].targetType; }
  int16_t averageTimeCost(int32_t) override { return 0; }

 private:
  FakeGame& mGame;
  CUniqueId mId;
  CGameCharacter* mCharacter = nullptr;
  uint8_t mRecompute = 1;
  std::vector<FakeSkill> mSkills;
};

class Interact : public CGameInteractRequest {
 public:
  explicit Interact(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* actorId() override { return &mActor; }
  CUniqueId* targetId() override { return &mTarget; }
  int32_t* actorKind() override { return &mActorKind; }
  int32_t* targetKind() override { return &mTargetKind; }
  int32_t* mode() override { return &mMode; }
  uint8_t* testOnly() override { return &mTestOnly; }
  // Reads the script at the time of the call, so a change to handled after execute still counts.
  bool result() override;

 private:
  FakeGame& mGame;
  CUniqueId mActor, mTarget;
  int32_t mActorKind = 2, mTargetKind = 2, mMode = 0;
  uint8_t mTestOnly = 0;
};

class Trade : public CGameTradeRequest {
 public:
  explicit Trade(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* sellerId() override { return &mSeller; }
  CUniqueId* buyerId() override { return &mBuyer; }
  CUniqueId* itemId() override { return &mItem; }
  uint8_t* priceOnly() override { return &mPriceOnly; }
  uint8_t* ignoreMoney() override { return &mFree; }
  int32_t priceInCoins() override { return 0; }
  int32_t priceInGems() override { return 0; }
  int32_t outcome() override { return mOutcome; }

 private:
  FakeGame& mGame;
  CUniqueId mSeller, mBuyer, mItem;
  // Trades ignore money unless the caller clears the flag, so an untouched request logs free=1.
  uint8_t mPriceOnly = 0, mFree = 1;
  // Stays 1 until an execute succeeds and copies the script's tradeOutcome, which itself starts at
  // 0. After a failed trade the caller therefore still reads 1.
  int32_t mOutcome = 1;
};

class Load : public CGameLoadRequest {
 public:
  explicit Load(FakeGame& game) : mGame(game) {}
  bool execute() override;
  void setArea(const CUniqueId& id) override { mArea = id; }

 private:
  FakeGame& mGame;
  CUniqueId mArea;
};

class Save : public CGameSaveRequest {
 public:
  explicit Save(FakeGame& game) : mGame(game) {}
  bool execute() override;
  void setArea(const CUniqueId& id) override { mArea = id; }
  uint8_t* releaseAfterSaving() override { return &mRelease; }

 private:
  FakeGame& mGame;
  CUniqueId mArea;
  uint8_t mRelease = 0;
};

class Flee : public CGameFleeRequest {
 public:
  explicit Flee(FakeGame& game) : mGame(game) {}
  bool execute() override;
  void ask() override { mAsk = 1; }
  void setArea(const CUniqueId& id) override { mArea = id; }
  int32_t groupCount() override { return int32_t(mGroups.size()); }
  // Not checked: the index must be below groupCount(), which is 0 until execute has copied the
  // groups.
  void groupId(int32_t index, CUniqueId* id) override { *id = mGroups[size_t(index)]; }

 private:
  FakeGame& mGame;
  CUniqueId mArea;
  uint8_t mAsk = 0;
  std::vector<CUniqueId> mGroups;
};

class AutoControl : public CGameAutoControlRequest {
 public:
  explicit AutoControl(FakeGame& game) : mGame(game) {}
  bool execute() override;
  CUniqueId* characterId() override { return &mId; }
  // mSet tells a request to turn control off from a mere question: setAutomatic(false) logs
  // "set=0" and changes the script, while a request without this call just reads.
  void setAutomatic(bool automatic) override {
    mValue = automatic;
    mSet = true;
  }
  bool isAutomatic() override { return mAutomatic; }
  bool isFixed() override { return mFixed; }

 private:
  FakeGame& mGame;
  CUniqueId mId;
  // Until an execute succeeds the caller reads not automatic and fixed.
  bool mValue = false, mSet = false, mAutomatic = false, mFixed = true;
};

// ---- the events ----

class CharacterEvent : public CGameCharacterEvent {
 public:
  // One class serves both character events; the type passed in tells vitals changed from
  // experience gained.
  CharacterEvent(uint32_t type, const CUniqueId& id) : CGameCharacterEvent(type), mId(id) {}
  CUniqueId characterId() const override { return mId; }

 private:
  CUniqueId mId;
};

class BattleClosed : public CGameBattleClosedEvent {
 public:
  explicit BattleClosed(const CUniqueId& id) : mId(id) {}
  CUniqueId areaId() const override { return mId; }

 private:
  CUniqueId mId;
};

}  // namespace fake

// ---- the service ----

class FakeGame : public CService {
 public:
  FakeGame() : CService(nullptr) {
    // Every code is registered here, even those a test wants unmade, because Factory::create looks
    // at the script each time a request is wanted. A new request needs its code in this list and a
    // case in that switch: without the case the factory returns null.
    for (uint32_t code : {rtGameCreateCharacter, rtGameDeleteCharacter, rtGameCreateItem, rtGameCharacterVitals,
                          rtGameExperience, rtGameInventory, rtGameEquipItem, rtGameUnequipItem, rtGamePickItem,
                          rtGameDropItem, rtGameUseItem, rtGamePerformAction, rtGameSkillList, rtGameInteract,
                          rtGameTrade, rtGameLoad, rtGameSave, rtGameFlee, rtGameAutoControl})
      addRequestFactory(new Factory(*this, code));
  }

  // ---- script ----
  std::map<uint64_t, FakeCharacter> characters;
  // The answer to a skill list request whose character id is zero.
  std::vector<FakeSkill> catalogue;
  // Groups of the battle in any area that request 46 names.
  std::vector<CUniqueId> battleGroups;
  int32_t tradeOutcome = 0;
  // Executes of these codes answer false; these codes are not made at all.
  std::set<uint32_t> failing, missing;
  // Request 1 gives back these names instead of those asked, when set.
  std::string raceAnswer, classAnswer;
  InteractAnswer interact;
  // Called after a successful pick with the character and the item.
  std::function<void(const CUniqueId&, const CUniqueId&)> onPick;

  // ---- what happened ----
  std::vector<std::string> lines;
  // Only the lines of requests 2, 43 and 44, and "TEMPLATE SERIAL" per item made.
  std::vector<std::string> requests;
  // Request 19 as "ACTOR SKILL TARGET".
  std::vector<std::string> performed;
  std::vector<std::string> createdItems;

  // The script's character, made when missing.
  FakeCharacter& character(const CUniqueId& id) { return characters[keyOf(id)]; }
  // Unlike character() this adds nothing, so a request for an id the script does not know fails
  // instead of inventing a record.
  FakeCharacter* find(const CUniqueId& id) {
    auto found = characters.find(keyOf(id));
    return found == characters.end() ? nullptr : &found->second;
  }
  void log(const std::string& line) { lines.push_back(line); }
  // The lines that begin with the word.
  std::vector<std::string> linesOf(const std::string& word) const {
    std::vector<std::string> out;
    // The space is part of the comparison, so a word matches as a whole: "skill" compares six
    // letters and does not pick up "skills 7 recompute=1", whose sixth letter is "s".
    for (const std::string& line : lines)
      if (line.compare(0, word.size() + 1, word + " ") == 0) out.push_back(line);
    return out;
  }

  void sendVitalsChanged(const CUniqueId& id) { sendEvent(new fake::CharacterEvent(etGameVitalsChanged, id)); }
  void sendExperienceGained(const CUniqueId& id) { sendEvent(new fake::CharacterEvent(etGameExperienceGained, id)); }
  void sendBattleClosed(const CUniqueId& areaId) { sendEvent(new fake::BattleClosed(areaId)); }

 private:
  // Keeps a reference to the game, so changes a test makes to missing or interact after
  // construction apply to the next request.
  struct Factory : CRequestFactory {
    Factory(FakeGame& game, uint32_t type) : CRequestFactory(type), game(game) {}
    CBusRequest* create() override;
    FakeGame& game;
  };
};

// ---- the answers ----

namespace fake {

inline bool CreateCharacter::execute() {
  // The line is written before the failure test, so a failed request is logged as well, and with
  // the names asked for, not those answered.
  mGame.log("create " + serialOf(mId) + " " + text(mKind) + " " + text(mTemplate) + " " + text(mRace) + " " +
            text(mClass) + " " + std::to_string(mLevel) + " " + text(mDisplay));
  // Leaving before character() is called matters, since that call would add a record for a
  // character that was not created.
  if (mGame.failing.count(kType)) return false;
  FakeCharacter& c = mGame.character(mId);
  // With raceAnswer "Elf" and "Human" asked, the record and the caller both get "Elf" while the
  // line says "Human". With no answer scripted and a null race, both get "-".
  mRaceBack = mGame.raceAnswer.empty() ? text(mRace) : mGame.raceAnswer;
  mClassBack = mGame.classAnswer.empty() ? text(mClass) : mGame.classAnswer;
  c.race = mRaceBack, c.job = mClassBack, c.kind = text(mKind), c.templateName = text(mTemplate);
  c.displayName = text(mDisplay), c.level = mLevel;
  // Must follow the assignments above: changing a string can move its buffer and leave an earlier
  // c_str() pointer dangling.
  mRace = mRaceBack.c_str();
  mClass = mClassBack.c_str();
  return true;
}

inline bool DeleteCharacter::execute() {
  mGame.log("delete " + serialOf(mId));
  // log() has just added the line, so back() is this request's own.
  mGame.requests.push_back(mGame.lines.back());
  // The record goes even when the code is in failing, which affects just the return value. An
  // unknown id erases nothing and still counts as success.
  mGame.characters.erase(keyOf(mId));
  return !mGame.failing.count(kType);
}

inline bool CreateItem::execute() {
  mGame.log("item " + serialOf(mId) + " " + text(mName));
  // Recorded also when the request is set to fail. A null template is written as empty here, so
  // serial 7 gives " 7", where the log line has "-".
  mGame.createdItems.push_back(std::string(mName ? mName : "") + " " + serialOf(mId));
  return !mGame.failing.count(kType);
}

inline bool Vitals::execute() {
  mGame.log("vitals " + serialOf(mId));
  // A failed execute also clears a pointer left by an earlier one, so vital() then gives 0 and not
  // old values.
  mFound = mGame.failing.count(kType) ? nullptr : mGame.find(mId);
  return mFound != nullptr;
}

inline int32_t Vitals::vital(const char* name, bool maximum) {
  // The order must match the first half of FakeCharacter::vitals. The maxima lie four places on:
  // "MANA" is index 1, so its maximum is vitals[1 + 4], the sixth entry.
  static const char* const kNames[4] = {"HP", "MANA", "STAMINA", "TIME"};
  // Testing mFound and name in the condition keeps a null from reaching the std::string below;
  // such calls, and unknown names, give 0.
  for (int i = 0; mFound && name && i < 4; ++i)
    if (std::string(name) == kNames[i]) return mFound->vitals[i + (maximum ? 4 : 0)];
  return 0;
}

inline bool Experience::execute() {
  mGame.log("experience " + serialOf(mId));
  FakeCharacter* c = mGame.failing.count(kType) ? nullptr : mGame.find(mId);
  if (!c) return false;
  // Reached just on success; a failed request keeps the numbers it had, zeros at first.
  mLevel = c->level, mExperience = c->experience, mStart = c->levelStart, mNext = c->nextLevel;
  return true;
}

inline bool Inventory::execute() {
  // std::to_string takes the byte flags as integers, so they print as 0 or 1; appended directly
  // they would go in as raw characters.
  mGame.log("inventory " + serialOf(mId) + " sort=" + std::to_string(mSort) + " money=" + std::to_string(mMoney));
  FakeCharacter* c = mGame.failing.count(kType) ? nullptr : mGame.find(mId);
  if (!c) return false;
  mItems = c->inventory;
  return true;
}

inline bool Equip::execute() {
  // Equipping leaves the script's inventory alone; a test that needs it changed must do so itself.
  // A null slot is logged as "-".
  mGame.log("equip " + serialOf(mId) + " " + serialOf(mItem) + " " + text(mSlot) + " all=" + std::to_string(mAll));
  return !mGame.failing.count(kType);
}

inline bool Unequip::execute() {
  mGame.log("unequip " + serialOf(mId) + " " + serialOf(mItem) + " all=" + std::to_string(mAll));
  return !mGame.failing.count(kType);
}

template <class Base>
bool CharacterItem<Base>::execute() {
  mGame.log(std::string(mWord) + " " + serialOf(mId) + " " + serialOf(mItem));
  // kType comes from a base that depends on the template parameter, so it must be qualified with
  // Base:: for the compiler to find it.
  if (mGame.failing.count(Base::kType)) return false;
  // Pick, drop and use share this body, so the type is tested here. The hook is checked first
  // because calling an empty std::function throws. It runs before execute returns, so the test can
  // put the item into the inventory in time for the caller.
  if (Base::kType == rtGamePickItem && mGame.onPick) mGame.onPick(mId, mItem);
  return true;
}

inline bool Perform::execute() {
  mGame.log("perform " + serialOf(mActor) + " " + serialOf(mTarget) + " " + text(mSkill));
  // The order differs from the log line: skill before target. A null skill is empty here, so actor
  // 3 and target 9 give "3  9" with two spaces.
  mGame.performed.push_back(serialOf(mActor) + " " + (mSkill ? mSkill : "") + " " + serialOf(mTarget));
  return !mGame.failing.count(kType);
}

inline bool SkillList::execute() {
  mGame.log("skills " + serialOf(mId) + " recompute=" + std::to_string(mRecompute));
  if (mGame.failing.count(kType)) return false;
  // Tested before the lookup, so the catalogue needs no character record.
  if (mId.equalsInt(0)) {
    mSkills = mGame.catalogue;
    return true;
  }
  FakeCharacter* c = mGame.find(mId);
  if (!c) return false;
  mSkills = c->skills;
  return true;
}

inline bool Interact::execute() {
  mGame.log("interact " + serialOf(mActor) + " " + serialOf(mTarget) + " " + std::to_string(mTargetKind) + " " +
            std::to_string(mMode));
  InteractAnswer& a = mGame.interact;
  // Counting and recording come before the return, so a test can inspect what was asked even when
  // executes is false. The failing set is not consulted; executes plays that part.
  ++a.asked;
  a.actorId = mActor, a.targetId = mTarget, a.actorKind = mActorKind, a.targetKind = mTargetKind, a.mode = mMode;
  return a.executes;
}

inline bool Interact::result() { return mGame.interact.handled; }

inline bool Trade::execute() {
  mGame.log("trade " + serialOf(mSeller) + " " + serialOf(mBuyer) + " " + serialOf(mItem) +
            " free=" + std::to_string(mFree));
  if (mGame.failing.count(kType)) return false;
  mOutcome = mGame.tradeOutcome;
  return true;
}

inline bool Load::execute() {
  mGame.log("load " + serialOf(mArea));
  // Load, Save and Delete also go into requests, so a test can check their order among themselves
  // without the other lines. Load and Save succeed even if their codes are in failing.
  mGame.requests.push_back(mGame.lines.back());
  return true;
}

inline bool Save::execute() {
  // The release flag is just logged; no character is removed from the script.
  mGame.log("save " + serialOf(mArea) + " " + std::to_string(mRelease));
  mGame.requests.push_back(mGame.lines.back());
  return true;
}

inline bool Flee::execute() {
  mGame.log("flee " + serialOf(mArea) + " ask=" + std::to_string(mAsk));
  // The groups are the same whatever the area and whether or not ask() was called; those two show
  // up in the line alone.
  mGroups = mGame.battleGroups;
  return true;
}

inline bool AutoControl::execute() {
  mGame.log("control " + serialOf(mId) + (mSet ? " set=" + std::to_string(mValue) : ""));
  FakeCharacter* c = mGame.failing.count(kType) ? nullptr : mGame.find(mId);
  if (!c) return false;
  // The change comes before the reads below, so a request that sets a value reports the new one
  // back.
  if (mSet) c->automatic = mValue;
  mAutomatic = c->automatic;
  mFixed = c->fixed;
  return true;
}

}  // namespace fake

inline CBusRequest* FakeGame::Factory::create() {
  uint32_t type = getType();
  // A missing code yields no request at all and so no line, whereas a failing one is made, logged
  // and then answers false.
  if (game.missing.count(type)) return nullptr;
  switch (type) {
    case rtGameCreateCharacter:
      return new fake::CreateCharacter(game);
    case rtGameDeleteCharacter:
      return new fake::DeleteCharacter(game);
    case rtGameCreateItem:
      return new fake::CreateItem(game);
    case rtGameCharacterVitals:
      return new fake::Vitals(game);
    case rtGameExperience:
      return new fake::Experience(game);
    case rtGameInventory:
      return new fake::Inventory(game);
    case rtGameEquipItem:
      return new fake::Equip(game);
    case rtGameUnequipItem:
      return new fake::Unequip(game);
    case rtGamePickItem:
      return new fake::CharacterItem<CGamePickItemRequest>(game, "pick");
    case rtGameDropItem:
      return new fake::CharacterItem<CGameDropItemRequest>(game, "drop");
    case rtGameUseItem:
      return new fake::CharacterItem<CGameUseItemRequest>(game, "use");
    case rtGamePerformAction:
      return new fake::Perform(game);
    case rtGameSkillList:
      return new fake::SkillList(game);
    case rtGameInteract:
      // Interact has to pass two tests: its code must not be in missing, and registered must be
      // set, which it is not by default.
      return game.interact.registered ? new fake::Interact(game) : nullptr;
    case rtGameTrade:
      return new fake::Trade(game);
    case rtGameLoad:
      return new fake::Load(game);
    case rtGameSave:
      return new fake::Save(game);
    case rtGameFlee:
      return new fake::Flee(game);
    case rtGameAutoControl:
      return new fake::AutoControl(game);
    default:
      return nullptr;
  }
}
