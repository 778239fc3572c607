// What the World calls in the game interface. The interface links the World, so the
// World cannot call it directly: it declares here what it needs, and the interface
// installs its implementation at start-up (CGameInterface::install). Until then, and
// after it is removed, the World gets the default answers: no form, no view, no area
// on screen, and the views it asks to open or refresh do nothing. Tests install
// their own.
//
// Sections: ---- CWorldView ----, ---- CGameInterface ----
#pragma once

#include <cstdint>

#include "core/geometry.h"

class CArea;
class CAreaSprite;
class CCellViewGeometry;
class CCharacter;
class CFilter;
class CSignObject;
class CWorldObject;

// ---- CWorldView ----

// The area view as the World sees it: its metrics and projection, its animation
// tick (16 bits, counted every 100 ms while its form is shown), its dirty region and
// its draw list, which it keeps in draw order.
class CWorldView {
 public:
  virtual const CCellViewGeometry& geometry() const = 0;
  virtual uint16_t animationTick() const = 0;
  // Adds the rectangle to what the next repaint redraws.
  virtual void setDirty(const CRect& rect) = 0;
  // Puts the sprite at its draw-order place, taking it out first when it is there.
  virtual void insertSprite(CAreaSprite* sprite) = 0;
  // Drops the sprite from the draw list when it is there.
  virtual void removeSprite(CAreaSprite* sprite) = 0;
  // Highlighted objects are drawn through the highlight filter.
  virtual bool isHighlighted(const CWorldObject* object) const = 0;
  virtual CFilter* highlightFilter() const = 0;
  // The object is neither highlighted nor selected any more.
  virtual void forgetObject(CWorldObject* object) = 0;

 protected:
  ~CWorldView() = default;
};

// ---- CGameInterface ----

class CGameInterface {
 public:
  virtual ~CGameInterface() = default;

  // The area view while there is one.
  virtual CWorldView* areaView() { return nullptr; }
  // The area the main game form shows, null for none.
  virtual CArea* shownArea() { return nullptr; }
  // Refreshes the character sheet when it shows this character.
  virtual void refreshCharacterView(CCharacter* /*character*/) {}
  // The game form's view of a container's contents, for the character at it.
  virtual void openContainerView(CCharacter* /*character*/, CWorldObject* /*container*/) {}
  // The designer's sign editor on the sign.
  virtual void editSign(CSignObject* /*sign*/) {}

  // The installed interface, or the default one.
  static CGameInterface& current();
  // Null restores the default. The caller keeps ownership.
  static void install(CGameInterface* link);
};

// The area view while there is one, else null.
inline CWorldView* areaView() { return CGameInterface::current().areaView(); }
