/*
 * Trades pets for money and sets up practice fights. A purchase first settles what happens to the
 * present pet, then offers templates by price, and takes the money only once the new pet exists.
 * Training needs a battle record whose area has a training area; both fighters are placed there,
 * and beginFight then takes the trainee out of its group and marks the roles. Changes of
 * membership go through the game manager, while owner, roles and return group are set on the
 * characters directly.
 */
#include "game/pets_training.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "game/dialog_commands.h"
#include "game/game_manager.h"
#include "game/item_interactions.h"
#include "rules/area_descriptors.h"
#include "rules/character_templates.h"
#include "rules/description_lines.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/races_classes.h"
#include "rules/service_calls.h"
#include "rules/ui_requests.h"
#include "rules/world_senders.h"

// Sections: ---- places ----, ---- group membership ----, ---- buying and selling ----,
// ---- training fights ----

namespace {

// Shared by the two ways a pet can leave: being replaced and being dismissed in a dialog.
const char* const kPetWarning =
    "If you exclude your pet from the group outside your home, it will attack you. Are you sure?";

// ---- places ----

const CAreaDesc* descriptorOf(const CGameBattle* battle) {
  // Accepts null, so a failed battle lookup can be passed straight in.
  return battle ? areaDescriptor(battle->mDescriptorIndex) : nullptr;
}

bool atHome(const CGameManager& game, const CGameCharacter& character) {
  // Compares the home with the manager's current area, not with the character's own position. A
  // character without a home is never at home, even if the current area is 0 too.
  return !character.mHomeId.equalsInt(0) && character.mHomeId.equals(game.mCurrentArea);
}

// The descriptor keeps both columns first; the World takes a column and row for
// each corner. A placed character joins the record at once, as every placement
// does, so that the fight can start in this area.
void placeInTrainingArea(CGameCharacter& character, CGameBattle& battle, const CAreaDesc& descriptor) {
  const uint8_t* area = descriptor.trainingArea;
  // Swaps the middle two values: columns 10 and 20 with rows 5 and 15 are stored as 10, 20, 5, 15
  // and sent as 10, 5, 20, 15.
  const uint8_t rect[4] = {area[0], area[2], area[1], area[3]};
  // A character whose placement fails is not entered in the battle record.
  if (sendPlaceCharacterInRect(character.mId, battle.mAreaId, rect)) battle.addCharacter(&character);
}

// The battle record of the character's area with a training area, or null after
// the notice.
CGameBattle* trainingBattle(CGameManager& game, const CGameCharacter& character, const CAreaDesc** descriptor) {
  // The descriptor is set even when the result is null, so callers must test the returned battle
  // before they use it.
  CGameBattle* battle = game.findBattle(game.areaOfCharacter(character.mId), false);
  *descriptor = descriptorOf(battle);
  if (battle && *descriptor && (*descriptor)->hasTrainingArea) return battle;
  showNotice("Training impossible", "No room in this area for training", "OK");
  return nullptr;
}

// The trainee leaves its group for the fight, which its opponent joins as
// sparring partner.
void beginFight(CGameManager& game, CGameBattle& battle, CGameCharacter& trainee, CGameCharacter& opponent) {
  // Remembered before the trainee leaves, because the next step takes the group away. An id of 0
  // records that it had none.
  trainee.mTrainingReturnGroup = trainee.mGroupId;
  if (!trainee.mGroupId.equalsInt(0)) game.changeGroupMembership(trainee.mGroupId, trainee.mId, false);
  game.startBattle(&battle, &trainee, &opponent);
  trainee.setOpponent(&opponent);
  opponent.setOpponent(&trainee);
  // Role 1 is the trainee and role 2 the sparring partner.
  trainee.mTrainingRole = 1;
  opponent.mTrainingRole = 2;
}

// rand() % 13 over a registry that may hold fewer entries.
int16_t drawIndex(int32_t count) {
  int32_t n = count < 13 ? count : 13;
  // The random value is made unsigned so that the remainder cannot be negative. With 8 entries it
  // gives 0 to 7, with 20 it gives 0 to 12; an empty registry gives -1, which the caller must
  // test.
  return n > 0 ? int16_t(uint32_t(host::random()) % uint32_t(n)) : -1;
}

}  // namespace

// ---- group membership ----

