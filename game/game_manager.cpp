/*
 * Holds the loaded characters, groups, battle records, items and area names of a running game and
 * answers the rules' questions about them. The first manager built becomes gGameManager, loads the
 * rule tables and installs a hooks object; from then on the rules reach the game through those
 * hooks, which mostly forward to the manager's lookups. Objects refer to each other by id and are
 * found by walking the lists, and a lookup of a battle record may make the World load an area. The
 * heard rumours and the obelisks are kept in parallel name and value arrays that grow by one entry
 * at a time. Tear-down runs the other way round: game objects first, then the hooks, then the rule
 * tables.
 */
#include "game/game_manager.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

#include "game/difficulty.h"
#include "game/game_calls_p.h"
#include "game/game_progress.h"
#include "game/game_snapshot.h"
#include "game/item_interactions.h"
#include "game/pets_training.h"
#include "game/game_service.h"
#include "game/knowledge.h"
#include "game/portals.h"
#include "game/quests.h"
#include "game/rumours.h"
#include "game/score_board.h"
#include "game/tournament.h"
#include "rules/affects.h"
#include "rules/area_descriptors.h"
#include "rules/body_slots.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/emotions.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/game_hooks.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/service_calls.h"
#include "rules/skills.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"
#include "rules/world_senders.h"

// Set by the first manager constructed and cleared by that same one; a further manager leaves it
// alone.
CGameManager* gGameManager = nullptr;

