// The player's party: characters joining and leaving it through dialog commands,
// pets bought and sold, and the training fights inside an area's training
// rectangle. A pet is a minion (owned by another character) of the Master's group;
// one sent away at home walks to the home's animal region, one sent away elsewhere
// becomes wild. A training fight lasts until the round step ends it
// (CGameManager::endTrainingFight), which puts the trainee back into its return
// group.
//
// Refusals are messages; nothing changes before the last question is answered yes.
#pragma once

#include <cstdint>

class CCharacterTemplate;
class CGameCharacter;
class CGameItem;
class CGameManager;

struct CPetPrice {
  int32_t gold = 0;
  int32_t gems = 0;
};

// (E1 + ((E2 + 1) x level + 10) x 2) x 15 gold over the template's two ExpAdd
// values; 3 gems when the template cannot be resurrected.
CPetPrice petPrice(const CCharacterTemplate& characterTemplate, int32_t level);

// True when the master may take a new pet: it has none, or the player let the old
// one go (at home to the animal region, elsewhere into the wild).
bool checkPetReplacement(CGameManager& game, CGameCharacter& master);
// "@LeaveGroup": the listener leaves the speaker's group; a pet only when the home
// has room for it, or away from home after the warning.
void leaveGroupByDialog(CGameManager& game, CGameCharacter& speaker, CGameCharacter& listener);
// "@BuyPet(alias,...)": the seller offers pets of the templates at the buyer's level.
void BuyPetDialog(CGameManager& game, CGameCharacter& buyer, CGameCharacter& seller, const char* command);
// "@SellPet": the seller's group money is gathered to the seller, who sells the pet
// with its items.
void sellPet(CGameManager& game, CGameCharacter& seller, CGameCharacter& pet);

// The trainee fights the opponent in the training rectangle of its area; false when
// the area has none.
bool startTrainingFight(CGameManager& game, CGameCharacter& trainee, CGameCharacter& opponent);
// "@Train": the Master or the Apprentice fights a random creature at its level.
void trainWithTrainer(CGameManager& game, CGameCharacter& speaker, CGameCharacter* trainer, const char* command);
// "@GolemTrain": the Apprentice fights a golem of the race and class that the player
// controls.
void summonTrainingGolem(CGameManager& game, CGameCharacter& speaker, CGameItem& apparatus, const char* raceName,
                         const char* className);
