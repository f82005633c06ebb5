// The default settings files beside the program: one options block in "optionsqor.opt" and
// one pause block in "tempoponct.par", read at start-up when they exist.
#include "platform/Errors.h"
#include "store/ReadingSettingsBlocks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

// Checks how the default options and pauses are loaded and saved, with a temporary folder in place
// of the program's own. Each test runs on a fresh object, so no file passes from one to another.
// The options functions take a full path and the pause functions a folder, hence the slash that
// ends programFolder. The members depend on their order: dir gives programFolder, which gives
// optionsFilePath.
struct DefaultFilesTest : ::testing::Test {
    QTemporaryDir dir;
    std::string programFolder = dir.path().toStdString() + "/";
    std::string optionsFilePath = programFolder + "optionsqor.opt";
    WorkOptions options;
    PunctuationPauses pauses;

    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the bytes unchanged, and the temporary stream closes at the end of the
        // statement, before a loader opens the file.
        std::ofstream(programFolder + name, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST_F(DefaultFilesTest, MissingFilesLeaveTheBuiltInDefaults)
{
    LoadDefaultOptions(optionsFilePath, options);
    LoadDefaultPauses(programFolder, pauses);
    EXPECT_EQ(options, WorkOptions{});
    EXPECT_EQ(pauses, PunctuationPauses{});
}

TEST_F(DefaultFilesTest, SavedDefaultsAreWhatTheNextStartReads)
{
    options.pauseUnit = 4;
    options.readingMode = 1;
    pauses.pauseParagraph = 14;
    SaveDefaultOptions(optionsFilePath, options);
    SaveDefaultPauses(programFolder, pauses);
    WorkOptions nextOptions;
    PunctuationPauses nextPauses;
    LoadDefaultOptions(optionsFilePath, nextOptions);
    LoadDefaultPauses(programFolder, nextPauses);
    EXPECT_EQ(nextOptions.pauseUnit, 4);
    EXPECT_EQ(nextOptions.readingMode, 1);
    EXPECT_EQ(nextPauses.pauseParagraph, 14);
    EXPECT_EQ(nextPauses.pauseComma, 2);
}

TEST_F(DefaultFilesTest, AShortOptionsFileSetsOnlyWhatItHolds)
{
    // Version 4, reading mode 1, vocalisation off, then the file ends.
    Write("optionsqor.opt", std::string("\x04\x00\x01\x00", 4));
    // The explicit length of 4 keeps the zero bytes; without it the string would end after the
    // first byte.
    LoadDefaultOptions(optionsFilePath, options);
    EXPECT_EQ(options.readingMode, 1);
    EXPECT_FALSE(options.vocalisation);
    EXPECT_EQ(options.scanTempo, 20);
    EXPECT_EQ(options.occultation, 8);
}

TEST_F(DefaultFilesTest, AnOptionsFileThatCannotBeCreatedRaisesThePlatformsError)
{
    optionsFilePath = dir.path().toStdString() + "/absent/optionsqor.opt";
    // The folder "absent" does not exist, so the file cannot be created in it.
    EXPECT_THROW(SaveDefaultOptions(optionsFilePath, options), platform::FileCreateError);
}

TEST_F(DefaultFilesTest, AShortPausesFileSetsOnlyWhatItHolds)
{
    // Version 1, comma 7, semicolon 8, then half of the colon's value and the file ends.
    Write("tempoponct.par", std::string("\x01\x00" "\x07\x00\x00\x00" "\x08\x00\x00\x00" "\x07\x00", 12));
    LoadDefaultPauses(programFolder, pauses);
    EXPECT_EQ(pauses.pauseComma, 7);
    EXPECT_EQ(pauses.pauseSemicolon, 8);
    // The fields after the half-read colon keep their defaults.
    EXPECT_EQ(pauses.pauseParenthesis, 4);
    EXPECT_EQ(pauses.pauseFullStop, 6);
    EXPECT_EQ(pauses.pauseParagraph, 10);
}
