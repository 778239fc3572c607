// The player's journal: entries in the order they were added, each with a topic, a
// title, a text, a caller's kind and the game time it was written. Entries never
// change once added.
//
// The "Journal" save section: u16 count, then the entries in list order. An entry:
// topic, title, text, each a string (u16 byte count including the NUL, then those
// bytes; 0 alone for a null string), then kind (u8), then time (u32), little-endian.
#pragma once

#include <cstdint>

#include "core/object_list.h"
#include "core/stream.h"
#include "core/strings.h"

// ---- CJournalEntry ----

class CJournalEntry : public CStreamable {
 public:
  // An empty entry, for reading.
  CJournalEntry() = default;
  // Copies the texts and takes the game clock's current time (0 without a clock).
  CJournalEntry(const char* topic, const char* title, const char* text, uint8_t kind);
  virtual ~CJournalEntry() = default;

  const CString& topic() const { return mTopic; }
  const CString& title() const { return mTitle; }
  const CString& text() const { return mText; }
  uint8_t kind() const { return mKind; }
  uint32_t time() const { return mTime; }

  void read(CInputStream& in) override { readChecked(in); }
  void write(COutputStream& out) const override;
  // False when a string or the fixed fields run past the end of the stream.
  bool readChecked(CInputStream& in);

 private:
  CString mTopic;
  CString mTitle;
  CString mText;
  uint8_t mKind = 0;
  uint32_t mTime = 0;
};

// ---- CJournal ----

class CJournal {
 public:
  // Empty; becomes the global journal.
  CJournal();
  ~CJournal();
  CJournal(const CJournal&) = delete;
  CJournal& operator=(const CJournal&) = delete;

  const CObjectList<CJournalEntry>& entries() const { return mEntries; }

  // Appends and owns the entry; a list that cannot take it deletes it and says false.
  bool add(CJournalEntry* entry);
  // A topic and title pair is written once: when the journal holds it already,
  // nothing is added and the first entry keeps its text and time. True when added.
  bool addEntry(const char* topic, const char* title, const char* text, uint8_t kind);
  // The first entry with this topic and title; a null text matches only a null string.
  CJournalEntry* findEntry(const char* topic, const char* title) const;
  void clear() { mEntries.deleteItems(); }

  // Replaces the entries with the section's. A bad section is refused whole with
  // one log line, and the journal keeps what it had.
  bool load(CInputStream& in);
  void save(COutputStream& out) const;

 private:
  CObjectList<CJournalEntry> mEntries{true};
};

extern CJournal* gJournal;
