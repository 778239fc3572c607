// The player's knowledge: places heard of (locations, kind 0) and story topics
// (kind 1). A location the Master has visited is no longer merely heard of, so it is
// neither added nor kept; a topic new to the list gives its story points to the
// score board once.
//
// Save form (inside gameinfo.sav, no tag): int16 count, then per entry a counted
// name (int16 length and bytes) and an int32 kind. The reader checks every count and
// length against the bytes left; a damaged list is refused whole with its line and
// the list stays as it was.
#pragma once

#include <cstdint>

#include "rules/owning_ptr_list.h"

class CInputStream;
class COutputStream;

struct CKnowledgeEntry {
  CKnowledgeEntry(const char* entryName, int32_t entryKind);
  ~CKnowledgeEntry();
  CKnowledgeEntry(const CKnowledgeEntry&) = delete;
  CKnowledgeEntry& operator=(const CKnowledgeEntry&) = delete;

  char* name = nullptr;
  int32_t kind = 0;
};

class CKnowledgeList {
 public:
  static constexpr int32_t kLocation = 0;
  static constexpr int32_t kTopic = 1;

  CKnowledgeList() : mEntries(true) {}

  // False when nothing was added: the same name (ignoring case) of that kind is
  // known, or the location was visited.
  bool add(const char* name, int32_t kind);
  // Drops every location that was visited since it was heard of.
  void purgeVisited();
  // Any kind, ignoring case.
  bool contains(const char* name) const;
  void remove(CKnowledgeEntry* entry) { mEntries.remove(entry); }
  void clear() { mEntries.clear(); }
  int32_t count() const { return mEntries.getCount(); }
  const CKnowledgeEntry* at(int32_t index) const { return mEntries.at(index); }

  bool write(COutputStream& out) const;
  bool read(CInputStream& in);

 private:
  COwningPtrList<CKnowledgeEntry> mEntries;
};

// The story points a topic gives when it is first known; 0 for most.
int32_t topicStoryPoints(const char* topic);

extern CKnowledgeList gKnowledge;
