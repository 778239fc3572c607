// Veldmaris: until the platform layer lands, the program only brings up its engine
// core (heap, bus) and reports what it has.
#include <cstdio>

#include "core/memory.h"
#include "core/service_bus.h"

int main() {
  CServiceBus bus;
  CService ui("UI");
  CService world("World");
  CService ai(nullptr);
  CService game(nullptr);
  CHeapAllocator& heap = globalHeap();
  std::printf("Veldmaris engine core: %d services joined, heap capacity 0x%X, %u bytes in use\n",
              bus.getServiceCount(), unsigned(heap.getCapacity()), unsigned(heap.getUsedBytes()));
  return 0;
}
