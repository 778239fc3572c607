/*
 * Keeps the names the player has heard of in one list and saves and restores that list. add is the
 * gate: it refuses duplicates and visited locations, and pays a topic's story points as the entry
 * goes in. read goes round that gate, so restoring a game pays nothing again. Visits are looked up
 * in the global score board; without one, no location counts as visited.
 */
#include "game/knowledge.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/stream.h"
#include "game/score_board.h"
#include "rules/save_data.h"
#include "rules/service_calls.h"
#include "rules/token_reader.h"

CKnowledgeList gKnowledge;

namespace {

bool visited(const char* name) { return gScoreBoard && gScoreBoard->isVisited(name); }

// int16 length and int32 kind of an entry with an empty name.
constexpr uint32_t kLeastEntryBytes = 2 + 4;

bool refuse() {
  gameLog("Error in knowledge format");
  return false;
}

}  // namespace

CKnowledgeEntry::CKnowledgeEntry(const char* entryName, int32_t entryKind)
    : name(duplicateString(entryName ? entryName : "")), kind(entryKind) {}

CKnowledgeEntry::~CKnowledgeEntry() { std::free(name); }

// The first match in the table wins, ignoring case; a topic outside it is worth 0.
int32_t topicStoryPoints(const char* topic) {
  static const struct {
    const char* topic;
    int32_t points;
  } kPoints[] = {
      {"$GodControl", 10},  {"$GodCancel", 50},   {"$ArtInIt", 5},    {"$MagGem", 5},
      {"$KlodoQuest", 5},   {"$MeltLive", 5},     {"$LiveWater", 5},  {"$Retribution", 15},
      {"$LifeSaving", 15},  {"$Study", 15},       {"$EssenceRelease", 100},
  };
  for (const auto& entry : kPoints)
    if (equalsIgnoreCase(topic, entry.topic)) return entry.points;
  return 0;
}

bool CKnowledgeList::add(const char* name, int32_t kind) {
  if (!name) return false;
  for (int32_t i = 0; i < mEntries.getCount(); ++i)
    if (mEntries.at(i)->kind == kind && equalsIgnoreCase(mEntries.at(i)->name, name)) return false;
  if (kind == kLocation && visited(name)) return false;
  // The entry is owned here until the list has taken it, so a failed copy of the name or a failed
  // add frees it.
  auto entry = std::make_unique<CKnowledgeEntry>(name, kind);
  if (!entry->name || !mEntries.add(entry.get())) return false;
  entry.release();
  // Points come last, after the entry is in. A repeated add is refused above and so cannot pay
  // twice.
  if (kind == kTopic && gScoreBoard) gScoreBoard->addStoryPoints(topicStoryPoints(name));
  return true;
}

void CKnowledgeList::purgeVisited() {
  // Goes from the end so that a removal cannot shift an entry that is still to be looked at.
  for (int32_t i = mEntries.getCount() - 1; i >= 0; --i)
    if (mEntries.at(i)->kind == kLocation && visited(mEntries.at(i)->name)) delete mEntries.removeAt(i);
}

bool CKnowledgeList::contains(const char* name) const {
  for (int32_t i = 0; name && i < mEntries.getCount(); ++i)
    if (equalsIgnoreCase(mEntries.at(i)->name, name)) return true;
  return false;
}

bool CKnowledgeList::write(COutputStream& out) const {
  // The count must fit an int16, so entries after the first 32767 are not written.
  int32_t count = mEntries.getCount() < INT16_MAX ? mEntries.getCount() : INT16_MAX;
  bool ok = writeSaveInt16(int16_t(count), out);
  for (int32_t i = 0; ok && i < count; ++i)
    ok = writeCountedString(mEntries.at(i)->name, out) && writeSaveInt32(mEntries.at(i)->kind, out);
  return ok;
}

bool CKnowledgeList::read(CInputStream& in) {
  int16_t count = 0;
  // Checked before anything is allocated: a count of 100 needs at least 600 bytes left.
  if (!readSaveInt16(&count, in) || count < 0 || uint64_t(count) * kLeastEntryBytes > bytesLeft(in)) return refuse();
  std::vector<std::unique_ptr<CKnowledgeEntry>> entries;
  for (int16_t i = 0; i < count; ++i) {
    char* name = nullptr;
    int32_t kind = 0;
    bool whole = readBoundedString(in, &name) && readSaveInt32(&kind, in);
    // The entry copies the name, so the buffer can be freed at once. A failed read may leave name
    // null, which becomes an empty name; hence the separate test of whole.
    auto entry = std::make_unique<CKnowledgeEntry>(name, kind);
    std::free(name);
    if (!whole || !entry->name) return refuse();
    entries.push_back(std::move(entry));
  }
  // Reached only when every entry was read; an earlier failure leaves the old list alone.
  mEntries.clear();
  for (auto& entry : entries)
    if (mEntries.add(entry.get())) entry.release();
  return true;
}
