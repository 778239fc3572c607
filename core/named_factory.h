// Base of registry entries found by their registered name (control and form
// classes, look factories, the graphics layer's filter factories).
//
// In the core so that the graphics layer and the toolkit share one base.
#pragma once

#include "core/strings.h"

class CNamedFactory {
 public:
  // The name is not copied: it must outlive the entry (a literal or description text).
  explicit CNamedFactory(const char* name) : mName(name) {}
  virtual ~CNamedFactory() = default;
  CNamedFactory(const CNamedFactory&) = delete;
  CNamedFactory& operator=(const CNamedFactory&) = delete;

  const char* getName() const { return mName; }
  // The same pointer, or both non-null and equal texts (case counts).
  bool nameEquals(const char* text) const { return namesEqual(mName, text); }

 private:
  const char* mName;
};
