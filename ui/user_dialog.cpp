#include "ui/user_dialog.h"

#include "core/strings.h"

namespace {
UserDialogHook sHook = nullptr;
void* sHookData = nullptr;
}  // namespace

uint8_t showUserDialog(const char* caption, const char* text, const CStringArray& options) {
  return sHook ? sHook(caption, text, options, sHookData) : kNoUserOption;
}

uint8_t showUserDialog(const char* caption, const char* text, const char* options) {
  CStringArray list(options ? options : "", '\n');
  return showUserDialog(caption, text, list);
}

void setUserDialogHook(UserDialogHook hook, void* userData) {
  sHook = hook;
  sHookData = userData;
}
