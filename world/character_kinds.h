// The four kinds of world character, each made by the class factory registered
// under its class name:
//
//   "Apprentice"  CApprentice  inventory 36  the Apprentice: the global gApprentice
//   "Master"      CMaster      inventory 36  gMaster names the first Master made while
//                                            no other lived
//   "NPC"         CNPC         inventory 27
//   "Traveller"   CTraveller   inventory 27  an NPC that always steps aside
//
// The game keeps one Master at a time. Should several live and the one gMaster names
// be deleted, gMaster moves to the oldest Master still living, so it never names a
// deleted character.
#pragma once

#include "world/character.h"

// ---- the kinds ----

class CApprentice : public CCharacter {
 public:
  explicit CApprentice(const char* className);
  ~CApprentice() override;
};

class CMaster : public CCharacter {
 public:
  explicit CMaster(const char* className);
  ~CMaster() override;

  // How many Masters live.
  static int count();
};

class CNPC : public CCharacter {
 public:
  explicit CNPC(const char* className) : CCharacter(className, 27) {}
};

class CTraveller : public CNPC {
 public:
  using CNPC::CNPC;
  bool yieldsTo(const CCharacter* /*mover*/) const override { return true; }
};

extern CApprentice* gApprentice;
extern CMaster* gMaster;
