/*
 * Holds the global sink and platform pointers; a CPlatform registers itself on construction.
 */
#include "core/system_event.h"

#include "core/platform.h"

CInputSink* gInputSink = nullptr;
CPlatform* gPlatform = nullptr;

CPlatform::CPlatform() { gPlatform = this; }

CPlatform::~CPlatform() {
  // A platform built later has taken the pointer over; it then stays.
  if (gPlatform == this) gPlatform = nullptr;
}
