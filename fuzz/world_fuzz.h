// What the World's fuzz targets share: a World service over one description text,
// made once for the whole run, and the bytes a memory stream holds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/description_registry.h"
#include "core/memory_block.h"
#include "core/stream.h"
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
