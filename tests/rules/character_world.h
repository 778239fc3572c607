// A small world of rules data for character tests: three body slots, one race and
// one class whose numbers the tests compute with by hand, two materials, a sword
// type, a stand-in game manager behind the rules' hooks and a recorder of the game
// events that reach the bus.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/service_bus.h"
#include "data_files.h"
#include "rules/affects.h"
#include "rules/body_slots.h"
#include "rules/character_templates.h"
#include "rules/dialogs.h"
#include "rules/game_character.h"
#include "rules/game_hooks.h"
#include "rules/item_templates.h"
#include "rules/items.h"
#include "rules/materials.h"
#include "rules/races_classes.h"
#include "rules/skills.h"
#include "rules/token_reader.h"
#include "rules/weapon_types.h"
#include "world/game_events.h"

// Every game event that reaches the bus, with the character it names.
class EventRecorder : public CService {
 public:
  EventRecorder() : CService("events") {}
  void onEvent(CBusEvent* event) override {
    // Events of a type above 20 are left out of all three lists.
    if (event->getType() > 20) return;
    types.push_back(event->getType());
    // The event's class decides which further list it joins, as a cast that does not fit gives
    // null. An affect named Poison is kept as "+Poison" when it starts and as "-Poison" otherwise.
    if (auto* gained = dynamic_cast<CGameExperienceEvent*>(event)) levels.push_back(gained->levelsGained());
    if (auto* affect = dynamic_cast<CGameAffectEvent*>(event))
      affects.push_back(std::string(affect->started() ? "+" : "-") + affect->affectName());
  }
  int count(uint32_t type) const {
    int n = 0;
    for (uint32_t t : types) n += t == type;
    return n;
  }
  std::vector<uint32_t> types;
  std::vector<int> levels;
  std::vector<std::string> affects;
};

