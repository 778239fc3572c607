// What the World's fuzz targets share: a World service over one description text,
// made once for the whole run, and the bytes a memory stream holds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/stream.h"
#include "world/area.h"
#include "world/world_service.h"

struct CWorldFuzzSetup {
  explicit CWorldFuzzSetup(const char* library) {
    CMemoryStream text(library, uint32_t(std::strlen(library)));
    registry.addDocument(new CDescriptionDocument(text));
    world = new CWorldService;
  }
  CHostMovableMemory memory;
  CDescriptionRegistry registry;
  CWorldService* world;
};

inline std::string bytesOf(CMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.data()), stream.getSize());
}

// The setup of the whole run, made at the first call from `library`.
inline CWorldFuzzSetup& worldFuzzSetup(const char* library) {
  static CWorldFuzzSetup* instance = new CWorldFuzzSetup(library);
  return *instance;
}

// An area "Fuzz" of 6 x 5 with a cell wherever hasCell(column, row) holds.
template <class HasCell>
CArea* makeFuzzArea(HasCell hasCell) {
  CAreaCreation record;
  record.name = "Fuzz";
  record.columns = 6;
  record.rows = 5;
  CArea* area = CArea::create(record);
  for (uint8_t x = 0; x < 6; ++x)
    for (uint8_t y = 0; y < 5; ++y)
      if (hasCell(x, y)) area->makeCell(x, y);
  return area;
}
