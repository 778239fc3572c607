// Sections: CConsoleService, CConsoleTerminal, CConsoleSession, CDebugConsole.
#include "core/debug_console.h"

#include <cstring>

// Links terminals to services through session objects that sit in two lists at once: the
// console's, which owns them, and their service's, which print walks. A typed line goes from
// handleLine through the session to the service at once, while output waits in the session's queue
// until a flush hands it to the terminal's print. Terminal callbacks may connect or disconnect
// midway, so the delivery code checks that a session still lives before touching it again.
// gDebugConsole is shared by all of them and may be null; a service built while it is null does
// not join the list.
CDebugConsole* gDebugConsole = nullptr;

// ---- CConsoleService ----

CConsoleService::CConsoleService(const char* name, const char* prompt) : mName(name), mPrompt(prompt) {
  if (gDebugConsole) gDebugConsole->addService(this);
}

CConsoleService::~CConsoleService() {
  // Each disconnect deletes that session, which leaves this list. A session its
  // terminal no longer holds (a reconnect from inside onDisconnected) goes directly,
  // or the loop would never end.
  while (CConsoleSession* session = mSessions.at(0)) {
    if (session->terminal()->session() == session)
      session->terminal()->disconnect();
    else if (gDebugConsole)
      gDebugConsole->deleteSession(session);
    else
      delete session;
  }
  if (gDebugConsole) {
    gDebugConsole->removeService(this);
    // Without this, a later connect(nullptr) would link a terminal to a destroyed service.
    if (gDebugConsole->defaultService() == this) gDebugConsole->setDefaultService(nullptr);
  }
}

void CConsoleService::print(const char* line) {
  // queueLine only appends and calls no terminal, so the list cannot change during the walk.
  for (int i = 0; i < mSessions.getCount(); ++i) mSessions.at(i)->queueLine(line);
}

// ---- CConsoleTerminal ----

CConsoleTerminal::~CConsoleTerminal() {
  // The derived part is already destroyed here, so disconnect reaches the empty base
  // onDisconnected.
  if (mSession) disconnect();
}

void CConsoleTerminal::connect(CConsoleService* service) {
  if (mSession) disconnect();
  if (!gDebugConsole) return;
  if (!service) service = gDebugConsole->defaultService();
  if (!service) return;
  auto* session = new CConsoleSession(this, service);
  // On false, addSession has already deleted the session, so it must not be freed here.
  if (!session || !gDebugConsole->addSession(session)) return;
  mSession = session;
  onConnected();
}

void CConsoleTerminal::disconnect() {
  CConsoleSession* session = mSession;
  if (!session) return;
  if (gDebugConsole)
    gDebugConsole->deleteSession(session);
  else
    delete session;
  // Must be null before the callback, which may connect again; nothing after the callback touches
  // the new link.
  mSession = nullptr;
  onDisconnected();
}

// "connect" without a name and "disconnect" with further words are no commands: they go to the
// service like other lines.
void CConsoleTerminal::handleLine(const char* line) {
  CStringArray words = CString(line).split(' ');
  if (words.getCount() == 0) return;
  const char* first = words.textAt(0);
  if (!first) return;
  if (std::strcmp(first, "connect") == 0 && words.getCount() >= 2) {
    CConsoleService* service = gDebugConsole ? gDebugConsole->findService(words.textAt(1)) : nullptr;
    if (service)
      connect(service);
    else
      print("service not found");
    return;
  }
  if (words.getCount() == 1 && std::strcmp(first, "disconnect") == 0) {
    disconnect();
    return;
  }
  if (mSession) mSession->sendLine(line);
}

// ---- CConsoleSession ----

CConsoleSession::CConsoleSession(CConsoleTerminal* terminal, CConsoleService* service)
    : mTerminal(terminal), mService(service) {
  mService->mSessions.add(this);
}

CConsoleSession::~CConsoleSession() {
  mService->mSessions.remove(this);
  // A console that deletes its sessions leaves their terminals unconnected rather
  // than pointing at a dead session.
  if (mTerminal->mSession == this) mTerminal->mSession = nullptr;
  if (mEndedFlag) *mEndedFlag = true;
}

bool CConsoleSession::deliverLine() {
  if (mOutput.getCount() == 0) return true;
  // Taken out before print, so a nested delivery shows the next line, and the text survives if
  // print deletes the session.
  CString* line = mOutput.removeAt(0);
  bool ended = false;
  bool* outer = mEndedFlag;
  mEndedFlag = &ended;
  mTerminal->print(line->c_str());
  // The flag lives on this stack frame because members are gone once the session is. A nested
  // delivery passes the news on to the outer one.
  if (ended) {
    if (outer) *outer = true;
  } else {
    mEndedFlag = outer;
  }
  delete line;
  return !ended;
}

void CConsoleSession::deliverAll() {
  while (mOutput.getCount() && deliverLine()) {
  }
}

// ---- CDebugConsole ----

CDebugConsole::CDebugConsole() { gDebugConsole = this; }

CDebugConsole::~CDebugConsole() {
  // A newer console may have taken the global over; then it stays.
  if (gDebugConsole == this) gDebugConsole = nullptr;
  while (mSessions.getCount()) delete mSessions.removeAt(mSessions.getCount() - 1);
}

CConsoleService* CDebugConsole::findService(const char* name) const {
  for (int i = 0; i < mServices.getCount(); ++i)
    if (mServices.at(i)->hasName(name)) return mServices.at(i);
  return nullptr;
}

bool CDebugConsole::addSession(CConsoleSession* session) {
  if (mSessions.add(session)) return true;
  delete session;
  return false;
}

void CDebugConsole::deleteSession(CConsoleSession* session) {
  mSessions.remove(session);
  delete session;
}

void CDebugConsole::flushSessions() {
  // A terminal's print may disconnect any terminal: walk a copy, and skip the
  // sessions that left the list meanwhile.
  CPtrList<CConsoleSession> pass;
  if (!pass.assign(mSessions)) return;
  // indexOf looks only for the address, so a deleted session is never read. Sessions added during
  // the pass wait for the next one.
  for (int i = 0; i < pass.getCount(); ++i)
    if (mSessions.indexOf(pass.at(i)) >= 0) pass.at(i)->deliverLine();
}

void CDebugConsole::flushAll() {
  CPtrList<CConsoleSession> pass;
  if (!pass.assign(mSessions)) return;
  for (int i = 0; i < pass.getCount(); ++i)
    if (mSessions.indexOf(pass.at(i)) >= 0) pass.at(i)->deliverAll();
}
