// The tournament the Apprentice fights, round after round, against rivals drawn from
// the rival templates ("char/rivals.lst", a character-template list of its own).
// Every new game makes one for its Apprentice; the timing values come from the
// difficulty of the current score board.
//
// Days are game days counted from 0 (game time / 86400000). The rival of a round is
// chosen on first use and kept for that round, won or lost: a lost round is fought
// again against the same rival. No two rivals of a tournament share a MODEL, and
// none shares the Apprentice's.
//
// Save form, the "TRNI" chunk (little-endian): "TRNI", int16 version 1 (read and
// ignored), int16 rounds, rounds + 1 counted rival aliases (int16 length and bytes,
// 0 for none), u8 active, int16 last day, 8-byte Apprentice id, int16 day delay,
// int16 level round. Rounds outside 0 to 19 and every length past the bytes left are
// refused with "ERROR in loadtour"; the tournament then stays reset.
#pragma once

#include <cstdint>
#include <string>

#include "core/unique_id.h"

class CGameCharacter;
class CInputStream;
class COutputStream;

class CTournament {
 public:
  static constexpr int kRivalSlots = 20;
  static constexpr int16_t kMostRounds = kRivalSlots - 1;
  // A rival is drawn this often before the choice gives up.
  static constexpr int kRivalDraws = 100;

  explicit CTournament(const CUniqueId& apprentice);
  CTournament(const CTournament&) = delete;
  CTournament& operator=(const CTournament&) = delete;
  // Replaces the current tournament, deleting the old one.
  static void install(CTournament* tournament);

  // Back to the start, without an Apprentice.
  void reset();
  void setApprentice(const CUniqueId& apprentice);

  int16_t earliestDay() const;
  int16_t scheduledDay() const;
  // Grows with the rounds won and with the days the next round is late.
  int16_t rivalLevel() const;
  // The ALIAS of the current round's rival; null without the Apprentice, while a
  // round is fought, or when no rival template fits.
  const char* rival();
  // "<<unknown>>" when the rival is no rival template.
  std::string rivalName();
  // The rival as a character of the game and the World; null when it cannot be made.
  CGameCharacter* createRival();
  // Closes the running round with a journal entry; nothing while none runs.
  void endRound(bool won);

  bool write(COutputStream& out) const;
  bool read(CInputStream& in);

  // ---- fields ----
  int16_t mRounds = 0;
  // The rival of each round by ALIAS; empty for none yet.
  std::string mRivals[kRivalSlots];
  uint8_t mActive = 0;
  int16_t mLastDay = 0;
  CUniqueId mApprentice;
  int16_t mDayDelay = 0;
  int16_t mLevelRound = 0;
};

// The current game's; null before the first new game.
extern CTournament* gTournament;
