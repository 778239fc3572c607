// Reads arbitrary bytes as the running game's "Void/View" through the UI service's
// loadGame, as Continue runs it, in the whole program with a real game in its cache
// store. Whatever the bytes, the load ends with the area form showing one of the
// World's areas or none, its character one of the World's or none, and a quarter
// turn.
#include <cstdlib>

#include "interface/area_form.h"
#include "interface/area_view.h"
#include "program_fuzz.h"
#include "world/area.h"
#include "world/character.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  program_fuzz::start();
  program_fuzz::writeCacheFile("Void", "View", data, size);
  gUIService->loadGame();
  if (!gAreaForm || !gAreaView || !gWorldService) std::abort();
  if (CArea* area = gAreaForm->area())
    if (gWorldService->findAreaByName(area->name().c_str()) != area) std::abort();
  if (CCharacter* character = gAreaForm->character())
    if (!gWorldService->findCharacterByName(character->identifierName().c_str(), true)) std::abort();
  if (gAreaView->rotation() < 0 || gAreaView->rotation() > 3) std::abort();
  return 0;
}
