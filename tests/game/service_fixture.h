// The game fixture with bodies of a Head and a Hand, the Master and the Apprentice in
// one group, hand-made items, and the dialog commands run as a conversation's
// answer would run them: with the UI answering from its script and the World
// recording what it is told.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/dialog_commands.h"
#include "game_fixture.h"
#include "rules/body_slots.h"
#include "rules/dialogs.h"
#include "rules/races_classes.h"

using Lines = std::vector<std::string>;

class ServiceFixture : public GameFixture {
 protected:
  ServiceFixture() {
    gBodySlots.add("Head", 1);
    gBodySlots.add("Hand", 1);
    auto* human = new CRaceDefinition;
    std::strcpy(human->mName, "Human");
    for (int i = 0; i < kStatCount; ++i) human->mStatMaxima[i] = 30;
    human->mBodySlots.add(0);
    human->mBodySlots.add(1);
    gRaces.add(human);
    auto* warrior = new CClassDefinition;
    std::strcpy(warrior->mName, "Warrior");
    gClasses.add(warrior);
    master = character(1, ctMaster, 4, "Aren");
    apprentice = character(2, ctApprentice, 4, "Lina");
    party = group(8, {master, apprentice});
    ui.dialogs.clear();
  }

  // A hand-made item of the class, in the game's list, held when a holder is given.
  template <class T = CGameItem>
  T* item(uint32_t n, const char* name, CGameCharacter* holder = nullptr, int16_t templateIndex = -1) {
    CUniqueId id(n, 0);
    auto* made = new T(&id);
    made->setName(name);
    made->mTemplate = templateIndex;
    manager->mItems.add(made);
    if (holder) EXPECT_TRUE(holder->pickItem(made, false));
    return made;
  }
  CScrollItem* scroll(uint32_t n, const char* kind, CGameCharacter* holder) {
    auto* s = item<CScrollItem>(n, kind, holder);
    s->mScrollKind = strdup(kind);
    return s;
  }
  int16_t templateIndexOf(const CItemTemplate* t) const {
    for (int32_t i = 0; i < gItemTemplates.getCount(); ++i)
      if (gItemTemplates.at(i) == t) return int16_t(i);
    return -1;
  }

  // The speaker runs the talk command on the listener, or the item command on the item.
  void command(const char* token, CGameCharacter* listener, CGameCharacter* speaker = nullptr) {
    CDialogCommandContext context{*manager, speaker ? speaker : master, listener, nullptr, conversation, token, "?"};
    runTalkCommand(context);
  }
  void itemCommand(const char* token, CGameItem& on) {
    CDialogCommandContext context{*manager, master, nullptr, &on, conversation, token, "?"};
    runItemCommand(context);
  }
  bool dialogShown(const std::string& line) const {
    for (const std::string& d : ui.dialogs)
      if (d == line) return true;
    return false;
  }

  CGameCharacter* master = nullptr;
  CGameCharacter* apprentice = nullptr;
  CGameGroup* party = nullptr;
  CConversation conversation;
};
