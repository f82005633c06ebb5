/*
 * Turns Windows-1252 text into a queue of calls to the speech object and waits until they have
 * been heard. Speak guards against re-entry and hands over to SpeakAndWait, which queues the
 * pitch, then the pieces of text with a beep for every "*"; ApplyDictionary cuts a piece into
 * words and LookUpWord finds the spoken form. SelectVoice must have run for a dictionary to be
 * there, since it loads the file named after the voice's description. The speaking flag, the
 * speech object and the dictionary are shared state that a handler run during the wait can change.
 */
#include "speech/Usapi.h"

#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/Types.h"
#include "platform/Win1252.h"
#include "speech/Uchar.h"
#include "speech/regvoix.h"

#include <QString>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

constexpr char kServerVoiceName[] = "Microsoft Server Speech Text to Speech Voice";

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds ASCII letters only: "Bon" matches "BON", but an accented capital and its small letter are
// different bytes and do not match.
bool SameKey(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

// Document characters go to the speech object as text, never as markup.
void AppendEscaped(std::u16string& out, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
        case '<': out += u"&lt;"; break;
        case '>': out += u"&gt;"; break;
        case '&': out += u"&amp;"; break;
        // The cast to unsigned char comes first because char may be signed: "é" (0xE9) would
        // otherwise arrive as a negative code.
        default: out += static_cast<char16_t>(platform::Win1252ToUnicode(static_cast<unsigned char>(c)));
        }
    }
}

// The search resumes after the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty, or the loop would not end.
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// CR, LF and CR LF all end a line, so "a\r\n\r\nb" gives "a", "" and "b". A line end at the very
// end of the file adds no empty line, and a file that cannot be opened gives no lines.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

int PitchFromPosition(int position) { return 10 * ((position - 127) / 127); }

// Position 127 gives 49.8, rounded to 50; 255 gives 100.
int VolumeFromPosition(int position) { return platform::RoundHalfEven(position / 255.0 * 100.0); }

// The centre is 127, so the upper half has one step more: 255 gives 10.08, which rounding brings
// back to 10.
int RateFromPosition(int position) { return platform::RoundHalfEven((position - 127) / 127.0 * 10.0); }

platform::TSpVoice* SpeechLayer::CurrentVoiceObject() const
{
    if (!voiceObject || !voiceObject->Voice()) return nullptr;
    return voiceObject.get();
}

std::string SpeechLayer::FolderOfProgram() const
{
    return programFolder_.empty() ? platform::ProgramFolder() : programFolder_;
}

void SpeechLayer::Speak(const std::string& text)
{
    if (text.empty() || speaking) return;
    speaking = true;
    // The flag must be cleared on an error too; left set, it would make every later Speak return
    // at once.
    try {
        SpeakAndWait(text);
    } catch (...) {
        speaking = false;
        throw;
    }
    speaking = false;
}

void SpeechLayer::StopSpeaking()
{
    SkipSpeech();
    speaking = false;
}

void SpeechLayer::SpeakAndWait(const std::string& text)
{
    platform::TSpVoice* voice = CurrentVoiceObject();
    if (!voice) return;

    char tag[64];
    std::snprintf(tag, sizeof tag, "<pitch absmiddle=\"%d\" />", PitchFromPosition(Positions().pitch));
    // The persist flag keeps the pitch in force for the calls queued after this one, so the tag
    // has to go first.
    voice->Speak(QString::fromLatin1(tag).toStdU16String(), platform::SVSFlagsAsync | platform::SVSFIsXML | platform::SVSFPersistXML);

    std::string rest = text;
    // For "a*b" the queue receives "a", the beep, then "b". The calls are asynchronous, so they
    // return at once and the speech object plays them in order.
    for (std::size_t star = rest.find('*'); star != std::string::npos; star = rest.find('*')) {
        const std::string piece = rest.substr(0, star);
        rest.erase(0, star + 1);
        voice->Speak(ApplyDictionary(piece), platform::SVSFlagsAsync | platform::SVSFIsXML);
        voice->Speak(u"bip.wav", platform::SVSFlagsAsync | platform::SVSFIsFilename);
    }
    voice->Speak(ApplyDictionary(rest), platform::SVSFlagsAsync | platform::SVSFIsXML);

    // Waits in slices of at most 100 ms, so that messages are handled between them and a key or
    // click can stop the speech.
    for (;;) {
        platform::ProcessMessages();
        // A nested handler may have replaced the speech object.
        platform::TSpVoice* now = voiceObject.get();
        if (!now || now->WaitUntilDone(100)) break;
    }
}

void SpeechLayer::SkipSpeech()
{
    if (platform::TSpVoice* voice = CurrentVoiceObject()) voice->Skip(u"Sentence", 1000);
}

