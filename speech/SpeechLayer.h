// The speech layer: speaks Windows-1252 text through the program's one speech object, with
// the pronunciation dictionary of the current voice, the beep for each "*" and the pitch of
// the speech settings; lists and selects voices and applies volume and rate.
//
// Speaking is synchronous for the caller but keeps the window's messages running, so that
// a nested handler (a key, a click) can stop the speech while it is heard.
//
// Everything here runs on the window's thread.
#pragma once

#include "platform/Voice.h"
#include "speech/SpeechOutput.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Positions of the speech dialog's bars that the layer reads: volume 0..255, speaking
// speed 0..255, pitch 0..255.
struct SpeechPositions {
    int volume = 255;
    int speed = 127;
    int pitch = 127;
};

// How the current voice takes a text: with speech markup, or as plain text (the voices of
// the desktop's speech service). In plain text an "=" entry is spoken as its value without
// markup, an "@" entry spelled letter by letter, a "$" entry's word as it is written, and the
// document's characters go unescaped.
enum class VoiceInput { Markup, Plain };

// One entry of a dictionary file: KEY, marker, VALUE.
struct DictionaryEntry {
    std::string key;    // the text before the marker, spaces removed
    char kind = '=';    // '=': spoken as value; '@': spelled out; '$': phonetic
    std::string value;  // the text after the marker, unchanged
    friend bool operator==(const DictionaryEntry&, const DictionaryEntry&) = default;
};

// A voice's dictionary, parsed once when the voice is chosen: its entries in file order, each
// with its spoken form made once, and for each key (ASCII letters folded) the first entry
// that has it, which is the one every lookup finds.
class Dictionary {
public:
    Dictionary() = default;
    // The lines of a dictionary file; lines without a marker are left out.
    explicit Dictionary(const std::vector<std::string>& lines);
    explicit Dictionary(std::vector<DictionaryEntry> entries);

    const std::vector<DictionaryEntry>& Entries() const { return entries_; }
    // The spoken form of the first entry whose key is word, or nullptr (also when that
    // entry has no plain form: the word is spoken as written).
    const std::u16string* Find(const std::string& word, VoiceInput form = VoiceInput::Markup) const;

private:
    std::vector<DictionaryEntry> entries_;
    std::vector<std::u16string> spoken_;
    std::vector<std::optional<std::u16string>> plain_;
    std::unordered_map<std::string, std::size_t> first_;
};

// One call of the speech object's Speak: a text (or a sound file's name) and its flags.
struct SpeechCall {
    std::u16string text;
    int flags = 0;
    friend bool operator==(const SpeechCall&, const SpeechCall&) = default;
};

// One item of the voice list: the voice's name as the list shows it, and the voice. The
// saved voice is found by that name, or by the shortened description under which earlier
// versions listed and saved it.
struct VoiceItem {
    std::string text;  // Windows-1252
    platform::VoiceTokenPtr token;
    std::string legacy;    // the shortened description, Windows-1252
    std::string language;  // the voice's language tag ("fr-FR"); empty when not known
    bool system = false;   // a voice of the desktop's speech service
};

std::optional<DictionaryEntry> ParseDictionaryLine(const std::string& line);
// The phonetic value of a "$" entry in the voices' phoneme notation, ready for a tag's
// attribute. A vowel marked nasal with "[un]" becomes espeak-ng's French nasal vowel:
//   o[un] ô[un] O[un]                          -> O~  (bon)
//   a[un] â[un] A[un]                          -> A~  (an)
//   e[un] where the word spells it en or em    -> A~  (enfant, temps)
//   e[un] otherwise, E[un] é è ê ë[un],
//   i[un] î ï[un] I[un], y[un] Y[un]           -> E~  (plein, vin, thym)
//   u[un] û ù[un] U[un], oe[un] œ[un] OE[un]   -> W~  (un, parfum)
// spelling is the word the entry is for; it tells the two e[un]. A "[un]" after anything
// else is left out. The rest of the value stays as written.
std::u16string PhonemeText(const std::string& value, const std::string& spelling = {});
std::string DictionaryFileName(const std::string& description);

