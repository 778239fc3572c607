// Shared objects with a small reference count. The count starts at what the
// constructor gives; release() at a count of 1 deletes the object through its
// virtual destructor, so a holder never deletes one itself.
#pragma once

#include <cstdint>

class CRefCounted {
 public:
  explicit CRefCounted(uint16_t count) : mRefCount(count) {}
  CRefCounted(const CRefCounted&) = delete;
  CRefCounted& operator=(const CRefCounted&) = delete;

  void retain() { ++mRefCount; }
  void release() {
    if (mRefCount == 1)
      delete this;
    else
      --mRefCount;
  }
  uint16_t refCount() const { return mRefCount; }

 protected:
  virtual ~CRefCounted() = default;

 private:
  uint16_t mRefCount;
};
