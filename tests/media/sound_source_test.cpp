/*
 * Writes wave and Ogg Vorbis files to a temporary folder and checks what the sound classes make of
 * them: header values, decoded bytes, locks, log lines and lookup by name. The fixture builds its
 * file system on the first call of root(), and the tests write their files before that. A decoder
 * is made from a locked sound and takes the lock over, so it has to be destroyed before its sound;
 * the tests declare the sound first for that reason. The callback test needs no file and reads
 * from a memory block instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/description_registry.h"
#include "core/file_system.h"
#include "core/memory_block.h"
#include "core/native_file_system.h"
#include "core/stream.h"
#include "media/sound_decoder.h"
#include "media/sound_manager.h"
#include "media/sound_resource.h"
#include "media/sound_set.h"
#include "sound_fixtures.h"
#include "support/log_capture.h"

using namespace sound_fixtures;

namespace {

// Sound files in a fresh folder, read through a native file system made after them.
class SoundSourceTest : public ::testing::Test {
 protected:
  void write(const std::string& path, const std::string& bytes) {
    std::string full = folder / path;
    // Makes each parent folder in turn: "sfx/gen/a.wav" gives sfx, then sfx/gen. The search starts
    // behind the temporary folder's own path. mkdir() fails for a folder that is already there,
    // and its result is ignored so that several files can share one.
    for (size_t slash = full.find('/', folder.path().size() + 1); slash != std::string::npos;
         slash = full.find('/', slash + 1))
      mkdir(full.substr(0, slash).c_str(), 0777);
    ASSERT_TRUE(TempFolder::write(full, bytes));
  }
  void ogg(const std::string& path, int channels, uint32_t rate, uint32_t frames) {
    // The empty file is written first to get the parent folders made; the encoder then fills the
    // same path.
    write(path, "");
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(makeOgg(folder / path, channels, rate, frames)) << "oggenc (vorbis-tools) could not encode " << path;
  }
  CDirectory* root() {
    if (!files) files = std::make_unique<CNativeFileSystem>(folder.path().c_str());
    return files->root();
  }
  // A locked sound of `kind` over `path`, and its decoder (null when it gives none).
  template <class Kind>
  std::unique_ptr<CSoundDecoder> decoderOf(std::unique_ptr<CSoundResource>& sound, const char* path) {
    // The sound goes to the caller through the reference because it must outlive the decoder
    // returned.
    sound = std::make_unique<Kind>(path, root()->findFile(path, false));
    sound->lock();
    std::unique_ptr<CSoundDecoder> decoder(sound->createDecoder());
    // Without a decoder nobody else will return the lock taken above, and the sound would count as
    // playing for good.
    if (!decoder) sound->unlock();
    return decoder;
  }

  CHostMovableMemory memory;
  TempFolder folder;
  // Declared after the folder, so the file system is gone before the folder is.
  std::unique_ptr<CNativeFileSystem> files;
};

}  // namespace

TEST_F(SoundSourceTest, WaveHeadersAreReadAndTheDataIsCutToTheFile) {
  write("mono.wav", wavImage(1, 11025, 8, samples(1000)));
  write("long.wav", wavImage(2, 22050, 16, samples(400), 100000));  // claims more than it holds
  write("empty.wav", wavImage(1, 8000, 16, ""));
  std::unique_ptr<CSoundResource> mono, longer, empty;
  auto decoder = decoderOf<CWave>(mono, "mono.wav");
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->getSampleRate(), 11025u);
  EXPECT_EQ(decoder->getChannels(), 1);
  EXPECT_EQ(decoder->getBitsPerSample(), 8);
  EXPECT_EQ(decoder->getDataSize(), 1000u);
  EXPECT_EQ(decoder->getBytesPerSecond(), 11025u);
  // No manager or stream exists here: the lock alone makes a sound count as playing.
  EXPECT_TRUE(mono->isPlaying());

  // A read of 5000 bytes 300 before the end copies 300 and ends.
  std::string buffer(5000, '\0');
  EXPECT_EQ(decoder->read(buffer.data(), 700), 700u);
  // 700 of the 1000 bytes are read. The end is reported only when the last byte has been handed
  // out.
  EXPECT_FALSE(decoder->atEnd());
  EXPECT_EQ(decoder->read(buffer.data(), 5000), 300u);
  EXPECT_EQ(buffer.substr(0, 300), samples(1000).substr(700));
  EXPECT_TRUE(decoder->atEnd());
  EXPECT_EQ(decoder->read(buffer.data(), 5000), 0u);
  decoder->rewind();
  EXPECT_FALSE(decoder->atEnd());
  decoder.reset();
  EXPECT_FALSE(mono->isPlaying());  // the decoder gave its lock back

  auto cut = decoderOf<CWave>(longer, "long.wav");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->getDataSize(), 400u);
  // 22050 samples * 2 channels * 2 bytes = 88200.
  EXPECT_EQ(cut->getBytesPerSecond(), 88200u);

  // A 44-byte file with data size 0 is at its end at once.
  auto none = decoderOf<CWave>(empty, "empty.wav");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->atEnd());
  EXPECT_EQ(none->read(buffer.data(), 10), 0u);
}

TEST_F(SoundSourceTest, AStereoVorbisSoundDecodesToSixteenBitSamples) {
  ogg("stereo.ogg", 2, 44100, 1000);
  std::unique_ptr<CSoundResource> sound;
  auto decoder = decoderOf<CVorbis>(sound, "stereo.ogg");
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->getSampleRate(), 44100u);
  EXPECT_EQ(decoder->getChannels(), 2);
  EXPECT_EQ(decoder->getBitsPerSample(), 16);
  // 1000 samples * 2 channels * 2 bytes = 4000.
  EXPECT_EQ(decoder->getDataSize(), 4000u);  // 1000 samples per channel

  // Twice the expected size, so a decoder that gives too much shows up in the total. The odd step
  // of 1234 bytes is no multiple of the 4 bytes of a stereo sample, so the reads need not end on a
  // sample boundary.
  std::string all(8000, '\0');
  uint32_t total = 0, got;
  while ((got = decoder->read(all.data() + total, 1234)) > 0) total += got;
  EXPECT_EQ(total, 4000u);
  EXPECT_TRUE(decoder->atEnd());
  decoder->rewind();
  EXPECT_FALSE(decoder->atEnd());
  std::string again(4000, '\0');
  // One call must fill the whole request, and with the same bytes the small reads gave.
  EXPECT_EQ(decoder->read(again.data(), 4000), 4000u);
  EXPECT_EQ(again, all.substr(0, 4000));
}

TEST_F(SoundSourceTest, WhatCannotBeReadGivesNoDecoderAndOneLogLineNamingTheSound) {
  // Cuts the file inside its 44-byte header.
  write("short.wav", wavImage(1, 8000, 8, "").substr(0, 30));
  ogg("good.ogg", 1, 22050, 2000);
  std::string damaged = TempFolder::read(folder / "good.ogg");
  size_t vorbis = damaged.find("vorbis");
  ASSERT_NE(vorbis, std::string::npos);
  // The replacement is just as long, so everything behind it keeps its place in the file.
  damaged.replace(vorbis, 6, "VORBIS");  // the identification header's signature
  write("damaged.ogg", damaged);
  write("notogg.ogg", std::string(300, 'z'));

  struct Case {
    const char* path;
    bool vorbis;
  } cases[] = {{"missing.wav", false}, {"short.wav", false}, {"damaged.ogg", true}, {"notogg.ogg", true}};
  for (const Case& c : cases) {
    // A new capture for each case, so the count below covers this sound only.
    LogCapture log;
    std::unique_ptr<CSoundResource> sound;
    auto decoder = c.vorbis ? decoderOf<CVorbis>(sound, c.path) : decoderOf<CWave>(sound, c.path);
    EXPECT_EQ(decoder, nullptr) << c.path;
    EXPECT_FALSE(sound->isPlaying()) << c.path;
    ASSERT_EQ(log.lines(), 1) << c.path;
    EXPECT_NE(log.text()[0].find(c.path), std::string::npos) << log.text()[0];
  }
}

TEST(SoundVorbisCallbacks, ReadCountsWholeItemsAndAZeroItemSizeReadsNothing) {
  CHostMovableMemory memory;
  CMemoryBlock* block = memory.newBlock(10);
  ASSERT_NE(block, nullptr);
  auto* stream = new CMemoryBlockStream(block);
  char buffer[16];
  // The items are counted by dividing by their size, so 0 needs an answer of its own. Nothing is
  // consumed: the next read still starts at byte 0.
  EXPECT_EQ(CVorbis::vorbisRead(buffer, 0, 10, stream), 0u);
  EXPECT_EQ(CVorbis::vorbisRead(buffer, 4, 3, stream), 2u);  // 10 bytes hold two whole items
  // The stream has moved over all 10 bytes, although the last 2 made no whole item.
  EXPECT_EQ(CVorbis::vorbisTell(stream), 10);
  // Origin 2 counts from the end: 10 - 4 = 6.
  EXPECT_EQ(CVorbis::vorbisSeek(stream, -4, 2), 0);
  EXPECT_EQ(CVorbis::vorbisTell(stream), 6);
  EXPECT_EQ(CVorbis::vorbisClose(stream), 0);  // deletes the stream
  // Closing took only the stream; the block still has to be released by the test.
  block->release();
}

TEST_F(SoundSourceTest, SoundsNodesMakeOneSetPerChildWithTheirFilesBelowTheFolders) {
  write("sfx/gen/BattleStart.wav", wavImage(1, 8000, 8, samples(10)));
  // Empty files will do for this test, as only their paths are compared and nothing is decoded.
  write("sfx/gen/music/theme.ogg", "");
  write("sfx/Door.wav", "");
  // The folder in brackets is added to the parent's: General reads from sfx/gen, while Other names
  // none and stays in sfx. A sound without a path uses its own name plus an extension, and one
  // with a path uses that.
  std::string text =
      "Sounds:Sounds(\"sfx\") {\n"
      "  General(\"gen\") { BattleStart:Wave; Theme:Vorbis(\"music/theme.ogg\"); Note:Label; Missing:Wave; }\n"
      "  Other { Door:Wave; BattleStart:Wave; }\n"
      "}\n"
      "Extra:SoundSet { BattleStart:Wave(\"sfx/gen/BattleStart.wav\"); }\n";
  CMemoryStream stream(text.data(), uint32_t(text.size()));
  CDescriptionDocument document(stream);
  CWaveOutSoundManager manager;
  manager.loadSounds(*document.findChild(nullptr, "Sounds"), root());
  manager.addSet(new CSoundSet(*document.findChild(nullptr, "SoundSet"), root()));

  // General and Other come from the Sounds node, Extra from the separate SoundSet node.
  ASSERT_EQ(manager.getSetCount(), 3);
  CSoundSet* general = manager.findSet("General");
  ASSERT_NE(general, nullptr);
  ASSERT_EQ(general->getCount(), 3);  // the Label is skipped
  auto pathOf = [](CSoundResource* sound) {
    // A missing sound and a sound without a file give the same text, so the count of 3 above is
    // what shows that Missing was added.
    if (!sound || !sound->getFile()) return std::string("<none>");
    CString folder;
    sound->getFile()->directory()->path(folder);
    return std::string(folder.c_str() ? folder.c_str() : "") + "/" + sound->getFile()->name().c_str();
  };
  EXPECT_NE(dynamic_cast<CWave*>(general->soundAt(0)), nullptr);
  EXPECT_NE(dynamic_cast<CVorbis*>(general->soundAt(1)), nullptr);
  EXPECT_EQ(pathOf(general->findSound("BattleStart")), "/sfx/gen/BattleStart.wav");
  EXPECT_EQ(pathOf(general->findSound("Theme")), "/sfx/gen/music/theme.ogg");
  EXPECT_EQ(pathOf(general->findSound("Missing")), "<none>");
  EXPECT_EQ(pathOf(manager.findSound("Other.Door")), "/sfx/Door.wav");

  // The prefix is the set's node name, not its folder, which is why "Gen.BattleStart" finds
  // nothing.
  struct Lookup {
    const char* name;
    CSoundResource* found;
  } lookups[] = {
      {"General.BattleStart", general->findSound("BattleStart")},
      {"BattleStart", general->findSound("BattleStart")},  // the first set loaded wins
      {"Other.BattleStart", manager.findSet("Other")->findSound("BattleStart")},
      {"Extra.BattleStart", manager.findSet("Extra")->soundAt(0)},
      {"Silence", nullptr},
      {"General.Silence", nullptr},
      {"Nowhere.BattleStart", nullptr},
      {"General.Door", nullptr},
      {"Gen.BattleStart", nullptr},
      {nullptr, nullptr},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(manager.findSound(l.name), l.found) << (l.name ? l.name : "null");
  // Both sets point at the same file, but each has a sound object of its own.
  EXPECT_NE(manager.findSound("Extra.BattleStart"), general->findSound("BattleStart"));
}
