/*
 * Fits the number of slots in a frame to a count by loading whole blocks and then deleting single
 * slots from the end. With blocks of 8 and a count of 20, three blocks make 24 slots and the last
 * four go.
 */
#include "interface/slot_blocks.h"

#include "core/log.h"
#include "ui/frame.h"

void deleteSlotBlocks(CFrame* frame) {
  if (!frame) return;
  CPtrList<CControl> blocks;
  frame->collectDescendants(blocks, "Slots", false);
  frame->holdLayout();
  for (int i = 0; i < blocks.getCount(); ++i) delete blocks.at(i);
  frame->releaseLayout();
}

bool addSlotBlock(CFrame* frame, const char* node, const char* slotClass, CPtrList<CControl>& slots) {
  // Comparing with the count before the load lets the caller's loop end when a node brings no
  // slots.
  int before = slots.getCount();
  frame->loadFrom(node);
  frame->relayout(nullptr);
  slots.removeAll();
  frame->collectDescendants(slots, slotClass, true);
  if (slots.getCount() > before) return true;
  logLine("%s: the block %s adds no %s", frame->getName() ? frame->getName() : "Frame", node, slotClass);
  return false;
}

void sizeSlotBlocks(CFrame* frame, const char* node, const char* slotClass, int count, CPtrList<CControl>& slots) {
  slots.removeAll();
  if (!frame) return;
  frame->collectDescendants(slots, slotClass, true);
  while (slots.getCount() < count)
    if (!addSlotBlock(frame, node, slotClass, slots)) break;
  frame->holdLayout();
  while (slots.getCount() > count) {
    CControl* extra = slots.at(slots.getCount() - 1);
    // Leaves the list before deletion, so the caller gets no dangling pointer.
    slots.remove(extra);
    delete extra;
  }
  frame->releaseLayout();
}