bool checkPetReplacement(CGameManager& game, CGameCharacter& master) {
  // True means the caller may go on, which includes having no pet to replace. False comes only
  // from a refused question.
  if (master.mId.equalsInt(0) || master.mDetached) return true;
  CGameCharacter* pet = master.firstMinion();
  if (!pet) return true;
  char text[160];
  std::snprintf(text, sizeof text, "You already controll %s. Do you want to replace him?", pet->mName);
  if (!showChoiceDialog(lookupText("Cap.Failed"), text, "Yes", "No")) return false;
  // Asked once, before the pet leaves, because it decides both the warning and where the pet goes.
  bool home = atHome(game, master);
  if (!home) {
    if (!showChoiceDialog("Warning", kPetWarning, "Yes", "No")) return false;
    // The owner is cleared only away from home and only after the second yes. A pet left at home
    // keeps its owner.
    pet->mOwnerId.initNull();
  }
  game.changeGroupMembership(master.mGroupId, pet->mId, false);
  if (home) {
    // Walking to the animals' place is optional: without a descriptor or a region name the pet
    // stays where it is.
    const CAreaDesc* descriptor = descriptorOf(game.findBattle(master.mHomeId, true));
    if (descriptor && descriptor->animalRegion[0]) sendWalkToRegion(pet->mId, descriptor->animalRegion);
  }
  return true;
}

void leaveGroupByDialog(CGameManager& game, CGameCharacter& speaker, CGameCharacter& listener) {
  // Somebody outside the speaker's group has nothing to leave.
  if (listener.mGroupId.differs(speaker.mGroupId)) return;
  CGameBattle* home = speaker.mHomeId.equalsInt(0) ? nullptr : game.findBattle(speaker.mHomeId, true);
  const CAreaDesc* descriptor = descriptorOf(home);
  // Only the speaker's own minions need the warning or a free place; other members go straight to
  // the change of group below.
  if (listener.isOwnedBy(speaker.mId) && !listener.isNotMinion()) {
    if (!atHome(game, speaker)) {
      if (!showChoiceDialog("Warning", kPetWarning, "Yes", "No")) return;
      listener.mOwnerId.initNull();
    } else {
      // Counts the characters at home that are outside the speaker's group and of a type above
      // apprentice. The listener is still in the group, so it is not counted itself.
      int32_t kept = 0;
      for (int32_t i = 0; home && i < home->mCharacters.getCount(); ++i) {
        const CGameCharacter* c = home->mCharacters.at(i);
        if (c->mGroupId.differs(speaker.mGroupId) && c->mCharacterType > ctApprentice) ++kept;
      }
      // With a capacity of 3, two kept pets leave room and three do not. A home without a
      // descriptor has no known capacity and is treated as full.
      if (!descriptor || kept >= descriptor->petCapacity) {
        showMessageDialog("Failed",
                          "There is no room in your house to keep more pets. To switch pets join another one.");
        return;
      }
    }
  }
  // Two characters without a group have equal ids and pass the first test, so that case ends here.
  if (speaker.mGroupId.equalsInt(0)) return;
  game.changeGroupMembership(speaker.mGroupId, listener.mId, false);
  if (descriptor && descriptor->animalRegion[0] && listener.mCharacterType == ctNPC)
    sendWalkToRegion(listener.mId, descriptor->animalRegion);
}

// ---- buying and selling ----

CPetPrice petPrice(const CCharacterTemplate& characterTemplate, int32_t level) {
  CPetPrice price;
  int32_t first = characterTemplate.mExperience[0];
  int32_t second = characterTemplate.mExperience[1];
  // With experience values 100 and 50 at level 3: 51 * 3 + 10 is 163, doubled 326, plus 100 is
  // 426, times 15 is 6390 gold. The level multiplies only the second value.
  price.gold = (first + ((second + 1) * level + 10) * 2) * 15;
  // Templates whose mResurrect is 0 cost three gems on top of the gold.
  price.gems = characterTemplate.mResurrect == 0 ? 3 : 0;
  return price;
}

namespace {

void buyPet(CGameManager& game, CGameCharacter& buyer, int16_t templateIndex) {
  const CCharacterTemplate* t = gCharacterTemplates.at(templateIndex);
  CPetPrice price = petPrice(*t, buyer.mLevel);
  // Gold and gems must each suffice; one does not make up for the other. Nothing has been created
  // yet, so refusing needs no clean-up.
  if (buyer.mGems < price.gems || buyer.mGold < price.gold) {
    showNotice(lookupText("Cap.Failed"), "You have not enough money", "OK");
    return;
  }
  CCreationRecord record;
  record.characterType = ctNPC;
  record.level = buyer.mLevel;
  record.model = t->mModel;
  record.templateIndex = templateIndex;
  record.world = 1;
  CGameCharacter* pet = game.createCharacter(t->mRace, t->mClass, record);
  // A pet that could not be created costs nothing, since payment is the last step.
  if (!pet) return;
  sendPlaceCharacterNear(pet->mId, buyer.mId);
  // A buyer who travels alone needs a group first, as the pet joins by the buyer's mGroupId on the
  // next line.
  if (buyer.mGroupId.equalsInt(0)) game.createGroup(buyer.mId, CUniqueId());
  game.changeGroupMembership(buyer.mGroupId, pet->mId, true);
  // The pet takes the buyer as owner and the buyer's home as its own, which later decides where it
  // can be left.
  pet->mOwnerId = buyer.mId;
  pet->setHome(buyer.mHomeId);
  buyer.addMoney(-price.gold, -price.gems);
}

}  // namespace

