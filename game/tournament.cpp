// Sections: ---- life ----, ---- days and levels ----, ---- rival ----,
// ---- rounds ----, ---- save ----, ---- progress ----
#include "game/tournament.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/host/host.h"
#include "game/difficulty.h"
#include "game/game_manager.h"
#include "game/game_progress.h"
#include "game/score_board.h"
#include "rules/character_templates.h"
#include "rules/game_character.h"
#include "rules/races_classes.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/world_senders.h"
#include "world/world_requests.h"

// Owned through CTournament::install, which deletes the previous one; null means no tournament,
// and the progress queries at the end then answer false or 0.
CTournament* gTournament = nullptr;

namespace {

// Four bytes without a terminating zero, so the tag is written and compared by length and never as
// a string.
constexpr char kTag[4] = {'T', 'R', 'N', 'I'};
constexpr int16_t kSaveVersion = 1;
// 24 * 60 * 60 * 1000.
constexpr uint32_t kDayMs = 86400000;

// Whole days passed, counted from 0: a game time of 200,000,000 ms is day 2. Texts for the player
// add 1.
int32_t today() { return gGameManager ? int32_t(gGameManager->mGameTime / kDayMs) : 0; }

// A null or empty alias gives null, so a round without a drawn rival matches no template.
const CCharacterTemplate* rivalTemplate(const char* alias) {
  return alias && alias[0] ? gRivals.at(findCharacterTemplate(gRivals, alias)) : nullptr;
}

// The main list's template of the rival's ALIAS, which the rules-level character
// refers to; -1 when it has none. Asked quietly: most rivals have none.
int16_t mainTemplateIndex(const char* alias) {
  // The comparison respects case, and the first template with the alias wins.
  for (int32_t i = 0; i < gCharacterTemplates.getCount(); ++i)
    if (std::strcmp(gCharacterTemplates.at(i)->mAlias, alias) == 0) return int16_t(i);
  return -1;
}

}  // namespace

// ---- life ----

CTournament::CTournament(const CUniqueId& apprentice) {
  // The reset has to come first, as it clears the apprentice too.
  reset();
  mApprentice = apprentice;
}

void CTournament::install(CTournament* tournament) {
  // Installing the current tournament again must do nothing, or the delete below would destroy the
  // object about to be kept. Passing null just ends the present one.
  if (gTournament == tournament) return;
  delete gTournament;
  gTournament = tournament;
}

void CTournament::reset() {
  mRounds = 0;
  for (std::string& rival : mRivals) rival.clear();
  mActive = 0;
  mLastDay = 0;
  mApprentice.initNull();
  CDifficulty defaults;
  // Day delay and levels per round come from the score board when there is one, otherwise from a
  // default difficulty. They are copied here and saved with the tournament.
  mDayDelay = gScoreBoard ? gScoreBoard->dayDelay() : defaults.mDayDelay;
  mLevelRound = gScoreBoard ? gScoreBoard->levelRound() : defaults.mLevelRound;
}

void CTournament::setApprentice(const CUniqueId& apprentice) {
  if (mApprentice.differs(apprentice)) mApprentice = apprentice;
}

// ---- days and levels ----

int16_t CTournament::earliestDay() const { return mRounds == 0 ? int16_t(2) : int16_t(mLastDay + 1); }

// Rounds lie mDayDelay + 2 days apart: with a delay of 5 the scheduled days are 5, 12 and 19 for
// 0, 1 and 2 rounds won.
int16_t CTournament::scheduledDay() const { return int16_t(mDayDelay + mRounds * (mDayDelay + 2)); }

// A day delay of -2 from the data would divide by 0: the lateness then adds nothing.
int16_t CTournament::rivalLevel() const {
  // Waiting makes the rival stronger, after two days of grace past the earliest day. With delay 5,
  // 4 levels per round, 2 rounds won and last day 10, the earliest day is 11; on day 20 late is 7,
  // the span is 7, and lateness is (4 * 7 / 7 + 1) / 2 = 2. The level is 4 * 2 + 3 + 2 = 13,
  // against 11 when on time.
  int32_t late = today() - earliestDay() - 2;
  if (late < 0) late = 0;
  int32_t span = mDayDelay + 2;
  int32_t lateness = span != 0 ? (mLevelRound * late / span + 1) / 2 : 0;
  return int16_t(mLevelRound * mRounds + 3 + lateness);
}

// ---- rival ----