class FakeGame : public CRulesGameHooks {
 public:
  // The character is reported as not found, and the output pointers are left unwritten.
  bool findCharacter(const CUniqueId&, const char**, int16_t*, int32_t*) override { return false; }
  void applySecondDeath(const CUniqueId&) override {}
  void removeCharacter(const CUniqueId&, int32_t) override {}
  // An alias without a template gives null. A created item is owned by items, so the returned
  // pointer is borrowed and good until deleteItem removes the item or the game object ends.
  CGameItem* createItem(const char* alias, int32_t level, bool lenient) override {
    int16_t position = -1;
    CItemTemplate* t = findItemTemplate(alias, &position);
    CGameItem* item = t ? t->createItem(level, nullptr, lenient) : nullptr;
    if (item) items.emplace_back(item);
    return item;
  }
  void showMessage(const char* caption, const char* text) override {
    boxes.push_back(std::string(caption) + "|" + text);
  }
  // With the default factors a monster of level 5 gets 2 * 5 + 3 = 13 for defence and 1 * 5 + 1 =
  // 6 for power.
  int16_t monsterDefenceBonus(int16_t level) override { return int16_t(defenceBonus * level + 3); }
  int16_t monsterPowerBonus(int16_t level) override { return int16_t(powerBonus * level + 1); }
  CGameItem* findItem(const CUniqueId& id) override {
    for (auto& item : items)
      if (item->mId.equals(id)) return item.get();
    return nullptr;
  }
  // Erasing destroys the item, so pointers to it are dead afterwards. The loop returns at once
  // because erasing moves the later elements; an id that is not found changes nothing.
  void deleteItem(const CUniqueId& id, int32_t) override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i]->mId.equals(id)) {
        items.erase(items.begin() + long(i));
        return;
      }
  }
  bool askQuestion(const char* caption, const char* text, const char*, const char*) override {
    boxes.push_back(std::string(caption) + "|" + text);
    return answer;
  }
  int32_t groupMemberCount(const CUniqueId& group) override {
    return group.equals(groupId) ? int32_t(members.size()) : 0;
  }
  CGameCharacter* groupMember(const CUniqueId& group, int32_t index) override {
    return group.equals(groupId) && index < int32_t(members.size()) ? members[size_t(index)] : nullptr;
  }
  // The group has the fixed id 50, 50, and the leader joins it through changeGroupMembership. That
  // needs the leader to be in known and to accept; otherwise the answer is false although the id
  // has already been written.
  bool createGroup(const CUniqueId& leader, CUniqueId* group) override {
    groupId = CUniqueId(50, 50);
    *group = groupId;
    return changeGroupMembership(groupId, leader, true);
  }
  // A test must list the character in known first, and joinGroup has the last word. With join
  // false nothing matches, so members stays as it is and the answer is false.
  bool changeGroupMembership(const CUniqueId& group, const CUniqueId& id, bool join) override {
    for (CGameCharacter* c : known)
      if (c->mId.equals(id) && join && c->joinGroup(group)) {
        members.push_back(c);
        return true;
      }
    return false;
  }
  void characterActionNote(const CUniqueId&, const char* text) override { notes.push_back(text); }
  // The ids run 70, 1, then 70, 2 and so on, taken from the count before the new character is
  // stored. created owns the character, and the caller borrows it.
  CGameCharacter* createCharacter(int16_t race, int16_t characterClass, int16_t level, int16_t index) override {
    CGameCharacterCreation record;
    record.id = CUniqueId(70, uint32_t(created.size() + 1));
    record.level = level;
    record.templateIndex = index;
    created.emplace_back(createGameCharacter(race, characterClass, record));
    return created.back().get();
  }
  void say(const CUniqueId&, const char* text) override { notes.push_back(text); }
  bool isSuitableHome(const CUniqueId& battle) override { return battle.equals(suitableHome); }
  // Takes over an item that a test built itself, so that findItem and deleteItem reach it; the
  // caller must not delete it.
  CGameItem* adopt(CGameItem* item) {
    items.emplace_back(item);
    return item;
  }

  std::vector<std::unique_ptr<CGameItem>> items;
  std::vector<std::unique_ptr<CGameCharacter>> created;
  std::vector<std::string> boxes;
  std::vector<std::string> notes;
  // Characters the game knows by id, and the one group it keeps.
  std::vector<CGameCharacter*> known;
  std::vector<CGameCharacter*> members;
  CUniqueId groupId;
  CUniqueId suitableHome;
  int16_t defenceBonus = 2;
  int16_t powerBonus = 1;
  bool answer = true;
};

