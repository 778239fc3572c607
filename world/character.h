// The world character: a character as the World sees it. It is a sprite that stands
// on a cell of an area and faces one of eight directions, with a name, a look (model
// and colour), a race and a job, a mirror of its game character's level and vitals,
// an inventory and equipment of world objects, shortcut entries, the skill uses it
// has queued and a party. Its game character lives in the game service and shares
// its id. Each character is also a console service, named after its identifier name
// with that name and ">" as its prompt.
//
// Facings: 0 north (row - 1), 1 north-east, 2 east (column + 1), 3 south-east,
// 4 south (row + 1), 5 south-west, 6 west (column - 1), 7 north-west.
//
// Stream form (little-endian; strings in CString's stream form, count 0 for none):
//    8 bytes   id
//    string    identifier name, display name
//    string    model, race and job template names (looked up in the World's libraries)
//    u8        has colour, translucent
//    5 bytes   colour (red, green, blue, u16 0)
//    u8        level; i32 experience; i32 experience to the next level
//    8 x u16   vitals: HP, MANA, STAMINA, TIME, then their maxima
//    collection  the inventory (CObjectCollection's form)
//    links     the equipment (CEquipmentLinks' form, one id per slot of the race)
//    u16       shortcut count; per entry 8 bytes object id (an inventory object, null
//              for none), string skill template name, u16 value
// A template name the World does not know leaves the field empty, except the race's:
// the links are one per slot of the race, so without it the rest of the record is
// out of reach and the read stops. Reading rebuilds the equipment links from the
// race's slots before reading them, and resolves the link and shortcut ids among the
// inventory's own objects. Every field is checked
// against the bytes left; a record cut short, or whose inventory stopped early, ends
// the read (the character keeps what it read).
//
// A character stands on an area from moveTo (or setLocation, while an area's files
// are read) until removeFromArea; meanwhile it belongs to that area's character list,
// otherwise to the World's list of characters outside areas. Callers take a character
// off its area before deleting it.
//
// Actions and tasks: a character has at most one action (what it visibly does, tick
// by tick) and one task (what gives it the next action); it owns both. onTick, the
// World's 100 ms step, ticks the action, asks the task for the next one when it is
// done, and picks one when there is none: defend in battle, follow the party's
// leader, or stand. A new task cuts off the running action unless it is a Walk,
// whose step completes. An action or task that is ended while the character is
// inside its tick or its nextAction (a step into an exit moves the character
// elsewhere) is deleted only once that call has returned.
//
// Sections: ---- records ----, ---- CCharacterLocation ----, ---- CCharacter ----
#pragma once

#include <cstdint>

#include "core/debug_console.h"
#include "core/geometry.h"
#include "core/object_list.h"
#include "core/ptr_list.h"
#include "core/strings.h"
#include "core/unique_id.h"
#include "media/color.h"
#include "world/area_sprite.h"
#include "world/cell_position.h"
#include "world/equipment_links.h"
#include "world/object_collection.h"

class CAffectTemplate;
class CArea;
class CAreaCell;
class CCharacterAction;
class CCharacterTask;
class CAreaExit;
class CEffectSprite;
class CIcon;
class CJobTemplate;
class CModelTemplate;
class CPaletteCache;
class CParty;
class CRaceTemplate;
class CSkillTemplate;
class CWorldObject;
class CWorldSpeech;

using CCellList = CPtrList<CAreaCell>;

// ---- records ----

// What a new character is made from.
struct CCharacterCreation {
  const char* identifierName = nullptr;
  const char* displayName = nullptr;
  uint8_t level = 0;
  CModelTemplate* model = nullptr;
  CRaceTemplate* race = nullptr;
  CJobTemplate* job = nullptr;
  uint8_t hasColor = 0;
  uint8_t translucent = 0;
  CColor color;
};

// What an alteration changes; null leaves a name, race or job as it is.
struct CCharacterAlteration {
  const char* displayName = nullptr;
  CRaceTemplate* race = nullptr;
  CJobTemplate* job = nullptr;
  uint8_t hasColor = 0;
  uint8_t translucent = 0;
  CColor color;
};

