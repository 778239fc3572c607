// Sections: ---- reading ----, ---- slots ----, ---- CGameRecord ----,
// ---- hall of fame ----, ---- CFameRecord ----
#include "interface/game_records.h"

#include <memory>

#include "core/block_store.h"
#include "core/description.h"
#include "core/file_system.h"
#include "core/log.h"
#include "core/stream.h"
#include "media/canvas.h"
#include "ui/label.h"

namespace {

// ---- reading ----

bool readU16(CInputStream& in, uint16_t& value) {
  // The size test comes first, so on failure the value and the read position stay as they were.
  if (bytesLeft(in) < 2) return false;
  value = in.readU16();
  return true;
}

bool readU32(CInputStream& in, uint32_t& value) {
  if (bytesLeft(in) < 4) return false;
  value = in.readU32();
  return true;
}

// A string in its stream form, its length checked against what is left.
bool readText(CInputStream& in, CString& text) {
  if (bytesLeft(in) < 2) return false;
  // The u16 prefix is only peeked at: text.read takes the prefix itself, so the stream must go
  // back to the start first. With a prefix of 6, at least 6 more bytes must be left, or the text
  // stays untouched.
  uint32_t start = in.getPosition();
  uint16_t length = in.readU16();
  if (bytesLeft(in) < length) return false;
  in.seek(int32_t(start), CStreamBase::kFromStart);
  text.read(in);
  return true;
}

// The whole file in memory; null when it cannot be read whole.
CMemoryStream* readWhole(CFileEntry* file) {
  std::unique_ptr<CInputStream> in(file ? file->openRead() : nullptr);
  if (!in) return nullptr;
  uint32_t size = in->getSize();
  std::vector<uint8_t> bytes(size);
  // An empty file skips the read and gives an empty stream, not null; null means a missing file, a
  // failed open or a short read.
  if (size && in->read(bytes.data(), size) != size) return nullptr;
  return new CMemoryStream(bytes.data(), size);
}

// A CString's c_str() can be null, which a "%s" must not be given.
const char* text(const CString& s) { return s.c_str() ? s.c_str() : ""; }

// A chosen row is framed.
void frameChosen(const CControl& row) {
  if (!currentCanvas || !row.isSelected()) return;
  currentCanvas->setForeColor(CColor(240, 200, 60));
  currentCanvas->frame(CRect(CPoint(), row.getExtent()));
}

// Null both for a missing child and for one that is not a label, so callers test once and skip it.
CLabel* labelOf(const CFrame& frame, const char* name) { return dynamic_cast<CLabel*>(frame.findChild(name, nullptr)); }

}  // namespace

// ---- slots ----

CString slotName(int index) {
  CString name;
  if (index == 0)
    name.assignText("Saved");
  else
    name.format("Save%d", index);
  return name;
}

bool slotExists(CDirectory* root, const char* slot) {
  // Only the index counts here: a slot without its ".img" exists by this test, yet readSlotInfo
  // reports it as kEmpty.
  return root && slot && root->fileNamed(CString(slot).plus(".idx").c_str()) != nullptr;
}

CSlotInfo readSlotInfo(CDirectory* root, const char* slot) {
  CSlotInfo info;
  CFileEntry* index = root && slot ? root->fileNamed(CString(slot).plus(".idx").c_str()) : nullptr;
  CFileEntry* blocks = root && slot ? root->fileNamed(CString(slot).plus(".img").c_str()) : nullptr;
  if (!index || !blocks) return info;
  info.state = CSlotInfo::kNoInformation;
  CMemoryStream* indexCopy = readWhole(index);
  // The blocks are read only after the index succeeded, so a null blockCopy stands for either
  // failure.
  CMemoryStream* blockCopy = indexCopy ? readWhole(blocks) : nullptr;
  if (!blockCopy) {
    delete indexCopy;
    return info;
  }
  // A refused index gives an empty store, which has no SaveInfo.
  std::unique_ptr<CBlockFileSystem> store(CBlockFileSystem::open(indexCopy, blockCopy));
  CFileEntry* saveInfo = store ? store->root()->findFile("Void/SaveInfo", false) : nullptr;
  // Declared after the store, so the stream is destroyed before the store it reads from.
  std::unique_ptr<CInputStream> in(saveInfo ? saveInfo->openRead() : nullptr);
  // Taken only whole: a SaveInfo cut short leaves no name or time behind.
  CString name, second;
  uint32_t time = 0;
  // The reads run in file order and stop at the first failure; the second string is read only to
  // reach the time. A missing SaveInfo stays kNoInformation without a log line.
  if (in && readText(*in, name) && readText(*in, second) && readU32(*in, time)) {
    info.state = CSlotInfo::kInformation;
    info.name = name;
    info.time = time;
  } else if (in) {
    logLine("SaveInfo of slot %s is cut short", slot);
  }
  return info;
}

