/*
 * Drives the host's wave output on its null device under a virtual clock, so playing time passes
 * only as the tests or the headless pump move the clock. A header is prepared, written to a
 * device, and comes back as a sound-done message carrying its address once its playing time is
 * over or the device is reset. The fixture opens one device per test and logs the observer's
 * events. Clock, device choice, observer and pending messages belong to the host as a whole, so
 * each test has to put back what the next one relies on.
 */
#include "core/host/wave_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host/headless_host.h"
#include "core/host/host.h"

namespace {

using host::Message;
using host::MessageKind;
using host::WaveFormat;
using host::WaveHandle;
using host::WaveHeader;

// Shared by the observer, a plain function with no object to hold state, and the tests; SetUp
// empties it.
std::vector<std::string>& events() {
  static std::vector<std::string> sEvents;
  return sEvents;
}

void record(host::WaveEvent event, WaveHandle, uint32_t bytes) {
  switch (event) {
    case host::WaveEvent::kWrite: events().push_back("write " + std::to_string(bytes)); break;
    case host::WaveEvent::kUnprepare: events().push_back("unprepare"); break;
    case host::WaveEvent::kClose: events().push_back("close"); break;
  }
}

// 32-bit FNV-1a, wrapping on overflow. Passing an earlier result as `hash` continues it, so
// hashing two buffers in turn equals hashing them joined.
uint32_t fnv(const std::string& bytes, uint32_t hash = 2166136261u) {
  for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
  return hash;
}

// The null output on the virtual clock, 8000 bytes a second: 1600 bytes play 200 ms.
class WaveOutTest : public ::testing::Test {
 protected:
  // The device kind has to be chosen before waveOpen. The clock starts at 1000, so the deadlines
  // in the tests count from there.
  void SetUp() override {
    host::useVirtualClock(1000);
    host::useWaveDevice(host::WaveDevice::kNull);
    events().clear();
    host::setWaveObserver(record);
    ASSERT_TRUE(host::waveOpen(handle, WaveFormat{1, 8000, 8}));
  }
  void TearDown() override {
    host::waveClose(handle);
    host::setWaveObserver(nullptr);
    host::useWaveDevice(host::WaveDevice::kAuto);
    Message rest;
    // Messages outlive the test that caused them; any left here would turn up in the next test's
    // taken().
    while (host::takeSoundDone(rest)) {
    }
  }
  // A prepared header over `bytes`, which must outlive it.
  WaveHeader header(std::string& bytes) {
    WaveHeader h;
    h.data = reinterpret_cast<uint8_t*>(bytes.data());
    h.length = uint32_t(bytes.size());
    h.user = 7;
    EXPECT_TRUE(host::wavePrepare(handle, &h));
    return h;
  }
  // Empties the message queue and returns the header addresses in order of arrival, so a second
  // call sees only what finished in between.
  std::vector<void*> taken() {
    std::vector<void*> buffers;
    Message m;
    while (host::takeSoundDone(m)) {
      EXPECT_EQ(m.kind, MessageKind::kSoundDone);
      buffers.push_back(m.buffer);
    }
    return buffers;
  }

  WaveHandle handle = 0;
};

}  // namespace

TEST(WaveOut, OpensOnlyPlayablePcmFormats) {
  host::useWaveDevice(host::WaveDevice::kNull);
  // Each refused row breaks a single limit: 1 or 2 channels, 1 to 192000 samples a second, 8 or 16
  // bits. The accepted rows touch both ends of the rate.
  struct Case {
    WaveFormat format;
    bool opens;
  } cases[] = {
      {{1, 8000, 8}, true},     {{2, 192000, 16}, true}, {{1, 1, 16}, true},
      {{3, 22050, 16}, false},  {{0, 22050, 16}, false}, {{1, 0, 16}, false},
      {{1, 192001, 8}, false},  {{2, 44100, 24}, false}, {{2, 44100, 0}, false},
  };
  for (const Case& c : cases) {
    // Starts nonzero so that a refused open must itself set the handle to 0.
    WaveHandle handle = 99;
    EXPECT_EQ(host::waveOpen(handle, c.format), c.opens)
        << c.format.channels << " x " << c.format.bitsPerSample << " at " << c.format.samplesPerSecond;
    EXPECT_EQ(handle != 0, c.opens);
    if (handle) host::waveClose(handle);
  }
  host::useWaveDevice(host::WaveDevice::kAuto);
}