std::string ShortVoiceName(const std::string& description);

// The scalings of the bar positions.
int PitchFromPosition(int position);   // the pitch tag's -10..10
int VolumeFromPosition(int position);  // 0..100
int RateFromPosition(int position);    // -10..10

// The layer and its state: one instance lives in the program object, so that the speech
// object and its threads end with the program; a test makes its own.
class SpeechLayer final : public SpeechOutput {
public:
    // programFolder is the program's folder, with its trailing separator (start-up sets it);
    // while it is empty the program file's folder serves. The dictionary files are looked for
    // in the data folders of a program there (platform/DataFiles): beside it when it runs
    // where it was built, in the user's data folder and then the installed ones otherwise.
    explicit SpeechLayer(const std::string& programFolder) : programFolder_(programFolder) {}
    SpeechLayer(const SpeechLayer&) = delete;
    SpeechLayer& operator=(const SpeechLayer&) = delete;

    // The one speech object; without one nothing is spoken (as without a current voice).
    std::unique_ptr<platform::TSpVoice> voiceObject;
    // The current voice's dictionary; absent before the first voice selection.
    std::optional<Dictionary> dictionary;
    // A Speak call is in progress.
    bool speaking = false;
    // Reads the speech dialog's bars; the defaults serve while there is no dialog.
    std::function<SpeechPositions()> positions;

    SpeechPositions Positions() const { return positions ? positions() : SpeechPositions{}; }

    // SpeechOutput. An error of the speech object goes on to the caller of Speak.
    bool Speaking() const override { return speaking; }
    void Speak(const std::string& text) override;
    // Also clears `speaking`.
    void StopSpeaking() override;
    // The words' places reported by the voice are led back through the dictionary's spoken
    // forms to the text: a word replaced by its spoken form is reported as the word.
    void SpeakFollowed(const std::string& text, WordHandler onWord) override;
    bool FollowsWords() const override;
    // The pipeline behind Speak: pitch, pieces and beeps, dictionary, waiting.
    void SpeakAndWait(const std::string& text, const WordHandler& onWord = nullptr);
    // What SpeakAndWait hands the speech object for a text, in order: the pitch tag of the
    // speech settings, then the pieces between the "*" with the dictionary applied, each
    // "*" as the beep file. The sound export synthesises the same calls.
    std::vector<SpeechCall> CallsFor(const std::string& text, VoiceInput form) const;
    // How the current voice takes a text; Markup when there is no voice.
    VoiceInput CurrentInput() const;
    void SkipSpeech();

    // The text with every word replaced by its spoken form. In markup the document's own
    // characters are escaped, so that a "<", ">" or "&" of the text is spoken as what it is;
    // only dictionary values carry markup.
    // sourceOf, when given, receives for each UTF-16 unit of the result the place in text
    // (0-based) of what it stands for: its character, or the start of the word whose spoken
    // form it is; and one more entry, the text's length.
    std::u16string ApplyDictionary(const std::string& text, VoiceInput form = VoiceInput::Markup,
                                   std::vector<int>* sourceOf = nullptr) const;
    std::u16string LookUpWord(const std::string& word, VoiceInput form = VoiceInput::Markup) const;

    // wait false: only the voices known at once; a speech service that has not answered yet
    // adds its own later (VoicesKnown tells).
    void ListVoices(std::vector<VoiceItem>& items, bool wait = true);
    bool VoicesKnown() const { return !voiceObject || voiceObject->VoicesKnown(); }
    // Has the voices not known yet looked for; done runs on this thread once they are known.
    void FindVoices(std::function<void()> done);
    // Makes token the voice, applies the bars' volume and rate and reads the voice's dictionary;
    // a dictionary that cannot be read raises platform::FileOpenError, the voice taken without it.
    void SelectVoice(const platform::VoiceTokenPtr& token);
    void ApplyVolumeAndRate();

private:
    platform::TSpVoice* CurrentVoiceObject() const;
    std::string FolderOfProgram() const;

    const std::string& programFolder_;
};

// The sound file spoken for each "*", looked up by the speech object in the program's data
// folders.
inline constexpr char16_t kBeepFile[] = u"bip.wav";
