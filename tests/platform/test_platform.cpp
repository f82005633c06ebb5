/*
 * Checks the platform layer one piece at a time: rounding, font sizes, colours, the Windows-1252
 * code page, streams, loaded modules, settings, folders and the error report. The tests do not
 * depend on each other's results, and many run a table of inputs through one function. The screen
 * resolution, the system colour resolver and the current directory belong to the whole process, so
 * the tests that change them put them back before they end. Tests that touch files work in a
 * temporary folder of their own.
 */
#include "ScriptedDialogs.h"
#include "platform/Color.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Font.h"
#include "platform/Modules.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Stream.h"
#include "platform/Types.h"
#include "platform/Win1252.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

TEST(Arithmetic, RoundsHalvesToTheEvenNeighbour)
{
    // Only an exact half goes to the even neighbour: 2.5 gives 2, while 2.5001 gives 3. The
    // products stand for repeated scaling by 1.2: 29 * 1.2 is 34.8 and 20 * 1.2 * 1.2 * 1.2 is
    // 34.56, both 35 after a single rounding at the end.
    const struct {
        double in;
        int out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3},
                 {-0.4, 0}, {34.8, 35}, {29 * 1.2, 35}, {20 * 1.2 * 1.2 * 1.2, 35}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Arithmetic, MulDivRoundsHalfAwayFromZero)
{
    EXPECT_EQ(MulDiv(-29, 72, 96), -22);  // -21.75
    EXPECT_EQ(MulDiv(22, 96, 72), 29);    // 29.33
    // 3 * 1 / 2 is 1.5 and goes to 2, and the negative case mirrors it. Adding half the divisor
    // whatever the sign would give (-3 + 1) / 2 = -1 instead of -2.
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    // A zero divisor yields -1 instead of a division fault. Since -1 is also an ordinary result, a
    // caller cannot tell the two apart from the value alone.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    // The product is 6,000,000,000, past the range of a 32-bit int, although the quotient fits;
    // the intermediate value therefore needs a wider type.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000) << "no overflow in the product";
}

TEST(FontValue, SizeAndHeightFollowTheScreenResolution)
{
    Font f;
    // The height is in pixels and negative, the size in points. At 96 pixels per inch, 29 * 72 /
    // 96 is 21.75, so 22 points; the other way, 12 * 96 / 72 gives 16 pixels, stored as -16.
    f.height = -29;
    EXPECT_EQ(f.Size(), 22);
    f.SetSize(12);
    EXPECT_EQ(f.height, -16);
    // The font keeps only its height, so a change of resolution alters the size it reports without
    // touching the font. Setting 12 points again at 120 gives 12 * 120 / 72 = 20 pixels.
    SetPixelsPerInch(120);
    EXPECT_EQ(f.Size(), 10);  // 16 pixels at 120 ppi are 9.6 points
    f.SetSize(12);
    EXPECT_EQ(f.height, -20);
    // The resolution is shared by all fonts, so it goes back to 96, the value the first half of
    // this test counts on.
    SetPixelsPerInch(96);
}

TEST(Colors, SystemCodesResolveThroughThePalette)
{
    // Red sits in the lowest byte and blue in the third, the reverse of the usual RRGGBB order:
    // (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(ColorToRGB(MakeColor(1, 2, 3)), 0x030201u);
    EXPECT_EQ(RedOf(clRed), 255);
    EXPECT_EQ(BlueOf(clBlue), 255);
    EXPECT_TRUE(IsSystemColor(clWindowText));
    // The top byte FF marks a system colour and the low byte is its index in the palette, so the
    // resolver below is asked for 8, not for the whole code.
    EXPECT_EQ(clWindowText, 0xFF000008u);
    SetSystemColorResolver([](int index) { return index == 8 ? MakeColor(10, 20, 30) : clWhite; });
    EXPECT_EQ(ColorToRGB(clWindowText), MakeColor(10, 20, 30));
    // A null resolver brings back the built-in palette, where window text is black, and keeps the
    // test's colours out of later tests.
    SetSystemColorResolver(nullptr);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
}

TEST(CodePage, EveryByteRoundTripsThroughUnicode)
{
    // The round trip covers the bytes to which Windows-1252 gives no character, such as 0x81. They
    // too need a code point of their own, or a text holding them would change when converted and
    // back.
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = Win1252ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(UnicodeToWin1252(cp), b) << "byte " << b;
    }
    // From 0x80 to 0x9F the code page departs from Latin-1, so these need a table; 0xE9 is simply
    // its own code point.
    EXPECT_EQ(Win1252ToUnicode(0x80), U'€');
    EXPECT_EQ(Win1252ToUnicode(0x85), U'…');
    EXPECT_EQ(Win1252ToUnicode(0x9C), U'œ');
    EXPECT_EQ(Win1252ToUnicode(0x9F), U'Ÿ');
    EXPECT_EQ(Win1252ToUnicode(0xE9), U'é');
    // The result must stay wider than a byte until it has been compared with -1: cut to an
    // unsigned char, it would become 255, which is ÿ.
    EXPECT_EQ(UnicodeToWin1252(U'日'), -1);
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // joined, the "a" would be read as part of the escape.
    EXPECT_EQ(Win1252ToUtf16("\x80" "a\x85"), u"€a…");
}

