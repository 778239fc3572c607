// An area view for the World's tests: it installs itself as the game interface's
// view, keeps its draw list in insertion order, records every dirty rectangle,
// keeps a list of highlighted sprites, and counts what it was asked to re-sort,
// repaint, forget and follow.
#pragma once

#include <string>
#include <vector>

#include "core/ptr_list.h"
#include "world/area_sprite.h"
#include "world/cell_view_geometry.h"
#include "world/character.h"
#include "world/game_interface.h"

class TestView : public CWorldView, public CGameInterface {
 public:
  TestView() { CGameInterface::install(this); }
  ~TestView() override { CGameInterface::install(nullptr); }

  CWorldView* areaView() override { return this; }
  const CCellViewGeometry& geometry() const override { return grid; }
  uint16_t animationTick() const override { return tick; }
  void setDirty(const CRect& rect) override { dirty.push_back(show(rect)); }
  void insertSprite(CAreaSprite* sprite) override {
    sprites.remove(sprite);
    sprites.add(sprite);
  }
  void removeSprite(CAreaSprite* sprite) override { sprites.remove(sprite); }
  void sortSprites() override { ++sorts; }
  void repaint() override { ++repaints; }
  bool isHighlighted(const CAreaSprite* sprite) const override { return highlighted.indexOf(sprite) >= 0; }
  CFilter* highlightFilter() const override { return highlight; }
  void forgetObject(CWorldObject* object) override { highlighted.remove(object); }
  void forgetCharacter(CCharacter* character) override {
    highlighted.remove(character);
    forgotten.add(character);
  }
  void followCharacter(CCharacter* character) override { followed.add(character); }

  static std::string show(const CRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  }

  CCellViewGeometry grid;
  uint16_t tick = 0;
  // Each as "x,y wxh".
  std::vector<std::string> dirty;
  CPtrList<CAreaSprite> sprites;
  CPtrList<CAreaSprite> highlighted;
  CFilter* highlight = nullptr;
  int sorts = 0;
  int repaints = 0;
  CPtrList<CCharacter> forgotten;
  CPtrList<CCharacter> followed;
};
