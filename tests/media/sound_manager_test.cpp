/*
 * Plays small wave files through the wave-out sound manager on a null device and a virtual clock,
 * and checks which buffers are queued, when they are freed and when a stream disappears. An
 * observer turns device events into text lines in one shared list, which the tests filter by
 * stream handle. The fixture writes the sounds to a temporary folder and adds them to one set; a
 * test then plays them, moves the clock with advance() or handles waiting returns with pump(), and
 * looks at the streams again. Device, clock and observer are global state, so they are set before
 * the manager is made, and the manager goes before they are put back.
 */
#include "media/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/host/wave_out.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "media/sound_decoder.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"
#include "sound_fixtures.h"

using namespace sound_fixtures;

namespace {

// The observer is a free function with no fixture to write to, so the list is static and outlives
// each test; SetUp has to clear it.
std::vector<std::string>& events() {
  static std::vector<std::string> sEvents;
  return sEvents;
}

// One line per event, the handle first: a write of 1600 bytes on handle 3 becomes "3 write 1600".
// Only writes carry a size.
void record(host::WaveEvent event, host::WaveHandle handle, uint32_t bytes) {
  std::string line = std::to_string(handle) + " ";
  switch (event) {
    case host::WaveEvent::kWrite: line += "write " + std::to_string(bytes); break;
    case host::WaveEvent::kUnprepare: line += "free"; break;
    case host::WaveEvent::kClose: line += "deleted"; break;
  }
  events().push_back(line);
}

std::vector<std::string> eventsOf(host::WaveHandle handle) {
  std::vector<std::string> own;
  // The trailing space is part of the match: without it, handle 1 would also collect the lines of
  // handle 12.
  std::string prefix = std::to_string(handle) + " ";
  for (const std::string& e : events())
    if (e.compare(0, prefix.size(), prefix) == 0) own.push_back(e.substr(prefix.size()));
  return own;
}

// The manager on the null output and the virtual clock. Sounds are 8-bit mono at
// 8000 Hz, so a buffer holds 1600 bytes (200 ms).
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::useVirtualClock(0);
    host::useWaveDevice(host::WaveDevice::kNull);
    events().clear();
    // Installed before the manager exists, so no event of its streams can be missed.
    host::setWaveObserver(record);
    manager = std::make_unique<CWaveOutSoundManager>();
  }
  void TearDown() override {
    // The manager goes while the null device and the clock are still in place, so the pump below
    // can show that buffers still queued at its end call nobody back.
    manager.reset();
    EXPECT_EQ(pump(), 0);  // nothing reaches a deleted stream
    EXPECT_FALSE(host::soundPending());
    host::setWaveObserver(nullptr);
    host::useWaveDevice(host::WaveDevice::kAuto);
  }
  // A sound of `bytes` sample bytes in a set of the manager.
  CSoundResource* sound(const std::string& name, uint32_t bytes, int channels = 1) {
    std::string path = name + ".wav";
    EXPECT_TRUE(TempFolder::write(folder / path, wavImage(channels, 8000, 8, samples(bytes))));
    // Each sound gets a file system of its own, made after its file is written. It is kept in
    // `files` because the sound goes on using the file found in it.
    files.push_back(std::make_unique<CNativeFileSystem>(folder.path().c_str()));
    if (!set) {
      set = new CSoundSet("Test");
      manager->addSet(set);
    }
    auto* wave = new CWave(name.c_str(), files.back()->root()->findFile(path.c_str(), false));
    set->addSound(wave);
    return wave;
  }
  // Null once the stream is gone, as the cast passes a null result of findStream() on; the tests
  // use that to see a stream end.
  CWaveOutStream* streamOf(CSoundResource* resource) {
    return dynamic_cast<CWaveOutStream*>(manager->findStream(resource));
  }

  // Members are destroyed from the last to the first, so memory, folder and file systems outlive
  // the manager that uses them.
  CHostMovableMemory memory;
  TempFolder folder;
  std::vector<std::unique_ptr<CNativeFileSystem>> files;
  std::unique_ptr<CWaveOutSoundManager> manager;
  // Made by the first sound() and handed to the manager; the fixture never deletes it.
  CSoundSet* set = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, ASoundOfSevenTenthsOfASecondPlaysInFourBuffersAndEnds) {
  CSoundResource* hit = sound("Hit", 5600);
  hit->play(false);
  CWaveOutStream* stream = streamOf(hit);
  ASSERT_NE(stream, nullptr);
  // Copied now because the stream will be deleted, while its events and played totals are still
  // looked up by handle afterwards.
  host::WaveHandle handle = stream->getHandle();
  // All four buffers are written inside play(), before the clock moves: 5600 = 3 * 1600 + 800.
  EXPECT_EQ(eventsOf(handle), (std::vector<std::string>{"write 1600", "write 1600", "write 1600", "write 800"}));
  EXPECT_EQ(stream->getBuffersOut(), 4);
  EXPECT_TRUE(hit->isPlaying());

  // The first to come back finds the decoder dry: the stream finishes, and each
  // buffer is freed as it returns.
  EXPECT_EQ(advance(200), 1);
  EXPECT_TRUE(stream->isFinished());
  EXPECT_EQ(stream->getBuffersOut(), 3);
  advance(400);
  ASSERT_EQ(streamOf(hit), stream);
  EXPECT_EQ(stream->getBuffersOut(), 1);
  // 699 ms of the sound's 700 have passed, so the last buffer is still out.
  advance(99);
  EXPECT_EQ(streamOf(hit), stream);
  advance(1);  // the half buffer plays 100 ms
  EXPECT_EQ(streamOf(hit), nullptr);
  EXPECT_FALSE(hit->isPlaying());
  EXPECT_EQ(manager->getStreamCount(), 0);
  // Four writes, four frees and the close, which comes last.
  EXPECT_EQ(eventsOf(handle).size(), 4u + 4u + 1u);
  EXPECT_EQ(eventsOf(handle).back(), "deleted");

  host::WavePlayed played;
  ASSERT_TRUE(host::nullOutputPlayed(handle, played));
  EXPECT_EQ(played.buffers, 4u);
  EXPECT_EQ(played.bytes, 5600u);
  std::string expected = samples(5600);
  uint32_t checksum = 2166136261u;
  // Each step depends on the result so far, so bytes in the wrong order change the sum as well as
  // wrong bytes. The unsigned char keeps values from 0x80 up from being sign-extended before the
  // xor.
  for (unsigned char c : expected) checksum = (checksum ^ c) * 16777619u;
  EXPECT_EQ(played.checksum, checksum);
}