TEST(CodePage, CharactersTheCodePageLacksTakeTheirNearestForm)
{
    // One character may become several bytes or none: the ligature "ﬁ" gives two letters, a
    // zero-width space nothing. The output's length therefore does not follow from the number of
    // characters read.
    const struct {
        const char* utf8;
        const char* win1252;
        const char* checks;
    } cases[] = {
        {"a\xC2\xA0" "b", "a\xA0" "b", "the no-break space is the code page's own"},
        {"jaune\xE2\x80\xAF!", "jaune\xA0!", "the narrow no-break space before ; ! ? stays unbreakable"},
        {"\xC2\xAB\xE2\x80\xAF" "cher\xE2\x80\xAF\xC2\xBB", "\xAB\xA0" "cher\xA0\xBB", "inside guillemets"},
        {"5\xE2\x80\x89" "000", "5 000", "thin space"},
        {"5\xE2\x80\x87" "000", "5 000", "figure space"},
        {"a\xE2\x80\x82" "b\xE2\x80\x83" "c\xE2\x80\x8A" "d\xE3\x80\x80" "e", "a b c d e", "en, em, hair and ideographic spaces"},
        {"Saint\xE2\x80\x91\xC3\x89tienne", "Saint-\xC9tienne", "non-breaking hyphen"},
        {"re\xE2\x80\x90" "faire", "re-faire", "hyphen"},
        {"\xE2\x88\x92" "3", "-3", "minus sign"},
        {"\xEF\xAC\x81" "n \xEF\xAC\x82" "eur \xEF\xAC\x80" "\xEF\xAC\x83" "\xEF\xAC\x84", "fin fleur ffffiffl", "ligatures"},
        {"\xE2\x80\x93 \xE2\x80\x94 \xE2\x80\x9C\xE2\x80\x9D \xE2\x80\x98\xE2\x80\x99 \xE2\x80\xA6",
         "\x96 \x97 \x93\x94 \x91\x92 \x85", "dashes, quotes and ellipsis that the code page has stay as they are"},
        {"l\xCA\xBC" "eau", "l\x92" "eau", "the modifier apostrophe is the typographic one"},
        {"mot\xE2\x80\x8B" "mot\xEF\xBB\xBF", "motmot", "invisible marks carry nothing"},
        {"\xF0\x9F\x98\x80 \xE6\x97\xA5 \xE2\x86\x92", "? ? ?", "emoji and the rest: one ? each"},
        {"a\xFF\xFE" "b\xE2\x80" "c", "a??b??c", "each byte that is not UTF-8 is one ?"},
    };
    // A sequence cut short counts by its bytes: E2 80 followed by "c" gives two question marks,
    // and the "c" is still read as itself.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWin1252(c.utf8), c.win1252) << c.checks;
    // Nothing that the code page holds is taken by the table.
    for (int b = 0; b < 256; ++b) EXPECT_FALSE(NearestWin1252(Win1252ToUnicode(static_cast<unsigned char>(b)))) << b;
}

