// The debug console: a developer talks to parts of the running program by typed
// lines. Parts that listen are console services, found by exact name. A terminal
// types lines: "connect NAME" links it to a service through a session, "disconnect"
// ends the link, and every other line goes whole to the connected service.
//
// Output is paced: a service's print queues the line on each of its sessions, and
// every UI-manager tick hands each session's terminal at most one queued line, so a
// burst of output shows line by line.
//
// Ownership: the console owns the sessions; services and terminals join and leave
// by themselves. A service that goes away first disconnects every terminal linked
// to it; a console that goes away deletes the sessions and leaves each terminal
// unconnected.
#pragma once

#include "core/ptr_list.h"
#include "core/strings.h"

class CConsoleSession;
class CConsoleTerminal;

// ---- CConsoleService ----

class CConsoleService {
 public:
  // Copies both texts (null allowed) and joins the console's service list.
  CConsoleService(const char* name, const char* prompt);
  virtual ~CConsoleService();
  CConsoleService(const CConsoleService&) = delete;
  CConsoleService& operator=(const CConsoleService&) = delete;

  // A line typed at a terminal connected to this service.
  virtual void handleLine(CConsoleSession* /*session*/, const char* /*line*/) {}

  const char* name() const { return mName.c_str(); }
  const char* prompt() const { return mPrompt.c_str(); }
  void setName(const char* text) { mName.assignText(text); }
  void setPrompt(const char* text) { mPrompt.assignText(text); }
  bool hasName(const char* text) const { return mName.equals(text); }

  // Queues a copy of the line on every session of this service.
  void print(const char* line);

 private:
  friend class CConsoleSession;

  CString mName;
  CString mPrompt;
  CPtrList<CConsoleSession> mSessions;
};

// ---- CConsoleTerminal ----

// The typing end; the console dialog overrides the four notifications.
class CConsoleTerminal {
 public:
  explicit CConsoleTerminal(const char* name) : mName(name) {}
  virtual ~CConsoleTerminal();
  CConsoleTerminal(const CConsoleTerminal&) = delete;
  CConsoleTerminal& operator=(const CConsoleTerminal&) = delete;

  virtual void onConnected() {}
  virtual void onDisconnected() {}
  virtual void print(const char* /*line*/) {}

  const char* name() const { return mName.c_str(); }
  void setName(const char* text) { mName.assignText(text); }
  bool isConnected() const { return mSession != nullptr; }
  CConsoleSession* session() const { return mSession; }

  // Disconnects first when connected. Null means the console's default service;
  // with none, or without a console, nothing more happens.
  void connect(CConsoleService* service);
  void disconnect();
  void handleLine(const char* line);

 private:
  friend class CConsoleSession;

  CString mName;
  CConsoleSession* mSession = nullptr;
};

// ---- CConsoleSession ----

class CConsoleSession {
 public:
  // Joins the service's session list.
  CConsoleSession(CConsoleTerminal* terminal, CConsoleService* service);
  ~CConsoleSession();
  CConsoleSession(const CConsoleSession&) = delete;
  CConsoleSession& operator=(const CConsoleSession&) = delete;

  CConsoleTerminal* terminal() const { return mTerminal; }
  CConsoleService* service() const { return mService; }
  int queuedLines() const { return mOutput.getCount(); }

  void sendLine(const char* line) { mService->handleLine(this, line); }
  void queueLine(const char* line) { mOutput.appendText(line); }
  // Shows the oldest queued line, if any. False when the terminal's print ended
  // this session: the caller must not touch it again.
  bool deliverLine();
  void deliverAll();

 private:
  CConsoleTerminal* mTerminal;
  CConsoleService* mService;
  CStringArray mOutput;
  // Set while a line is being shown, so the session can tell the deliverer it died.
  bool* mEndedFlag = nullptr;
};

// ---- CDebugConsole ----

class CDebugConsole {
 public:
  // Becomes the global console.
  CDebugConsole();
  ~CDebugConsole();
  CDebugConsole(const CDebugConsole&) = delete;
  CDebugConsole& operator=(const CDebugConsole&) = delete;

  void addService(CConsoleService* service) { mServices.add(service); }
  void removeService(CConsoleService* service) { mServices.remove(service); }
  CConsoleService* findService(const char* name) const;
  CConsoleService* defaultService() const { return mDefaultService; }
  void setDefaultService(CConsoleService* service) { mDefaultService = service; }

  // Takes the session over; false (session deleted) when the list cannot grow.
  bool addSession(CConsoleSession* session);
  // Removes and deletes the session.
  void deleteSession(CConsoleSession* session);
  const CPtrList<CConsoleSession>& sessions() const { return mSessions; }

  // Every session, in list order, shows one queued line.
  void flushSessions();
  void flushAll();

 private:
  CPtrList<CConsoleService> mServices;
  CPtrList<CConsoleSession> mSessions;
  CConsoleService* mDefaultService = nullptr;
};

extern CDebugConsole* gDebugConsole;
