/*
 * Reads an affect's optional colour and notes whether the node has one.
 */
#include "world/affect_template.h"

#include "core/description.h"

CAffectTemplate::CAffectTemplate(const CDescriptionNode& node) : CTemplate(node) {
  if (const CDescriptionNode* color = node.findChild("Color")) {
    mHasColor = 1;
    mColor.load(*color);
  }
}
