#include "rules/service_calls.h"

#include <cstdarg>
#include <cstdio>

#include "rules/ui_requests.h"

void gameLog(const char* text) {
  CUIMessageRequest* request = createUIRequest<CUIMessageRequest>();
  if (!request) return;
  request->setText(text);
  request->execute();
  delete request;
}

void gameLogFormat(const char* format, ...) {
  char line[kGameLogBuffer];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  gameLog(line);
}

const char* lookupText(const char* key) {
  static const char kNotFound[] = "<<not found>>";
  CUIStringRequest* request = createUIRequest<CUIStringRequest>();
  if (!request) return kNotFound;
  *request->key() = key;
  const char* text = request->execute() ? request->resultText() : nullptr;
  delete request;
  return text ? text : kNotFound;
}