TEST_F(SoundManagerTest, ASoundShorterThanABufferQueuesOnePartialBuffer) {
  CSoundResource* click = sound("Click", 1000);
  click->play(false);
  CWaveOutStream* stream = streamOf(click);
  ASSERT_NE(stream, nullptr);
  host::WaveHandle handle = stream->getHandle();
  // The second fill finds nothing and frees its own buffer.
  EXPECT_EQ(eventsOf(handle), (std::vector<std::string>{"write 1000", "free"}));
  EXPECT_TRUE(stream->isFinished());
  // 1000 bytes at 8000 a second last 125 ms. The one written buffer then returns, its free is the
  // second in the list, and the stream is deleted.
  advance(125);
  EXPECT_EQ(manager->getStreamCount(), 0);
  EXPECT_EQ(eventsOf(handle), (std::vector<std::string>{"write 1000", "free", "free", "deleted"}));
}

TEST_F(SoundManagerTest, ALoopingSoundRewindsUntilStoppedAndThenFreesEveryReturnedBuffer) {
  CSoundResource* hum = sound("Hum", 1000);
  hum->play(true);
  CWaveOutStream* stream = streamOf(hum);
  ASSERT_NE(stream, nullptr);
  host::WaveHandle handle = stream->getHandle();
  advance(200);
  advance(200);
  // Four writes at the start and one for each of the two buffers that came back: a returned buffer
  // is filled and written again without a free in between.
  EXPECT_EQ(eventsOf(handle), std::vector<std::string>(6, "write 1600"));
  host::WavePlayed played;
  ASSERT_TRUE(host::nullOutputPlayed(handle, played));
  // Each buffer runs on from where the last one ended, around and around.
  std::string twice = samples(1000) + samples(1000) + samples(1000) + samples(1000);
  uint32_t checksum = 2166136261u;
  // By 400 ms two buffers have played, 3200 bytes: three passes of the 1000-byte sound and 200
  // bytes of a fourth.
  for (unsigned char c : twice.substr(0, 3200)) checksum = (checksum ^ c) * 16777619u;
  EXPECT_EQ(played.checksum, checksum);

  hum->stop();
  EXPECT_TRUE(stream->isFinished());
  // The clock has not moved, so stop() hands back all four queued buffers at once instead of
  // letting them play out.
  EXPECT_EQ(pump(), 4);
  EXPECT_EQ(manager->getStreamCount(), 0);
  EXPECT_FALSE(hum->isPlaying());
  std::vector<std::string> all = eventsOf(handle);
  std::vector<std::string> tail(all.end() - 5, all.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"free", "free", "free", "free", "deleted"}));
}