// Draws stop after kRivalDraws, or at once when no template has CharType 2: with
// too few distinct models the choice would never end.
const char* CTournament::rival() {
  if (mRounds < 0 || mRounds >= kRivalSlots) return nullptr;
  std::string& slot = mRivals[mRounds];
  // A rival once drawn stays in its round's slot, so asking again gives the same one and a lost
  // round is fought against it again.
  if (!slot.empty()) return slot.c_str();
  const CGameCharacter* apprentice = gGameManager ? gGameManager->findCharacter(mApprentice) : nullptr;
  // No new rival is drawn while a round is being fought, nor without an apprentice, whose model
  // the draw must avoid.
  if (!apprentice || mActive) return nullptr;
  const CCharacterTemplate* own = apprentice->characterTemplate();
  for (int draw = 0; draw < kRivalDraws; ++draw) {
    const CCharacterTemplate* t = gRivals.at(randomTemplateOfType(gRivals, ctNPC));
    if (!t) return nullptr;
    // Models are compared, not aliases, so two templates that look alike count as the same rival,
    // and one looking like the apprentice is refused as well.
    bool taken = own && std::strcmp(t->mModel, own->mModel) == 0;
    // The loop also visits the current slot, which is still empty here and therefore never counts
    // as taken.
    for (int16_t round = 0; !taken && round <= mRounds; ++round) {
      const CCharacterTemplate* earlier = rivalTemplate(mRivals[round].c_str());
      taken = earlier && std::strcmp(earlier->mModel, t->mModel) == 0;
    }
    if (taken) continue;
    slot = t->mAlias;
    return slot.c_str();
  }
  return nullptr;
}

// May draw the rival as a side effect. The name follows the rival's present level, so it can
// change as lateness raises that level.
std::string CTournament::rivalName() {
  const char* alias = rival();
  const CCharacterTemplate* t = rivalTemplate(alias);
  if (!t) return "<<unknown>>";
  const CLevelInfo* level = t->levelInfoFor(rivalLevel());
  return level && level->name ? level->name : t->mAlias;
}

CGameCharacter* CTournament::createRival() {
  // When no rival can be drawn, the null alias passes through rivalTemplate and ends the creation
  // here.
  const CCharacterTemplate* t = rivalTemplate(rival());
  if (!t || !gGameManager) return nullptr;
  int16_t levelNumber = rivalLevel();
  const CLevelInfo* level = t->levelInfoFor(levelNumber);
  const char* name = level && level->name ? level->name : t->mAlias;

  CGameCharacterCreation creation;
  creation.level = levelNumber;
  creation.characterType = ctNPC;
  // Race, class and looks come from the rivals' list, but the character refers to the main list,
  // so its index is looked up there and may be -1.
  creation.templateIndex = mainTemplateIndex(t->mAlias);
  CGameCharacter* c = createGameCharacter(t->mRace, t->mClass, creation);
  if (!c) return nullptr;
  c->setName(name);

  auto* request = createWorldRequest<CWorldCreateCharacterRequest>();
  if (!request) {
    gameLog("CWorldCreateCharacterRequest was not created");
    // Until it is added to the game's characters below, the new character belongs to this
    // function, and each failure has to delete it.
    delete c;
    return nullptr;
  }
  char identifier[64];
  // The model name plus a number below 100 from the remainder, such as 57; two rivals of one model
  // can still draw the same number.
  std::snprintf(identifier, sizeof identifier, "%s%d", t->mModel, host::random() % 100);
  if (level) request->setColor(level->red, level->green, level->blue);
  const CRaceDefinition* race = gRaces.at(c->mRace);
  const CClassDefinition* job = gClasses.at(c->mClass);
  *request->identifierName() = identifier;
  *request->displayName() = name;
  *request->className() = "NPC";
  *request->modelName() = t->mModel;
  *request->raceName() = race ? race->mName : nullptr;
  *request->jobName() = job ? job->mName : nullptr;
  *request->id() = c->mId;
  bool made = request->execute();
  delete request;
  if (!made) {
    gameLog("CWorldCreateCharacterRequest returns false");
    delete c;
    return nullptr;
  }
  // From here the game's list holds the character; it joins only after the world has accepted it,
  // so a refused request leaves no trace in the list.
  gGameManager->mCharacters.add(c);
  announceCharacter(*c);
  outfitNewCharacter(t, *c);
  // An assignment, so it replaces any flags set while the character was created and outfitted.
  c->mStateFlags = sfParked;
  return c;
}