TEST(CodePage, Utf8ConvertsWithAReplacementForWhatHasNoForm)
{
    EXPECT_EQ(Utf8ToWin1252("Élève œuvre…"), "\xC9l\xE8ve \x9Cuvre\x85");
    EXPECT_EQ(Utf8ToWin1252("a日b"), "a?b");
    // A replacement of 0 drops the character instead of writing a zero byte into the text.
    EXPECT_EQ(Utf8ToWin1252("a日b", 0), "ab");
    EXPECT_EQ(Utf8ToWin1252("a\xFF" "b"), "a?b") << "an ill-formed byte counts as one character";
    EXPECT_EQ(Win1252ToUtf8("\xC9t\xE9"), "Été");

    // The refused ones are a lead byte with nothing after it, Windows-1252 text, a slash written
    // in two bytes where one is enough, and a UTF-16 surrogate coded as a character.
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {{"plain", true}, {"\xC3\xA9", true}, {"\xE2\x82\xAC", true}, {"\xF0\x9F\x98\x80", true},
                 {"\xC3", false}, {"\xE9t\xE9", false}, {"\xC0\xAF", false}, {"\xED\xA0\x80", false}};
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Streams, ValuesAreLittleEndianAndAShortReadKeepsWhatItDidNotReach)
{
    MemoryStream s;
    s.WriteValue<std::uint16_t>(0x0102);
    s.WriteValue<std::int32_t>(-2);
    s.WriteValue<double>(1.5);
    // The expected bytes are spelled out because the layout is part of the format: 0x0102 starts
    // with 02, -2 is FE FF FF FF, and 1.5 ends in F8 3F. A round trip alone would also pass with
    // the bytes reversed.
    const std::vector<std::uint8_t> expected = {0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    EXPECT_EQ(s.Data(), expected);

    // Reads and writes share one position, which the writes left at the end; without the seek the
    // first read would find nothing.
    s.Seek(0);
    std::uint16_t w = 0;
    std::int32_t i = 0;
    double d = 0;
    EXPECT_EQ(s.ReadValue(w), 2u);
    EXPECT_EQ(s.ReadValue(i), 4u);
    EXPECT_EQ(s.ReadValue(d), 8u);
    EXPECT_EQ(w, 0x0102);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 1.5);

    // Two bytes left for a four-byte value: the low bytes are read, the high ones kept.
    MemoryStream shortData(std::vector<std::uint8_t>{0xAA, 0xBB});
    std::int32_t v = 0x11223344;
    EXPECT_EQ(shortData.ReadValue(v), 2u);
    EXPECT_EQ(static_cast<std::uint32_t>(v), 0x1122BBAAu);
    // At the end of the data a read returns 0 and leaves the variable alone, so a value set
    // beforehand serves as the default.
    std::int32_t untouched = 7;
    EXPECT_EQ(shortData.ReadValue(untouched), 0u);
    EXPECT_EQ(untouched, 7);
}

TEST(Streams, AWriteInMemoryOverwritesWhatItMeetsAndAppendsTheRest)
{
    // Seeking back and writing over the end, with room reserved or not: the bytes met are
    // replaced, the rest appended, nothing is lost or doubled.
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{3}, std::size_t{100}}) {
        MemoryStream s;
        s.Reserve(reserved);
        s.Write("abcdef", 6);
        // Of the three bytes written at 4, X and Y replace e and f, and Z is appended, which makes
        // seven bytes in all.
        s.Seek(4);
        s.Write("XYZ", 3);
        EXPECT_EQ(std::string(s.Data().begin(), s.Data().end()), "abcdXYZ") << reserved;
        EXPECT_EQ(s.Position(), 7);
        s.Seek(1);
        s.Write("-", 1);
        s.Seek(s.Size());
        s.Write("!", 1);
        EXPECT_EQ(std::string(s.Data().begin(), s.Data().end()), "a-cdXYZ!") << reserved;
    }
}

TEST(Modules, AModuleIsLoadedOnceAndOneMissingOrOfAnotherBuildIsRefusedInFrench)
{
    // The caller states the size of the function table it was built against, here fifteen
    // pointers, and the last argument is the text that an error message gives as the consequence.
    const void* table = ModuleTable("qor-zip", "qor_zip_functions", sizeof(void*) * 15, "rien");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ModuleTable("qor-zip", "qor_zip_functions", sizeof(void*) * 15, "rien"), table);
    // One row for each kind of refusal: no such module, no such entry, and a table of the wrong
    // size. The last asks for a module already loaded above, so the size has to be checked on
    // later calls too.
    const struct {
        const char* name;
        const char* entry;
        std::size_t size;
        const char* reason;
    } refused[] = {
        {"qor-nothing", "qor_nothing", 8, "Le module qor-nothing.so du programme est introuvable : rien n'est possible. R"},
        {"qor-zip", "qor_no_such_entry", 8, "Le module qor-zip.so du programme ne peut pas être chargé (il ne correspond pas"},
        {"qor-zip", "qor_zip_functions", 3, "Le module qor-zip.so du programme ne peut pas être chargé (il ne correspond pas"},
    };
    for (const auto& r : refused) {
        try {
            ModuleTable(r.name, r.entry, r.size, "rien n'est possible");
            ADD_FAILURE() << r.name << " " << r.entry << " was taken";
        } catch (const PlatformError& e) {
            // Searching backwards from position 0 can match only at the start, so this compares
            // the beginning of the message and leaves its ending free.
            EXPECT_EQ(std::string(e.what()).rfind(r.reason, 0), 0u) << e.what();
        }
    }
}

