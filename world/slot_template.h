// Equipment slot templates (library "Slots") and the lists of them that races keep.
#pragma once

#include "core/object_list.h"
#include "world/template.h"

class CSlotTemplate : public CTemplate {
 public:
  using CTemplate::CTemplate;
};

// Slots that the list does not own, with the stream form of a non-owning object list.
class CSlotTemplateList final : public CObjectList<CSlotTemplate> {
 public:
  CSlotTemplateList() : CObjectList<CSlotTemplate>(false) {}
  // Appends, in child order, the slot each child of the node names by its node name
  // (the World's slot library); names no slot has are left out, not padded.
  void build(const CDescriptionNode& node);
};
