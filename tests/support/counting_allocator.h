// Counts the blocks made while it is the current allocator, for tests and benchmarks
// that require an operation to allocate nothing.
#pragma once

#include <cstddef>

#include "core/memory.h"

class CountingAllocator : public CAllocator {
 public:
  CountingAllocator() : mPrevious(CAllocator::current()) {}
  ~CountingAllocator() override {
    if (mPrevious) mPrevious->makeCurrent();
  }
  void* rawAllocate(size_t n) override {
    ++blocks;
    return CAllocator::rawAllocate(n);
  }
  int blocks = 0;

 private:
  CAllocator* mPrevious;
};
