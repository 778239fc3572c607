// A World with the UI toolkit around it, for the cell view and area view tests: the
// UI manager, the character tests' World (its registry the one in use), a game
// interface that answers with the area view and the character the test controls,
// and a shown window form of the view's size holding the view, built from its
// description node "View". Cell size 8 (tiles 30 x 16), cell height 4.
//
// Pictures: floor "Grass" red, carpet "Mud" blue, roof "Straw" blue, object "Table"
// (2 x 1 cells, 20 high) red; the model "Body" stands 6 x 10 green in every
// direction.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/memory_block.h"
#include "interface/area_view.h"
#include "interface/cell_view.h"
#include "media/canvas.h"
#include "media/icon_family.h"
#include "support/description_text.h"
#include "support/pixel_picture.h"
#include "ui/form.h"
#include "ui/ui_manager.h"
#include "world/character_world.h"
#include "world/model_template.h"

namespace views {

constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kBlack = 0;

// The toolkit's registry goes before the World's is made, so the World's is the
// one in use and each is deleted once.
struct WorldRegistryFirst {
  WorldRegistryFirst() {
    delete gDescriptionRegistry;
    gDescriptionRegistry = nullptr;
  }
};

// What the area form would answer: the area view, the area it shows and the
// controlled character.
class ViewInterface : public CGameInterface {
 public:
  explicit ViewInterface(CGameInterface* previous) : mPrevious(previous) { CGameInterface::install(this); }
  ~ViewInterface() override { CGameInterface::install(mPrevious); }
  CWorldView* areaView() override { return gAreaView; }
  CArea* shownArea() override { return gAreaView ? gAreaView->area() : nullptr; }
  CCharacter* controlledCharacter() override { return controlled; }
  void setControlledCharacter(CCharacter* character) override { controlled = character; }

  CCharacter* controlled = nullptr;

 private:
  CGameInterface* mPrevious;
};

inline const std::string kViewLibrary = "MoreRoofs:Roofs { Straw { Bitmap(Blue); } }";

// The blend a canvas makes of `top` at `opacity` over `under`.
inline uint16_t blended(uint16_t under, const CColor& top, uint8_t opacity) {
  CBufferCanvas canvas(CSize(1, 1));
  canvas.setBackColor(CColor::fromPixel(under));
  canvas.fill(CRect(CPoint(), CSize(1, 1)));
  canvas.setBackColor(top);
  canvas.setOpacity(opacity);
  canvas.fill(CRect(CPoint(), CSize(1, 1)));
  return *canvas.pixelAddress(0, 0);
}
inline uint16_t blended(uint16_t under, uint16_t top, uint8_t opacity) {
  return blended(under, CColor::fromPixel(top), opacity);
}

}  // namespace views

template <class View>
class ViewFixture : public ::testing::Test {
 protected:
  explicit ViewFixture(int16_t width = 240, int16_t height = 320,
                       const char* description = "View:AreaView { .CellSize(8); .CellHeight(4); }")
      : text(description) {
    families = std::make_unique<DescriptionText>("Body(ipHorizontal) { S; M; }");
    auto* set = new CGraphicsSet("Poses");
    set->addIconFamily(new CIconFamily(families->node("Body"), CPixelPicture::filled(nullptr, 12, 10, views::kGreen)));
    world.graphics.addSet(set);
    models = std::make_unique<DescriptionText>(
        "Body { Height(10); Animation { Walk { North(Body); East(Body); South(Body); West(Body); } } }");
    model = std::make_unique<CModelTemplate>(models->node("Body"));
    form = new CForm(flWindow, 0, 0, width, height);
    view = new View(form, text.node("View"));
    view->load(text.node("View"));
    view->setBounds(CPoint(), CSize(width, height));
    form->show();
  }
  ~ViewFixture() override {
    link.controlled = nullptr;
    delete form;
  }

  // An area drawn as text ('.' a cell, 'x' none), every cell floored with "Grass".
  CArea* floored(const std::vector<std::string>& rows) {
    CArea* area = world.area(rows);
    for (uint8_t x = 0; x < area->columns(); ++x)
      for (uint8_t y = 0; y < area->rows(); ++y)
        if (CAreaCell* cell = area->cellAt(x, y)) cell->setFloor(world.world->floors().findByName("Grass", true));
    return area;
  }
  void roof(CArea* area, uint8_t column, uint8_t row) {
    area->cellAt(column, row)->setRoof(world.world->roofs().findByName("Straw", true));
  }
  // A character of the model "Body" standing on the cell, facing south.
  CCharacter* stand(CArea* area, uint8_t column, uint8_t row, const char* name = "Hero") {
    auto* character = new CNPC("NPC");
    character->setId(CUniqueId::makeNew());
    world.world->characters().add(character);
    CCharacterCreation record;
    record.identifierName = name;
    record.model = model.get();
    character->setup(record);
    EXPECT_TRUE(character->moveTo(area, CCellPos(column, row), 4));
    return character;
  }
  CWorldObject* place(CArea* area, const char* name, uint8_t column, uint8_t row) {
    CWorldObject* object = world.make(name);
    EXPECT_TRUE(object->placeInArea(area, CCellPos(column, row), 0, 0));
    return object;
  }

  // A pixel of the view's surface.
  uint16_t at(const CPoint& p) {
    CMemoryCanvas* surface = view->surface();
    surface->beginDraw();
    uint16_t value = *surface->pixelAddress(p.x, p.y);
    surface->endDraw();
    return value;
  }
  // The middle of a cell's tile, and of its roof.
  CPoint tileMiddle(uint8_t column, uint8_t row) { return view->cellRect(CCellPos(column, row), 0, 0).center(); }

  CUIManager manager;
  views::WorldRegistryFirst registryFirst;
  // Outlives the World's graphics, whose icon family names point into it.
  std::unique_ptr<DescriptionText> families;
  CharacterWorld world{views::kViewLibrary};
  views::ViewInterface link{&world.view};
  DescriptionText text;
  std::unique_ptr<DescriptionText> models;
  std::unique_ptr<CModelTemplate> model;
  CForm* form = nullptr;
  View* view = nullptr;
};
