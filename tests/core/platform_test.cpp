#include "core/platform/wince_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/host/headless_host.h"
#include "core/file_system.h"
#include "core/host/host.h"
#include "core/host/wave_out.h"
#include "core/native_file_system.h"
#include "core/memory_block.h"
#include "core/system_event.h"
#include "media/display.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "support/temp_folder.h"

namespace {

using host::Message;
using host::MessageKind;

Message message(MessageKind kind, int32_t code = 0) {
  Message m;
  m.kind = kind;
  m.code = code;
  return m;
}

// A platform on a fresh headless machine with its own program folder.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VELDMARIS_HOME", folder.path().c_str(), 1);
    host::useHeadless();
    machine = host::headless();
    platform = std::make_unique<CWinCEPlatform>("Quiset", "Veldmaris");
    ASSERT_TRUE(platform->hasWindow());
    Message opening;  // the new window's first paint
    while (machine->peekMessage(opening)) {
    }
  }
  void TearDown() override {
    platform.reset();
    unsetenv("VELDMARIS_HOME");
  }
  // The event the platform makes of one message, or null.
  std::unique_ptr<CSystemEvent> eventOf(const Message& m) {
    machine->push(m);
    machine->push(message(MessageKind::kQuit));  // ends the wait if `m` makes nothing
    std::unique_ptr<CSystemEvent> event(platform->waitForEvent());
    Message rest;
    while (machine->peekMessage(rest)) {
    }
    if (dynamic_cast<CQuitEvent*>(event.get()) && m.kind != MessageKind::kQuit && m.kind != MessageKind::kClose)
      return nullptr;
    return event;
  }

  TempFolder folder;
  host::CHeadlessHost* machine = nullptr;
  std::unique_ptr<CWinCEPlatform> platform;
};

}  // namespace

TEST_F(PlatformTest, MakesItsDeviceObjectsAndWindow) {
  EXPECT_EQ(gPlatform, platform.get());
  // The title is the game's; the name that a second start looks for stays the window's.
  EXPECT_EQ(machine->windowTitle(), "Veldmaris");
  EXPECT_TRUE(TempFolder::exists(folder / "Quiset.lock"));
  EXPECT_EQ(machine->frameWidth(), 240);
  EXPECT_EQ(machine->frameHeight(), 320);
  ASSERT_NE(gDisplay, nullptr);
  EXPECT_EQ(gDisplay->getSize(), CSize(240, 320));
  EXPECT_NE(gSoundManager, nullptr);
  EXPECT_EQ(platform->openDataFolder(1), nullptr);
  std::unique_ptr<CFileSystem> folder0(platform->openDataFolder(0));
  EXPECT_NE(folder0, nullptr);
}

TEST_F(PlatformTest, RepeatedKeysGiveOneDownAndOneUp) {
  Message repeat = message(MessageKind::kKeyDown, 'A');
  repeat.repeat = true;
  machine->push(message(MessageKind::kKeyDown, 'A'));
  machine->push(repeat);
  machine->push(repeat);
  machine->push(message(MessageKind::kKeyUp, 'A'));
  std::unique_ptr<CSystemEvent> down(platform->waitForEvent());
  std::unique_ptr<CSystemEvent> up(platform->waitForEvent());
  ASSERT_NE(dynamic_cast<CKeyDownEvent*>(down.get()), nullptr);
  ASSERT_NE(dynamic_cast<CKeyUpEvent*>(up.get()), nullptr);
  EXPECT_EQ(static_cast<CKeyEvent*>(up.get())->key(), 'A');
}

TEST_F(PlatformTest, SendKeyUpReleasesKey87BehindTheInputAlreadyThere) {
  machine->push(message(MessageKind::kKeyDown, 'A'));
  platform->sendKeyUp();
  std::unique_ptr<CSystemEvent> first(platform->waitForEvent());
  std::unique_ptr<CSystemEvent> released(platform->waitForEvent());
  ASSERT_NE(dynamic_cast<CKeyDownEvent*>(first.get()), nullptr);
  ASSERT_NE(dynamic_cast<CKeyUpEvent*>(released.get()), nullptr);
  EXPECT_EQ(static_cast<CKeyEvent*>(released.get())->key(), 0x87);
  Message rest;
  EXPECT_FALSE(machine->peekMessage(rest));  // a release alone: no press, no character
}

TEST_F(PlatformTest, TimerEventsCarryTheRealElapsedTime) {
  host::advanceVirtualClock(10);
  std::unique_ptr<CSystemEvent> first(eventOf(message(MessageKind::kTimer)));
  EXPECT_EQ(static_cast<CTimerEvent*>(first.get())->elapsed(), 10);
  host::advanceVirtualClock(30);  // two periods missed
  std::unique_ptr<CSystemEvent> late(eventOf(message(MessageKind::kTimer)));
  auto* timer = dynamic_cast<CTimerEvent*>(late.get());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->elapsed(), 30);
  EXPECT_EQ(timer->period(), 10);
}

