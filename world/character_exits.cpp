// What a character does at the exits of its area, with world objects, when it
// speaks or shows a skill, when its party changes, and the commands of its console
// service.
//
// An area change: the main game form's current character (alone, or leading its
// party) steps into an exit that leads somewhere, its party is not in the battle of
// the area, and the player says "Enter". The party, member by member in party
// order, moves into the target exit's rectangle; while it does, no character is the
// current one, so the arrival exit only records the members as inside it. A member
// that finds no free cell there stays behind, except the character that went
// through: it is placed near the rectangle's centre rather than be left where the
// form no longer shows it.
//
// Sections: ---- exits ----, ---- objects ----, ---- speech and effects ----,
// ---- party hooks ----, ---- console ----
#include <cstdlib>

#include "core/debug_console.h"
#include "core/log.h"
#include "media/sound_resource.h"
#include "ui/user_dialog.h"
#include "world/area.h"
#include "world/area_exit.h"
#include "world/cell_view_geometry.h"
#include "world/character.h"
#include "world/character_actions.h"
#include "world/character_tasks.h"
#include "world/effect_sprite.h"
#include "world/game_interface.h"
#include "world/game_requests.h"
#include "world/object_template.h"
#include "world/party.h"
#include "world/placement.h"
#include "world/skill_template.h"
#include "world/sound_cue.h"
#include "world/world_events.h"
#include "world/world_object.h"
#include "world/world_service.h"

namespace {

const char* titleOf(const CArea* area) { return area && area->title().c_str() ? area->title().c_str() : ""; }

// The party of the area that the game counts in the area's battle.
bool fightsInArea(CArea* area, CParty* party) {
  auto* request = createGameRequest<CGameFleeRequest>();
  if (!request) return false;
  request->setArea(area->id());
  bool fighting = false;
  if (request->execute())
    for (int32_t i = 0; i < request->groupCount() && !fighting; ++i) {
      CUniqueId id;
      request->groupId(i, &id);
      fighting = area->partyById(id) == party;
    }
  delete request;
  return fighting;
}

// Whether an exit of the area that leads somewhere covers the cell.
bool onWayOut(CArea* area, int x, int y) {
  CObjectList<CAreaExit>& exits = area->exits();
  for (int i = 0; i < exits.getCount(); ++i)
    if (exits.at(i)->targetArea() && exits.at(i)->cellRect().contains(CCellPos(uint8_t(x), uint8_t(y)))) return true;
  return false;
}

}  // namespace

// ---- exits ----

// An exit's cells lie at the area's edge, often beyond its hedge or wall: a
// character that stays is put back on the nearest free cell that no way out
// covers and that it could walk to in as many steps as the ring, so it never
// crosses a wall.
bool CCharacter::stepOffExits(CArea* area) {
  if (!mLocation || mLocation->area() != area) return false;
  const int column = mLocation->cell().column(), row = mLocation->cell().row();
  const int n = area->columns() > area->rows() ? area->columns() : area->rows();
  for (int i = 1; i < n; ++i)
    for (int x = column - i; x <= column + i; ++x)
      for (int y = row - i; y <= row + i; ++y) {
        if (x < 0 || y < 0 || x >= area->columns() || y >= area->rows()) continue;
        if (std::abs(x - column) + std::abs(y - row) != i || onWayOut(area, x, y)) continue;
        const CCellPos cell{uint8_t(x), uint8_t(y)};
        int32_t steps = pathLength(cell, false, false);
        if (steps < 0 || steps > i) continue;
        if (moveTo(area, cell, mLocation->facing())) return true;
      }
  return false;
}

void CCharacter::updateExits() {
  CArea* area = mLocation ? mLocation->area() : nullptr;
  // Exits of another area (or of none) are left: the character is no longer there.
  for (int i = mExitsInside.getCount() - 1; i >= 0; --i) {
    CAreaExit* exit = mExitsInside.at(i);
    if (area && area->exits().indexOf(exit) >= 0) continue;
    mExitsInside.removeAt(i);
    leaveExit(exit);
  }
  if (!area) return;
  const CCellPos cell = mLocation->cell();
  CObjectList<CAreaExit>& exits = area->exits();
  for (int i = 0; i < exits.getCount(); ++i) {
    CAreaExit* exit = exits.at(i);
    bool inside = exit->cellRect().contains(cell);
    bool listed = mExitsInside.indexOf(exit) >= 0;
    if (inside == listed) continue;
    if (inside) {
      // Listed before the question: a character is asked once, not again until it
      // steps out of the exit.
      mExitsInside.add(exit);
      if (enterExit(exit)) return;
      // It stepped back off the exit, and that move updated its exits.
      if (!mLocation || mLocation->area() != area || mLocation->cell() != cell) return;
    } else {
      leaveExit(exit);
      mExitsInside.remove(exit);
    }
  }
}