// Race "Elf": base 10 12 8 14 16 9 5 20, maxima 20 each, resists 1..18, slots Head,
// Body, Hand. Class "Scout": modifiers 1 0 0 1 2 0 0 0, vital rates 10 0 -50 20,
// defence rates 0 50 0 0, force source Nature. So a new Elf Scout has base stats
// Str 11, Int 12, Wis 8, Dex 15, Agi 18, Con 9, Cha 5, Lck 20.
class CharacterWorld : public ::testing::Test {
 protected:
  // The order of adding fixes the positions: slots 0 Head, 1 Body and 2 Hand, materials 0 Cloth
  // and 1 Iron, weapon types 0 Hands and 1 Sword.
  CharacterWorld() {
    gBodySlots.add("Head", 1);
    gBodySlots.add("Body", 9);
    gBodySlots.add("Hand", 2);
    gMaterials.add(new CMaterial("Cloth"));
    auto* iron = new CMaterial("Iron");
    iron->resists()[dtSlash] = 5;
    gMaterials.add(iron);
    gWeaponTypes.add(new CWeaponType("Hands"));
    gWeaponTypes.add(new CWeaponType("Sword"));

    auto* elf = new CRaceDefinition;
    std::strcpy(elf->mName, "Elf");
    const int32_t base[kStatCount] = {10, 12, 8, 14, 16, 9, 5, 20};
    for (int i = 0; i < kStatCount; ++i) {
      elf->mStatBase[i] = base[i];
      elf->mStatMaxima[i] = 20;
    }
    for (int i = 0; i < kDamageTypeCount; ++i) elf->mResists[i] = int16_t(i + 1);
    // The race refers to its slots by position, so the three slots above must be the first ones
    // registered.
    for (int8_t slot = 0; slot < 3; ++slot) elf->mBodySlots.add(slot);
    gRaces.add(elf);

    auto* scout = new CClassDefinition;
    std::strcpy(scout->mName, "Scout");
    const int32_t modifiers[kStatCount] = {1, 0, 0, 1, 2, 0, 0, 0};
    // The byte copy needs the field to be an array of int32_t of the same length as the source.
    std::memcpy(scout->mStatModifiers, modifiers, sizeof modifiers);
    const int32_t rates[kVitalCount] = {10, 0, -50, 20};
    std::memcpy(scout->mVitalRates, rates, sizeof rates);
    scout->mDefenceRates[cvMdef] = 50;
    scout->mForceSource = fsNature;
    gClasses.add(scout);

    // The hooks and the serial counter are shared by the whole program: the rules now call this
    // test's game, and new ids count from the same start whatever ran before.
    setRulesGameHooks(&game);
    CUniqueId::resetSerialCounter();
  }
  // The hooks go first, since game is destroyed after this body. Items and characters that game
  // still owns are destroyed then too, when the registries are already empty.
  ~CharacterWorld() override {
    setRulesGameHooks(nullptr);
    host::clearRandomScript();
    gCharacterTemplates.clear();
    deleteDialogBlocks();
    gItemSets.clear();
    gItemTemplates.clear();
    gSkillCatalog.clear();
    gAffects.clear();
    gRaces.clear();
    gClasses.clear();
    gWeaponTypes.clear();
    gMaterials.clear();
    gBodySlots.clear();
  }

  // The values answer the coming random draws in order, so call this before the code that draws.
  static void script(std::initializer_list<int> values) {
    std::vector<int> v(values);
    host::scriptRandom(v.data(), int(v.size()));
  }

  // A character built with a fixed id, so construction draws no random numbers.
  std::unique_ptr<CGameCharacter> make(int32_t type = ctNPC, int16_t templateIndex = -1) {
    // Race 0 and class 0 are Elf and Scout, the first ones registered; a template index of -1
    // stands for no template.
    return std::make_unique<CGameCharacter>(0, 0, CUniqueId(7, 1), type, templateIndex);
  }

  // A catalogue skill read from its record's keys.
  static CSkill* addSkill(CSkill* skill, const char* keys) {
    CTokenReader reader(keys, int32_t(std::strlen(keys)));
    skill->readRecord(reader);
    gSkillCatalog.append(skill);
    return skill;
  }
  static void addCharacterAffect(const char* keys) {
    CTokenReader reader(keys, int32_t(std::strlen(keys)));
    auto* affect = new CAffectDefinition;
    int32_t position = affect->read(reader, akCharacter);
    // The position that read returns counts among the character affects, which stand behind the
    // area affects in gAffects, so a 3 is entered at kAreaAffectCount + 3.
    gAffects.enter(kAreaAffectCount + position, affect);
  }

  // A template "talker" (index 0) with money and one dialog on the block "Greeting".
  static CCharacterTemplate* addTalker() {
    CDialogBlock* block = registerDialogBlock("Greeting");
    block->mLocalVars.add("$mood", "calm");
    auto* talker = new CCharacterTemplate;
    std::strcpy(talker->mAlias, "talker");
    talker->mMoney = 60;
    auto* link = new CDialogLink;
    // Position 0 is right only while "Greeting" is the first block registered, so call this before
    // registering others.
    link->mBlock = 0;
    link->mVariables.add("$who", "$name");
    talker->mDialogs.add(link);
    talker->mGlobals.add("$met", "0");
    gCharacterTemplates.add(talker);
    return talker;
  }

  bool logHas(const std::string& part) const {
    for (const auto& line : files.log.text())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // The order of these members matters: files holds the bus, so it is built before the recorder
  // and the game and destroyed after them.
  DataFiles files;
  EventRecorder events;
  FakeGame game;
};
