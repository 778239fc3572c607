// Blocks of item slots: frames of class "Slots" that a page or view loads from a
// layout node again and again into one of its frames until it has as many slots
// as a collection needs, and deletes again when it shows something else.
#pragma once

#include "core/ptr_list.h"

class CControl;
class CFrame;

// Deletes the "Slots" blocks that stand directly in the frame.
void deleteSlotBlocks(CFrame* frame);
// One more block of the layout node into the frame; `slots` becomes every control
// of `slotClass` in the frame, in layout order. False, with a log line, when the
// block added none, so that a caller that needs more stops.
bool addSlotBlock(CFrame* frame, const char* node, const char* slotClass, CPtrList<CControl>& slots);
// The frame's slots of the class, blocks added until there are `count` and the
// slots past `count` deleted.
void sizeSlotBlocks(CFrame* frame, const char* node, const char* slotClass, int count, CPtrList<CControl>& slots);
