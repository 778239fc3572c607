// Reads arbitrary bytes as the dialog scripts, then holds a conversation on every
// block: questions put one after another, each offered answer chosen in turn (and a
// position never offered), Jumps followed for a bounded number of steps. Every
// question put must come with an options text of exactly one non-empty line per
// offered answer, so that a chosen position names its answer.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rules/dialogs.h"
#include "rules/token_reader.h"

namespace {

void checkOptions(const char* options, int32_t offered) {
  if (offered == 0) {
    if (options) std::abort();
    return;
  }
  if (!options) std::abort();
  int32_t lines = 0;
  const char* start = options;
  for (const char* at = options; *at; ++at) {
    if (*at != '\n') continue;
    if (at == start) std::abort();
    ++lines;
    start = at + 1;
  }
  if (lines != offered || *start) std::abort();
}

void talk(int16_t block, int32_t choice) {
  CConversation conversation;
  if (!conversation.start(block)) std::abort();
  for (int step = 0; step < 16; ++step) {
    char* question = nullptr;
    char* options = nullptr;
    bool put = conversation.nextQuestion(&question, &options);
    if (!put) {
      if (question || options) std::abort();
      return;
    }
    if (!question) std::abort();
    checkOptions(options, conversation.mOfferedCount);
    std::free(question);
    std::free(options);
    int32_t position = conversation.mOfferedCount > 0 ? (choice + step) % (conversation.mOfferedCount + 1) : 0;
    uint8_t stop = conversation.chooseAnswer(position);
    if (stop > 1) std::abort();
    if (position >= conversation.mOfferedCount && (stop != 1 || conversation.chosenCommands())) std::abort();
    if (stop) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT32_MAX) return 0;
  CTokenReader reader(data, int32_t(size));
  CDialogBlockList* blocks = newDialogBlocks();
  if (!blocks) return 0;
  readDialogScripts(reader, *blocks);
  for (int32_t i = 0; i < blocks->getCount() && i <= INT16_MAX; ++i) {
    // A named block is found at its place or at an earlier twin's.
    const CDialogBlock* block = blocks->at(i);
    if (block->mName.buffer() && findDialogBlock(blocks, block->mName.text()) > i) std::abort();
    for (int32_t choice = 0; choice < 3; ++choice) talk(int16_t(i), choice);
  }
  deleteDialogBlocks();
  return 0;
}
