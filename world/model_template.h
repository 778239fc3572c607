// Model templates (library "Models"): the look of a character. Keys: "Size" (default
// 1); "Height" pixels; "Portraits" an icon family; "Filter" the recolouring filter
// (key colour and threshold; always built); "Animation" the poses (always built);
// "Shadow" a bitmap.
//
// A model without "Height" stands as high as its moving Walk picture facing north
// (step 0); when there is none it gets height 0 and says so in the log.
#pragma once

#include <cstdint>

#include "world/template.h"

class CIconFamily;
class CModelFilter;
class CModelPoses;
class CPicture;

class CModelTemplate : public CTemplate {
 public:
  explicit CModelTemplate(const CDescriptionNode& node);
  ~CModelTemplate() override;

  uint8_t size() const { return mSize; }
  int16_t height() const { return mHeight; }
  CIconFamily* portraits() const { return mPortraits; }
  // Null only when memory ran out.
  CModelFilter* filter() const { return mFilter; }
  CModelPoses* poses() const { return mPoses; }
  CPicture* shadow() const { return mShadow; }

 private:
  uint8_t mSize;
  int16_t mHeight;
  CIconFamily* mPortraits = nullptr;
  CModelFilter* mFilter = nullptr;
  CModelPoses* mPoses = nullptr;
  CPicture* mShadow = nullptr;
};
