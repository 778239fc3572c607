// Codes 44 and 43: gameinfo.sav of an area (or of "Void" for the null id) written
// and read through the interface's file requests, then the AI's own save file.
//
// The file goes through memory whole: a save hands the interface every byte at
// once, and a load sees the file's size before it reads anything.
#include <cstdint>
#include <memory>

#include "core/stream.h"
#include "game/game_info.h"
#include "game/game_manager.h"
#include "game/game_requests.h"
#include "game/game_snapshot.h"
#include "rules/ai_requests.h"
#include "rules/game_battle.h"
#include "rules/game_character.h"
#include "rules/game_group.h"
#include "rules/items.h"
#include "rules/service_calls.h"
#include "rules/ui_requests.h"
#include "world/area.h"
#include "world/world_service.h"

namespace {

constexpr const char* kFileName = "gameinfo.sav";

template <class R>
std::unique_ptr<R> openGameInfo(const CUniqueId& area) {
  std::unique_ptr<R> file(createUIRequest<R>());
  if (!file) return nullptr;
  *file->fileName() = kFileName;
  *file->areaId() = area;
  if (!file->execute()) return nullptr;
  return file;
}

template <class R>
void tellAI(const CUniqueId& area, bool wholeGame) {
  CBusRequest* made = gServiceBus ? gServiceBus->createRequest(R::kType) : nullptr;
  auto* request = dynamic_cast<R*>(made);
  if (!request) {
    delete made;
    return;
  }
  if (!wholeGame) request->setArea(area);
  request->execute();
  delete request;
}

// The file's bytes whole; false when a read stops short of memory.
bool readAll(CUIOpenFileReadRequest& file, CMemoryStream& bytes) {
  uint8_t chunk[4096];
  for (uint32_t n; (n = file.read(chunk, sizeof chunk)) > 0;)
    if (bytes.write(chunk, n) != n) return false;
  bytes.rewind();
  return true;
}

// The load of "Void", which follows the World's reading of its areas, reads none of
// the areas' game files: those of the areas not loaded wait until each is entered.
// Their ids are followed now, so that no id the game makes before then equals one
// saved there.
void followUnloadedAreas() {
  if (!gWorldService) return;
  for (int i = 0; i < gWorldService->areas().getCount(); ++i) {
    const CArea* area = gWorldService->areas().at(i);
    if (area->isLoaded()) continue;
    auto file = openGameInfo<CUIOpenFileReadRequest>(area->id());
    CMemoryStream bytes;
    if (file && readAll(*file, bytes)) followGameInfoIds(bytes);
  }
}

bool writeAll(CUIOpenFileWriteRequest& file, const uint8_t* bytes, uint32_t size) {
  uint32_t done = 0;
  while (done < size) {
    uint32_t n = file.write(bytes + done, size - done);
    if (n == 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

bool CGameSaveRequestImpl::execute() {
  if (!gGameManager) return false;
  auto file = openGameInfo<CUIOpenFileWriteRequest>(mAreaId);
  if (!file) return false;
  std::unique_ptr<CGameSnapshot> snapshot(mWholeGame ? gGameManager->snapshotAll()
                                                     : gGameManager->snapshotOf(mAreaId));
  CMemoryStream bytes;
  bool written = writeGameInfo(bytes, *snapshot) && writeAll(*file, bytes.data(), bytes.getSize());
  if (!written) {
    gameLog("gameinfo.sav could not be written");
    return false;
  }
  if (mRelease) gGameManager->dropSnapshot(*snapshot);
  snapshot.reset();
  tellAI<CAISaveRequest>(mAreaId, mWholeGame != 0);
  return true;
}

bool CGameLoadRequestImpl::execute() {
  if (!gGameManager) return false;
  if (mAreaId.equalsInt(0)) followUnloadedAreas();
  auto file = openGameInfo<CUIOpenFileReadRequest>(mAreaId);
  if (!file) return false;
  CMemoryStream bytes;
  if (!readAll(*file, bytes)) return false;
  file.reset();
  std::unique_ptr<CGameSnapshot> snapshot(mWholeGame ? gGameManager->snapshotAll()
                                                     : gGameManager->snapshotOf(mAreaId));
  if (!readGameInfo(bytes, *snapshot)) return false;
  snapshot.reset();
  tellAI<CAILoadRequest>(mAreaId, mWholeGame != 0);
  return true;
}
