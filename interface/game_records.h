// The rows of the title form's lists: a save slot (CGameRecord) and a hall-of-fame
// entry (CFameRecord), and the readers behind them.
//
// A save slot is the pair slot + ".idx"/".img" in the program data folder's root;
// the slots are "Saved", then "Save1" to "Save9". A slot's row reads "/Void/SaveInfo"
// from the slot's block store: game name (string), a second string, game time (u32
// ms). The slot's files are read into memory first, so looking at a slot never
// writes it, whatever its index holds.
//
// The hall of fame "Veldmaris.hsc" (in the data folder's root): u16 count, then per
// entry three strings (name, difficulty, a third), u32 score, u16 hours. Both files
// come from outside: every count and length is checked against what is left, a
// cut-short SaveInfo reads as missing, and the fame list stops at the first entry
// that cannot be read whole.
//
// Sections: ---- slots ----, ---- CGameRecord ----, ---- hall of fame ----,
// ---- CFameRecord ----
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "ui/frame.h"

class CDirectory;
class CInputStream;

// ---- slots ----

constexpr int kSlotCount = 10;

// "Saved" for 0, else "Save%d".
CString slotName(int index);
// Whether the slot's index file is in the folder's root.
bool slotExists(CDirectory* root, const char* slot);
// The text the slot's info line is formatted with, and its values: "(empty slot)"
// with one of the files missing, "(no information)" without a readable SaveInfo,
// else "Name: %s Day: %d Time: %d:%02d".
struct CSlotInfo {
  enum State { kEmpty, kNoInformation, kInformation } state = kEmpty;
  CString name;
  uint32_t time = 0;
  int day() const { return int(time / 86400000u + 1); }
  int hour() const { return int(time / 3600000u % 24); }
  int minute() const { return int(time / 60000u % 60); }
};
CSlotInfo readSlotInfo(CDirectory* root, const char* slot);

// ---- CGameRecord ----

class CGameRecord;

// Who hears a row's selection change.
class CSlotListener {
 public:
  virtual void slotSelected(CGameRecord* record, bool selected) = 0;

 protected:
  ~CSlotListener() = default;
};

class CGameRecord : public CFrame {
 public:
  // `root`: the program data folder's, where the slot's files are.
  CGameRecord(CFrame* parent, const char* slot, CDirectory* root, CSlotListener* listener);

  const char* slot() const { return mSlot.c_str(); }
  // The frame's load, then "SlotLabel" with the slot's name and "InfoLabel" with
  // the slot's information.
  void load(const CDescriptionNode& node) override;
  void setSelected(bool flag) override;
  // The frame's look, framed while chosen.
  void paint() override;

 private:
  CString mSlot;
  CDirectory* mRoot;
  CSlotListener* mListener;
};

// ---- hall of fame ----

struct CFameEntry {
  CString name;
  CString difficulty;
  uint32_t score = 0;
  uint16_t hours = 0;
};

// The entries in file order, up to the first that cannot be read whole.
std::vector<CFameEntry> readFameEntries(CInputStream& in);

// ---- CFameRecord ----

class CFameRecord : public CFrame {
 public:
  CFameRecord(CFrame* parent, const CFameEntry& entry);

  // The frame's load, then "Name", "Difficulty", "Hours" (days and hours) and
  // "Score", each label's caption the template.
  void load(const CDescriptionNode& node) override;
  void paint() override;
  uint32_t score() const { return mScore; }
  const char* name() const { return mName.c_str(); }

 private:
  CString mName;
  CString mDifficulty;
  uint32_t mScore;
  uint16_t mHours;
};