TEST_F(SoundManagerTest, NothingPlaysWhileDisabledOrWhenTheDeviceRefusesTheFormat) {
  CSoundResource* bell = sound("Bell", 800);
  manager->disable();
  manager->play(bell, false);
  manager->playByName("Test.Bell", false);
  EXPECT_FALSE(bell->isPlaying());
  // The refusal comes before the sound's data is loaded.
  EXPECT_FALSE(bell->isLoaded());
  EXPECT_EQ(manager->getStreamCount(), 0);

  manager->setEnabled(true);
  CSoundResource* odd = sound("Odd", 900, 3);  // three channels open no device
  odd->play(false);
  EXPECT_FALSE(odd->isPlaying());
  EXPECT_EQ(manager->getStreamCount(), 0);
  EXPECT_TRUE(events().empty());
}

TEST_F(SoundManagerTest, PlayingAgainOpensASecondStreamAndStopStopsTheFirstOnly) {
  // 8000 bytes fill five buffers and four are queued at first, so neither stream can finish by
  // itself before the stop.
  CSoundResource* horn = sound("Horn", 8000);
  manager->playByName("Horn", false);
  manager->playByName("Horn", false);
  ASSERT_EQ(manager->getStreamCount(), 2);
  auto* first = dynamic_cast<CWaveOutStream*>(manager->streamAt(0));
  auto* second = dynamic_cast<CWaveOutStream*>(manager->streamAt(1));
  EXPECT_NE(first->getHandle(), second->getHandle());
  // Of two streams of one sound the lookup gives the one at the lower index, which is also the one
  // stopByName() ends.
  EXPECT_EQ(manager->findStream(horn), first);

  manager->stopByName("Test.Horn");
  EXPECT_TRUE(first->isFinished());
  EXPECT_FALSE(second->isFinished());
  // Stopping only marks the stream finished; it is removed when its buffers have come back.
  pump();
  EXPECT_EQ(manager->getStreamCount(), 1);
  EXPECT_EQ(manager->findStream(horn), second);
  EXPECT_TRUE(horn->isPlaying());
}