void BuyPetDialog(CGameManager& game, CGameCharacter& buyer, CGameCharacter& seller, const char* command) {
  // Comes before the offer, so a replaced pet has already left when the buyer then picks Cancel.
  if (!checkPetReplacement(game, buyer)) return;
  std::unique_ptr<CUIDialogRequest> request(createUIRequest<CUIDialogRequest>());
  if (!request) {
    gameLog("Cannot create UIDialog request");
    return;
  }
  char money[96];
  formatMoney(buyer.mGold, buyer.mGems, 0, money, sizeof money);
  char text[128];
  std::snprintf(text, sizeof text, "You have %s", money);
  *request->caption() = seller.mName;
  *request->askingId() = buyer.mId;
  *request->answeringId() = seller.mId;
  *request->text() = text;

  char* aliases[kMaxCommandArguments] = {};
  int32_t count = 0;
  parseCommandArguments(command, aliases, &count);
  // Holds the template behind each option. Unknown names are skipped, so options and arguments can
  // differ: if the second of three names is unknown, option 1 is the third name.
  std::vector<int16_t> offered;
  for (int32_t i = 0; i < count; ++i) {
    int16_t index = findCharacterTemplate(gCharacterTemplates, aliases[i]);
    const CCharacterTemplate* t = index >= 0 ? gCharacterTemplates.at(index) : nullptr;
    if (!t) {
      gameLogFormat("Incorrect character template name (%s) in BuyPetDialog", aliases[i]);
      continue;
    }
    const CLevelInfo* info = t->levelInfoFor(buyer.mLevel);
    // Uses the buyer's level, as buyPet does, so the price shown is the price taken.
    CPetPrice price = petPrice(*t, buyer.mLevel);
    formatMoney(price.gold, price.gems, 0, money, sizeof money);
    char option[160];
    std::snprintf(option, sizeof option, "%s (%s)", info && info->name ? info->name : t->mAlias, money);
    request->addOption(option);
    offered.push_back(index);
  }
  // The options were built from the templates, so the argument texts are no longer needed.
  freeCommandArguments(aliases, count);
  request->addOption("Cancel");
  if (!request->execute()) return;
  // Read before the request is released; the purchase may show a notice of its own and should not
  // run with this dialog still held.
  int32_t chosen = *request->chosen();
  request.reset();
  // Cancel was added last, so its index equals the number of offers and buys nothing.
  if (chosen >= 0 && size_t(chosen) < offered.size()) buyPet(game, buyer, offered[size_t(chosen)]);
}

void sellPet(CGameManager& game, CGameCharacter& seller, CGameCharacter& pet) {
  seller.collectGroupMoney();
  CPetPrice price;
  // The pet's own level sets the price here, while buying goes by the buyer's level. A pet that
  // has gained levels therefore brings more.
  if (const CCharacterTemplate* t = pet.characterTemplate()) price = petPrice(*t, pet.mLevel);
  int32_t itemGold = 0, itemGems = 0;
  for (int32_t i = 0; pet.mInventory && i < pet.mInventory->getCount(); ++i) {
    // Each item is halved separately and rounded down: two items of 5 gold bring 4, not 5.
    itemGold += pet.mInventory->at(i)->mGold / 2;
    itemGems += pet.mInventory->at(i)->mGems / 2;
  }
  // The plain question mark stays when the items bring no gold; otherwise the suffix ends the
  // question and adds the warning.
  char suffix[224] = "?";
  if (itemGold >= 1)
    std::snprintf(suffix, sizeof suffix,
                  " (with all items for %d gold and %d gems)? Warning: these items will not be taken into aacount "
                  "in game scores.",
                  itemGold, itemGems);
  char text[320];
  std::snprintf(text, sizeof text, "Are you sure you want to sell this character for %d gold%s", price.gold / 2,
                suffix);
  if (!showChoiceDialog(seller.mName, text, "Yes", "No")) return;
  // A pet may be sold while it is in another group or in none; only membership in the seller's
  // group is ended here.
  if (!pet.mGroupId.equalsInt(0) && pet.mGroupId.equals(seller.mGroupId))
    game.changeGroupMembership(seller.mGroupId, pet.mId, false);
  // Everything needed from the pet has been worked out above, because it must not be used after
  // this call.
  game.removeCharacter(&pet, true);
  // Half the price, rounded down, so three gems bring back one. The items' sums are already
  // halved.
  seller.addMoney(price.gold / 2 + itemGold, price.gems / 2 + itemGems);
}