// ---- rounds ----

void CTournament::endRound(bool won) {
  // Without a running round nothing happens, so reporting the same end twice neither counts a
  // second win nor moves the last day.
  if (!mActive) return;
  mActive = 0;
  mLastDay = int16_t(today());
  char text[96];
  char title[48];
  // The texts are built before the count rises, so the first round, with mRounds 0, reads "round
  // 1", and an end on day 4 reads "day 5".
  std::snprintf(text, sizeof text, "Your apprentice has %s round %d of the Tournament", won ? "won" : "lost",
                mRounds + 1);
  std::snprintf(title, sizeof title, "Round %d day %d", mRounds + 1, mLastDay + 1);
  addJournalEntry("Event", title, text, 0);
  // A loss keeps the count, and the round is fought again; mLastDay has moved either way, which
  // puts the next fight a day later at the earliest once a round has been won.
  if (won && mRounds < kMostRounds) ++mRounds;
}

// ---- save ----

namespace {

bool refuse() {
  gameLog("ERROR in loadtour");
  return false;
}

}  // namespace

bool CTournament::write(COutputStream& out) const {
  bool ok = writeSaveData(kTag, 1, 4, out) && writeSaveInt16(kSaveVersion, out) && writeSaveInt16(mRounds, out);
  // Won rounds and the open one are written, so 2 wins give three strings; the reader derives the
  // same number from mRounds, which must precede them. An undrawn rival is written as a null
  // string.
  for (int16_t i = 0; ok && i <= mRounds && i < kRivalSlots; ++i)
    ok = writeCountedString(mRivals[i].empty() ? nullptr : mRivals[i].c_str(), out);
  return ok && writeSaveData(&mActive, 1, 1, out) && writeSaveInt16(mLastDay, out) && writeSaveId(mApprentice, out) &&
         writeSaveInt16(mDayDelay, out) && writeSaveInt16(mLevelRound, out);
}

// Everything is read before anything is kept, so a refused chunk leaves the
// tournament reset.
bool CTournament::read(CInputStream& in) {
  reset();
  char tag[4];
  int16_t version = 0;
  // A scratch tournament that takes all values until the last one has been read.
  CTournament loaded(CUniqueId{});
  if (!readSaveData(tag, 1, 4, in) || std::memcmp(tag, kTag, 4) != 0 || !readSaveInt16(&version, in) ||
      !readSaveInt16(&loaded.mRounds, in) || loaded.mRounds < 0 || loaded.mRounds > kMostRounds)
    return refuse();
  for (int16_t i = 0; i <= loaded.mRounds; ++i) {
    char* alias = nullptr;
    if (!readBoundedString(in, &alias)) return refuse();
    // The alias is copied into the slot, so the buffer from the reader can be freed at once; a
    // null string becomes an empty slot, to be drawn later.
    loaded.mRivals[i] = alias ? alias : "";
    std::free(alias);
  }
  if (!readSaveData(&loaded.mActive, 1, 1, in) || !readSaveInt16(&loaded.mLastDay, in) ||
      !readSaveId(&loaded.mApprentice, in) || !readSaveInt16(&loaded.mDayDelay, in) || !readSaveInt16(&loaded.mLevelRound, in))
    return refuse();
  mRounds = loaded.mRounds;
  for (int i = 0; i < kRivalSlots; ++i) mRivals[i] = loaded.mRivals[i];
  mActive = loaded.mActive;
  mLastDay = loaded.mLastDay;
  mApprentice = loaded.mApprentice;
  mDayDelay = loaded.mDayDelay;
  mLevelRound = loaded.mLevelRound;
  return true;
}

// ---- progress ----

bool CGameProgress::tournamentRunning() { return gTournament && gTournament->mActive; }

// Returns the wins after the round has been counted, so a lost round gives the same number as
// before it.
int32_t CGameProgress::endTournamentRound(bool won) {
  if (!gTournament) return 0;
  gTournament->endRound(won);
  return gTournament->mRounds;
}

int32_t CGameProgress::tournamentRoundsWon() { return gTournament ? gTournament->mRounds : 0; }
int32_t CGameProgress::tournamentScheduledDay() { return gTournament ? gTournament->scheduledDay() : 0; }
int32_t CGameProgress::tournamentEarliestDay() { return gTournament ? gTournament->earliestDay() : 0; }