// One slot of the shortcut bar.
struct CShortcutEntry {
  CWorldObject* object = nullptr;  // an inventory object, or null
  CSkillTemplate* skill = nullptr;
  uint16_t value = 0;
};

// A skill of the character as the game lists it: the usability value (-1 always in
// effect, 0 not usable now, 1 usable) and the skill's level.
struct CSkillEntry {
  CSkillTemplate* skill = nullptr;
  int32_t usability = 0;
  int32_t level = 0;
};

// A skill use waiting for its turn.
struct CPendingAction {
  CSkillTemplate* skill = nullptr;
  CCharacter* target = nullptr;
};

// ---- CCharacterLocation ----

class CCharacterLocation {
 public:
  // The facing is taken modulo 8.
  CCharacterLocation(CArea* area, const CCellPos& cell, int32_t facing);

  CArea* area() const { return mArea; }
  const CCellPos& cell() const { return mCell; }
  int32_t facing() const { return mFacing; }
  void setCell(const CCellPos& cell) { mCell = cell; }
  void setFacing(int32_t facing) { mFacing = facing & 7; }

  // North or south when the cell lies at least as far in rows as in columns, else
  // east or west; nothing for the location's own cell. Never a diagonal.
  void faceToward(const CCellPos& cell);
  void turn(int8_t steps) { mFacing = (mFacing + steps + 8) & 7; }
  // Inside the rectangle grown by one cell on every side.
  bool isNextTo(const CCellRect& rect) const;

 private:
  CArea* mArea;
  CCellPos mCell;
  int32_t mFacing;
};

// ---- CCharacter ----

class CCharacter : public CAreaSprite, public CConsoleService {
 public:
  // The class name is a constant text of the kind ("Apprentice", "Master", "NPC",
  // "Traveller") and is not copied.
  CCharacter(const char* className, uint8_t inventoryCapacity);
  // Invalidates the posted events about the character, leaves its party, and
  // deletes what it owns; the console service disconnects its terminals.
  ~CCharacter() override;

  // ---- sprite ----
  bool isCharacter() const override { return true; }
  bool isWorldObject() const override { return false; }
  int32_t drawLayer() const override { return 1; }
  int16_t drawOffset() const override { return 0; }
  // The model's height.
  int16_t height() const override;
  // The pose: the frame by pose kind, the World's tick count and the direction the
  // character faces in the view; the screen rectangle stands that frame on the
  // anchor. Empty while the character is not in the area on screen.
  void placeBounds() override;
  bool canDim() const override { return false; }
  // Shadow, then the frame: recoloured, highlighted, translucent as the character is.
  void draw() override;
  void tick() override {}

  // Asked of the character on a cell the mover wants to enter: a party member steps
  // aside for the controlled character, for the leader and for members ahead of it.
  virtual bool yieldsTo(const CCharacter* mover) const;

  // ---- game operations ----
  // Each asks the game service by a game request; a request that cannot be made or
  // fails changes nothing and answers false. With `check` false an inventory or
  // equipment change is made in the World only (loading, the World's bookkeeping).
  virtual bool examineCharacter(CCharacter* other);
  // Mode 1 for flag 0, else mode 0.
  virtual bool interactCharacter(CCharacter* other, uint8_t flag);
  // The character's TIME has reached 0: a queued skill use is performed, else the
  // player's turn is offered in battle. True when either happened.
  virtual bool turnReady();

  // ---- exits and objects ----
  // The character's cell entered the exit's rectangle: true when it left the area.
  virtual bool enterExit(CAreaExit* exit);
  // The character's cell left the exit's rectangle.
  virtual bool leaveExit(CAreaExit* /*exit*/) { return false; }
  // After the player chose to stay: onto the nearest free cell of the area that no
  // way out covers and that a walk as long as its distance reaches; false when
  // there is none, the character left where it is.
  bool stepOffExits(CArea* area);
  virtual bool examineObject(CWorldObject* object);
  virtual bool useObject(CWorldObject* object, uint8_t mode);