bool CCharacter::enterExit(CAreaExit* exit) {
  CArea* area = mLocation ? mLocation->area() : nullptr;
  if (!exit || !area) return false;
  if (gWorldService) gWorldService->postEvent(new CWorldExitEnteredEvent(this, area, exit));
  CArea* target = exit->targetArea();
  if (!target || !isControlled()) return false;
  if (mParty && mParty->leader() != this) return false;
  if (mParty && fightsInArea(area, mParty)) return false;
  CString question;
  question.format("Do you wish to enter %s?", titleOf(target));
  if (showUserDialog("Area Change", question.c_str(), "Enter\nStay") != 0) {
    stepOffExits(area);
    return false;
  }

  CGameInterface& ui = CGameInterface::current();
  ui.setControlledCharacter(nullptr);
  // Linked to the area alone: its middle.
  CCellRect rect = exit->targetExit() ? exit->targetExit()->cellRect()
                                      : CCellRect(uint8_t(target->columns() / 2), uint8_t(target->rows() / 2), 1, 1);
  CParty* party = mParty;
  if (party) area->removeParty(party);
  CPtrList<CCharacter> movers;
  if (party)
    for (int i = 0; i < party->members().getCount(); ++i) movers.add(party->members().at(i));
  else
    movers.add(this);
  for (int i = 0; i < movers.getCount(); ++i) {
    CCharacter* mover = movers.at(i);
    if (mover->moveToRect(target, rect, false) || mover != this) continue;
    logLine("%s finds no free cell in the exit %s of %s; placed near it", mIdentifierName.c_str(),
            exit->targetExit() ? exit->targetExit()->name().c_str() : "", target->name().c_str());
    if (!moveToRect(target, rect, true)) logLine("%s cannot enter %s", mIdentifierName.c_str(), target->name().c_str());
  }
  // The party stays with the character that led it through.
  CArea* now = mLocation ? mLocation->area() : area;
  if (party) now->addParty(party);
  ui.setShownArea(now);
  if (mLocation) ui.centerOnCell(mLocation->cell());
  ui.setControlledCharacter(this);
  return now == target;
}

// ---- objects ----

bool CCharacter::examineObject(CWorldObject* object) {
  if (!object) return false;
  if (askInteract(object->id(), CGameInteractRequest::ikItem, 2)) return true;
  CPlacement* place = object->areaPlacement();
  if (place && place->area() && mLocation && mLocation->area()) {
    CAreaExit* exit = mLocation->area()->exitOverlapping(object->footprint());
    if (exit && exit->targetArea()) {
      CString text;
      text.format("This exit leads to %s.", titleOf(exit->targetArea()));
      showUserDialog("Area Exit", text.c_str(), "OK");
    }
  }
  return false;
}

bool CCharacter::useObject(CWorldObject* object, uint8_t mode) {
  if (!object) return false;
  if (object->interact(this, mode)) return true;
  CPlacement* place = object->areaPlacement();
  if (!place || !place->area()) return false;
  CAreaExit* exit = mLocation && mLocation->area() ? mLocation->area()->exitOverlapping(object->footprint()) : nullptr;
  if (exit) {
    CObjectTemplate* objectTemplate = object->objectTemplate();
    if (objectTemplate && objectTemplate->sound()) objectTemplate->sound()->play(false);
    if (enterExit(exit)) return true;
  }
  int32_t kind = object->objectTemplate() ? object->objectTemplate()->kind() : okPlain;
  if (kind == okItem || kind == okEquipment) return takeObject(object, true);
  return false;
}

// ---- speech and effects ----

void CCharacter::say(const char* text, const char* second) {
  if (!isInShownArea()) return;
  closeSpeech();
  mSpeech = CGameInterface::current().createSpeech(this, text, second);
  updateSpeechPosition();
}

