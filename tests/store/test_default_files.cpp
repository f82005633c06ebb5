// The default settings files beside the program: one options block in "optionsqor.opt" and
// one pause block in "tempoponct.par", read at start-up when they exist.
#include "app/Program.h"
#include "platform/Errors.h"
#include "speech/ReadingSettingsBlocks.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

struct DefaultFilesTest : ::testing::Test {
    QTemporaryDir dir;
    DefaultFilesTest()
    {
        ResetProgram();
        TheProgram().programFolder = dir.path().toStdString() + "/";
        TheProgram().optionsFilePath = TheProgram().programFolder + "optionsqor.opt";
    }
    ~DefaultFilesTest() override { ResetProgram(); }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(TheProgram().programFolder + name, std::ios::binary) << bytes;
    }
};

}  // namespace

TEST_F(DefaultFilesTest, MissingFilesLeaveTheBuiltInDefaults)
{
    LoadDefaultOptions();
    LoadDefaultPauses();
    EXPECT_EQ(TheProgram().workOptions, WorkOptions{});
    EXPECT_EQ(TheProgram().punctuationPauses, PunctuationPauses{});
}

TEST_F(DefaultFilesTest, SavedDefaultsAreWhatTheNextStartReads)
{
    TheProgram().workOptions.pauseUnit = 4;
    TheProgram().workOptions.readingMode = 1;
    TheProgram().punctuationPauses.pauseParagraph = 14;
    SaveDefaultOptions();
    SaveDefaultPauses();
    ResetProgram();
    TheProgram().programFolder = dir.path().toStdString() + "/";
    TheProgram().optionsFilePath = TheProgram().programFolder + "optionsqor.opt";
    LoadDefaultOptions();
    LoadDefaultPauses();
    EXPECT_EQ(TheProgram().workOptions.pauseUnit, 4);
    EXPECT_EQ(TheProgram().workOptions.readingMode, 1);
    EXPECT_EQ(TheProgram().punctuationPauses.pauseParagraph, 14);
    EXPECT_EQ(TheProgram().punctuationPauses.pauseComma, 2);
}

TEST_F(DefaultFilesTest, AShortOptionsFileSetsOnlyWhatItHolds)
{
    // Version 4, reading mode 1, vocalisation off, then the file ends.
    Write("optionsqor.opt", std::string("\x04\x00\x01\x00", 4));
    LoadDefaultOptions();
    EXPECT_EQ(TheProgram().workOptions.readingMode, 1);
    EXPECT_FALSE(TheProgram().workOptions.vocalisation);
    EXPECT_EQ(TheProgram().workOptions.scanTempo, 20);
    EXPECT_EQ(TheProgram().workOptions.occultation, 8);
}

TEST_F(DefaultFilesTest, AnOptionsFileThatCannotBeCreatedRaisesThePlatformsError)
{
    TheProgram().optionsFilePath = dir.path().toStdString() + "/absent/optionsqor.opt";
    EXPECT_THROW(SaveDefaultOptions(), platform::FileCreateError);
}