namespace {

// Appends one name and value to a pair of parallel C runtime arrays; false, with
// nothing changed, when memory runs out or the int16 count is full.
bool appendEntry(char**& names, int16_t*& values, int16_t& count, const char* name, int16_t value) {
  // At INT16_MAX the ++count below would overflow, so the table stops growing there.
  if (count == INT16_MAX) return false;
  char* copy = duplicateString(name);
  // A successful realloc has already released the old block, so the new pointer is stored at once,
  // even if a later step fails. The array then merely has a spare place beyond count, and the next
  // call asks for the same size again.
  auto* grownNames = static_cast<char**>(std::realloc(names, sizeof(char*) * size_t(count + 1)));
  if (grownNames) names = grownNames;
  auto* grownValues = grownNames ? static_cast<int16_t*>(std::realloc(values, sizeof(int16_t) * size_t(count + 1)))
                                 : nullptr;
  if (grownValues) values = grownValues;
  // The three allocations are judged together: count moves only when the name copy and both arrays
  // are there, so the arrays never disagree about how many entries are valid. Freeing a null copy
  // is harmless.
  if (!copy || !grownNames || !grownValues) {
    std::free(copy);
    return false;
  }
  names[count] = copy;
  values[count] = value;
  ++count;
  return true;
}

// Frees the name copies that appendEntry made, then both arrays. The pointers and the count are
// reset so that the table can be filled again or freed a second time.
void freeEntries(char**& names, int16_t*& values, int16_t& count) {
  for (int16_t i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
  std::free(values);
  names = nullptr;
  values = nullptr;
  count = 0;
}

// Returns the position of the first name equal without regard to case, or -1 for a null name or no
// match. The position serves for the parallel value array too.
int16_t findEntry(char* const* names, int16_t count, const char* name) {
  if (!name) return -1;
  for (int16_t i = 0; i < count; ++i)
    if (equalsIgnoreCase(names[i], name)) return i;
  return -1;
}

// ---- hooks ----

// What the rules ask of the game, answered from the manager's state.
class CGameManagerHooks : public CRulesGameHooks {
 public:
  explicit CGameManagerHooks(CGameManager& game) : mGame(game) {}

  // Each output pointer may be null when the caller does not need it. The name handed out is the
  // character's own string, not a copy, so it must not be kept beyond the character. For an
  // unknown id the outputs stay as they were.
  bool findCharacter(const CUniqueId& id, const char** name, int16_t* level, int32_t* type) override {
    CGameCharacter* character = mGame.findCharacter(id);
    if (!character) return false;
    if (name) *name = character->mName;
    if (level) *level = character->mLevel;
    if (type) *type = character->mCharacterType;
    return true;
  }
  void applySecondDeath(const CUniqueId& id) override { mGame.applySecondDeath(id); }
  void removeCharacter(const CUniqueId& id, int32_t flag) override {
    mGame.removeCharacter(mGame.findCharacter(id), flag != 0);
  }
  bool eventsMuted() override { return gGameService && gGameService->isMuted(); }
  // An unknown alias ends here with null, before an id is taken or a World object is made.
  CGameItem* createItem(const char* alias, int32_t level, bool lenient) override {
    int16_t position = -1;
    CItemTemplate* itemTemplate = findItemTemplate(alias, &position);
    return itemTemplate ? mGame.createItem(itemTemplate, level, lenient) : nullptr;
  }
  void showMessage(const char* caption, const char* text) override { showMessageDialog(caption, text); }
  bool askQuestion(const char* caption, const char* text, const char* first, const char* second) override {
    return showChoiceDialog(caption, text, first, second);
  }
  bool confirmPetReplacement(CGameCharacter& character) override { return checkPetReplacement(mGame, character); }
  // The use of an item without a use of its own. An item whose interaction uses it
  // again (a script's "@Use") does not start over: that use succeeds and does
  // nothing.
  bool runItemInteraction(CGameCharacter& character, CGameItem& item, bool* result) override {
    // A nested use of a busy item returns before *result is written, so the caller must look at
    // the return value first.
    for (const CUniqueId& busy : mInteracting)
      if (busy.equals(item.mId)) return false;
    // The id is stored, not the item's address, so the entry stays usable even if the interaction
    // deletes the item. Interactions with other items may nest inside this one; each pops its own
    // entry, so the last entry is this item's again when the call returns.
    mInteracting.push_back(item.mId);
    *result = interactWithItem(mGame, character, item, false);
    mInteracting.pop_back();
    return true;
  }

  int16_t addExpStart() override { return mGame.progress().experienceStart(); }
  int16_t addExpLevel() override { return mGame.progress().experienceStep(); }
  int16_t monsterDefenceBonus(int16_t level) override { return mGame.progress().monsterDefenceBonus(level); }
  int16_t monsterPowerBonus(int16_t level) override { return mGame.progress().monsterPowerBonus(level); }

  void deleteItem(const CUniqueId& id, int32_t flag) override { mGame.deleteItem(id, flag != 0); }
  CGameCharacter* createCharacter(int16_t race, int16_t characterClass, int16_t level,
                                  int16_t templateIndex) override {
    // Only the level and the template index are set; the rest of the record keeps its defaults.
    // Callers with more to say use createCharacterFromRecord.
    CCreationRecord record;
    record.level = level;
    record.templateIndex = templateIndex;
    return mGame.createCharacter(race, characterClass, record);
  }
  CGameCharacter* createCharacterFromRecord(int16_t race, int16_t characterClass,
                                            const CCreationRecord& record) override {
    return mGame.createCharacter(race, characterClass, record);
  }
  void characterActionNote(const CUniqueId& character, const char* action) override {
    sendCharacterAction(character, action);
  }
  int16_t intelligenceOption() override { return mGame.intelligenceOption(); }
  CGameCharacter* gameCharacter(const CUniqueId& id) override { return mGame.findCharacter(id); }
  CGameItem* findItem(const CUniqueId& id) override { return mGame.findItem(id); }
  // A zero current area means that there is none: the answer is false and *id is left untouched.
  bool currentAreaId(CUniqueId* id) override {
    if (mGame.mCurrentArea.equalsInt(0)) return false;
    if (id) *id = mGame.mCurrentArea;
    return true;
  }
  bool findBattle(const CUniqueId& area, bool load) override { return mGame.findBattle(area, load) != nullptr; }
  // Looks only among the records already known, whereas homeBattle and the trophy calls may make
  // the World load the area.
  CGameBattle* battleRecord(const CUniqueId& area) override { return mGame.findBattle(area, false); }
  bool homeBattle(CUniqueId* battle) override {
    CGameBattle* home = mGame.mHomeArea.equalsInt(0) ? nullptr : mGame.findBattle(mGame.mHomeArea, true);
    if (home && battle) *battle = home->mAreaId;
    return home != nullptr;
  }
  // The items of the area's snapshot: those its characters carry and those the
  // World lists there now; kept for the areaItem calls that follow.
  int32_t areaItemCount(const CUniqueId& area) override {
    // The list is replaced on each call, and areaItem does not look at its area argument. A caller
    // must therefore finish with one area's items before it counts another's.
    mAreaItems.clear();
    // The snapshot is freed on return, so only the item ids are kept from it.
    std::unique_ptr<CGameSnapshot> snapshot(mGame.snapshotOf(area));
    for (int32_t i = 0; i < snapshot->items.getCount(); ++i) mAreaItems.push_back(snapshot->items.at(i)->mId);
    return int32_t(mAreaItems.size());
  }
  // The id is looked up afresh, so an item deleted since the count gives null, as does an index
  // out of range. Callers must expect gaps below the count.
  CGameItem* areaItem(const CUniqueId&, int32_t index) override {
    return index >= 0 && size_t(index) < mAreaItems.size() ? mGame.findItem(mAreaItems[size_t(index)]) : nullptr;
  }
  void applyTrophies(const CUniqueId& home, CGameCharacter& character, bool adding) override {
    if (CGameBattle* battle = mGame.findBattle(home, true)) battle->applyTrophies(character, adding);
  }
  // Empty slots and ids without a known item are skipped, so the results are packed: slots holding
  // A, nothing and B give A, B and the count 2. With a capacity of 1 the loop stops after A and
  // returns 1.
  int32_t trophyItems(const CUniqueId& home, CGameItem** items, int32_t capacity) override {
    CGameBattle* battle = mGame.findBattle(home, true);
    int32_t n = 0;
    for (int32_t i = 0; battle && i < CGameBattle::kTrophySlots && n < capacity; ++i)
      if (CGameItem* item = battle->mTrophies[i].equalsInt(0) ? nullptr : mGame.findItem(battle->mTrophies[i]))
        items[n++] = item;
    return n;
  }
  // The area needs both a gymnasium and a trophy region in its descriptor. An area not yet known
  // is loaded to find out, and one without a record or descriptor is refused.
  bool isSuitableHome(const CUniqueId& area) override {
    CGameBattle* battle = mGame.findBattle(area, true);
    const CAreaDesc* desc = battle ? areaDescriptor(battle->mDescriptorIndex) : nullptr;
    return desc && desc->gymnasium[0] && desc->trophyRegion[0];
  }
  // A rune stays in the old home's slots while the new home has none free within its
  // capacity.
  void moveTrophy(const CUniqueId& from, const CUniqueId& to, const CUniqueId& itemId) override {
    CGameBattle* old = mGame.findBattle(from, true);
    CGameBattle* next = mGame.findBattle(to, true);
    CGameItem* item = mGame.findItem(itemId);
    int16_t at = old ? old->findTrophy(itemId) : int16_t(-1);
    int16_t slot = mGame.freeTrophySlot(next);
    // This one test also covers missing records: without the old one the position is -1, and
    // freeTrophySlot gives -1 for a null new one. Both pointers are therefore valid below, and
    // nothing is cleared until a place in the new home is certain.
    if (!item || at < 0 || slot < 0) return;
    old->clearTrophy(at);
    next->setTrophy(slot, item);
  }
  // Does not load the area: one whose record is not known counts as having no characters.
  int32_t battleCharacterCount(const CUniqueId& area) override {
    CGameBattle* battle = mGame.findBattle(area, false);
    return battle ? battle->mCharacters.getCount() : 0;
  }
  CGameCharacter* battleCharacter(const CUniqueId& area, int32_t index) override {
    CGameBattle* battle = mGame.findBattle(area, false);
    return battle && index >= 0 && index < battle->mCharacters.getCount() ? battle->mCharacters.at(index) : nullptr;
  }
  void say(const CUniqueId& character, const char* text) override { CGameService::say(character, text, nullptr); }
  int32_t gameTime() override { return int32_t(mGame.mGameTime); }
  void recordAreaName(const CUniqueId& area, const char* name) override { mGame.rememberAreaName(area, name); }
  bool isPlaying() override { return gGameService && gGameService->mPlayMode != 0; }
  bool isCamping() override { return !mGame.mCampingCharacter.equalsInt(0); }
  bool isGroupInBattle(const CUniqueId& group) override { return mGame.findBattleOfGroup(group) != nullptr; }
  // Every other group of the record that holds the Master or the Apprentice.
  void creditKill(const CUniqueId& battleId, CGameCharacter& dead) override {
    // Without a known record nothing is credited, since the loop condition stops at once. The dead
    // character's own group is passed over, so it earns nothing from the loss.
    CGameBattle* battle = mGame.findBattle(battleId, false);
    for (int32_t i = 0; battle && i < battle->mGroups.getCount(); ++i) {
      CGameGroup* group = battle->mGroups.at(i);
      if (group->mId.differs(dead.mGroupId) && group->hasMasterOrApprentice()) group->rewardKill(dead);
    }
  }

  CGameGroup* findGroup(const CUniqueId& group) override { return mGame.findGroup(group); }
  void deleteGroup(const CUniqueId& group) override { mGame.deleteGroup(group); }
  void partyMembershipChanged(const CUniqueId& group, const CUniqueId& character, bool join) override {
    sendModifyParty(character, group, join);
  }
  void partyLeaderChanged(const CUniqueId& group, const CUniqueId& leader) override {
    gamecalls::setPartyLeader(group, leader);
  }
  bool createGroup(const CUniqueId& leader, CUniqueId* group) override {
    CGameGroup* made = mGame.createGroup(leader, CUniqueId());
    if (made && group) *group = made->mId;
    return made != nullptr;
  }
  bool changeGroupMembership(const CUniqueId& group, const CUniqueId& character, bool join) override {
    return mGame.changeGroupMembership(group, character, join);
  }

  int32_t killQuest(const char* alias, const CUniqueId& victim, const CUniqueId& area) override {
    // The quest is matched by area name; an area whose name was never recorded is passed on as
    // null.
    return mGame.progress().killQuest(alias, victim, mGame.areaNameOf(area));
  }
  void recordKill(const CGameCharacter& victim, int32_t average, int32_t points, int16_t level) override {
    mGame.progress().recordKill(victim, average, points, level);
  }

  // Only the obelisk quest of the area: a kill quest there is not done by a scroll.
  // The distance is |dx| + |dy| on the world map.
  bool purifyQuestArea(const CUniqueId& battle, const CUniqueId& home, int32_t* distance) override {
    CQuest* quest = findQuestByArea(mGame.areaNameOf(battle), CQuest::qtObelisk);
    if (!quest) return false;
    // The record is changed only if it is already known; the area is not loaded for this. The
    // quest is completed either way.
    if (CGameBattle* record = mGame.findBattle(battle, false)) record->mWalkingEnabled = 1;
    if (gScoreBoard) gScoreBoard->addPurified(battle);
    int16_t x = 0, y = 0, homeX = 0, homeY = 0;
    uint32_t level = 0;
    // The coordinates start at 0 and are filled for both areas before they are compared. With the
    // battle at (3, 7) and the home at (10, 2) the distance is 7 + 5 = 12.
    areaMapInfo(nullptr, battle, &x, &y, &level);
    areaMapInfo(nullptr, home, &homeX, &homeY, &level);
    if (distance) *distance = std::abs(int32_t(x) - homeX) + std::abs(int32_t(y) - homeY);
    quest->mState = CQuest::qsDone;
    return true;
  }

 private:
  CGameManager& mGame;
  // Ids from the last areaItemCount call, read by areaItem.
  std::vector<CUniqueId> mAreaItems;
  // Items whose interaction is running now, the innermost last.
  std::vector<CUniqueId> mInteracting;
};

}  // namespace

// ---- progress ----

CGameProgress& CGameManager::progress() const {
  // A manager without progress of its own answers from this one shared object, so the hooks can
  // call progress() without a null test. What is stored through it belongs to no particular game.
  static CGameProgress none;
  return mProgress ? *mProgress : none;
}

// ---- CAreaName ----

CAreaName::CAreaName(const CUniqueId& areaId, const char* areaName)
    : id(areaId), name(duplicateString(areaName ? areaName : "")) {}

// The name came from duplicateString, so it goes back through free and not delete.
CAreaName::~CAreaName() { std::free(name); }

// ---- life ----

CGameManager::CGameManager()
    : mCharacters(true), mGroups(true), mBattles(true), mItems(true), mAreaNames(true) {
  // A second manager stops here with empty lists: it has no hooks and does not load the shared
  // tables again.
  if (gGameManager) return;
  // The global pointer and the hooks are in place before the tables are read, so code reached from
  // the loaders already finds this manager.
  gGameManager = this;
  mHooks = new CGameManagerHooks(*this);
  setRulesGameHooks(mHooks);
  loadGameData();
}

CGameManager::~CGameManager() {
  // Remembered now, because gGameManager itself stays set while the lists are emptied. A hook call
  // made by an object on its way out is thus still answered, and the rule tables outlive the
  // objects built from them.
  bool global = gGameManager == this;
  mBattles.clear();
  mGroups.clear();
  mCharacters.clear();
  mItems.clear();
  mAreaNames.clear();
  freeTables();
  delete mDialogState;
  mDialogState = nullptr;
  delete mApprenticeTemplates;
  mApprenticeTemplates = nullptr;
  // The shared tables and the hooks belong to the global manager; the end of another one must not
  // take them away.
  if (!global) return;
  gGameManager = nullptr;
  // Hooks that someone else installed in the meantime are left in place. Our own are withdrawn
  // before they are deleted, so the rules do not keep a dangling pointer.
  if (rulesGameHooks() == mHooks) setRulesGameHooks(nullptr);
  delete mHooks;
  mHooks = nullptr;
  clearGameData();
}

// Frees the portal flags, the heard rumours and the obelisks, and leaves each table empty and
// ready to be filled again.
void CGameManager::freeTables() {
  std::free(mPortalFlags);
  mPortalFlags = nullptr;
  mPortalFlagCount = 0;
  freeEntries(mRumourNames, mRumourHours, mRumourCount);
  freeEntries(mObeliskNames, mObeliskValues, mObeliskCount);
}

void CGameManager::loadGameData() {
  loadDifficulties("world/difficulties.lst");
  loadRanks("char/ranks.dsc");
  loadPortals("world/portals.lst");
  loadBodySlots("world/body_slots.lst");
  loadMaterials("world/materials.lst");
  loadWeaponTypes("world/weapons.lst");
  loadAreaAffects(gAffects, "world/aff_glob.lst");
  loadCharacterAffects(gAffects, "world/aff_char.lst");
  // The templates below name the blocks they offer.
  loadDialogScripts("char/dialogs.tpl");
  // All seven files are read into the one skill catalogue, in this order.
  for (const char* file : {"world/skills.lst", "world/skills1a.lst", "world/skills1b.lst", "world/skills2.lst",
                           "world/skills3.lst", "world/skills4.lst", "world/skills5.lst"})
    gSkillCatalog.readFile(file);
  loadClasses("world/classes", "class.lst");
  loadRaces("world/races", "race.lst");
  for (const char* file : kItemFiles) loadItemTemplates(file);
  loadItemSets(gItemSets, "char/itemsets.lst");
  gEmotions.load("char/emotion.dsc");
  for (const char* file : {"char/apprentices.lst", "char/char_ghosts.lst", "char/char_summon.lst",
                           "char/char_monsters.lst", "char/char_traders.lst", "char/char_walk.lst"})
    loadCharacterTemplates(gCharacterTemplates, file);
  // The same loader fills a separate list, which keeps the rivals out of gCharacterTemplates.
  loadCharacterTemplates(gRivals, "char/rivals.lst");
  loadWalkingTemplates("char/walking.txt");
}

// Clears more than loadGameData fills: the area descriptors, quests, rumours, obelisks, knowledge,
// score board and tournament go here as well.
void CGameManager::clearGameData() {
  gAreaDescriptors.clear();
  gAffects.clear();
  gClasses.clear();
  gCharacterTemplates.clear();
  gRivals.clear();
  gItemSets.clear();
  gEmotions.clear();
  gItemTemplates.clear();
  gMaterials.clear();
  gRaces.clear();
  gSkillCatalog.clear();
  gWeaponTypes.clear();
  gBodySlots.clear();
  gWalkingTemplates.clear();
  CScoreBoard::install(nullptr);
  gQuests.clear();
  CTournament::install(nullptr);
  gDifficulties.clear();
  gRubrics.clear();
  gPortals.clear();
  gRumours.clear();
  gObelisks.clear();
  gKnowledge.clear();
  // Comes after the character templates are cleared, since those name the dialog blocks.
  deleteDialogBlocks();
}

// Drops the game objects but keeps the area names, the rumour and obelisk tables and the loaded
// rule data. The battle records go first because they point to groups and characters.
void CGameManager::reset() {
  mBattles.clear();
  mGroups.clear();
  mCharacters.clear();
  mItems.clear();
  mRequestedApprentice = nullptr;
  mCurrentArea.initNull();
}

// ---- lookups ----

CGameCharacter* CGameManager::findCharacter(const CUniqueId& id) const {
  for (int i = 0; i < mCharacters.getCount(); ++i)
    if (mCharacters.at(i)->mId.equals(id)) return mCharacters.at(i);
  return nullptr;
}

CGameItem* CGameManager::findItem(const CUniqueId& id) const {
  for (int i = 0; i < mItems.getCount(); ++i)
    if (mItems.at(i)->mId.equals(id)) return mItems.at(i);
  return nullptr;
}

CGameGroup* CGameManager::findGroup(const CUniqueId& id) const {
  // A zero id stands for "no group", so it must not match anything in the list.
  if (id.equalsInt(0)) return nullptr;
  for (int i = 0; i < mGroups.getCount(); ++i)
    if (mGroups.at(i)->mId.equals(id)) return mGroups.at(i);
  return nullptr;
}

CGameBattle* CGameManager::findBattleOfGroup(const CUniqueId& group) const {
  // Without this a character outside any group, whose group id is zero, would be searched for in
  // the records.
  if (group.equalsInt(0)) return nullptr;
  for (int i = 0; i < mBattles.getCount(); ++i)
    if (mBattles.at(i)->findGroup(group)) return mBattles.at(i);
  return nullptr;
}

// Goes by way of the character's group: an unknown character, or one without a group, is in no
// battle.
CGameBattle* CGameManager::findBattleOfCharacter(const CUniqueId& character) const {
  const CGameCharacter* found = findCharacter(character);
  return found ? findBattleOfGroup(found->mGroupId) : nullptr;
}

// A record not yet known is the World's to load, by the area's name; the load
// brings the record with the area's gameinfo.sav.
CGameBattle* CGameManager::findBattle(const CUniqueId& area, bool load) {
  for (int i = 0; i < mBattles.getCount(); ++i)
    if (mBattles.at(i)->mAreaId.equals(area)) return mBattles.at(i);
  if (!load) return nullptr;
  const char* name = areaNameOf(area);
  if (!name || !loadAreaByName(name)) return nullptr;
  // The second look is made without loading, so a load that succeeds but brings no such record
  // ends in null instead of repeating for ever.
  return findBattle(area, false);
}

CGameCharacter* CGameManager::firstMaster() const {
  for (int i = 0; i < mCharacters.getCount(); ++i)
    if (mCharacters.at(i)->mCharacterType == ctMaster) return mCharacters.at(i);
  return nullptr;
}

CGameCharacter* CGameManager::firstApprentice() const {
  for (int i = 0; i < mCharacters.getCount(); ++i)
    if (mCharacters.at(i)->mCharacterType == ctApprentice) return mCharacters.at(i);
  return nullptr;
}

// ---- areas ----

const char* CGameManager::areaNameOf(const CUniqueId& id) const {
  // The result points into the table entry and is not a copy. Null means that the id has no
  // recorded name.
  for (int i = 0; i < mAreaNames.getCount(); ++i)
    if (mAreaNames.at(i)->id.equals(id)) return mAreaNames.at(i)->name;
  return nullptr;
}

// Names are compared without regard to case and the first match wins, so of two areas with the
// same name the one recorded earlier is found. A null or unknown name gives the null id.
CUniqueId CGameManager::areaIdOf(const char* name) const {
  if (name)
    for (int i = 0; i < mAreaNames.getCount(); ++i)
      if (mAreaNames.at(i)->name && equalsIgnoreCase(mAreaNames.at(i)->name, name)) return mAreaNames.at(i)->id;
  return CUniqueId();
}

void CGameManager::rememberAreaName(const CUniqueId& id, const char* name) {
  // The first name recorded for an id stays; a later call with another name changes nothing.
  for (int i = 0; i < mAreaNames.getCount(); ++i)
    if (mAreaNames.at(i)->id.equals(id)) return;
  auto* entry = new CAreaName(id, name);
  // An entry that was not taken into the list still belongs to this method and is deleted here.
  if (!entry->name || !mAreaNames.add(entry)) delete entry;
}

// ---- items and trophies ----

CGameItem* CGameManager::createItem(const CItemTemplate* itemTemplate, int32_t level, bool ignoreLevelRange) {
  if (!itemTemplate) return nullptr;
  // A running service hands out the id; without one it is made directly.
  CUniqueId id = gGameService ? gGameService->newId() : CUniqueId::makeNew();
  CGameItem* item = itemTemplate->createItem(level, &id, ignoreLevelRange);
  if (!item) return nullptr;
  // The World knows some items under a name of their own; an absent or empty one falls back to the
  // template's alias.
  const char* worldName = itemTemplate->mWorldAlias && itemTemplate->mWorldAlias[0] ? itemTemplate->mWorldAlias
                                                                                      : itemTemplate->mAlias;
  CUniqueId objectId = item->mId;
  // The World object is made before the item enters the list, so an item that the World refuses
  // never becomes visible to findItem. The call gets a copy of the id, which keeps item->mId out
  // of its reach.
  if (!createWorldObject(&objectId, worldName)) {
    gameLog("rtWorldCreateObject failed");
    delete item;
    return nullptr;
  }
  if (!mItems.add(item)) {
    delete item;
    return nullptr;
  }
  return item;
}

int16_t CGameManager::freeTrophySlot(const CGameBattle* home) const {
  int16_t slot = home ? home->freeTrophySlot() : int16_t(-1);
  const CAreaDesc* desc = home && slot >= 0 ? areaDescriptor(home->mDescriptorIndex) : nullptr;
  // The record may have more slots than the area can show. With a trophyCapacity of 2 a free slot
  // 1 is accepted, while a free slot 2 gives -1. A null home or a missing descriptor gives -1 too.
  return desc && slot < desc->trophyCapacity ? slot : int16_t(-1);
}

bool CGameManager::installTrophy(const CUniqueId& area, const CUniqueId& itemId) {
  CGameBattle* battle = findBattle(area, true);
  if (!battle) return false;
  int16_t slot = freeTrophySlot(battle);
  if (slot < 0) return false;
  // A zero item id only asks whether the home has room: nothing is installed, and the answer is
  // true because a slot was found above.
  if (itemId.equalsInt(0)) return true;
  CGameItem* item = findItem(itemId);
  if (!item || !item->is(ibRune)) return false;
  if (!battle->setTrophy(slot, item)) return false;
  // Runs only after the slot has taken the rune, for the loaded characters who have this area as
  // home. Despite its name the call serves both directions: the flag is true here and false in
  // removeTrophy.
  for (int i = 0; i < mCharacters.getCount(); ++i)
    if (mCharacters.at(i)->mHomeId.equals(area)) mCharacters.at(i)->removeItemModifiers(item, true);
  return true;
}

bool CGameManager::removeTrophy(const CUniqueId& area, const CUniqueId& itemId) {
  CGameBattle* battle = findBattle(area, true);
  if (!battle || itemId.equalsInt(0)) return false;
  int16_t slot = battle->findTrophy(itemId);
  if (slot < 0) return false;
  // If the item itself is no longer known there are no modifiers to work from, but the slot is
  // still emptied below. A leftover id can therefore be removed.
  if (CGameItem* item = findItem(itemId))
    for (int i = 0; i < mCharacters.getCount(); ++i)
      if (mCharacters.at(i)->mHomeId.equals(area)) mCharacters.at(i)->removeItemModifiers(item, false);
  battle->clearTrophy(slot);
  return true;
}

// ---- story tables ----

// The rumour's locations, then its topics, join the knowledge list.
bool CGameManager::hearRumour(const char* name) {
  // A rumour counts once: hearing it again, in whatever letter case, returns false and keeps the
  // hour of the first time.
  if (!name || findEntry(mRumourNames, mRumourCount, name) >= 0) return false;
  // The time is stored in whole game hours, the remainder being dropped. If the table cannot grow,
  // the knowledge list stays untouched as well.
  if (!appendEntry(mRumourNames, mRumourHours, mRumourCount, name, int16_t(mGameTime / kHourMs))) return false;
  // A name without a rumour definition is still recorded as heard and returns true; it just adds
  // no knowledge.
  if (const CRumour* rumour = findRumour(name)) {
    for (int8_t i = 0; i < rumour->mAddLocationCount; ++i)
      gKnowledge.add(rumour->mAddLocations[i], CKnowledgeList::kLocation);
    for (int8_t i = 0; i < rumour->mAddTopicCount; ++i) gKnowledge.add(rumour->mAddTopics[i], CKnowledgeList::kTopic);
  }
  return true;
}

// Returns -1 for a rumour not heard, which keeps it apart from one heard in hour 0.
int16_t CGameManager::rumourHeardHour(const char* name) const {
  int16_t index = findEntry(mRumourNames, mRumourCount, name);
  return index >= 0 ? mRumourHours[index] : int16_t(-1);
}

int16_t CGameManager::obeliskIndex(const char* name) const { return findEntry(mObeliskNames, mObeliskCount, name); }

// An index out of range gives 0, so the -1 that obeliskIndex returns for an unknown name can be
// passed straight in.
int16_t CGameManager::obeliskState(int16_t index) const {
  return index >= 0 && index < mObeliskCount ? mObeliskValues[index] : int16_t(0);
}

// A change to a deactivated state gives the score board 10 story points.
bool CGameManager::setObeliskState(const char* name, int16_t value) {
  if (!name) return false;
  int16_t index = obeliskIndex(name);
  // A new name is appended with its value already set. The index stays -1 after that, so the two
  // lines below, which deal with known obelisks, are skipped.
  if (index < 0 && !appendEntry(mObeliskNames, mObeliskValues, mObeliskCount, name, value)) return false;
  // Setting the same value again is no change and must not earn points twice. For a new name,
  // value 1 gives 10 points and true; 1 again gives false and none; 2 gives another 10; 0 returns
  // true without points.
  if (index >= 0 && mObeliskValues[index] == value) return false;
  if (index >= 0) mObeliskValues[index] = value;
  if (value > 0 && gScoreBoard) gScoreBoard->addStoryPoints(10);
  return true;
}
