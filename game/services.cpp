/*
 * Carries out what characters offer in dialogs: trade, paid work, tournament fights and advice,
 * house sales and money exchange. The functions keep no state of their own; they act on the
 * characters, the game manager and the tournament passed in or held globally. Each checks its
 * conditions first and reports a refusal through a dialog, notice or log line, or simply returns.
 * Payment is placed so that a service that cannot be given costs nothing: it is taken last, or
 * handed back on failure.
 */
#include "game/services.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/dialog_commands.h"
#include "game/game_manager.h"
#include "game/item_interactions.h"
#include "game/pets_training.h"
#include "game/tournament.h"
#include "rules/character_templates.h"
#include "rules/description_lines.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/races_classes.h"
#include "rules/rule_names.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"
#include "rules/world_senders.h"

// Sections: ---- trade and work ----, ---- the tournament ----, ---- houses and money ----

namespace {

// Game time is in milliseconds: 24 * 60 * 60 * 1000.
constexpr uint32_t kDayMs = 86400000;
// Added to an employer's countdown after a job; workForEmployer refuses work until that countdown
// is 0.
constexpr int32_t kEmployerPause = 10000;

std::string money(int32_t gold, int32_t gems) {
  char text[128] = "";
  formatMoney(gold, gems, 0, text, sizeof text);
  return text;
}

// Gold and gems are compared separately: 500 gold does not cover a price of one gem.
bool canPay(const CGameCharacter& payer, int32_t gold, int32_t gems) {
  return payer.mGems >= gems && payer.mGold >= gold;
}

// Null both when the speaker has no group and when the group has no Apprentice.
CGameCharacter* apprenticeOf(CGameManager& game, const CGameCharacter& speaker) {
  CGameGroup* group = game.findGroup(speaker.mGroupId);
  return group ? group->memberOfType(ctApprentice) : nullptr;
}

// The party's money gathered to the speaker, who pays when it is enough.
bool gatherAndPay(CGameCharacter& speaker, int32_t gold, int32_t gems) {
  // The money is gathered before the test, so it stays with the speaker even when it proves too
  // little.
  speaker.collectGroupMoney();
  if (!canPay(speaker, gold, gems)) {
    showMessageDialog(lookupText("Cap.Failed"), "You have not enough money");
    return false;
  }
  speaker.addMoney(-gold, -gems);
  return true;
}

}  // namespace

// ---- trade and work ----

void openTrade(CGameCharacter& speaker, CGameCharacter& trader) {
  // Each side is restocked with the other's level, and before the dialog opens, so that it shows
  // the new stock.
  speaker.restockTrader(trader.mLevel);
  trader.restockTrader(speaker.mLevel);
  sendTradeDialog(speaker.mId, trader.mId);
}

namespace {

std::string work(CGameCharacter& worker, const std::vector<int8_t>& stats) {
  int32_t earned[2] = {0, 0};
  worker.doWork(earned, stats.data(), int32_t(stats.size()));
  return money(earned[0], earned[1]);
}

}  // namespace

void workForEmployer(CGameManager& game, CGameCharacter& speaker, CGameCharacter& employer, const char* command) {
  if (employer.mWaitingCountdown != 0) {
    showNotice("Work", "I'm sorry, but I don't need an assistant.\nCome later.", "OK");
    return;
  }
  char* names[kMaxCommandArguments] = {};
  int32_t count = 0;
  parseCommandArguments(command, names, &count);
  std::vector<int8_t> stats;
  for (int32_t i = 0; i < count; ++i) {
    int32_t stat = indexOfName(names[i], kStatNames, kStatCount);
    // The lookup has logged a name that is no stat; it earns nothing.
    if (stat >= 0 && stat < kStatCount) stats.push_back(int8_t(stat));
  }
  // The stats now hold plain indices, so the parsed names are no longer needed; count is the
  // number that the parser filled in.
  freeCommandArguments(names, count);

  std::string text = "You earn " + work(speaker, stats) + "\n";
  if (CGameGroup* group = game.findGroup(speaker.mGroupId)) {
    for (int32_t i = 0; i < group->count(); ++i) {
      CGameCharacter* member = group->member(i);
      // The speaker has already worked above and would otherwise be paid twice.
      if (!member || member == &speaker) continue;
      text += std::string(member->mName) + " earns " + work(*member, stats) + "\n";
    }
  }
  // The whole group works during the same single day, so time advances once, however many members
  // there are.
  game.advanceTime(kDayMs, true);
  showNotice(lookupText("Cap.Done"), text.c_str(), "OK");
  // Added after the day has passed, so the day just worked does not use up the pause.
  employer.mWaitingCountdown += kEmployerPause;
}

// ---- the tournament ----

