// Every test starts from the random state a fresh process has, so a test run in one
// process with the others sees the numbers it sees alone (as ctest runs it).
#include <gtest/gtest.h>

#include "core/host/host.h"

namespace {

class FreshRandom : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& /*test*/) override { host::seedRandom(1); }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRandom);
  return true;
}();

}  // namespace
