// The speech layer's logic on the recording speech object: word separators, dictionary
// lines and lookups, the pieces around each beep, the pitch, volume and rate scalings,
// voice names and the refusal of a second speech.
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"
#include "platform/RecordingVoice.h"
#include "speech/CharClasses.h"
#include "speech/SpeechLayer.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <set>

namespace {

std::string Utf8(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

// Runs the layer against a recorder in place of a real voice. Each test gets a fresh fixture, so a
// dictionary, hook or slider function set in one test does not reach the next.
class SpeechLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto v = std::make_unique<platform::RecordingVoice>(
            std::vector<std::u16string>{u"eSpeak NG (fr-FR, French)", u"Microsoft Server Speech Text to Speech Voice (fr-FR, Ab Cd)"});
        // The raw pointer has to be taken before the move, which leaves v empty. The layer owns
        // the recorder from then on, and voice only borrows it.
        voice = v.get();
        // A voice must stand selected, because Speak does nothing without one. Setting it on the
        // recorder directly bypasses SelectVoice, so no dictionary file is read here.
        voice->current = voice->voices[0];
        speech.voiceObject = std::move(v);
    }

    // emplace replaces the whole table, so in a loop over cases no entry of an earlier case can
    // answer for a later one.
    void UseDictionary(const std::vector<std::string>& lines) { speech.dictionary.emplace(lines); }

    std::string programFolder;
    // The layer sees later changes of programFolder: tests assign the folder after construction
    // and SelectVoice then reads from it. The string must therefore be declared first and outlive
    // the layer.
    SpeechLayer speech{programFolder};
    platform::RecordingVoice* voice = nullptr;
};

// The recorder lists each speech as its flags, a colon and the text. This is the entry that opens
// a speech while the pitch is neutral.
const std::string kPitch0 = "41:<pitch absmiddle=\"0\" />";

}  // namespace

TEST(Uchar, SeparatorsAndBlanksOverTheWholeCodePage)
{
    // 45, the hyphen, is missing on purpose: "arc-en-ciel" has to stay one word. "=" (61) and "<"
    // (60) are word characters too, and above 127 only 182 separates.
    std::set<int> separators;
    for (int c = 0; c <= 44; ++c) separators.insert(c);
    for (int c : {46, 47, 58, 59, 63, 91, 93, 124, 182}) separators.insert(c);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(IsSeparator(static_cast<unsigned char>(c)), separators.count(c) == 1) << "code " << c;
        EXPECT_EQ(IsBlank(static_cast<unsigned char>(c)), c <= 32) << "code " << c;
    }
}