void startArenaFight(CGameManager& game, CGameCharacter& speaker, int32_t costGold, int32_t costGems, bool trial) {
  CGameCharacter* apprentice = apprenticeOf(game, speaker);
  if (!apprentice) {
    showMessageDialog(lookupText("Cap.Failed"), "Apprentice should be in your group");
    return;
  }
  if (!gTournament) return;
  // Seven rounds won end the tournament, and trials are refused from then on too.
  if (gTournament->mRounds >= 7) {
    showMessageDialog("Tournament", "You have already win the tournament!");
    return;
  }
  // A trial costs money but may be held on any day. A tournament fight ignores the price and must
  // wait for the earliest day.
  if (trial) {
    if (!gatherAndPay(speaker, costGold, costGems)) return;
  } else {
    // Whole days since the start, counted from 0: 200000000 ms is day 2. With an earliest day of 5
    // the message says 3 days.
    int32_t today = int32_t(game.mGameTime / kDayMs);
    int32_t earliest = gTournament->earliestDay();
    if (today < earliest) {
      char text[96];
      std::snprintf(text, sizeof text, "You should wait %d days for the next fight", earliest - today);
      showMessageDialog("Information", text);
      return;
    }
  }
  // A fight that cannot be held gives a trial's price back.
  auto refund = [&] {
    if (trial) speaker.addMoney(costGold, costGems);
  };
  gTournament->setApprentice(apprentice->mId);
  CGameCharacter* rival = gTournament->createRival();
  if (!rival) {
    gameLog("Failed");
    refund();
    return;
  }
  if (!startTrainingFight(game, *apprentice, *rival)) {
    // The rival was already created in the game, so it is removed again when no fight comes about.
    game.removeCharacter(rival, true);
    refund();
    return;
  }
  // Set only once the fight has really started, and not for a trial, which leaves this mark
  // untouched.
  if (!trial) gTournament->mActive = 1;
  sendSelectCharacter(apprentice->mId);
  sendLocate(apprentice->mId, game.areaOfCharacter(apprentice->mId));
}

void adviseNextRival(CGameManager& game, CGameCharacter& speaker, int32_t costGold, int32_t costGems) {
  (void)game;
  speaker.collectGroupMoney();
  if (!canPay(speaker, costGold, costGems)) {
    showMessageDialog(lookupText("Cap.Failed"), "You have not enough money");
    return;
  }
  const char* alias = gTournament ? gTournament->rival() : nullptr;
  // An index of -1 leads to a null template, and the function then returns before any money is
  // taken.
  int16_t index = alias ? findCharacterTemplate(gRivals, alias) : int16_t(-1);
  const CCharacterTemplate* t = index >= 0 ? gRivals.at(index) : nullptr;
  if (!t) return;
  // A race or class index outside its table leaves that word empty in the message instead of
  // reading past the table.
  const CRaceDefinition* race = t->mRace >= 0 && t->mRace < gRaces.getCount() ? gRaces.at(t->mRace) : nullptr;
  const CClassDefinition* job = t->mClass >= 0 && t->mClass < gClasses.getCount() ? gClasses.at(t->mClass) : nullptr;
  char text[kGameLogBuffer];
  // gTournament cannot be null here, since the alias behind the template came from it. Both days
  // are counted from 0 and shown from 1.
  std::snprintf(text, sizeof text,
                "The next rival will be %s. This %s %s right now has %d level.\t\tYou are allowed to fight not "
                "earlier than day %d.\t\tScheduled day is %d.",
                gTournament->rivalName().c_str(), race ? race->mName : "", job ? job->mName : "",
                gTournament->rivalLevel(), gTournament->earliestDay() + 1, gTournament->scheduledDay() + 1);
  showMessageDialog("Information", text);
  // Charged only now that the advice has been given; the test above made sure that the money is
  // there.
  speaker.addMoney(-costGold, -costGems);
}

// ---- houses and money ----

void buyHouse(CGameManager& game, CGameCharacter& speaker, CGameCharacter& seller, const char* areaName,
              int32_t costGold, int32_t costGems) {
  // Only the speaker's own money counts here; the group's is not gathered first.
  if (!canPay(speaker, costGold, costGems)) {
    showMessageDialog("Failed", "You have not enough money");
    return;
  }
  // No name or an unknown area ends as a null id, and so as a missing record below.
  CUniqueId area = areaName ? game.areaIdOf(areaName) : CUniqueId();
  CGameBattle* record = area.equalsInt(0) ? nullptr : game.findBattle(area, true);
  // A house that cannot become the home is not sold: the price and the seller stay.
  if (!record || !speaker.moveHome(record->mAreaId)) {
    gameLogFormat("BuyHouse: %s cannot become a home", areaName ? areaName : "(none)");
    return;
  }
  speaker.addMoney(-costGold, -costGems);
  // The seller leaves the game with the sale, so the reference must not be used after this call.
  game.removeCharacter(&seller, true);
}

void convertMoney(CGameCharacter& speaker, int32_t goldAmount, int32_t gemsAmount, bool toGems) {
  // Only the side being given away is checked. The caller sets both amounts, and no rate is
  // applied here: 100 gold and 1 gem move exactly those amounts.
  bool enough = toGems ? speaker.mGold >= goldAmount : speaker.mGems >= gemsAmount;
  if (!enough) {
    std::string text = "You have not enough resources (" + money(speaker.mGold, speaker.mGems) + ")";
    showMessageDialog("Gems", text.c_str());
    return;
  }
  if (toGems) speaker.addMoney(-goldAmount, gemsAmount);
  else speaker.addMoney(goldAmount, -gemsAmount);
  showMessageDialog("Gems", "Done!");
}
