/*
 * Keeps a list of journal entries, each stamped with the game time when it is made from texts, and
 * moves the list to and from a stream. addEntry looks for the same topic and title first and
 * passes a new entry on to add. save writes a 16-bit count and then the entries; load reads that
 * form into a list of its own and replaces the held entries only after the last one has been read,
 * so a refused section leaves the journal as it was. gJournal points to the journal built last.
 */
#include "core/journal.h"

#include "core/game_clock.h"
#include "core/log.h"

CJournal* gJournal = nullptr;

namespace {

// Three empty strings, the kind and the time.
constexpr uint32_t kSmallestEntry = 2 + 2 + 2 + 1 + 4;

// The string stream form, its length checked against the stream before anything
// is allocated. The last byte becomes the terminator whatever the stream holds.
bool readString(CInputStream& in, CString& out) {
  if (bytesLeft(in) < 2) return false;
  uint16_t n = in.readU16();
  if (n > bytesLeft(in)) return false;
  CString text(n);
  if (text.getCapacity() != n) return false;
  if (n && (in.read(text.data(), n) != n)) return false;
  if (n) text.data()[n - 1] = 0;
  // The caller's string changes only here, once the whole text has been read.
  out = static_cast<CString&&>(text);
  return true;
}

}  // namespace

// ---- CJournalEntry ----

CJournalEntry::CJournalEntry(const char* topic, const char* title, const char* text, uint8_t kind)
    : mTopic(topic), mTitle(title), mText(text), mKind(kind), mTime(gGameClock ? gGameClock->time() : 0) {}

void CJournalEntry::write(COutputStream& out) const {
  mTopic.write(out);
  mTitle.write(out);
  mText.write(out);
  out.writeU8(mKind);
  out.writeU32(mTime);
}

bool CJournalEntry::readChecked(CInputStream& in) {
  if (!readString(in, mTopic) || !readString(in, mTitle) || !readString(in, mText)) return false;
  if (bytesLeft(in) < 5) return false;
  mKind = in.readU8();
  mTime = in.readU32();
  return true;
}

// ---- CJournal ----

CJournal::CJournal() { gJournal = this; }

CJournal::~CJournal() {
  // A journal built later may have taken gJournal over; then it is left alone.
  if (gJournal == this) gJournal = nullptr;
}

// Takes the entry over from the call on: it is deleted when the list cannot hold it, so a caller
// must not use it after false.
bool CJournal::add(CJournalEntry* entry) {
  if (!entry) return false;
  if (mEntries.add(entry)) return true;
  delete entry;
  return false;
}

bool CJournal::addEntry(const char* topic, const char* title, const char* text, uint8_t kind) {
  if (findEntry(topic, title)) return false;
  return add(new CJournalEntry(topic, title, text, kind));
}

CJournalEntry* CJournal::findEntry(const char* topic, const char* title) const {
  for (int i = 0; i < mEntries.getCount(); ++i) {
    CJournalEntry* entry = mEntries.at(i);
    if (entry->topic().equals(topic) && entry->title().equals(title)) return entry;
  }
  return nullptr;
}

bool CJournal::load(CInputStream& in) {
  if (bytesLeft(in) < 2) {
    logLine("Journal section refused: no entry count");
    return false;
  }
  uint16_t count = in.readU16();
  // An entry takes at least 11 bytes, so 100 bytes left allow 9 entries and a count of 10 is
  // refused before any memory is asked for.
  if (count > bytesLeft(in) / kSmallestEntry) {
    logLine("Journal section refused: %u entries cannot fit in %u bytes", unsigned(count), unsigned(bytesLeft(in)));
    return false;
  }
  CObjectList<CJournalEntry> loaded(true, count);
  if (loaded.getCapacity() < count) {
    logLine("Journal section refused: no memory for %u entries", unsigned(count));
    return false;
  }
  for (int i = 0; i < count; ++i) {
    auto* entry = new CJournalEntry;
    if (!entry || !entry->readChecked(in)) {
      delete entry;
      logLine("Journal section refused: entry %d of %u is cut short", i + 1, unsigned(count));
      return false;
    }
    // Room for the whole count was confirmed above, so the list need not grow here.
    loaded.add(entry);
  }
  // The list grows first, so nothing is lost when it cannot.
  if (mEntries.getCapacity() < count && !mEntries.setCapacity(count)) {
    logLine("Journal section refused: no memory for %u entries", unsigned(count));
    return false;
  }
  clear();
  mEntries.assign(loaded);
  loaded.removeAll();
  return true;
}

void CJournal::save(COutputStream& out) const {
  out.writeU16(uint16_t(mEntries.getCount()));
  for (int i = 0; i < mEntries.getCount(); ++i) mEntries.at(i)->write(out);
}