TEST(Dictionary, ParseLine)
{
    // The key loses its blanks while the value keeps its own, so " b o n $bo[un] " gives "bon" and
    // "bo[un] ". An empty key or value is still an entry; only a line without a marker gives none.
    struct Case {
        std::string line;
        std::optional<DictionaryEntry> expected;
    };
    const Case cases[] = {
        {"Mme = madame", DictionaryEntry{"Mme", '=', " madame"}},
        {"ab@c=d", DictionaryEntry{"ab@c", '=', "d"}},  // "=" is looked for first
        {"sncf@S N C F", DictionaryEntry{"sncf", '@', "S N C F"}},
        {"x@y$z", DictionaryEntry{"x", '@', "y$z"}},
        {" b o n $bo[un] ", DictionaryEntry{"bon", '$', "bo[un] "}},
        {"=x", DictionaryEntry{"", '=', "x"}},
        {"k=", DictionaryEntry{"k", '=', ""}},
        {"no marker here", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDictionaryLine(c.line), c.expected) << c.line;
}

TEST_F(SpeechLayerTest, LookupRules)
{
    // The text is cut at separators, which are kept, and each word between them is looked up
    // whole; the first matching entry wins. Empty words count: in "a, b" there is one between the
    // comma and the blank, so the entry with the empty key turns it into "a,x b". Bytes such as
    // 0x85 or 0xA0 do not separate, so "mot" is found only before the full stop.
    struct Case {
        std::vector<std::string> dictionary;
        std::string text;     // Windows-1252
        std::string spoken;   // UTF-8
    };
    const Case cases[] = {
        {{"abc=x"}, "ABC Abc abc abcd", "x x x abcd"},
        {{"\xE9" "cole=x"}, "\xC9" "cole \xE9" "cole", "\xC3\x89" "cole x"},  // only a..z are folded
        {{"l=LE", "\xE9" "cole=ECOLE"}, "l'\xE9" "cole", "LE'ECOLE"},
        {{"arc-en-ciel=RAINBOW", "arc=A"}, "arc-en-ciel", "RAINBOW"},
        {{"mot=X"}, "mot\x85 \xABmot\xBB mot\xA0 mot.", "mot\xE2\x80\xA6 \xC2\xABmot\xC2\xBB mot\xC2\xA0 X."},
        {{"=x"}, "a, b", "a,x b"},
        {{"=x"}, ",", "x,x"},
        {{"ab@c=d"}, "ab@c", "d"},
        {{"Mme = madame"}, "Mme", " madame"},
        {{"sncf@S N C F"}, "SNCF", "<spell> S N C F </spell>"},
        {{"bon$bo[un]"}, "bon", "<pron sym=\"bO~\" />"},
        {{"a=1", "A=2"}, "a", "1"},
        {{"plain line", "a=1"}, "a", "1"},
        {{"x=1"}, "x\rx\nx", "1\r1\n1"},
    };
    for (const Case& c : cases) {
        UseDictionary(c.dictionary);
        EXPECT_EQ(Utf8(speech.ApplyDictionary(c.text)), c.spoken) << c.text;
    }
}

TEST_F(SpeechLayerTest, DocumentTextIsNeverMarkup)
{
    // The value of a "=" entry reaches the voice as written, tags included, whereas "&", "<" and
    // ">" from the document are escaped.
    UseDictionary({"b=<emph>B</emph>"});
    // "<" does not separate words, so "a<b" is looked up as a single word and the entry for "b"
    // does not apply inside it.
    EXPECT_EQ(Utf8(speech.ApplyDictionary("a<b & c>d")), "a&lt;b &amp; c&gt;d");
    EXPECT_EQ(Utf8(speech.ApplyDictionary("<b b")), "&lt;b <emph>B</emph>");
    // Quotes are text, as spoken; the bytes of the text become their characters.
    EXPECT_EQ(Utf8(speech.ApplyDictionary("\"oui\" l'\x8B\xE9\x9B&")), "\"oui\" l'\u2039\u00E9\u203A&amp;");
    speech.dictionary.reset();  // before the first voice selection: words as they stand
    // Escaping does not depend on a dictionary being there.
    EXPECT_EQ(Utf8(speech.ApplyDictionary("x&y")), "x&amp;y");
}

TEST(Dictionary, NasalVowelsBecomeEspeakFrenchOnes)
{
    // The vowel before [un] picks the symbol: a gives A~, o gives O~, i and y give E~, u gives W~.
    // "oe" is taken as one vowel, so "parfoe[un]" leaves no stray "o". A plain e is ambiguous and
    // is settled by the spelling: "temps" gives A~, "plein" gives E~.
    struct Case {
        std::string word;   // the entry's key: its spelling tells the two e[un]
        std::string value;  // the phonetic value as written in the file (Windows-1252)
        std::string sym;    // what the voice is given (UTF-8)
        const char* checks;
    };
    const Case cases[] = {
        {"bonbon", "bo[un]bo[un]", "bO~bO~", "o[un], twice"},
        {"enfant", "e[un]fa[un]", "A~fA~", "e[un] spelt en, then a[un]"},
        {"temps", "te[un]", "tA~", "e[un] spelt em"},
        {"ennui", "e[un]nui", "A~nui", "e[un] spelt enn at the start of the word"},
        {"plein", "ple[un]", "plE~", "e[un] spelt ein"},
        {"bien", "bje[un]", "bjE~", "e[un] spelt ien"},
        {"bienvenue", "bje[un]v@ny", "bjE~v@ny", "the nasal spelling is ien, not the en of venue"},
        {"", "e[un]", "E~", "e[un] without a word to tell"},
        {"enfant", "E[un]fa[un]", "E~fA~", "E[un] is the open e whatever the spelling"},
        {"vingt", "vi[un]", "vE~", "i[un]"},
        {"thym", "ty[un]", "tE~", "y[un]"},
        {"p\xE2te", "p\xE2[un]", "pA~", "an accented vowel: \xE2[un]"},
        {"lundi", "lu[un]di", "lW~di", "u[un]"},
        {"parfum", "parfoe[un]", "parfW~", "oe[un]"},
        {"parfum", "parf\x9C[un]", "parfW~", "\x9C[un], the ligature"},
        {"", "[un][un]x[UN]", "x[UN]", "a mark with no vowel before it is left out; only [un] marks"},
        {"", "a\"b&c<d>", "a&quot;b&amp;c&lt;d&gt;", "the value is fit for the tag's attribute"},
    };
    // The phonetic value goes first and the word second, the reverse of the order in the struct.
    for (const Case& c : cases) EXPECT_EQ(Utf8(PhonemeText(c.value, c.word)), c.sym) << c.checks;
}

TEST_F(SpeechLayerTest, LookupsReadTheTableParsedWhenTheVoiceWasChosen)
{
    // An entry no line of a file could give (its key holds "=", a word character): a lookup
    // that parsed lines again could not find it.
    speech.dictionary.emplace(std::vector<DictionaryEntry>{{"a=b", '=', "X"}, {"bon", '$', "bo[un]"}, {"A=B", '=', "Y"}});
    // Both spellings give X: the case of a..z is ignored, so "a=b" already matches "A=b" and the
    // later "A=B" entry is never reached.
    EXPECT_EQ(Utf8(speech.ApplyDictionary("a=b A=b bon")), "X X <pron sym=\"bO~\" />");

    // Choosing the voice parses its file; a file changed later is read when the voice is
    // chosen again.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    programFolder = folder.path().toStdString() + "/";
    const std::string file = programFolder + "dico-French.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // SelectVoice reads it.
    std::ofstream(file, std::ios::binary) << "mot=un\nplain\nmot=deux\n";
    speech.SelectVoice(voice->voices[0]);
    // "plain" has no marker and is dropped. Both "mot" entries stay, in file order, which is why
    // "un" is the one spoken below.
    EXPECT_EQ(speech.dictionary->Entries(), (std::vector<DictionaryEntry>{{"mot", '=', "un"}, {"mot", '=', "deux"}}));
    std::ofstream(file, std::ios::binary) << "mot=trois\n";
    EXPECT_EQ(Utf8(speech.ApplyDictionary("mot")), "un");
    speech.SelectVoice(voice->voices[0]);
    EXPECT_EQ(Utf8(speech.ApplyDictionary("mot")), "trois");
}

TEST_F(SpeechLayerTest, InstalledTheLayerReadsTheUsersDictionaryBeforeTheOneThatShips)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string root = folder.path().toStdString() + "/";
    // Restores the variable on every way out, including the early return of a failed ASSERT. The
    // old value is read when putBack is constructed, so this must come before the qputenv below.
    struct PutBack {
        QByteArray value = qgetenv("XDG_DATA_HOME");
        // A null value means the variable was not set, which differs from set but empty, so it is
        // removed again instead of being set to "".
        ~PutBack() { value.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", value); }
    } putBack;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(root + "data"));
    programFolder = root + "usr/bin/";
    // The shipped dictionaries lie in share/qor beside the bin folder that holds the program.
    const std::string shipped = root + "usr/share/qor/";
    ASSERT_TRUE(platform::ForceDirectories(programFolder));
    ASSERT_TRUE(platform::ForceDirectories(shipped));
    ASSERT_TRUE(platform::ForceDirectories(root + "data/qor"));
    std::ofstream(shipped + "dico-French.txt", std::ios::binary) << "mot=livre\nautre=aussi\n";

    speech.SelectVoice(voice->voices[0]);
    EXPECT_EQ(Utf8(speech.ApplyDictionary("mot autre")), "livre aussi") << "the dictionary that ships";
    std::ofstream(root + "data/qor/dico-French.txt", std::ios::binary) << "mot=perso\n";
    speech.SelectVoice(voice->voices[0]);
    // The two files are not merged: "autre" stays as it stands although the shipped file still has
    // an entry for it.
    EXPECT_EQ(Utf8(speech.ApplyDictionary("mot autre")), "perso autre") << "the user's, whole, in its place";
}

