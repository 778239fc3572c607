#include "rules/area_descriptors.h"

#include <cstring>

#include "core/host/host.h"
#include "rules/service_calls.h"

COwningPtrList<CAreaDesc> gAreaDescriptors(true);
COwningPtrList<CWalkingSet> gWalkingSets(true);

int16_t findAreaDescriptor(const char* alias) {
  if (alias)
    for (int i = 0; i < gAreaDescriptors.getCount() && i < INT16_MAX; ++i)
      if (std::strcmp(gAreaDescriptors.at(i)->alias, alias) == 0) return int16_t(i);
  gameLogFormat("Unknown area alias : %s", alias ? alias : "");
  return -1;
}

const CAreaDesc* areaDescriptor(int32_t index) { return gAreaDescriptors.at(index); }

int16_t randomTemplateOf(int32_t walkingSet) {
  const CWalkingSet* set = gWalkingSets.at(walkingSet);
  if (!set || set->templates.getCount() == 0) return -1;
  return *set->templates.at(host::random() % set->templates.getCount());
}