TEST(Streams, FilesRoundTripAndFailWithTheFrenchMessages)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("doc.qor").toStdString();
    {
        FileStream out(path, FileStream::Mode::Create);
        out.WriteValue<std::int32_t>(42);
        out.Write("xyz", 3);
        out.Flush();
    }
    // The writer's scope has closed the file by now. The size is four bytes for the integer plus
    // three for the text.
    FileStream in(path, FileStream::Mode::Read);
    EXPECT_EQ(in.Size(), 7);
    std::int32_t v = 0;
    in.ReadValue(v);
    EXPECT_EQ(v, 42);
    char buf[8] = {};
    EXPECT_EQ(in.Read(buf, sizeof buf), 3u) << "the plain read comes back short at the end";

    const std::string missing = dir.filePath("absent.qor").toStdString();
    try {
        FileStream f(missing, FileStream::Mode::Read);
        FAIL() << "opening a missing file must raise";
    } catch (const FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossible d'ouvrir le fichier \"" + missing + "\". Le fichier spécifié est introuvable.");
    }
    // Here the folder is missing, not the file, which gives another exception type and a message
    // about the path.
    const std::string nowhere = dir.filePath("no/such/folder/x.qor").toStdString();
    try {
        FileStream f(nowhere, FileStream::Mode::Create);
        FAIL() << "creating in a missing folder must raise";
    } catch (const FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossible de créer le fichier \"" + nowhere +
                                             "\". Le chemin d'accès spécifié est introuvable.");
    }
}

TEST(SettingsStoreTest, ValuesKeepTheirTypeAcrossRuns)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("settings.ini").toStdString();
    // The doubled backslash in the middle of the key is deliberate input: the same spelling must
    // find the same values in the second store.
    const std::string key = "Software\\KORVAN\\Brivalte\\\\synthvoc";
    {
        SettingsStore store(path);
        EXPECT_FALSE(store.KeyExists(key));
        store.WriteInteger(key, "volume", 80);
        store.WriteString(key, "voix", "eSpeak NG (fr-FR, French)");
        store.WriteBool(key, "lecture", true);
        store.Sync();
    }
    // A second store on the same path has only the file to read from, so what it returns was
    // really written and kept its type.
    SettingsStore store(path);
    EXPECT_TRUE(store.KeyExists(key));
    EXPECT_TRUE(store.ValueExists(key, "volume"));
    EXPECT_FALSE(store.ValueExists(key, "pitch"));
    EXPECT_EQ(store.ReadInteger(key, "volume"), 80);
    EXPECT_EQ(store.ReadString(key, "voix"), "eSpeak NG (fr-FR, French)");
    EXPECT_TRUE(store.ReadBool(key, "lecture"));
    // A value of the other type is refused, not converted, in both directions: a text is not
    // parsed as a number, nor a number turned into text.
    EXPECT_THROW(store.ReadInteger(key, "voix"), SettingsError);
    EXPECT_THROW(store.ReadString(key, "volume"), SettingsError);
    try {
        store.ReadInteger(key, "voix");
    } catch (const SettingsError& e) {
        EXPECT_STREQ(e.what(), "Type de données incorrect pour 'voix'");
    }
}

TEST(ShellFunctions, FoldersAndFileLists)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    const std::string deep = root + "a/b/c";
    EXPECT_FALSE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    for (const char* name : {"b.hst", "A.HST", "c.txt", "d.hst.bak"}) std::ofstream(root + name) << "x";
    // The extension matches whatever its case and must end the name, which leaves out "d.hst.bak";
    // the names come back sorted.
    EXPECT_EQ(FindFiles(root, ".hst"), (std::vector<std::string>{"A.HST", "b.hst"}));
    EXPECT_TRUE(FileExists(root + "c.txt"));
    EXPECT_FALSE(FileExists(deep));
    // The current directory is saved and restored because the temporary folder is deleted at the
    // end of the test.
    const std::string here = GetCurrentDir();
    EXPECT_TRUE(SetCurrentDir(deep));
    EXPECT_EQ(GetCurrentDir(), deep);
    EXPECT_TRUE(SetCurrentDir(here));
    EXPECT_EQ(ProgramFolder().back(), '/');
}

TEST(ErrorReport, AnErrorRaisedByAHandlerIsShownAndTheProgramGoesOn)
{
    // Receives the error that would otherwise open a box and wait for a user; it has to exist
    // before the first guarded call.
    ScriptedDialogs dialogs;
    bool after = false;
    EXPECT_FALSE(Guarded([] { throw FileOpenError("Impossible d'ouvrir le fichier \"x\". Accès refusé."); }));
    EXPECT_TRUE(Guarded([&] { after = true; }));
    EXPECT_TRUE(after);
    // Exactly one error: the failed action is reported once and the successful one adds nothing.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0], "Impossible d'ouvrir le fichier \"x\". Accès refusé.");
}

}  // namespace