TEST_F(SpeechLayerTest, BeepPiecesAndPitchTag)
{
    // Each "*" becomes one beep between two pieces, and empty pieces are spoken too: "**x" gives
    // "", beep, "", beep, "x". The pitch tag comes once, ahead of them all.
    struct Case {
        std::string text;
        std::vector<std::string> spoken;
    };
    const Case cases[] = {
        {"a*b", {kPitch0, "9:a", "5:bip.wav", "9:b"}},
        {"*", {kPitch0, "9:", "5:bip.wav", "9:"}},
        {"**x", {kPitch0, "9:", "5:bip.wav", "9:", "5:bip.wav", "9:x"}},
        {"Bonjour", {kPitch0, "9:Bonjour"}},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to its list, so it is emptied before each case.
        voice->ClearCalls();
        speech.Speak(c.text);
        EXPECT_EQ(voice->Spoken(), c.spoken) << c.text;
        EXPECT_FALSE(speech.speaking);
    }
}

TEST_F(SpeechLayerTest, NothingSpokenForEmptyTextOrWithoutVoice)
{
    speech.Speak("");
    EXPECT_TRUE(voice->calls.empty());
    // With no voice selected, none of the three calls below may reach the speech object.
    voice->current = nullptr;
    speech.Speak("abc");
    speech.StopSpeaking();
    speech.ApplyVolumeAndRate();
    EXPECT_TRUE(voice->calls.empty());
}

