/*
 * Reads and writes a counted run of characters, where each class name picks the factory whose new
 * character then reads its own record. Loading empties the list first and needs gWorldService with
 * its character classes in place, since the first unknown class ends it. The two lookups walk the
 * list in order and answer the first match.
 */
#include "world/character_list.h"

#include "core/log.h"
#include "world/record_stream_p.h"
#include "world/template_factories.h"
#include "world/world_service.h"

namespace {

// A class name and the smallest record: id, five empty strings, the fixed fields, an
// empty collection, no links and no shortcuts.
constexpr uint32_t kSmallestRecord = 2 + 8 + 5 * 2 + 32 + 3 + 2;

}  // namespace

CCharacter* CCharacterList::findById(const CUniqueId& id) const {
  if (id.equalsInt(0)) return nullptr;
  for (int i = 0; i < getCount(); ++i)
    if (at(i)->id() == id) return at(i);
  return nullptr;
}

CCharacter* CCharacterList::findByName(const char* name) const {
  if (!name) return nullptr;
  for (int i = 0; i < getCount(); ++i)
    if (at(i)->identifierName().equals(name)) return at(i);
  return nullptr;
}

bool CCharacterList::load(CInputStream& in) {
  deleteItems();
  if (!hasBytes(in, 2)) {
    logLine("Characters: the stream ends before a character count");
    return false;
  }
  uint16_t count = in.readU16();
  // A damaged count must not reserve memory the stream cannot fill. The smallest record is 57
  // bytes, so 570 bytes left allow 10 places even if the count says 60000. The loop still runs by
  // the count.
  uint32_t fits = bytesLeft(in) / kSmallestRecord;
  setCapacity(uint16_t(count < fits ? count : fits));
  for (uint16_t i = 0; i < count; ++i) {
    CString className;
    if (!readRecordString(in, className)) {
      logLine("Characters: the stream ends inside a record; reading stops");
      return false;
    }
    CClassFactory* factory = gWorldService ? gWorldService->findCharacterClass(className.c_str()) : nullptr;
    if (!factory) {
      logLine("Characters: unknown character class %s; reading stops", className.c_str() ? className.c_str() : "");
      return false;
    }
    CCharacter* character = factory->create();
    if (!character) {
      logLine("Characters: no memory for a character of %s; reading stops", className.c_str());
      return false;
    }
    bool complete = character->read(in);
    // Added before completeness is judged: a character whose record broke off stays in the list,
    // which then owns it.
    if (!add(character)) {
      delete character;
      logLine("Characters: no memory for character %u of %u; reading stops", unsigned(i) + 1, unsigned(count));
      return false;
    }
    if (!complete) return false;
  }
  return true;
}

void CCharacterList::save(COutputStream& out) const {
  out.writeU16(uint16_t(getCount()));
  for (int i = 0; i < getCount(); ++i) {
    writeRecordString(out, at(i)->className());
    at(i)->write(out);
  }
}
