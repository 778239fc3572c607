#include "rules/item_templates.h"

#include <cstdlib>
#include <cstring>

#include "rules/service_calls.h"
#include "rules/token_reader.h"

COwningPtrList<CItemTemplate> gItemTemplates(true);

CItemTemplate::~CItemTemplate() {
  freeFields(mWorldAlias, mDisplayName, mConvertAlias, mRuneAlias, mComments, mCombinePartner, mCombineResult);
  freeFields(mMaterials, mAffects);
  freeFields(mStatModifiers, mStatRequirements, mDefenceModifiers, mVitalModifiers);
  std::free(mSlots);
}

CItemTemplate* findItemTemplate(const char* name, int16_t* position) {
  *position = -1;
  if (!name || !name[0]) return nullptr;
  for (int i = 0; i < gItemTemplates.getCount(); ++i)
    if (std::strcmp(gItemTemplates.at(i)->mAlias, name) == 0) {
      *position = int16_t(i);
      return gItemTemplates.at(i);
    }
  gameLogFormat("Unknown item template %s", name);
  return nullptr;
}

CItemTemplate* itemTemplateAt(int32_t position) {
  return position >= 0 && position < gItemTemplates.getCount() ? gItemTemplates.at(position) : nullptr;
}