TEST_F(SpeechLayerTest, ScalingTables)
{
    // Pitch has only three steps: the two ends of the bar give -10 and 10, and the positions
    // tested from 1 to 253 give 0.
    const std::pair<int, int> pitch[] = {{0, -10}, {1, 0}, {126, 0}, {127, 0}, {253, 0}, {254, 10}, {255, 10}};
    for (auto [pos, p] : pitch) EXPECT_EQ(PitchFromPosition(pos), p) << pos;
    const std::pair<int, int> volume[] = {{0, 0}, {128, 50}, {200, 78}, {255, 100}};
    for (auto [pos, v] : volume) EXPECT_EQ(VolumeFromPosition(pos), v) << pos;
    // The values fit position * 20 / 255 - 10 rounded to the nearest whole number: 191 gives 4.98
    // and so 5, where cutting the fraction off would give 4.
    const std::pair<int, int> rate[] = {{0, -10}, {64, -5}, {127, 0}, {191, 5}, {255, 10}};
    for (auto [pos, r] : rate) EXPECT_EQ(RateFromPosition(pos), r) << pos;
}

TEST_F(SpeechLayerTest, BarsDecidePitchVolumeAndRate)
{
    // The order is volume, rate, pitch.
    SpeechPositions bars{128, 64, 0};
    // bars is captured by reference, so the change of pitch further down reaches the layer. Speak
    // asks for the pitch at each speech; no ApplyVolumeAndRate is needed for it.
    speech.positions = [&] { return bars; };
    speech.ApplyVolumeAndRate();
    EXPECT_EQ(voice->volume, 50);
    EXPECT_EQ(voice->rate, -5);
    speech.Speak("x");
    EXPECT_EQ(voice->Spoken().front(), "41:<pitch absmiddle=\"-10\" />");
    bars.pitch = 255;
    voice->ClearCalls();
    speech.Speak("x");
    EXPECT_EQ(voice->Spoken().front(), "41:<pitch absmiddle=\"10\" />");
}

