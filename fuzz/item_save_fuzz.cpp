// Loads an item's "ITMS" chunk (or an old "ITMD" one) from arbitrary bytes against a
// small registry of templates, materials and dialog blocks. What loads must save to
// a version-6 chunk that loads again and, saved once more, gives the same bytes.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/stream.h"
#include "rules/dialogs.h"
#include "rules/items.h"
#include "rules/materials.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

void fillRegistries() {
  gMaterials.add(new CMaterial("Wood"));
  gMaterials.add(new CMaterial("Iron"));
  auto* sword = new CItemTemplate;
  std::strcpy(sword->mAlias, "sword");
  gItemTemplates.add(sword);
  registerDialogBlock("Smith")->mLocalVars.add("$met", "0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool filled = (fillRegistries(), true);
  (void)filled;
  CMemoryStream in(data, uint32_t(size));
  std::unique_ptr<CGameItem> item(loadItem(in));
  if (!item) return 0;

  CMemoryStream first;
  if (!item->save(first)) std::abort();
  first.rewind();
  std::unique_ptr<CGameItem> again(loadItem(first));
  if (!again || again->typeBits() != item->typeBits()) std::abort();
  CMemoryStream second;
  again->save(second);
  if (bytesOf(first) != bytesOf(second)) std::abort();
  return 0;
}