TEST_F(PlatformTest, DeactivationSuspendsTheDisplayAndActivationRepaints) {
  EXPECT_EQ(eventOf(message(MessageKind::kDeactivate)), nullptr);
  EXPECT_TRUE(gDisplay->isSuspended());
  EXPECT_FALSE(machine->isForeground());
  // A paint while the window is not in front makes no event.
  Message paint = message(MessageKind::kPaint);
  paint.width = 240;
  paint.height = 320;
  EXPECT_EQ(eventOf(paint), nullptr);
  machine->loadScriptText("restore\n");
  std::unique_ptr<CSystemEvent> repaint(platform->waitForEvent());
  EXPECT_FALSE(gDisplay->isSuspended());
  auto* painted = dynamic_cast<CPaintEvent*>(repaint.get());
  ASSERT_NE(painted, nullptr);
  EXPECT_EQ(painted->rect(), CRect(CPoint(0, 0), CSize(240, 320)));
}

TEST_F(PlatformTest, ASidewaysFrameBufferPaintsTheWholeUprightDisplay) {
  platform.reset();
  machine->display().setLayout(host::FrameLayout::kLandscape);
  platform = std::make_unique<CWinCEPlatform>("Quiset", "Veldmaris");
  ASSERT_TRUE(gDisplay && gDisplay->isNativeLandscape());
  std::unique_ptr<CSystemEvent> first(platform->waitForEvent());  // the window's first paint, sideways
  auto* painted = dynamic_cast<CPaintEvent*>(first.get());
  ASSERT_NE(painted, nullptr);
  EXPECT_EQ(painted->rect(), CRect(CPoint(0, 0), CSize(240, 320)));
}

TEST_F(PlatformTest, PenAndCharacterEvents) {
  Message pen = message(MessageKind::kPenDown);
  pen.x = -3;
  pen.y = 300;
  auto down = eventOf(pen);
  ASSERT_NE(dynamic_cast<CPenDownEvent*>(down.get()), nullptr);
  EXPECT_EQ(static_cast<CPenEvent*>(down.get())->position(), CPoint(-3, 300));
  auto character = eventOf(message(MessageKind::kChar, 0x1E9));  // the low byte only
  ASSERT_NE(dynamic_cast<CCharEvent*>(character.get()), nullptr);
  EXPECT_EQ(static_cast<CCharEvent*>(character.get())->character(), 0xE9);
  EXPECT_NE(dynamic_cast<CQuitEvent*>(eventOf(message(MessageKind::kClose)).get()), nullptr);
}

TEST_F(PlatformTest, SoundBuffersAreRefilledAtOnceAlsoOutsideAWaitAndDuringSleep) {
  // 8000 bytes a second: a buffer holds 200 ms, and the sound loops, so every buffer
  // that comes back is written again.
  std::string wav = "RIFF....WAVEfmt ";
  wav.resize(44, '\0');
  wav[22] = 1;
  wav[24] = char(8000 & 0xFF);
  wav[25] = char(8000 >> 8);
  wav[34] = 8;
  wav[40] = char(800 & 0xFF);
  wav[41] = char(800 >> 8);
  wav += std::string(800, '\x80');
  ASSERT_TRUE(TempFolder::write(folder / "hum.wav", wav));
  CNativeFileSystem files(folder.path().c_str());
  CWave hum("Hum", files.root()->findFile("hum.wav", false));
  hum.play(true);
  auto* stream = dynamic_cast<CWaveOutStream*>(gSoundManager->findStream(&hum));
  ASSERT_NE(stream, nullptr);
  host::WavePlayed played;

  // Outside a wait only the sound message is served.
  host::advanceVirtualClock(200);
  Message done;
  ASSERT_TRUE(host::takeSoundDone(done));
  EXPECT_TRUE(platform->translateMessage(done));
  EXPECT_FALSE(platform->translateMessage(message(MessageKind::kKeyDown, 'A')));
  ASSERT_TRUE(host::nullOutputPlayed(stream->getHandle(), played));
  EXPECT_EQ(played.buffers, 1u);
  EXPECT_EQ(played.queued, 4u);

  // During a sleep input is lost and sound buffers are refilled.
  machine->push(message(MessageKind::kKeyDown, 'B'));
  uint32_t before = host::tickCount();
  platform->sleep(450);
  EXPECT_EQ(host::tickCount() - before, 450u);
  ASSERT_TRUE(host::nullOutputPlayed(stream->getHandle(), played));
  EXPECT_EQ(played.buffers, 3u);
  EXPECT_EQ(played.queued, 4u);
  Message left;
  EXPECT_FALSE(machine->peekMessage(left));  // the key went with the sleep

  // A wait refills a finished buffer before it hands out the event.
  machine->push(message(MessageKind::kKeyDown, 'C'));
  host::advanceVirtualClock(200);
  std::unique_ptr<CSystemEvent> key(platform->waitForEvent());
  EXPECT_NE(dynamic_cast<CKeyDownEvent*>(key.get()), nullptr);
  ASSERT_TRUE(host::nullOutputPlayed(stream->getHandle(), played));
  EXPECT_EQ(played.buffers, 4u);
  EXPECT_EQ(played.queued, 4u);
}

TEST(Platform, ASecondInstanceMakesNoWindow) {
  TempFolder folder;
  setenv("VELDMARIS_HOME", folder.path().c_str(), 1);
  host::useHeadless();
  ASSERT_EQ(host::claimSingleInstance(folder.path().c_str(), "Quiset"), host::InstanceClaim::kClaimed);
  // The claim is per open file: a second open of the lock from this process fails
  // as another process's would.
  {
    CWinCEPlatform second("Quiset", "Veldmaris");
    EXPECT_FALSE(second.hasWindow());
    EXPECT_EQ(gMovableMemory, nullptr);
  }
  host::releaseSingleInstance();
  unsetenv("VELDMARIS_HOME");
}
