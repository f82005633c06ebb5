// The sound files of the export as libsndfile reads them back: the format chosen by the
// name's extension alone, and each format's bytes a whole file; a sound of no sample at all
// (the reading of a text of spaces) makes no file in any format.
#include "platform/Errors.h"
#include "desktop/SoundFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <fstream>

namespace {

using platform::SoundFileFormat;

// The test creates none of these files, so the answer has to come from the name. An empty format
// means that the name fits none of the three.
TEST(SoundFile, TheExtensionAloneChoosesTheFormat)
{
    struct Case {
        const char* what;
        const char* path;
        std::optional<SoundFileFormat> format;
    };
    const Case cases[] = {
        {"WAV", "/tmp/lecture.wav", SoundFileFormat::Wav},
        {"capitals", "LECTURE.WAV", SoundFileFormat::Wav},
        {"FLAC", "classe/lecture.Flac", SoundFileFormat::Flac},
        {"Ogg Vorbis", "lecture.ogg", SoundFileFormat::OggVorbis},
        {"Ogg Vorbis, audio extension", "lecture.oga", SoundFileFormat::OggVorbis},
        {"another sound format", "lecture.mp3", std::nullopt},
        {"no extension", "lecture", std::nullopt},
        {"a dot in a folder's name only", "/tmp/sons.wav/lecture", std::nullopt},
        {"a name that ends with the dot", "lecture.", std::nullopt},
        {"the extension before another", "lecture.wav.txt", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::SoundFileFormatOf(c.path), c.format) << c.what;
}

TEST(SoundFile, EachFormatIsAWholeFileOfItsKindWithItsSamples)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::int16_t> tone;
    // A sawtooth with a period of 50 samples, from -10000 to 9600 and so within 16 bits: 441 Hz at
    // 22050 samples a second, for 0.2 seconds.
    for (int i = 0; i < 4410; ++i) tone.push_back(static_cast<std::int16_t>((i % 50 - 25) * 400));
    struct Case {
        const char* what;
        SoundFileFormat format;
        int major;
        // Vorbis does not give back the exact samples, so for it only the format, channel, rate
        // and length are checked.
        bool lossless;
    };
    const Case cases[] = {
        {"WAV", SoundFileFormat::Wav, SF_FORMAT_WAV, true},
        {"FLAC", SoundFileFormat::Flac, SF_FORMAT_FLAC, true},
        {"Ogg Vorbis", SoundFileFormat::OggVorbis, SF_FORMAT_OGG, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SoundEncoder encoder(c.format, 22050);
        encoder.Write(tone.data(), tone.size());
        encoder.WriteSilence(2205);
        // 4410 + 2205 = 6615: silence counts as frames like any other sound.
        const std::size_t frames = tone.size() + 2205;
        EXPECT_EQ(encoder.Frames(), frames);
        const std::vector<std::uint8_t> bytes = encoder.Finish();
        // The name has no extension, so libsndfile must recognise the format by the bytes. Each
        // case overwrites the file of the one before.
        const std::string path = dir.filePath(QStringLiteral("son")).toStdString();
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before sf_open reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        // libsndfile wants the format field to be zero when a file is opened for reading.
        SF_INFO info{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.major);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, 22050);
        // Room for 1000 samples more than expected, so a file that is too long shows as a wrong
        // count instead of being cut to the right one.
        std::vector<std::int16_t> read(frames + 1000);
        read.resize(static_cast<std::size_t>(sf_readf_short(f, read.data(), static_cast<sf_count_t>(read.size()))));
        sf_close(f);
        EXPECT_EQ(read.size(), frames);
        if (c.lossless) {
            std::vector<std::int16_t> expected = tone;
            expected.insert(expected.end(), 2205, 0);
            EXPECT_TRUE(read == expected);
        }
    }
}

TEST(SoundFile, ASoundOfNoSampleIsRefusedInEveryFormat)
{
    for (const SoundFileFormat format : {SoundFileFormat::Wav, SoundFileFormat::Flac, SoundFileFormat::OggVorbis}) {
        platform::SoundEncoder encoder(format, 22050);
        // This call adds no sample, so the encoder has been used but still holds nothing to hear.
        encoder.WriteSilence(0);
        try {
            encoder.Finish();
            // Reached only when Finish did not throw; it records the failure and lets the loop go
            // on to the other formats.
            ADD_FAILURE() << "format " << static_cast<int>(format) << ": no error";
        } catch (const platform::PlatformError& e) {
            EXPECT_STREQ(e.what(), platform::kNothingToHear);
        }
    }
}

}  // namespace
