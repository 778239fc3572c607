// The program-wide application object: it owns the UI manager, whose loop is the
// program's run, and answers lookups of persistent objects by id.
#pragma once

#include <cstdint>

class CPersistentObject;

class CApplication {
 public:
  // Creates the UI manager, which makes the registries, the console and the cache,
  // and installs onQuit as its quit hook.
  CApplication();
  virtual ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // Called by the UI manager's ShutDown once its flag is set; nothing more needs
  // doing here.
  virtual void onQuit() {}

  // The UI manager's loop; returns at shutdown.
  void run();
  CPersistentObject* findObjectById(uint32_t id) const;
};

extern CApplication* gApplication;