TEST_F(SoundManagerTest, StreamsDeletedWithBuffersQueuedLeaveNothingBehind) {
  CSoundResource* wind = sound("Wind", 1000);
  CSoundResource* rain = sound("Rain", 20000);
  CSoundResource* drip = sound("Drip", 20000);
  wind->play(true);
  rain->play(false);
  advance(200);  // one buffer of each back and out again
  manager->stopAll();
  // No pump is needed here: unlike stop(), stopAll() removes the streams before it returns.
  EXPECT_EQ(manager->getStreamCount(), 0);
  EXPECT_FALSE(wind->isPlaying());
  EXPECT_FALSE(rain->isPlaying());
  EXPECT_EQ(advance(2000), 0);
  EXPECT_FALSE(host::soundPending());

  // A set that goes takes its playing sounds with it.
  drip->play(false);
  set->playByName("Wind", true);
  EXPECT_EQ(manager->getStreamCount(), 2);
  manager->removeSet(set);
  // Makes the next sound() build and add a new set, as the removed one must not be used again.
  set = nullptr;
  EXPECT_EQ(manager->getStreamCount(), 0);
  EXPECT_EQ(advance(2000), 0);

  // The manager's end, buffers queued: TearDown pumps after it.
  CSoundResource* last = sound("Last", 20000);
  last->play(true);
  manager->playMusic(last);
  // The sound is already playing, so the music slot opens no second stream for it.
  EXPECT_EQ(manager->getStreamCount(), 1);
}

TEST_F(SoundManagerTest, TheMusicSlotPlaysOneLoopingSound) {
  CSoundResource* theme = sound("Theme", 4000);
  CSoundResource* battle = sound("Battle", 4000);
  manager->playMusic(theme);
  manager->playMusic(theme);  // already playing: nothing
  ASSERT_EQ(manager->getStreamCount(), 1);
  EXPECT_TRUE(manager->findStream(theme)->isLooping());

  manager->playMusic(battle);
  // The replaced theme is only finished by the call above; its stream goes when its buffers
  // return.
  pump();
  EXPECT_EQ(manager->getMusic(), battle);
  EXPECT_EQ(manager->findStream(theme), nullptr);
  EXPECT_NE(manager->findStream(battle), nullptr);

  manager->stopMusic();
  pump();
  EXPECT_EQ(manager->getMusic(), nullptr);
  EXPECT_EQ(manager->getStreamCount(), 0);
  // stopMusic() emptied the slot, so there is nothing to resume.
  manager->resumeMusic();
  EXPECT_EQ(manager->getStreamCount(), 0);
}

TEST(SoundManager, FindsSoundsBySetAndNameOrInEverySet) {
  CWaveOutSoundManager manager;
  auto* general = new CSoundSet("General");
  // These sounds have a name and no file, as a lookup needs no sound data.
  general->addSound(new CWave("BattleStart"));
  auto* battle = new CSoundSet("Battle");
  battle->addSound(new CWave("BattleStart"));
  battle->addSound(new CWave("Silence"));
  battle->addSound(new CWave("Hit"));
  manager.addSet(general);
  manager.addSet(battle);
  EXPECT_EQ(gSoundManager, &manager);

  EXPECT_EQ(manager.findSound("General.BattleStart"), general->findSound("BattleStart"));
  EXPECT_EQ(manager.findSound("Battle.BattleStart"), battle->findSound("BattleStart"));
  EXPECT_EQ(manager.findSound("BattleStart"), general->findSound("BattleStart")) << "the first set in load order";
  EXPECT_NE(manager.findSound("Hit"), nullptr);
  // A name with a set prefix is searched in that set only and does not fall back to the others.
  EXPECT_EQ(manager.findSound("General.Hit"), nullptr);
  EXPECT_EQ(manager.findSound("Nowhere.Hit"), nullptr);
  // Battle does hold a sound of this name, so the null comes from the name itself and not from a
  // failed search.
  EXPECT_EQ(manager.findSound("Silence"), nullptr) << "Silence means no sound";
  EXPECT_EQ(manager.findSound("Battle.Silence"), nullptr);
  EXPECT_EQ(manager.findSound(nullptr), nullptr);
  EXPECT_EQ(manager.findSet("Battle"), battle);
}
