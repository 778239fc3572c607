// What the World calls in the game interface and the designer. They link the World,
// so the World cannot call them directly: it declares here what it needs, and the
// interface installs its implementation at start-up (CGameInterface::install). Until
// then, and after it is removed, the World gets the default answers: no form, no
// view, no area on screen, no controlled character, no stores, neither system nor
// designer mode, and the views it asks to open or refresh do nothing. Tests and
// tools install their own.
//
// Sections: ---- CWorldView ----, ---- CGameInterface ----
#pragma once

#include <cstdint>

#include "core/geometry.h"

class CArea;
class CAreaSprite;
class CCellPos;
class CCellViewGeometry;
class CCharacter;
class CDirectory;
class CFilter;
class CParty;
class CSignObject;
class CWorldObject;
struct CSoundCue;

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
  // The sprite's screen rectangle changed where it stands in the list.
  virtual void boundsChanged(CAreaSprite* /*sprite*/) {}
  // The sprite's cell-plane rectangle changed, wherever it stands.
  virtual void footprintChanged(CAreaSprite* /*sprite*/) {}
  // Re-sorts the whole draw list, after a sprite moved among the others.
  virtual void sortSprites() = 0;
  // Redraws the whole view.
  virtual void repaint() = 0;
  // Highlighted objects and characters are drawn through the highlight filter.
  virtual bool isHighlighted(const CAreaSprite* sprite) const = 0;
  virtual CFilter* highlightFilter() const = 0;
  // The object is neither highlighted nor selected any more.
  virtual void forgetObject(CWorldObject* object) = 0;
  // The character is neither highlighted nor selected any more.
  virtual void forgetCharacter(CCharacter* character) = 0;
  // Scrolls so the character, which has just moved, stays in sight.
  virtual void followCharacter(CCharacter* character) = 0;
  // Re-decides which sprites and roofs are drawn see-through over the controlled
  // character after something moved; `repaint` repaints those that changed.
  virtual void updateSeeThrough(bool /*repaint*/) {}

 protected:
  ~CWorldView() = default;
};

// ---- CWorldSpeech ----

// A speech panel above a character's head, made by the interface; the character
// owns it and deletes it to close it.
class CWorldSpeech {
 public:
  virtual ~CWorldSpeech() = default;
  // Centred above the point, which is in the area view's own coordinates.
  virtual void showAt(const CPoint& point) = 0;
};

// ---- CGameInterface ----

class CGameInterface {
 public:
  virtual ~CGameInterface() = default;

  // The area view while there is one.
  virtual CWorldView* areaView() { return nullptr; }
  // The area the main game form shows, null for none.
  virtual CArea* shownArea() { return nullptr; }
  // The main game form's current character; null makes the form drop it.
  virtual CCharacter* controlledCharacter() { return nullptr; }
  virtual void setControlledCharacter(CCharacter* /*character*/) {}
  // The main game form shows a battle: idle characters defend.
  virtual bool inBattle() { return false; }
  // The skill icons of the shortcut bar follow the controlled character's skills.
  virtual void refreshSkillIcons() {}
  // The main game form shows the area (loading it); null shows none.
  virtual void setShownArea(CArea* /*area*/) {}
  // Scrolls the area view so the cell is in its middle.
  virtual void centerOnCell(const CCellPos& /*cell*/) {}
  virtual bool isCamping() { return false; }
  // The form's "ToggleCamping" handler.
  virtual void toggleCamping() {}
  // The character's turn has come: a task of the task bar becomes the active one.
  virtual void activateTurnTask() {}

  // ---- party bar, enemy bar, shortcut bar ----
  // The parties the two bars show, null for none.
  virtual CParty* partyBarParty() { return nullptr; }
  virtual CParty* enemyBarParty() { return nullptr; }
  virtual void rebuildPartyBar() {}
  virtual void rebuildEnemyBar() {}
  // The party bar shows the party from now on, rebuilding its cards.
  virtual void setPartyBarParty(CParty* /*party*/) {}
  // The party is going away: a bar that shows it shows none.
  virtual void forgetParty(CParty* /*party*/) {}
  // The character's card, in the party bar or else the enemy bar, shows its vitals
  // again; false when neither bar has a card for it.
  virtual bool refreshCard(CCharacter* /*character*/) { return false; }
  // The card notes a change of HP.
  virtual void showCardChange(CCharacter* /*character*/, int16_t /*change*/) {}
  // A notice balloon ("NoticeBalloon") with the text at the character's card.
  virtual void showNotice(CCharacter* /*character*/, const char* /*text*/) {}
  virtual int shortcutSlotCount() { return 0; }
  // The shortcut bar drops its entries for the object.
  virtual void dropShortcutEntries(CWorldObject* /*object*/) {}

  // ---- speech and sound ----
  // A new speech panel for the character with the two texts (the second may be
  // null), owned by the caller; null when there is nothing to show it in.
  virtual CWorldSpeech* createSpeech(CCharacter* /*character*/, const char* /*text*/, const char* /*second*/) {
    return nullptr;
  }
  // Takes the cue over and plays it when due.
  virtual void addSoundCue(CSoundCue* cue);

  // The setting "System"; designer mode is "System" and "Designer" both on.
  virtual bool isSystemMode() { return false; }
  virtual bool isDesignerMode() { return false; }
  // The roots of the World store (World.idx/World.img) and of the running game's
  // store (Cache.idx/Cache.img); null while a store is not open.
  virtual CDirectory* worldFolder() { return nullptr; }
  virtual CDirectory* cacheFolder() { return nullptr; }
  // Raises (true) or lowers (false) the busy state that shows the wait form.
  virtual void setBusy(bool /*busy*/) {}
  // The message line's sink, which shows nothing.
  virtual void showMessage(const char* /*text*/) {}
  // The designer's list of the characters of all areas is filled again.
  virtual void refreshDesignerCharacters() {}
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

// The area view's cell size and tile width in screen pixels; 0 without a view.
int16_t viewCellSize();
int viewTileWidth();