  // ---- party hooks, called by CParty ----
  virtual void memberJoined(CCharacter* /*member*/) {}
  virtual void joinedParty();
  virtual void memberLeft(CCharacter* /*member*/) {}
  virtual void leftParty();
  virtual void leaderChanged(CCharacter* oldLeader);

  // ---- console ----
  // "inventory", "say TEXT", "walk COLUMN ROW", "stand", "wander".
  void handleLine(CConsoleSession* session, const char* line) override;

  // ---- data ----
  const CUniqueId& id() const { return mId; }
  void setId(const CUniqueId& id) { mId = id; }
  const char* className() const { return mClassName; }
  const CString& identifierName() const { return mIdentifierName; }
  const CString& displayName() const { return mDisplayName; }
  CModelTemplate* model() const { return mModel; }
  CRaceTemplate* race() const { return mRace; }
  CJobTemplate* job() const { return mJob; }
  bool hasColor() const { return mHasColor != 0; }
  bool isTranslucent() const { return mTranslucent != 0; }
  const CColor& color() const { return mColor; }
  CPaletteCache* recolouredPictures() const { return mRecolouredPictures; }
  uint8_t level() const { return mLevel; }
  int32_t experience() const { return mExperience; }
  int32_t experienceToNext() const { return mExperienceToNext; }
  // 0..3 current HP, MANA, STAMINA, TIME, 4..7 their maxima; 0 for other indexes.
  uint16_t vital(int index) const { return index >= 0 && index < 8 ? mVitals[index] : 0; }
  CObjectList<CShortcutEntry>& shortcuts() { return mShortcuts; }
  CObjectCollection& inventory() { return mInventory; }
  const CObjectCollection& inventory() const { return mInventory; }
  CEquipmentLinks& equipment() { return mEquipment; }
  CCharacterLocation* location() const { return mLocation; }
  CParty* party() const { return mParty; }
  CCharacterAction* action() const { return mAction; }
  CCharacterTask* task() const { return mTask; }
  // Set by CParty only.
  void setParty(CParty* party) { mParty = party; }
  CObjectList<CPendingAction>& pendingActions() { return mPendingActions; }
  CIcon* framePicture() const { return mFramePicture; }
  const CPoint& anchor() const { return mAnchor; }
  const CCellPos& stepOrigin() const { return mStepOrigin; }
  uint8_t stepProgress() const { return mStepProgress; }
  CEffectSprite* effectSprite() const { return mEffectSprite; }
  // Takes the sprite; a previous one is the caller's to delete first.
  void setEffectSprite(CEffectSprite* sprite) { mEffectSprite = sprite; }
  // The main game form's current character.
  bool isControlled() const;

  // A new character's data, its console name and prompt, colour and equipment slots.
  void setup(const CCharacterCreation& record);
  // Replaces what the record gives and redraws the sprite.
  void alter(const CCharacterAlteration& record);

  // ---- stream form ----
  // False when the record was cut short or its inventory stopped early.
  bool read(CInputStream& in);
  void write(COutputStream& out) const;

  // ---- places ----
  // Takes the location over (the old one is deleted) and snaps the sprite to its
  // cell; the cell is not told.
  void setLocation(CCharacterLocation* location);
  // Onto the cell of the area (which need not be the current one); false, with
  // everything as it was, when the cell cannot take the character.
  bool moveTo(CArea* area, const CCellPos& cell, int32_t facing);
  // The first cell of the rectangle, column by column, that takes the character,
  // keeping its facing (south without a location). When none does: with `search`,
  // a free cell near the rectangle's centre (placeNear); without, false.
  bool moveToRect(CArea* area, const CCellRect& rect, bool search);
  // A free cell in rings of growing distance around the target from which the
  // target is reachable by a path no longer than the ring; the character then
  // faces the target.
  bool placeNear(CArea* area, const CCellPos& target);
  // Off its area onto the World's list of characters outside areas.
  void removeFromArea();
  // One step's logical move onto a neighbouring cell of the same area; false, with
  // the character back on its cell, when the cell cannot take it.
  bool moveLocation(const CCellPos& cell);
  void beginStep(const CCellPos& origin) {
    mStepOrigin = origin;
    mStepProgress = 0;
  }
  // One fifth of the step from the origin to the location's cell; true when done.
  bool advanceStep();
  // The anchor and the cell-plane rectangle on the location's cell.
  void snapToCell();
  void turnTo(int32_t facing);
  void faceCell(const CCellPos& cell);
  // Cells of the path to the cell in the character's area; -1 without one.
  int32_t pathLength(const CCellPos& cell, bool strict, bool yield);
  // Invalidates the sprite, chooses the pose again and invalidates it again.
  void updatePose();

