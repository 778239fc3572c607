// Reads the game clock's "World" section from arbitrary bytes, at an offset the
// first byte gives, as a save file holds it among other sections, and then runs the
// clock through operations taken from the rest: ticks of the UI manager's timer
// list, starts and stops, advances, setTime, speeds, resets, and saving the section
// and loading it back.
//
// A section that is cut short is refused and changes nothing. One that loads saves
// to the same 20 bytes. A plain model of the five fields and the timer's countdown
// follows every operation, and the clock must agree with it, its day, hour, minute
// and second included, and with CGameTime.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/game_clock.h"
#include "core/log.h"
#include "core/timer.h"

namespace {

void quiet(const char*) {}

struct CModel {
  uint32_t realStep = CGameClock::kRealStep, gameStep = CGameClock::kGameStep, realElapsed = 0, time = 0,
           previous = 0;
  uint8_t speed = 1;
  bool running = false;
  uint32_t countdown = CGameClock::kRealStep;

  // The timer's tick: at most five nominal ticks count, and it fires while the
  // elapsed time covers its countdown.
  void tick(uint32_t elapsed) {
    if (elapsed > 50) elapsed = 50;
    if (!running) return;
    if (elapsed >= countdown) {
      for (;;) {
        uint32_t f = countdown;
        realElapsed += realStep;
        previous = time;
        time += gameStep * speed;
        countdown = CGameClock::kRealStep;
        elapsed -= f;
        if (elapsed < countdown) break;
      }
    }
    countdown -= elapsed;
  }
};

void sameAs(const CGameClock& clock, const CModel& model) {
  if (clock.realElapsed() != model.realElapsed || clock.time() != model.time ||
      clock.delta() != model.time - model.previous || clock.speed() != model.speed ||
      clock.isRunning() != model.running)
    std::abort();
  uint32_t t = model.time;
  if (clock.day() != t / 86400000u + 1 || clock.hour() != t / 3600000u % 24 || clock.minute() != t / 60000u % 60 ||
      clock.second() != t / 1000u % 60)
    std::abort();
  CGameTime time(clock.time());
  if (time.day() != clock.day() || time.hour() != clock.hour() || time.minute() != clock.minute()) std::abort();
}

void expectSection(const CGameClock& clock, const CModel& model) {
  CMemoryStream out;
  clock.save(out);
  const uint32_t fields[5] = {model.realStep, model.gameStep, model.realElapsed, model.time, model.previous};
  uint8_t bytes[20];
  for (int i = 0; i < 5; ++i)
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(fields[i] >> (8 * b));
  if (out.getSize() != 20 || std::memcmp(out.data(), bytes, 20) != 0) std::abort();
}

uint32_t u32At(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

class COperations {
 public:
  COperations(const uint8_t* data, size_t size) : mData(data), mLeft(size) {}
  bool empty() const { return mLeft == 0; }
  uint8_t byte() {
    if (!mLeft) return 0;
    --mLeft;
    return *mData++;
  }
  uint32_t u32() { return uint32_t(byte()) | uint32_t(byte()) << 8 | uint32_t(byte()) << 16 | uint32_t(byte()) << 24; }

 private:
  const uint8_t* mData;
  size_t mLeft;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setLogSink(quiet);
  if (size == 0) return 0;
  CPtrList<CTimer> timers;
  CTimer::setTimerList(&timers);
  {
    CGameClock clock;
    CModel model;
    sameAs(clock, model);

    // The section, somewhere in a save.
    uint32_t offset = data[0];
    CMemoryStream save(data + 1, uint32_t(size - 1));
    save.seek(int32_t(offset), CStreamBase::kFromStart);
    uint32_t at = save.getPosition();
    bool whole = save.getSize() - at >= 20;
    if (clock.load(save) != whole) std::abort();
    if (whole) {
      const uint8_t* s = data + 1 + at;
      model.realStep = u32At(s);
      model.gameStep = u32At(s + 4);
      model.realElapsed = u32At(s + 8);
      model.time = u32At(s + 12);
      model.previous = u32At(s + 16);
      if (save.getPosition() != at + 20) std::abort();
    } else if (save.getPosition() != at) {
      std::abort();  // nothing taken
    }
    sameAs(clock, model);
    expectSection(clock, model);

    COperations ops(data + 1 + (whole ? at + 20 : size - 1), whole ? size - 1 - at - 20 : 0);
    for (int step = 0; step < 256 && !ops.empty(); ++step) {
      switch (ops.byte() % 8) {
        case 0:
        case 1: {
          uint32_t elapsed = ops.byte();
          for (int i = 0; i < timers.getCount(); ++i) timers.at(i)->tick(elapsed, 10);
          model.tick(elapsed);
          break;
        }
        case 2:
          clock.start();
          model.running = true;
          model.countdown = CGameClock::kRealStep;
          break;
        case 3:
          clock.stop();
          model.running = false;
          break;
        case 4: {
          uint32_t ms = ops.u32();
          clock.advance(ms);
          model.previous = model.time;
          model.time += ms;
          break;
        }
        case 5: {
          uint16_t day = uint16_t(ops.byte() | ops.byte() << 8);
          uint8_t hour = ops.byte(), minute = ops.byte(), second = ops.byte();
          clock.setTime(day, hour, minute, second);
          model.previous = model.time;
          model.time = (uint32_t(day) * 86400u + hour * 3600u + minute * 60u + second - 86400u) * 1000u;
          break;
        }
        case 6: {
          uint8_t speed = ops.byte();
          clock.setSpeed(speed);
          model.speed = speed;
          break;
        }
        case 7: {
          // Saved, then loaded back; or saved, reset (the clock then stands still
          // until a section comes) and perhaps loaded back.
          CMemoryStream out;
          clock.save(out);
          out.rewind();
          if (ops.byte() & 1) {
            clock.reset();
            model.running = false;
            model.gameStep = model.realElapsed = model.time = 0;
            if (!(ops.byte() & 1)) break;
          }
          if (!clock.load(out)) std::abort();
          model.realStep = u32At(out.data());
          model.gameStep = u32At(out.data() + 4);
          model.realElapsed = u32At(out.data() + 8);
          model.time = u32At(out.data() + 12);
          model.previous = u32At(out.data() + 16);
          break;
        }
      }
      if (gGameClock != &clock) std::abort();
      sameAs(clock, model);
      expectSection(clock, model);
    }
  }
  if (timers.getCount() != 0 || gGameClock) std::abort();
  CTimer::setTimerList(nullptr);
  return 0;
}
