// Loads a skill set's "SKLS" form from arbitrary bytes against a small catalogue.
// What loads must save to a form that loads again and, saved once more, gives the
// same bytes.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "rules/skills.h"
#include "rules/token_reader.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

void fillCatalog() {
  static const char kSkills[] = "NAME Bolt #END NAME Blades #END";
  CTokenReader reader(kSkills, int32_t(sizeof kSkills - 1));
  CSkill* bolt = new CBasicMagicSkill;
  bolt->readRecord(reader);
  gSkillCatalog.append(bolt);
  CSkill* blades = new CWeaponSkill;
  blades->readRecord(reader);
  gSkillCatalog.append(blades);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool filled = (fillCatalog(), true);
  (void)filled;
  CMemoryStream in(data, uint32_t(size));
  CSkillSet set;
  if (!set.load(in)) {
    if (set.count() != 0) std::abort();
    return 0;
  }
  for (int i = 0; i < set.count(); ++i)
    if (set.skillAt(i) == nullptr && set.indexAt(i) != -1) std::abort();

  CMemoryStream first;
  if (!set.save(first)) std::abort();
  first.rewind();
  CSkillSet again;
  if (!again.load(first)) std::abort();
  CMemoryStream second;
  again.save(second);
  if (bytesOf(first) != bytesOf(second)) std::abort();
  return 0;
}