  // ---- actions and tasks ----
  // The World's 100 ms step (see above); nothing without a location.
  void onTick();
  // Takes the action (null for none), ending the running one (finish), and updates
  // the pose; nothing when it is the running one.
  void setAction(CCharacterAction* action);
  // Takes the task (null for none), ending the current one; the running action goes
  // too unless it keeps on under a new task (a Walk).
  void setTask(CCharacterTask* task);
  void endAction() { setAction(nullptr); }
  void endTask() { setTask(nullptr); }
  // A path task to the cell; nothing without a location.
  void walkTo(const CCellPos& cell, bool strict, bool yield);
  // Faces the target and attacks it; with `send` the game performs the skill on it
  // (request 19, whose answer is not used). False unless both stand on an area.
  bool attack(CCharacter* target, CSkillTemplate* skill, bool send);
  // Asked of the character on the mover's next cell: whether it yields and has a
  // free, passable neighbour off the mover's path. With `move` it starts a step to
  // the one of lowest path cost (the first in direction order among equal ones),
  // which frees its cell at once.
  bool stepAside(CCharacter* mover, const CCellList& moverPath, bool move);

  // Another character is going away: a task about it ends, the skill uses queued
  // against it are dropped.
  void forget(CCharacter* other);

  // ---- mirror of the game character ----
  // Level and experience (request 5).
  void refreshLevel();
  // The eight vitals (request 4), each kept as its low 16 bits; a TIME that reaches
  // 0 calls turnReady. The cards and the sheet follow, and camping ends when the
  // whole party is rested.
  void refreshVitals();
  // The skill list (request 21).
  void refreshSkills();
  CObjectList<CSkillEntry>& skills() { return mSkills; }
  // The skill's usability value; -1 when the character has no such skill.
  int32_t skillData(const CSkillTemplate* skill) const;
  // The i-th item of the game's sorted inventory gets slot i (request 9).
  void refreshInventorySlots();

  // ---- inventory and equipment ----
  // Into the inventory at the lowest free slot; a container gives its contents
  // instead and leaves its area. False for a full inventory.
  bool takeObject(CWorldObject* object, bool check);
  // Out of the inventory to the loose objects; its equipment link and shortcut
  // entries let it go.
  bool removeFromInventory(CWorldObject* object, bool check);
  // From this character's inventory into the other's; a refusal gives it back.
  bool giveObject(CCharacter* other, CWorldObject* object, bool check);
  bool equipObject(CEquipmentLink* link, CWorldObject* object, bool check);
  // A null link is the object's, a null object the link's.
  bool unequipObject(CEquipmentLink* link, CWorldObject* object, bool check);
  void equipAll();
  void unequipAll();
  bool useItem(CWorldObject* object);
  // Sells an object of this character's to the buyer, into its inventory at the
  // slot; `delivered` is set when the game sent it to the buyer's home instead.
  bool sellObject(CCharacter* buyer, CWorldObject* object, uint8_t slot, bool& delivered);

