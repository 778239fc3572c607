/*
 * Turns child node names into slots through the world service; without the service nothing is
 * appended.
 */
#include "world/slot_template.h"

#include "core/description.h"
#include "world/world_service.h"

void CSlotTemplateList::build(const CDescriptionNode& node) {
  if (!gWorldService) return;
  for (int i = 0; i < node.childCount(); ++i)
    if (CSlotTemplate* slot = gWorldService->findSlot(node.childAt(i)->name())) add(slot);
}