// ---- CGameRecord ----

CGameRecord::CGameRecord(CFrame* parent, const char* slot, CDirectory* root, CSlotListener* listener)
    : CFrame(parent, alNone), mSlot(slot), mRoot(root), mListener(listener) {}

void CGameRecord::load(const CDescriptionNode& node) {
  CFrame::load(node);
  if (CLabel* label = labelOf(*this, "SlotLabel")) label->format(nullptr, text(mSlot));
  CLabel* info = labelOf(*this, "InfoLabel");
  if (!info) return;
  CSlotInfo slot = readSlotInfo(mRoot, mSlot.c_str());
  // A time of 90061000 ms shows as "Day: 2 Time: 1:01", since days count from 1.
  if (slot.state == CSlotInfo::kEmpty)
    info->format("(empty slot)");
  else if (slot.state == CSlotInfo::kNoInformation)
    info->format("(no information)");
  else
    info->format("Name: %s Day: %d Time: %d:%02d", text(slot.name), slot.day(), slot.hour(), slot.minute());
}

void CGameRecord::setSelected(bool flag) {
  // Compared before the base takes the new flag. The listener hears only real changes, so setting
  // the same flag again from its callback does not loop.
  bool changed = flag != isSelected();
  CFrame::setSelected(flag);
  invalidate();
  if (changed && mListener) mListener->slotSelected(this, flag);
}

void CGameRecord::paint() {
  CFrame::paint();
  // Drawn last, so the frame lies over the row's own painting.
  frameChosen(*this);
}

// ---- hall of fame ----

std::vector<CFameEntry> readFameEntries(CInputStream& in) {
  std::vector<CFameEntry> entries;
  uint16_t count = 0;
  if (!readU16(in, count)) return entries;
  for (uint16_t i = 0; i < count; ++i) {
    CFameEntry entry;
    CString third;
    if (!readText(in, entry.name) || !readText(in, entry.difficulty) || !readText(in, third) ||
        !readU32(in, entry.score) || !readU16(in, entry.hours)) {
      logLine("Veldmaris.hsc: entry %d of %d cut short", int(i) + 1, int(count));
      // Entries have no fixed size, so after a cut one the next cannot be found; those already
      // read are kept.
      break;
    }
    entries.push_back(entry);
  }
  return entries;
}

// ---- CFameRecord ----

CFameRecord::CFameRecord(CFrame* parent, const CFameEntry& entry)
    : CFrame(parent, alNone), mName(entry.name), mDifficulty(entry.difficulty), mScore(entry.score),
      mHours(entry.hours) {}

void CFameRecord::load(const CDescriptionNode& node) {
  CFrame::load(node);
  if (CLabel* label = labelOf(*this, "Name")) label->format(nullptr, text(mName));
  if (CLabel* label = labelOf(*this, "Difficulty")) label->format(nullptr, text(mDifficulty));
  // 50 hours give 2 and 2; days count from 0 here, unlike a slot's day.
  if (CLabel* label = labelOf(*this, "Hours")) label->format(nullptr, int(mHours / 24), int(mHours % 24));
  if (CLabel* label = labelOf(*this, "Score")) label->format(nullptr, mScore);
}

void CFameRecord::paint() {
  CFrame::paint();
  frameChosen(*this);
}