  // ---- skills ----
  // Performs the skill on the target (null: the character itself), or queues the
  // use while the character's TIME runs.
  bool useSkill(CSkillTemplate* skill, CCharacter* target = nullptr);
  // Queues a use; refused when five are waiting.
  bool queueAction(CSkillTemplate* skill, CCharacter* target);
  void dropPendingAction(int index);
  // Empty shortcut entries up to the shortcut bar's slot count.
  void ensureShortcutEntries();
  bool isAutoControlled();
  bool canSwitchAutoControl();
  void setAutoControl(bool automatic);

  // ---- exits, speech, effects ----
  // After every completed step and every move onto an area: enters the exits whose
  // rectangle now holds the character's cell and leaves those that no longer do.
  void updateExits();
  const CPtrList<CAreaExit>& exitsInside() const { return mExitsInside; }
  // The exit is going away.
  void forgetExit(CAreaExit* exit) { mExitsInside.remove(exit); }
  // Only while the character is in the area on screen; replaces the old speech.
  void say(const char* text, const char* second = nullptr);
  void updateSpeechPosition();
  // Deletes the speech panel and forgets it.
  void closeSpeech();
  // Forgets the panel without deleting it, when it is the current one: a panel
  // that closes itself (and deletes itself later) lets go of its speaker so.
  void releaseSpeech(const CWorldSpeech* speech) {
    if (mSpeech == speech) mSpeech = nullptr;
  }
  void closeDialogs() { closeSpeech(); }
  CWorldSpeech* speech() const { return mSpeech; }
  // The skill's sound cue and effect animation, while in the area on screen.
  void showSkillEffect(CSkillTemplate* skill);
  // Tints the sprite in the affect's colour for `count` World ticks.
  void setAffectFlash(CAffectTemplate* affect, uint8_t count);
  CAffectTemplate* flashAffect() const { return mFlashAffect; }
  uint8_t flashCount() const { return mFlashCount; }

 private:
  void makeRecolouredPictures();
  void deleteRecolouredPictures();
  bool isInShownArea() const;
  // Deletes an ended action or task, or marks it for deletion when it is the one
  // whose call is running.
  void retireAction(CCharacterAction* action);
  void retireTask(CCharacterTask* task);
  // Takes the object out of the inventory, its equipment link and shortcuts.
  void releaseObject(CWorldObject* object);
  bool isRested() const;
  // Request 29 with this character acting on the target; true when the game handled it.
  bool askInteract(const CUniqueId& target, int32_t targetKind, int32_t mode);

  CUniqueId mId;
  const char* mClassName;
  CString mIdentifierName;
  CString mDisplayName;
  CModelTemplate* mModel = nullptr;
  CRaceTemplate* mRace = nullptr;
  CJobTemplate* mJob = nullptr;
  uint8_t mHasColor = 0;
  uint8_t mTranslucent = 0;
  CColor mColor;
  CPaletteCache* mRecolouredPictures = nullptr;
  uint8_t mLevel = 0;
  int32_t mExperience = 0;
  int32_t mExperienceToNext = 1;
  uint16_t mVitals[8] = {};
  CObjectList<CShortcutEntry> mShortcuts{true};
  CObjectCollection mInventory;
  CEquipmentLinks mEquipment;
  CPoint mAnchor;
  CCellPos mStepOrigin;
  uint8_t mStepProgress = 0;
  CCharacterLocation* mLocation = nullptr;
  CParty* mParty = nullptr;
  CIcon* mFramePicture = nullptr;
  CObjectList<CPendingAction> mPendingActions{true};
  CEffectSprite* mEffectSprite = nullptr;
  CCharacterAction* mAction = nullptr;
  CCharacterTask* mTask = nullptr;
  // The action being ticked and the task being asked, and whether either was ended
  // meanwhile.
  CCharacterAction* mBusyAction = nullptr;
  CCharacterTask* mBusyTask = nullptr;
  uint8_t mBusyActionEnded = 0;
  uint8_t mBusyTaskEnded = 0;
  CObjectList<CSkillEntry> mSkills{true};
  CPtrList<CAreaExit> mExitsInside;
  CWorldSpeech* mSpeech = nullptr;
  CAffectTemplate* mFlashAffect = nullptr;
  uint8_t mFlashCount = 0;
};
