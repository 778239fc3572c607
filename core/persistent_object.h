// Objects that streams refer to by a 32-bit persistent id. An object reference on a
// stream is the id; reading one looks it up in the table of persistent objects.
// The game identifies its own objects by CUniqueId instead, so in the game the table
// stays empty and every object reference reads back as null.
#pragma once

#include <cstdint>

class CPersistentObject {
 public:
  // Takes the next id of the program-wide counter (1 first; after 0xFFFFFFFF, 1 again).
  explicit CPersistentObject(const char* name);
  // Takes `id` (never 0); the counter moves past it when it was not below it.
  explicit CPersistentObject(uint32_t id);
  virtual ~CPersistentObject();
  CPersistentObject(const CPersistentObject&) = delete;
  CPersistentObject& operator=(const CPersistentObject&) = delete;

  uint32_t getId() const { return mId; }
  const char* getName() const { return mName; }

  // The first object in the table with that id, or null.
  static CPersistentObject* findById(uint32_t id);
  // Tests restart the counter as a new program start does.
  static void resetIdCounter();

 private:
  const char* mName = nullptr;
  uint32_t mId;
};
