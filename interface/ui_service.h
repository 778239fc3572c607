// The UI service: the first service on the bus. Here it does what start-up needs of
// it: it mounts the archives of the platform's data folders, its run is the
// application's loop, its 50 ms timer delivers the events posted
// on the bus, and it answers the requests through which the other services log and
// read their data files (rules/ui_requests.h).
#pragma once

#include "core/ptr_list.h"
#include "core/service_bus.h"

class CCallbackTimer;
class CFileSystem;
class COverlayFileSystem;

class CUIService : public CService {
 public:
  static constexpr uint32_t kDeliveryPeriod = 50;

  CUIService();
  ~CUIService() override;

  // Runs the application's loop until shutdown.
  void run();

  // The overlay of the mounted archives, where rtUIReadFile looks: the service's
  // own, unless a caller sets another, which it keeps owning; null for none (every
  // read fails).
  void setArchives(COverlayFileSystem* archives) { mArchives = archives; }
  COverlayFileSystem* archives() const { return mArchives; }

  // The message line: the text goes to the program's log as one line, without the
  // line breaks it ends with. Nothing is shown.
  void showMessage(const char* text);

 private:
  static void deliver(void* self);
  // Every "*.wad" below the data folders' roots except "Splash.wad", merged into one
  // overlay in the order found; nothing without a platform or a folder.
  void mountArchives();

  CCallbackTimer* mDeliveryTimer = nullptr;
  COverlayFileSystem* mArchives = nullptr;
  COverlayFileSystem* mOwnArchives = nullptr;
  // The data folders and the archives, deleted with the service after the overlay.
  CPtrList<CFileSystem> mMounted;
};

extern CUIService* gUIService;
