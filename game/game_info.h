// gameinfo.sav: the game side of one save folder. Every area's folder holds the
// game objects of that area; the folder "Void" holds those of no area and, in a
// tail, the game-wide state. Little-endian; counts are int16; tags have no NUL.
//
//   "ITEMS" count, each item's ITMS chunk
//   "CHARS" count, each character's GCHD chunk with its item record
//   "GROUPS" count, each group's GGRD chunk
//   "AREAS" count, each battle record's GBFD chunk
//   tail (Void only), written as version 10, read from version 1:
//     v1 int16 version, 8-byte current area, int32 round remainder, int32 round
//        length, int32 game time, int16 count and {8-byte id, counted name} of the
//        id-to-name table
//     v2 int32 story state, the game-wide dialog state (GDLG)
//     v3 the tournament (TRNI)          v4 the score board (SCR)
//     v5 int16 count and the portal flags v6 the quests (QLST)
//     v7 the knowledge list             v8 int16 last training day
//     v9 the heard rumours and the obelisks: int16 n, n int16 values, n counted
//        names, each table in turn
//     v10 int16 intelligence
//
// Reading is all or nothing. The whole file is read into new objects first, the
// readers' lookups seeing what was read so far and the game's objects outside the
// snapshot; only a clean read then drops the snapshot's objects and takes the new
// ones with the tail. A damaged file logs the reader's line and one naming the
// file, and changes nothing. An object whose id the game already has is logged and
// deleted.
#pragma once

#include "game/game_snapshot.h"

class CInputStream;
class COutputStream;

// The layout above; false when the stream took fewer bytes.
bool writeGameInfo(COutputStream& out, const CGameSnapshot& snapshot);
// Replaces the snapshot's objects (and, with the tail, the game-wide state) by the
// file's; false, with nothing changed, for a damaged file. The stream must know its
// size and seek back: the lists of the tail are read again when they are taken.
bool readGameInfo(CInputStream& in, CGameSnapshot& snapshot);
// Reads the file's objects only for their ids, each moving the serial counter past
// it (CUniqueId::followStored), and drops them: the game changes in nothing and the
// readers' log lines are left to the real load. For the file of an area the game
// has not loaded, whose ids a later id must not equal.
void followGameInfoIds(CInputStream& in);
