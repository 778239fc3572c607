/*
 * Carries the rules' wishes to the interface as request objects made by createUIRequest, which may
 * return null. Each function owns its request and deletes it before returning, so answers are
 * copied or tested first. The dialog and trade senders report failure through gameLog, itself a
 * request, which CQuietGameLog can silence.
 */
#include "rules/service_calls.h"

#include <cstdarg>
#include <cstdio>

#include "rules/ui_requests.h"

namespace {
// A count and not a flag, so that nested CQuietGameLog objects keep the log silent until the last
// one is gone.
int gQuietLogs = 0;
}  // namespace

CQuietGameLog::CQuietGameLog() { ++gQuietLogs; }
CQuietGameLog::~CQuietGameLog() { --gQuietLogs; }

void gameLog(const char* text) {
  if (gQuietLogs > 0) return;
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
  // Keeps at most 511 characters and ends them with a NUL.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  gameLog(line);
}

const char* lookupText(const char* key) {
  static const char kNotFound[] = "<<not found>>";
  CUIStringRequest* request = createUIRequest<CUIStringRequest>();
  if (!request) return kNotFound;
  *request->key() = key;
  // The pointer is still good after the request is deleted, because the text is the string
  // table's.
  const char* text = request->execute() ? request->resultText() : nullptr;
  delete request;
  return text ? text : kNotFound;
}

bool showMessageDialog(const char* caption, const char* text) {
  auto* request = createUIRequest<CUIDialogRequest>();
  bool done = false;
  if (request) {
    *request->caption() = caption;
    *request->text() = text;
    *request->options() = "OK";
    done = request->execute();
  }
  // The request may be null here; deleting null does nothing.
  delete request;
  if (!done) gameLog("rtUIDialog failed");
  return done;
}

bool showChoiceDialog(const char* caption, const char* text, const char* first, const char* second) {
  auto* request = createUIRequest<CUIDialogRequest>();
  bool chosen = false;
  if (request) {
    *request->caption() = caption;
    *request->text() = text;
    request->addOption(first);
    request->addOption(second);
    // The answer is a position in the order of the addOption calls, so the first option must be
    // added first.
    chosen = request->execute() && *request->chosen() == 0;
  }
  delete request;
  if (!chosen) gameLog("rtUIDialog failed");
  return chosen;
}

bool sendTradeDialog(const CUniqueId& player, const CUniqueId& trader) {
  auto* request = createUIRequest<CUITradeRequest>();
  bool done = false;
  if (request) {
    *request->traderId() = trader;
    *request->customerId() = player;
    done = request->execute();
  }
  delete request;
  if (!done) gameLog("rtUITrade failed");
  return done;
}

bool sendLocate(const CUniqueId& character, const CUniqueId& area) {
  auto* request = createUIRequest<CUILocateRequest>();
  if (!request) return false;
  // For the null id the request's area field is left as it was created.
  if (!area.equalsInt(0)) *request->areaId() = area;
  *request->characterId() = character;
  bool done = request->execute();
  delete request;
  return done;
}

bool sendSelectCharacter(const CUniqueId& character) {
  auto* request = createUIRequest<CUISelectCharacterRequest>();
  if (!request) return false;
  *request->characterId() = character;
  bool done = request->execute();
  delete request;
  return done;
}

void sendCharacterAction(const CUniqueId& character, const char* action) {
  auto* request = createUIRequest<CUICharacterActionRequest>();
  if (!request) return;
  request->addShortcut(character, action);
  delete request;
}