TEST_F(SpeechLayerTest, SecondSpeakDuringSpeechIsDropped)
{
    // Three waits report the speech unfinished and a fourth reports it done, hence the four calls
    // of the hook checked below.
    voice->waitsPerSpeech = 3;
    int nested = 0;
    // The hook runs inside the layer's own wait, on the same thread, as a window message handled
    // during a speech would. The nested text is dropped, not queued for later.
    voice->onWait = [&] {
        EXPECT_TRUE(speech.speaking);
        if (nested++ == 0) speech.Speak("autre");
    };
    speech.Speak("premier");
    EXPECT_EQ(voice->Spoken(), (std::vector<std::string>{kPitch0, "9:premier"}));
    EXPECT_EQ(nested, 4);  // waited until the first speech was done
    EXPECT_FALSE(speech.speaking);
}

TEST_F(SpeechLayerTest, StopFromANestedHandlerEndsTheWait)
{
    // Far more waits than the test needs, so the speech can end at the second one only through the
    // stop.
    voice->waitsPerSpeech = 1000;
    int waits = 0;
    voice->onWait = [&] {
        if (++waits == 2) speech.StopSpeaking();
        // Checked after the stop, so the flag must already be down during the second wait; the
        // layer must then leave its loop without a third.
        EXPECT_EQ(speech.speaking, waits < 2);
    };
    speech.Speak("long texte");
    EXPECT_EQ(waits, 2);
    ASSERT_FALSE(voice->calls.empty());
    bool skipped = false;
    // A stop reaches the speech object as a skip of 1000 sentences.
    for (const auto& c : voice->calls) skipped |= c.op == "Skip" && c.text == u"Sentence" && c.value == 1000;
    EXPECT_TRUE(skipped);
    // The speech is over: the next one is spoken.
    voice->onWait = nullptr;
    voice->ClearCalls();
    speech.Speak("suite");
    EXPECT_EQ(voice->Spoken(), (std::vector<std::string>{kPitch0, "9:suite"}));
}

TEST_F(SpeechLayerTest, FailingSpeechObjectClearsSpeaking)
{
    voice->onSpeak = [](const std::u16string&, int flags) {
        // The pitch tag, with other flags, gets through and the text itself fails, so the error
        // strikes in the middle of a speech. If speaking stayed set, each later Speak would be
        // dropped as a second one.
        if (flags == 9) throw platform::PlatformError("refus");
    };
    EXPECT_THROW(speech.Speak("x"), platform::PlatformError);
    EXPECT_FALSE(speech.speaking);
}

TEST(VoiceNames, DictionaryFileName)
{
    // The name is what stands between the comma after the "(" and the ")" that follows, blanks
    // removed: "(fr-FR, Ab Cd)" gives "AbCd". Anna takes precedence, since "(x, y) Microsoft Anna"
    // does not give "y". Without a closing parenthesis the name is empty.
    const std::pair<std::string, std::string> cases[] = {
        {"Microsoft Anna - English (United States)", "dico-Anna.txt"},
        {"(x, y) Microsoft Anna", "dico-Anna.txt"},
        {"Voix (fr-FR, Ab Cd)", "dico-AbCd.txt"},
        {"eSpeak NG (fr-FR, French)", "dico-French.txt"},
        {"Voix (fr-FR, Ab Cd", "dico-.txt"},
        {"Voix (fr-FR)", "dico-Voix(fr-FR.txt"},  // no comma: from the start to the ")"
        {"Voix", "dico-.txt"},
        {"A, b) (c, d)", "dico-d.txt"},  // the comma is looked for after the "("
        {"(a,)", "dico-.txt"},
    };
    for (const auto& [description, name] : cases) EXPECT_EQ(DictionaryFileName(description), name) << description;
}

TEST(VoiceNames, ShortVoiceName)
{
    // Only this exact prefix is cut, with its capitals, and the blank after it stays in front of
    // the rest.
    EXPECT_EQ(ShortVoiceName("Microsoft Server Speech Text to Speech Voice (fr-FR, Ab Cd)"), " (fr-FR, Ab Cd)");
    EXPECT_EQ(ShortVoiceName("microsoft server speech text to speech voice (x)"), "microsoft server speech text to speech voice (x)");
    EXPECT_EQ(ShortVoiceName("eSpeak NG (fr-FR, French)"), "eSpeak NG (fr-FR, French)");
}