std::u16string SpeechLayer::ApplyDictionary(const std::string& text) const
{
    std::u16string result;
    std::string word;
    for (const char c : text) {
        if (IsSeparator(static_cast<unsigned char>(c))) {
            result += LookUpWord(word);
            AppendEscaped(result, std::string(1, c));
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to trigger its lookup.
    result += LookUpWord(word);
    return result;
}

// The first matching line in file order wins. Values go out unescaped, while a word without an
// entry is escaped. A line "bon$bo[un]" turns "Bon" into <pron sym="bo~" />.
std::u16string SpeechLayer::LookUpWord(const std::string& word) const
{
    if (dictionary) {
        for (const std::string& line : *dictionary) {
            const std::optional<DictionaryEntry> entry = ParseDictionaryLine(line);
            if (!entry || !SameKey(entry->key, word)) continue;
            switch (entry->kind) {
            case '@': return platform::Win1252ToUtf16("<spell> " + entry->value + " </spell>");
            case '$': return u"<pron sym=\"" + PhonemeText(entry->value) + u"\" />";
            default: return platform::Win1252ToUtf16(entry->value);
            }
        }
    }
    std::u16string out;
    AppendEscaped(out, word);
    return out;
}

// The markers are tried in the order "=", "@", "$", wherever they stand: "a@b=c" has the key "a@b"
// and the value "c". Spaces are dropped from the key but kept in the value.
std::optional<DictionaryEntry> ParseDictionaryLine(const std::string& line)
{
    std::size_t marker = line.find('=');
    if (marker == std::string::npos) marker = line.find('@');
    if (marker == std::string::npos) marker = line.find('$');
    if (marker == std::string::npos) return std::nullopt;
    DictionaryEntry e;
    for (std::size_t i = 0; i < marker; ++i) {
        if (line[i] != ' ') e.key += line[i];
    }
    e.kind = line[marker];
    e.value = line.substr(marker + 1);
    return e;
}

std::u16string PhonemeText(const std::string& value)
{
    // U+0303 COMBINING TILDE has no Windows-1252 form; the code page's best fit is "~",
    // which is also how the phoneme notation of the voices marks a nasal vowel.
    return platform::Win1252ToUtf16(ReplaceAll(value, "[un]", "~"));
}

// Takes what stands between the comma and the closing parenthesis, spaces removed: "Voice (fr-FR,
// Hortense)" gives "dico-Hortense.txt". A description without a closing parenthesis gives
// "dico-.txt".
std::string DictionaryFileName(const std::string& description)
{
    if (description.find("Microsoft Anna") != std::string::npos) return "dico-Anna.txt";
    // Positions count from 1; 0 stands for "not found".
    auto findFrom = [&](char c, std::size_t from1) -> std::size_t {
        if (from1 < 1) from1 = 1;
        const std::size_t p = description.find(c, from1 - 1);
        return p == std::string::npos ? 0 : p + 1;
    };
    const std::size_t p = findFrom('(', 1);
    const std::size_t a = findFrom(',', p + 1);
    const std::size_t b = findFrom(')', a + 1);
    std::string middle;
    if (b > a + 1) {
        for (std::size_t i = a + 1; i < b; ++i) {
            const char c = description[i - 1];
            if (c != ' ') middle += c;
        }
    }
    return "dico-" + middle + ".txt";
}

// Appends to items without clearing them, so a caller that wants a fresh list empties it first.
void SpeechLayer::ListVoices(std::vector<VoiceItem>& items)
{
    CopyServerVoices();
    if (!voiceObject) return;
    for (const platform::VoiceTokenPtr& token : voiceObject->GetVoices(u"", u"")) {
        const std::string description =
            platform::Utf8ToWin1252(QString::fromStdU16String(token->GetDescription(0)).toStdString());
        items.push_back({ShortVoiceName(description), token});
    }
}

// The space after the removed prefix stays. SelectVoice derives the dictionary's name from the
// full description, not from this one.
std::string ShortVoiceName(const std::string& description) { return ReplaceAll(description, kServerVoiceName, ""); }

void SpeechLayer::SelectVoice(const platform::VoiceTokenPtr& token)
{
    if (!voiceObject) return;
    voiceObject->SetVoice(token);
    // Has to follow SetVoice, because nothing is applied while the speech object has no voice.
    ApplyVolumeAndRate();
    std::string name;
    if (const platform::VoiceTokenPtr current = voiceObject->Voice()) {
        name = DictionaryFileName(platform::Utf8ToWin1252(QString::fromStdU16String(current->GetDescription(0)).toStdString()));
    }
    // Empties the former voice's entries first: if the new voice has no file, its words are spoken
    // as written.
    dictionary.emplace();
    if (name.empty()) return;
    const std::string path = FolderOfProgram() + platform::Win1252ToUtf8(name);
    if (platform::FileExists(path)) *dictionary = ReadLines(path);
}

void SpeechLayer::ApplyVolumeAndRate()
{
    platform::TSpVoice* voice = CurrentVoiceObject();
    if (!voice) return;
    const SpeechPositions pos = Positions();
    voice->SetVolume(VolumeFromPosition(pos.volume));
    voice->SetRate(RateFromPosition(pos.speed));
}