void CCharacter::updateSpeechPosition() {
  CWorldView* view = areaView();
  if (!mSpeech || !view) return;
  CPoint head = view->geometry().cellToScreen(mAnchor);
  head.y = int16_t(head.y - height());
  mSpeech->showAt(head);
}

void CCharacter::closeSpeech() {
  CWorldSpeech* speech = mSpeech;
  mSpeech = nullptr;
  delete speech;
}

void CCharacter::showSkillEffect(CSkillTemplate* skill) {
  if (!skill || !isInShownArea()) return;
  if (CSoundCue* cue = skill->createSoundCue()) CGameInterface::current().addSoundCue(cue);
  if (!skill->effect()) return;
  if (CEffectSprite* old = mEffectSprite) {
    old->invalidate();
    mEffectSprite = nullptr;
    delete old;
  }
  mEffectSprite = CEffectSprite::create(skill, this);
  if (mEffectSprite) mEffectSprite->show();
}

void CCharacter::setAffectFlash(CAffectTemplate* affect, uint8_t count) {
  mFlashAffect = affect;
  mFlashCount = count;
  invalidate();
}

// ---- party hooks ----

namespace {

// The bar that shows the party builds its cards again.
void rebuildBarOf(CParty* party) {
  CGameInterface& ui = CGameInterface::current();
  if (!party) return;
  if (party == ui.partyBarParty())
    ui.rebuildPartyBar();
  else if (party == ui.enemyBarParty())
    ui.rebuildEnemyBar();
}

}  // namespace

void CCharacter::joinedParty() {
  CCharacter* leader = mParty ? mParty->leader() : nullptr;
  if (leader && leader != this) setTask(new CFollowTask(this, leader, 0));
  rebuildBarOf(mParty);
}

void CCharacter::leftParty() {
  if (gWorldService) endTask();
  rebuildBarOf(mParty);
}

void CCharacter::leaderChanged(CCharacter* oldLeader) {
  if (mTask && mTask->isTarget(oldLeader)) endTask();
  CCharacter* leader = mParty ? mParty->leader() : nullptr;
  if (leader && leader != this) setTask(new CFollowTask(this, leader, 0));
}

// ---- console ----

namespace {

bool parseCoordinate(const char* text, uint8_t& out) {
  if (!text || !*text) return false;
  int value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + (*p - '0');
    if (value > 255) return false;
  }
  out = uint8_t(value);
  return true;
}

}  // namespace

void CCharacter::handleLine(CConsoleSession* session, const char* line) {
  if (!line) return;
  while (*line == ' ') ++line;
  const char* end = line;
  while (*end && *end != ' ') ++end;
  CString command(line, int(end - line));
  const char* rest = end;
  while (*rest == ' ') ++rest;
  if (command.isEmpty()) return;

  if (command.equals("inventory")) {
    for (int i = 0; i < mInventory.getCount(); ++i) {
      CObjectTemplate* objectTemplate = mInventory.at(i)->objectTemplate();
      const char* name = objectTemplate && objectTemplate->displayName() ? objectTemplate->displayName() : "";
      CString text;
      text.format("%02d: %s", i, name);
      print(text.c_str());
    }
  } else if (command.equals("say")) {
    if (!*rest) {
      if (session) session->queueLine("usage: say <text>");
      return;
    }
    say(rest, nullptr);
  } else if (command.equals("walk")) {
    CStringArray words(rest, ' ');
    CStringArray arguments;
    for (int i = 0; i < words.getCount(); ++i)
      if (!words.at(i)->isEmpty()) arguments.appendText(words.textAt(i));
    uint8_t column = 0, row = 0;
    // A cell of an area: two decimal numbers up to 255.
    if (arguments.getCount() < 2 || !parseCoordinate(arguments.textAt(0), column) ||
        !parseCoordinate(arguments.textAt(1), row)) {
      if (session) session->queueLine("usage: walk <col> <row>");
      return;
    }
    setTask(new CPathTask(this, CCellPos(column, row), true, false));
  } else if (command.equals("stand")) {
    setTask(new CActionTask(this, new CStandAction(this)));
  } else if (command.equals("wander")) {
    setTask(new CWanderTask(this));
  }
}
