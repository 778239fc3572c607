/*
 * Supplies the program's time and its random numbers, both from static state. tickCount and sleep
 * use the monotonic clock until useVirtualClock switches them to a counter; from then on a sleep
 * returns at once and just moves the counter. random empties the scripted queue before it steps
 * the generator, so scripted draws leave the generator's state alone.
 */
#include "core/host/host.h"

#include <time.h>

namespace host {

// ---- clock ----

namespace {

bool gVirtual = false;
uint32_t gVirtualTick = 0;

uint32_t realTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return uint32_t(ms);
}

}  // namespace

uint32_t tickCount() { return gVirtual ? gVirtualTick : realTickCount(); }

void sleep(uint32_t ms) {
  if (gVirtual) {
    gVirtualTick += ms;
    return;
  }
  // 1500 ms becomes 1 s and 500000000 ns. nanosleep writes the unslept rest back into wait, so an
  // interrupted sleep resumes.
  timespec wait{time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
  while (nanosleep(&wait, &wait) != 0) {
  }
}

void useVirtualClock(uint32_t startTick) {
  gVirtual = true;
  gVirtualTick = startTick;
}

bool isVirtualClock() { return gVirtual; }

void advanceVirtualClock(uint32_t ms) {
  if (gVirtual) gVirtualTick += ms;
}

// ---- random numbers ----

namespace {

// The classic C runtime linear congruential generator (start state 1).
uint32_t gRandomState = 1;

constexpr int kScriptCapacity = 256;
int gScript[kScriptCapacity];
int gScriptCount = 0;
int gScriptNext = 0;

}  // namespace

int random() {
  if (gScriptNext < gScriptCount) return gScript[gScriptNext++] & kRandomMax;
  // From state 1 the new state is 2745024, whose upper half gives 41.
  gRandomState = gRandomState * 214013u + 2531011u;
  return int((gRandomState >> 16) & kRandomMax);
}

void seedRandom(uint32_t seed) { gRandomState = seed; }

void scriptRandom(const int* values, int count) {
  if (count < 0) count = 0;
  if (count > kScriptCapacity) count = kScriptCapacity;
  for (int i = 0; i < count; ++i) gScript[i] = values[i];
  gScriptCount = count;
  gScriptNext = 0;
}

void clearRandomScript() {
  gScriptCount = 0;
  gScriptNext = 0;
}

}  // namespace host