TEST_F(SpeechLayerTest, ListAndSelectVoices)
{
    std::vector<VoiceItem> items;
    speech.ListVoices(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "eSpeak NG (fr-FR, French)");
    EXPECT_EQ(items[1].text, " (fr-FR, Ab Cd)");
    EXPECT_EQ(items[1].token, voice->voices[1]);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    programFolder = folder.path().toStdString() + "/";
    {
        // The block closes the stream, and so writes the file out, before SelectVoice reads it.
        std::ofstream f(programFolder + "dico-AbCd.txt", std::ios::binary);
        // Each kind of line end is used once, CR LF, CR and LF, and the last line has none; all
        // four must give an entry.
        f << "un=1\r\ndeux=2\rtrois=3\nquatre=4";
    }
    speech.positions = [] { return SpeechPositions{200, 191, 127}; };
    // One call selects the voice, applies the volume and rate of the bars (200 gives 78, 191 gives
    // 5) and loads the dictionary.
    speech.SelectVoice(items[1].token);
    EXPECT_EQ(voice->current, voice->voices[1]);
    EXPECT_EQ(voice->volume, 78);
    EXPECT_EQ(voice->rate, 5);
    ASSERT_TRUE(speech.dictionary);
    EXPECT_EQ(speech.dictionary->Entries(),
        (std::vector<DictionaryEntry>{{"un", '=', "1"}, {"deux", '=', "2"}, {"trois", '=', "3"}, {"quatre", '=', "4"}}));
    EXPECT_EQ(Utf8(speech.ApplyDictionary("un deux trois quatre")), "1 2 3 4");

    // A voice without a dictionary file: the previous voice's lines are gone.
    speech.SelectVoice(items[0].token);
    // The table is there but empty, unlike the state before the first selection, where there is no
    // table.
    ASSERT_TRUE(speech.dictionary);
    EXPECT_TRUE(speech.dictionary->Entries().empty());
    EXPECT_EQ(Utf8(speech.ApplyDictionary("un")), "un");
}

TEST_F(SpeechLayerTest, ADictionaryThatIsNoRegularFileOfItsSizeIsRefusedAtOnceAndTheVoiceGoesOnWithoutIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    programFolder = folder.path().toStdString() + "/";
    const std::string file = programFolder + "dico-French.txt";
    const struct {
        const char* what;
        std::function<bool()> make;
        std::string message;
    } cases[] = {
        {"a named pipe (opened without blocking: nothing hangs)", [&] { return ::mkfifo(file.c_str(), 0600) == 0; },
         platform::NotAFileMessage(file)},
        {"a link to /dev/zero", [&] { return ::symlink("/dev/zero", file.c_str()) == 0; }, platform::NotAFileMessage(file)},
        {"a folder", [&] { return ::mkdir(file.c_str(), 0700) == 0; }, platform::FolderMessage(file)},
        {"a file past 4 MiB",
         [&] {
             // The file starts with a valid entry and is then extended one byte past the limit, so
             // its size alone is the reason to refuse it.
             std::ofstream(file, std::ios::binary) << "mot=un\n";
             return ::truncate(file.c_str(), static_cast<off_t>(platform::kSettingsFileLimit + 1)) == 0;
         },
         platform::TooLargeMessage(file, platform::kSettingsFileLimit + 1, platform::kSettingsFileLimit)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The path may hold a pipe, a link or a folder from the case before. remove_all handles
        // them all and removes a link itself, not its target.
        std::filesystem::remove_all(file);
        ASSERT_TRUE(c.make());
        // An entry from before must not survive the failed load: were it kept, "mot" would be
        // spoken as "avant".
        speech.dictionary.emplace(std::vector<DictionaryEntry>{{"mot", '=', "avant"}});
        try {
            speech.SelectVoice(voice->voices[0]);
            // Records the failure without leaving the test, so the remaining kinds of file are
            // still tried.
            ADD_FAILURE() << "no error";
        } catch (const platform::FileOpenError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(Utf8(speech.ApplyDictionary("mot")), "mot") << "the voice goes on without a dictionary";
    }
}
