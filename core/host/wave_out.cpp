// The wave output's front: formats, handles, header states and the done messages,
// the same for every device; then the null output.
//
// Sections: ---- null output ----, ---- handles ----, ---- operations ----,
// ---- the pump's side ----
#include "core/host/wave_out.h"

#include <deque>
#include <map>
#include <memory>

#include "core/host/host.h"
#include "core/host/wave_out_p.h"

namespace host {

using detail::CWaveChannel;

// The lower bounds keep the bytes per second at 1 or more, so CNullChannel::write can divide by
// them.
bool isPlayableFormat(const WaveFormat& format) {
  return (format.channels == 1 || format.channels == 2) && (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
         format.samplesPerSecond >= 1 && format.samplesPerSecond <= 192000;
}

namespace {

WaveDevice gDevice = WaveDevice::kAuto;
WaveObserver gObserver = nullptr;
WaveHandle gLastHandle = 0;
// Entries outlive their handle's close, and the map never moves them, so a null channel can keep a
// pointer to its own.
std::map<WaveHandle, WavePlayed> gPlayed;

void tell(WaveEvent event, WaveHandle handle, uint32_t bytes) {
  if (gObserver) gObserver(event, handle, bytes);
}

// The signed distance keeps this right when the tick wraps: a deadline of 4294967291 and a now of
// 5 are 10 ticks apart, so it is reached. It holds while the two are less than 2^31 ticks apart.
bool reached(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// ---- null output ----

// Plays its buffers one after another by the program's clock: a buffer starts when
// it is written or when the one before it ends, whichever is later, and lasts its
// bytes' time, rounded up to the next millisecond.
class CNullChannel : public CWaveChannel {
 public:
  CNullChannel(const WaveFormat& format, WavePlayed* played)
      : mBytesPerSecond(uint64_t(format.samplesPerSecond) * format.channels * format.bitsPerSample / 8),
        mPlayed(played) {}

  bool write(const WaveHeader& header) override {
    uint32_t now = tickCount();
    uint32_t start = mPlaying.empty() || reached(now, mPlaying.back().end) ? now : mPlaying.back().end;
    // 1000 bytes at 22050 bytes a second give 46 ms, up from 45.35. Written at tick 100 while the
    // buffer before ends at 130, they end at 176; with nothing playing, at 146. A length of 0
    // takes no time but still waits its turn.
    uint64_t ms = (uint64_t(header.length) * 1000u + mBytesPerSecond - 1) / mBytesPerSecond;
    mPlaying.push_back({header.data, header.length, start + uint32_t(ms)});
    return true;
  }

  int takeFinished() override {
    uint32_t now = tickCount();
    int finished = 0;
    // Each end is no earlier than the one before it, so the first unfinished piece stops the
    // search. The checksum reads the owner's bytes only now, which is why they must stay in place
    // after write.
    while (!mPlaying.empty() && reached(now, mPlaying.front().end)) {
      const Piece& piece = mPlaying.front();
      ++mPlayed->buffers;
      mPlayed->bytes += piece.length;
      for (uint32_t i = 0; i < piece.length; ++i) mPlayed->checksum = (mPlayed->checksum ^ piece.data[i]) * 16777619u;
      mPlaying.pop_front();
      ++finished;
    }
    return finished;
  }

  void clear() override { mPlaying.clear(); }

  bool deadline(uint32_t& tick) const override {
    if (mPlaying.empty()) return false;
    tick = mPlaying.front().end;
    return true;
  }

 private:
  struct Piece {
    const uint8_t* data;
    uint32_t length;
    uint32_t end;
  };
  uint64_t mBytesPerSecond;
  WavePlayed* mPlayed;
  std::deque<Piece> mPlaying;
};

// ---- handles ----

struct Device {
  std::unique_ptr<CWaveChannel> channel;
  // Runs in step with the channel's own list: takeFinished gives only a count, and that many
  // headers leave from the front here.
  std::deque<WaveHeader*> queued;
};

struct Done {
  WaveHandle handle;
  WaveHeader* header;
};

std::map<WaveHandle, Device> gDevices;
std::deque<Done> gDone;  // handed back, in order, not yet taken

Device* deviceOf(WaveHandle handle) {
  auto found = gDevices.find(handle);
  return found == gDevices.end() ? nullptr : &found->second;
}

// Moves the oldest headers to gDone, at most as many as are queued. Prepared stays set: flags 0x12
// become 0x03, and the buffer can be written again without another prepare.
void handBack(WaveHandle handle, Device& device, int count) {
  while (count-- > 0 && !device.queued.empty()) {
    WaveHeader* header = device.queued.front();
    device.queued.pop_front();
    header->flags = (header->flags & ~kWaveQueued) | kWaveDone;
    gDone.push_back({handle, header});
  }
}

void poll() {
  // Devices are asked in handle order, so buffers of different handles found finished in one poll
  // line up by handle and not by time.
  for (auto& [handle, device] : gDevices) handBack(handle, device, device.channel->takeFinished());
}

}  // namespace

// ---- operations ----

void useWaveDevice(WaveDevice device) { gDevice = device; }

void setWaveObserver(WaveObserver observer) { gObserver = observer; }

bool waveOpen(WaveHandle& out, const WaveFormat& format) {
  out = 0;
  if (!isPlayableFormat(format)) return false;
  bool speakers = gDevice == WaveDevice::kSpeakers || (gDevice == WaveDevice::kAuto && detail::hostIsSdl());
  WaveHandle handle = gLastHandle + 1;
  if (handle == 0) return false;  // every handle has been used
  CWaveChannel* channel =
      speakers ? detail::openSpeakers(format) : new CNullChannel(format, &gPlayed[handle]);
  if (!channel) return false;
  gLastHandle = handle;
  gDevices[handle].channel.reset(channel);
  out = handle;
  return true;
}

bool wavePrepare(WaveHandle handle, WaveHeader* header) {
  if (!deviceOf(handle) || !header) return false;
  if (!(header->flags & kWaveQueued)) header->flags |= kWavePrepared;
  return true;
}

bool waveWrite(WaveHandle handle, WaveHeader* header) {
  Device* device = deviceOf(handle);
  if (!device || !header || !(header->flags & kWavePrepared) || (header->flags & kWaveQueued)) return false;
  if (header->length && !header->data) return false;
  // Flags and queue change only once the channel has taken the buffer, so a refused one stays
  // prepared and with its owner.
  if (!device->channel->write(*header)) return false;
  header->flags = (header->flags & ~kWaveDone) | kWaveQueued;
  device->queued.push_back(header);
  tell(WaveEvent::kWrite, handle, header->length);
  return true;
}

bool waveUnprepare(WaveHandle handle, WaveHeader* header) {
  if (!deviceOf(handle) || !header || (header->flags & kWaveQueued)) return false;
  header->flags &= ~kWavePrepared;
  // A buffer handed back and freed before its message was taken leaves no message.
  for (auto it = gDone.begin(); it != gDone.end();) it = it->header == header ? gDone.erase(it) : it + 1;
  tell(WaveEvent::kUnprepare, handle, header->length);
  return true;
}

bool waveReset(WaveHandle handle) {
  Device* device = deviceOf(handle);
  if (!device) return false;
  // What has finished by now goes first, so the order stays the playing order.
  handBack(handle, *device, device->channel->takeFinished());
  device->channel->clear();
  handBack(handle, *device, int(device->queued.size()));
  return true;
}

bool waveClose(WaveHandle handle) {
  Device* device = deviceOf(handle);
  if (!device) return false;
  device->channel->clear();
  // Dropped buffers lose the queued flag but do not gain the done flag, as no message will follow.
  for (WaveHeader* header : device->queued) header->flags &= ~kWaveQueued;
  for (auto it = gDone.begin(); it != gDone.end();) it = it->handle == handle ? gDone.erase(it) : it + 1;
  tell(WaveEvent::kClose, handle, 0);
  // This comes last because device points into the entry, and the observer is told while the
  // handle is still open.
  gDevices.erase(handle);  // a real device may take a while to let go
  return true;
}

// ---- the pump's side ----

bool takeSoundDone(Message& out) {
  poll();
  if (gDone.empty()) return false;
  out = Message::make(MessageKind::kSoundDone);
  out.buffer = gDone.front().header;
  gDone.pop_front();
  return true;
}

// Asks no device, so a buffer that has finished but was not yet polled still counts through its
// queue.
bool soundPending() {
  if (!gDone.empty()) return true;
  for (const auto& [handle, device] : gDevices)
    if (!device.queued.empty()) return true;
  return false;
}

bool nextSoundDeadline(uint32_t& tick) {
  bool found = false;
  uint32_t now = tickCount();
  for (const auto& [handle, device] : gDevices) {
    uint32_t end;
    if (!device.channel->deadline(end)) continue;
    // Distances from now are compared, not ticks, so a wrap does no harm and an overdue end wins:
    // at 100, ends of 90 and 120 are -10 and 20 away, and 90 is taken.
    if (!found || int32_t(end - now) < int32_t(tick - now)) tick = end;
    found = true;
  }
  return found;
}

bool nullOutputPlayed(WaveHandle handle, WavePlayed& out) {
  auto found = gPlayed.find(handle);
  if (found == gPlayed.end()) return false;
  out = found->second;
  const Device* device = deviceOf(handle);
  out.queued = device ? uint32_t(device->queued.size()) : 0;
  return true;
}

}  // namespace host
