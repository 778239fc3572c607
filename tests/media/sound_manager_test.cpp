#include "media/sound_manager.h"

#include <gtest/gtest.h>

#include "media/sound_resource.h"
#include "media/sound_set.h"

TEST(SoundManager, FindsSoundsBySetAndNameOrInEverySet) {
  CSoundManager manager;
  auto* general = new CSoundSet("General");
  general->addSound(new CSoundResource("BattleStart"));
  auto* battle = new CSoundSet("Battle");
  battle->addSound(new CSoundResource("BattleStart"));
  battle->addSound(new CSoundResource("Silence"));
  battle->addSound(new CSoundResource("Hit"));
  manager.addSet(general);
  manager.addSet(battle);
  EXPECT_EQ(gSoundManager, &manager);

  EXPECT_EQ(manager.findSound("General.BattleStart"), general->findSound("BattleStart"));
  EXPECT_EQ(manager.findSound("Battle.BattleStart"), battle->findSound("BattleStart"));
  EXPECT_EQ(manager.findSound("BattleStart"), general->findSound("BattleStart")) << "the first set in load order";
  EXPECT_NE(manager.findSound("Hit"), nullptr);
  EXPECT_EQ(manager.findSound("General.Hit"), nullptr);
  EXPECT_EQ(manager.findSound("Nowhere.Hit"), nullptr);
  EXPECT_EQ(manager.findSound("Silence"), nullptr) << "Silence means no sound";
  EXPECT_EQ(manager.findSound("Battle.Silence"), nullptr);
  EXPECT_EQ(manager.findSound(nullptr), nullptr);
  EXPECT_EQ(manager.findSet("Battle"), battle);
}
