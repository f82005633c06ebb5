#include "speech/SpeechLayer.h"

#include "platform/DataFiles.h"
#include "platform/MarkupEscape.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"
#include "platform/Types.h"
#include "platform/Win1252.h"
#include "speech/CharClasses.h"
#include "speech/SettingsStore.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <fstream>
#include <iterator>

namespace {

constexpr char kServerVoiceName[] = "Microsoft Server Speech Text to Speech Voice";

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Document characters go to the speech object as text, never as markup.
void AppendEscaped(std::u16string& out, const std::string& text)
{
    for (const char c : text) {
        platform::AppendMarkupChar(out, static_cast<char16_t>(platform::Win1252ToUnicode(static_cast<unsigned char>(c))));
    }
}

void AppendPlain(std::u16string& out, const std::string& text)
{
    for (const char c : text) out += static_cast<char16_t>(platform::Win1252ToUnicode(static_cast<unsigned char>(c)));
}

// An "=" value written for the voices that take markup, as plain text: its tags would
// otherwise be read out.
std::string WithoutTags(const std::string& value)
{
    std::string out;
    bool inTag = false;
    for (const char c : value) {
        if (c == '<') inTag = true;
        else if (c == '>' && inTag) inTag = false;
        else if (!inTag) out += c;
    }
    return out;
}

// An "@" value spelled without markup: its letters one by one, a space between two.
std::string SpelledOut(const std::string& value)
{
    std::string out;
    for (const char c : value) {
        if (c == ' ') continue;
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

std::string FoldedKey(const std::string& key)
{
    std::string folded = key;
    for (char& c : folded) c = AsciiUpper(c);
    return folded;
}

// Windows-1252 vowel letters, lower case; the upper-case ones are folded to them first.
unsigned char LowerLetter(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 0x20);
    if (c == 0x8C) return 0x9C;  // Œ
    if (c == 0x9F) return 0xFF;  // Ÿ
    return c;
}

bool IsVowelLetter(unsigned char c)
{
    static const std::string vowels = "aeiouy\xE0\xE2\xE4\xE9\xE8\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC\xFF\x9C";
    return vowels.find(static_cast<char>(LowerLetter(c))) != std::string::npos;
}

// The vowel groups of a word that its spelling makes nasal: a run of vowel letters followed
// by an n or m that ends the word or comes before a consonant other than itself (bon, temps,
// plein; not bonne, ami, femme), and the en, em that begin ennui, emmener.
std::vector<std::string> NasalSpellings(const std::string& word)
{
    std::string w;
    for (const char c : word) w += static_cast<char>(LowerLetter(static_cast<unsigned char>(c)));
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < w.size();) {
        if (!IsVowelLetter(static_cast<unsigned char>(w[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < w.size() && IsVowelLetter(static_cast<unsigned char>(w[end]))) ++end;
        if (end < w.size() && (w[end] == 'n' || w[end] == 'm')) {
            const bool last = end + 1 == w.size();
            const unsigned char after = last ? 0 : static_cast<unsigned char>(w[end + 1]);
            const bool doubled = after == static_cast<unsigned char>(w[end]);
            const bool initialEn = i == 0 && end == 1 && w[0] == 'e' && doubled;
            if (last || initialEn || (!IsVowelLetter(after) && !doubled)) runs.push_back(w.substr(i, end - i));
        }
        i = end;
    }
    return runs;
}

// espeak-ng's French nasal vowel for the phonetic text before a "[un]": the vowel it ends
// with is replaced. enSpelling: the word spells this nasal "en" or "em".
void MarkNasal(std::string& out, bool enSpelling)
{
    auto endsWith = [&](const char* tail) {
        const std::size_t n = std::char_traits<char>::length(tail);
        return out.size() >= n && out.compare(out.size() - n, n, tail) == 0;
    };
    if (endsWith("oe") || endsWith("OE") || endsWith("Oe")) {
        out.replace(out.size() - 2, 2, "W~");
        return;
    }
    if (out.empty()) return;
    const char c = out.back();
    const char* nasal = nullptr;
    switch (static_cast<unsigned char>(c)) {
    case 'o': case 'O': case 0xF4: case 0xD4: nasal = "O~"; break;
    case 'a': case 'A': case 0xE2: case 0xC2: case 0xE0: case 0xC0: nasal = "A~"; break;
    case 'e': nasal = enSpelling ? "A~" : "E~"; break;
    case 'E': case 0xE9: case 0xC9: case 0xE8: case 0xC8: case 0xEA: case 0xCA: case 0xEB: case 0xCB:
    case 'i': case 'I': case 0xEE: case 0xCE: case 0xEF: case 0xCF: case 'y': case 'Y': nasal = "E~"; break;
    case 'u': case 'U': case 0xFB: case 0xDB: case 0xF9: case 0xD9: case 0x9C: case 0x8C: nasal = "W~"; break;
    default: return;
    }
    out.replace(out.size() - 1, 1, nasal);
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    // Only a regular file of a dictionary's size is read; a refusal is raised, the voice
    // keeping an empty dictionary.
    const std::vector<std::uint8_t> data = platform::LoadFile(path, platform::kSettingsFileLimit);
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

int VolumeFromPosition(int position) { return platform::RoundHalfEven(position / 255.0 * 100.0); }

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

void SpeechLayer::Speak(const std::string& text) { SpeakFollowed(text, nullptr); }

bool SpeechLayer::FollowsWords() const
{
    platform::TSpVoice* voice = CurrentVoiceObject();
    return voice && voice->Voice()->Abilities().wordEvents;
}

void SpeechLayer::SpeakFollowed(const std::string& text, WordHandler onWord)
{
    if (text.empty() || speaking) return;
    speaking = true;
    try {
        SpeakAndWait(text, onWord);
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

std::vector<SpeechCall> SpeechLayer::CallsFor(const std::string& text, VoiceInput form) const
{
    const int pieceFlags = form == VoiceInput::Markup ? platform::SVSFlagsAsync | platform::SVSFIsXML : platform::SVSFlagsAsync;
    std::vector<SpeechCall> calls;
    // Every voice takes the pitch tag, also one that takes no other markup.
    char tag[64];
    std::snprintf(tag, sizeof tag, "<pitch absmiddle=\"%d\" />", PitchFromPosition(Positions().pitch));
    calls.push_back({QString::fromLatin1(tag).toStdU16String(), platform::SVSFlagsAsync | platform::SVSFIsXML | platform::SVSFPersistXML});

    std::string rest = text;
    for (std::size_t star = rest.find('*'); star != std::string::npos; star = rest.find('*')) {
        const std::string piece = rest.substr(0, star);
        rest.erase(0, star + 1);
        calls.push_back({ApplyDictionary(piece, form), pieceFlags});
        calls.push_back({kBeepFile, platform::SVSFlagsAsync | platform::SVSFIsFilename});
    }
    calls.push_back({ApplyDictionary(rest, form), pieceFlags});
    return calls;
}

VoiceInput SpeechLayer::CurrentInput() const
{
    platform::TSpVoice* voice = CurrentVoiceObject();
    return !voice || voice->Voice()->Abilities().markup ? VoiceInput::Markup : VoiceInput::Plain;
}

void SpeechLayer::SpeakAndWait(const std::string& text, const WordHandler& onWord)
{
    platform::TSpVoice* voice = CurrentVoiceObject();
    if (!voice) return;
    const VoiceInput form = CurrentInput();
    // The pieces between the "*" come in the text's order after the pitch tag: from is where
    // the next one begins. The voice reports places in a piece's spoken form, which the
    // dictionary's map leads back to the text.
    std::size_t from = 0;
    for (const SpeechCall& call : CallsFor(text, form)) {
        const bool piece = !(call.flags & platform::SVSFIsFilename) && !(call.flags & platform::SVSFPersistXML);
        if (!onWord || !piece) {
            voice->Speak(call.text, call.flags);
            continue;
        }
        const std::size_t star = std::min(text.find('*', from), text.size());
        auto sourceOf = std::make_shared<std::vector<int>>();
        (void)ApplyDictionary(text.substr(from, star - from), form, sourceOf.get());
        const int offset = static_cast<int>(from);
        from = star + 1;
        voice->SpeakFollowed(call.text, call.flags, [onWord, sourceOf, offset](const platform::SpokenWord& w) {
            const auto at = [&](int unit) {
                return (*sourceOf)[static_cast<std::size_t>(std::clamp(unit, 0, static_cast<int>(sourceOf->size()) - 1))];
            };
            const int first = at(w.position);
            onWord(offset + first, std::max(1, at(w.position + w.length) - first));
        });
    }

    // Done once the voice reports everything heard: its output's end mark has been played,
    // or the bound on that (what was handed to the device, its latency and a margin) has
    // passed; a speech service that stopped answering ends its text at once. The wait thus
    // never outlasts what was spoken by more than that bound.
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

std::u16string SpeechLayer::ApplyDictionary(const std::string& text, VoiceInput form, std::vector<int>* sourceOf) const
{
    std::u16string result;
    std::string word;
    std::size_t wordStart = 0;
    // What was appended since the last note stands for the character at source.
    const auto note = [&](std::size_t source) {
        if (sourceOf) sourceOf->resize(result.size(), static_cast<int>(source));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSeparator(static_cast<unsigned char>(c))) {
            result += LookUpWord(word, form);
            note(wordStart);
            if (form == VoiceInput::Markup) AppendEscaped(result, std::string(1, c));
            else AppendPlain(result, std::string(1, c));
            note(i);
            word.clear();
            wordStart = i + 1;
        } else {
            word += c;
        }
    }
    result += LookUpWord(word, form);
    note(wordStart);
    if (sourceOf) sourceOf->push_back(static_cast<int>(text.size()));
    return result;
}

Dictionary::Dictionary(const std::vector<std::string>& lines)
    : Dictionary([&] {
          std::vector<DictionaryEntry> entries;
          for (const std::string& line : lines) {
              if (std::optional<DictionaryEntry> entry = ParseDictionaryLine(line)) entries.push_back(std::move(*entry));
          }
          return entries;
      }())
{
}

Dictionary::Dictionary(std::vector<DictionaryEntry> entries) : entries_(std::move(entries))
{
    spoken_.reserve(entries_.size());
    plain_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const DictionaryEntry& e = entries_[i];
        switch (e.kind) {
        case '@':
            spoken_.push_back(platform::Win1252ToUtf16("<spell> " + e.value + " </spell>"));
            plain_.push_back(platform::Win1252ToUtf16(SpelledOut(e.value)));
            break;
        case '$':
            spoken_.push_back(u"<pron sym=\"" + PhonemeText(e.value, e.key) + u"\" />");
            plain_.push_back(std::nullopt);
            break;
        default:
            spoken_.push_back(platform::Win1252ToUtf16(e.value));
            plain_.push_back(platform::Win1252ToUtf16(WithoutTags(e.value)));
        }
        first_.emplace(FoldedKey(e.key), i);
    }
}

const std::u16string* Dictionary::Find(const std::string& word, VoiceInput form) const
{
    const auto it = first_.find(FoldedKey(word));
    if (it == first_.end()) return nullptr;
    if (form == VoiceInput::Markup) return &spoken_[it->second];
    const std::optional<std::u16string>& plain = plain_[it->second];
    return plain ? &*plain : nullptr;
}

std::u16string SpeechLayer::LookUpWord(const std::string& word, VoiceInput form) const
{
    if (dictionary) {
        if (const std::u16string* spoken = dictionary->Find(word, form)) return *spoken;
    }
    std::u16string out;
    if (form == VoiceInput::Markup) AppendEscaped(out, word);
    else AppendPlain(out, word);
    return out;
}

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

std::u16string PhonemeText(const std::string& value, const std::string& spelling)
{
    // Each "[un]" is matched with the next nasal spelling of the word that holds its vowel,
    // so that the e of "enfant" and the e of "plein" are told apart.
    const std::vector<std::string> spellings = NasalSpellings(spelling);
    std::size_t next = 0;
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        if (value.compare(i, 4, "[un]") != 0) {
            out += value[i++];
            continue;
        }
        i += 4;
        bool en = false;
        if (!out.empty()) {
            const char vowel = static_cast<char>(LowerLetter(static_cast<unsigned char>(out.back())));
            for (std::size_t k = next; k < spellings.size(); ++k) {
                if (spellings[k].find(vowel) == std::string::npos) continue;
                en = out.back() == 'e' && spellings[k] == "e";
                next = k + 1;
                break;
            }
        }
        MarkNasal(out, en);
    }
    // The value goes into a tag's attribute.
    std::string attribute;
    for (const char c : out) platform::AppendMarkupChar(attribute, c, platform::MarkupPlace::Attribute);
    return platform::Win1252ToUtf16(attribute);
}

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

void SpeechLayer::ListVoices(std::vector<VoiceItem>& items, bool wait)
{
    CopyServerVoices();
    if (!voiceObject) return;
    for (const platform::VoiceTokenPtr& token : wait ? voiceObject->GetVoices(u"", u"") : voiceObject->KnownVoices()) {
        const std::string description =
            platform::Utf8ToWin1252(QString::fromStdU16String(token->GetDescription(0)).toStdString());
        const std::string name = platform::Utf8ToWin1252(QString::fromStdU16String(token->Name()).toStdString());
        items.push_back({ShortVoiceName(name), token, ShortVoiceName(description), token->Language(), token->System()});
    }
}

void SpeechLayer::FindVoices(std::function<void()> done)
{
    if (!voiceObject) {
        if (done) done();
        return;
    }
    voiceObject->FindVoices(std::move(done));
}

std::string ShortVoiceName(const std::string& description) { return ReplaceAll(description, kServerVoiceName, ""); }

void SpeechLayer::SelectVoice(const platform::VoiceTokenPtr& token)
{
    if (!voiceObject) return;
    voiceObject->SetVoice(token);
    ApplyVolumeAndRate();
    std::string name;
    if (const platform::VoiceTokenPtr current = voiceObject->Voice()) {
        name = DictionaryFileName(platform::Utf8ToWin1252(QString::fromStdU16String(current->GetDescription(0)).toStdString()));
    }
    dictionary.emplace();
    if (name.empty()) return;
    // The user's own dictionary comes before the one that ships with the program.
    const std::string path = platform::FindDataFile(
        platform::DataFoldersOf(FolderOfProgram(), platform::UserDataFolder()), platform::Win1252ToUtf8(name));
    // Parsed here, once: lookups only read the table.
    if (!path.empty()) dictionary.emplace(ReadLines(path));
}

void SpeechLayer::ApplyVolumeAndRate()
{
    platform::TSpVoice* voice = CurrentVoiceObject();
    if (!voice) return;
    const SpeechPositions pos = Positions();
    voice->SetVolume(VolumeFromPosition(pos.volume));
    voice->SetRate(RateFromPosition(pos.speed));
}
