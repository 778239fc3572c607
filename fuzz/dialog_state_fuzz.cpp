// Loads a dialog state's "GDLG" chunk from arbitrary bytes against a few named
// blocks. What loads must save, load again and, saved once more, give the same
// bytes; what is refused must leave the state as it was.
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "rules/dialogs.h"

namespace {

std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

void fillBlocks() {
  CDialogBlock* smith = registerDialogBlock("Smith");
  smith->mLocalVars.add("$met", "0");
  smith->mParameters.add("$price", "10");
  registerDialogBlock("Guard");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool filled = (fillBlocks(), true);
  (void)filled;
  CMemoryStream in(data, uint32_t(size));
  CDialogState state;
  state.mGlobals.add("$kept", "1");
  if (!state.load(in)) {
    if (state.mConversations.getCount() != 0 || state.mGlobals.getCount() != 1) std::abort();
    return 0;
  }

  CMemoryStream first;
  if (!state.save(first)) std::abort();
  first.rewind();
  CDialogState again;
  if (!again.load(first) || again.mConversations.getCount() != state.mConversations.getCount()) std::abort();
  CMemoryStream second;
  again.save(second);
  if (bytesOf(first) != bytesOf(second)) std::abort();
  return 0;
}