TEST_F(WaveOutTest, BuffersFinishInOrderWhenTheClockPassesTheirPlayingTime) {
  std::string first = std::string(1600, 'a'), second = std::string(800, 'b');
  WaveHeader a = header(first), b = header(second);
  ASSERT_TRUE(host::waveWrite(handle, &a));
  ASSERT_TRUE(host::waveWrite(handle, &b));
  EXPECT_TRUE(host::soundPending());
  uint32_t deadline = 0;
  ASSERT_TRUE(host::nextSoundDeadline(deadline));
  // 1000 + 1600 bytes / 8 bytes a millisecond = 1200. Only the buffer at the front sets the
  // deadline.
  EXPECT_EQ(deadline, 1200u);

  host::advanceVirtualClock(199);
  EXPECT_TRUE(taken().empty());
  host::advanceVirtualClock(1);
  EXPECT_EQ(taken(), std::vector<void*>{&a});
  // Masking both flags checks that done was set and queued was cleared.
  EXPECT_EQ(a.flags & (host::kWaveDone | host::kWaveQueued), host::kWaveDone);
  ASSERT_TRUE(host::nextSoundDeadline(deadline));
  EXPECT_EQ(deadline, 1300u);  // the second starts when the first ends
  host::advanceVirtualClock(100);
  EXPECT_EQ(taken(), std::vector<void*>{&b});
  EXPECT_FALSE(host::soundPending());
  EXPECT_FALSE(host::nextSoundDeadline(deadline));

  host::WavePlayed played;
  ASSERT_TRUE(host::nullOutputPlayed(handle, played));
  EXPECT_EQ(played.buffers, 2u);
  EXPECT_EQ(played.bytes, 2400u);
  // The device's checksum runs on across buffers in playing order, so it matches the hash of both
  // texts joined.
  EXPECT_EQ(played.checksum, fnv(first + second));
  EXPECT_EQ(events(), (std::vector<std::string>{"write 1600", "write 800"}));
}

TEST_F(WaveOutTest, HeadersMustBePreparedAndMayNotBeTouchedWhileQueued) {
  std::string bytes(100, 'x');
  WaveHeader raw;
  raw.data = reinterpret_cast<uint8_t*>(bytes.data());
  raw.length = 100;
  EXPECT_FALSE(host::waveWrite(handle, &raw));  // never prepared
  WaveHeader h = header(bytes);
  ASSERT_TRUE(host::waveWrite(handle, &h));
  EXPECT_FALSE(host::waveWrite(handle, &h));      // already queued
  EXPECT_FALSE(host::waveUnprepare(handle, &h));  // still playing
  EXPECT_FALSE(host::waveWrite(handle + 1000, &h));
  EXPECT_FALSE(host::waveReset(handle + 1000));
  // 100 bytes last 12.5 ms, so 13 is the first whole millisecond at which the buffer is done.
  host::advanceVirtualClock(13);
  ASSERT_EQ(taken().size(), 1u);
  EXPECT_TRUE(host::waveUnprepare(handle, &h));
  EXPECT_FALSE(host::waveWrite(handle, &h));  // unprepared again
}

TEST_F(WaveOutTest, ResetHandsBackEveryQueuedBufferAtOnceWithoutPlayingIt) {
  std::string one(1600, '1'), two(1600, '2'), three(1600, '3');
  WaveHeader a = header(one), b = header(two), c = header(three);
  for (WaveHeader* h : {&a, &b, &c}) ASSERT_TRUE(host::waveWrite(handle, h));
  host::advanceVirtualClock(250);  // the first has played
  ASSERT_TRUE(host::waveReset(handle));
  // The first buffer's message comes from playing to its end at 200 ms and was still waiting; the
  // reset adds the other two behind it.
  EXPECT_EQ(taken(), (std::vector<void*>{&a, &b, &c}));
  host::WavePlayed played;
  ASSERT_TRUE(host::nullOutputPlayed(handle, played));
  // The second buffer was 50 ms into its 200 when the reset came, and a buffer cut short does not
  // count as played.
  EXPECT_EQ(played.buffers, 1u);
  EXPECT_EQ(played.checksum, fnv(one));
  EXPECT_EQ(played.queued, 0u);
}

TEST_F(WaveOutTest, ClosingAndUnpreparingDropDoneMessagesNotYetTaken) {
  std::string one(800, '1'), two(800, '2');
  WaveHeader a = header(one), b = header(two);
  ASSERT_TRUE(host::waveWrite(handle, &a));
  ASSERT_TRUE(host::waveWrite(handle, &b));
  ASSERT_TRUE(host::waveReset(handle));
  // A buffer freed before its message was taken leaves no message behind.
  EXPECT_TRUE(host::waveUnprepare(handle, &a));
  EXPECT_EQ(taken(), std::vector<void*>{&b});

  WaveHandle other = 0;
  ASSERT_TRUE(host::waveOpen(other, WaveFormat{2, 22050, 16}));
  WaveHeader c = header(one);
  // The header was prepared on the fixture's device, yet the other device is expected to accept
  // it.
  ASSERT_TRUE(host::waveWrite(other, &c));
  ASSERT_TRUE(host::waveReset(other));
  ASSERT_TRUE(host::waveClose(other));
  // The reset queued a message for this buffer, and closing its device removed it.
  EXPECT_TRUE(taken().empty());
  EXPECT_FALSE(host::waveClose(other));
  EXPECT_EQ(events().back(), "close");
}

TEST_F(WaveOutTest, TheHeadlessPumpWaitsForTheNextBufferToFinish) {
  host::useHeadless();
  host::CHeadlessHost* machine = host::headless();
  machine->setIdleHook([](host::CHeadlessHost&) { return true; });
  std::string bytes(1600, 's');
  WaveHeader h = header(bytes);
  uint32_t start = host::tickCount();
  ASSERT_TRUE(host::waveWrite(handle, &h));
  Message m;
  // Nothing in this test advances the clock, so the pump itself must move it to the buffer's
  // deadline, 200 ms on, before it has a message to return.
  ASSERT_TRUE(machine->getMessage(m));
  EXPECT_EQ(m.kind, MessageKind::kSoundDone);
  EXPECT_EQ(m.buffer, &h);
  EXPECT_EQ(host::tickCount() - start, 200u);
}