// ---- training fights ----

bool startTrainingFight(CGameManager& game, CGameCharacter& trainee, CGameCharacter& opponent) {
  // An area without a battle record ends silently here; trainingBattle would show its notice for
  // it. That notice is left for areas that have a record but no room.
  if (!game.findBattle(game.areaOfCharacter(trainee.mId), false)) return false;
  const CAreaDesc* descriptor = nullptr;
  CGameBattle* battle = trainingBattle(game, trainee, &descriptor);
  if (!battle) return false;
  placeInTrainingArea(trainee, *battle, *descriptor);
  placeInTrainingArea(opponent, *battle, *descriptor);
  // Both fighters are placed first, so they are in the area's record when the battle starts.
  beginFight(game, *battle, trainee, opponent);
  return true;
}

void trainWithTrainer(CGameManager& game, CGameCharacter& speaker, CGameCharacter*, const char*) {
  const CAreaDesc* descriptor = nullptr;
  // The room is checked before the player is asked whom to train.
  CGameBattle* battle = trainingBattle(game, speaker, &descriptor);
  if (!battle) return;
  CGameCharacter* trainee = chooseGroupCharacter(game, speaker, true);
  if (!trainee) return;
  placeInTrainingArea(*trainee, *battle, *descriptor);
  int16_t race = drawIndex(gRaces.getCount());
  int16_t characterClass = drawIndex(gClasses.getCount());
  // An empty race or class registry draws -1, and there is no opponent to make.
  if (race < 0 || characterClass < 0) return;
  int16_t templateIndex = findTemplateForRaceAndClass(gCharacterTemplates, race, characterClass);
  // Not every drawn pair has a template. The opponent is then made from race and class alone, with
  // no model and a template index of -1.
  const CCharacterTemplate* t = gCharacterTemplates.at(templateIndex);
  CCreationRecord record;
  record.characterType = ctNPC;
  // The opponent gets the trainee's level, not the speaker's, to keep the fight even.
  record.level = trainee->mLevel;
  record.model = t ? t->mModel : nullptr;
  record.templateIndex = t ? templateIndex : -1;
  record.world = 1;
  CGameCharacter* opponent = game.createCharacter(race, characterClass, record);
  if (!opponent) return;
  placeInTrainingArea(*opponent, *battle, *descriptor);
  beginFight(game, *battle, *trainee, *opponent);
}

void summonTrainingGolem(CGameManager& game, CGameCharacter& speaker, CGameItem& apparatus, const char* raceName,
                         const char* className) {
  int16_t race = findRace(raceName);
  int16_t characterClass = findClass(className);
  // Unknown names end here quietly, before the group is looked at.
  if (race < 0 || characterClass < 0) return;
  CGameGroup* group = game.findGroup(speaker.mGroupId);
  // Both are needed: the apprentice is the one who fights, and the master's home becomes the
  // game's home area. A speaker without a group leaves both null and gets the same message.
  CGameCharacter* master = group ? group->memberOfType(ctMaster) : nullptr;
  CGameCharacter* apprentice = group ? group->memberOfType(ctApprentice) : nullptr;
  if (!master || !apprentice) {
    showMessageDialog(lookupText("Cap.Failed"), "Both Master and Apprentice should be in the group to perform training");
    return;
  }
  game.mHomeArea = master->mHomeId;
  int16_t templateIndex = findTemplateForRaceAndClass(gCharacterTemplates, race, characterClass);
  CCreationRecord record;
  // Made as a master, unlike the trainer's opponent, because the player is to control the golem.
  record.characterType = ctMaster;
  // The apparatus sets the strength: its level becomes the golem's.
  record.level = apparatus.mLevel;
  record.templateIndex = gCharacterTemplates.at(templateIndex) ? templateIndex : -1;
  record.world = 1;
  CGameCharacter* golem = game.createCharacter(race, characterClass, record);
  if (!golem) return;
  golem->spendStatPoints();
  // The three extra points are added before the practice points are spent, so they are used up
  // with the rest.
  golem->mPracticePoints = int16_t(golem->mPracticePoints + 3);
  golem->spendPracticePoints();
  // The apprentice is the trainee and leaves its group for the fight; the golem is the sparring
  // partner.
  startTrainingFight(game, *apprentice, *golem);
  sendLocate(golem->mId, game.areaOfCharacter(speaker.mId));
  // Selected last, once the golem has been located in the speaker's area.
  sendSelectCharacter(golem->mId);
  showMessageDialog("Fight!", "Now you control the summoned golem");
}
