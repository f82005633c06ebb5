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

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Positions of the speech dialog's bars that the layer reads: volume 0..255, speaking
// speed 0..255, pitch 0..255.
struct SpeechPositions {
    int volume = 255;
    int speed = 127;
    int pitch = 127;
};

// The layer's program-wide state; one instance lives in the program object
// (TheProgram().speech), so that a test starts from a fresh one.
struct SpeechLayer {
    // The one speech object; without one nothing is spoken (as without a current voice).
    std::unique_ptr<platform::TSpVoice> voiceObject;
    // Lines of the current voice's dictionary file; absent before the first voice selection.
    std::optional<std::vector<std::string>> dictionary;
    // A Speak call is in progress.
    bool speaking = false;
    // Reads the speech dialog's bars; the defaults serve while there is no dialog.
    std::function<SpeechPositions()> positions;

    SpeechPositions Positions() const { return positions ? positions() : SpeechPositions{}; }
};

SpeechLayer& Speech();

// One entry of a dictionary file: KEY, marker, VALUE.
struct DictionaryEntry {
    std::string key;    // the text before the marker, spaces removed
    char kind = '=';    // '=': spoken as value; '@': spelled out; '$': phonetic
    std::string value;  // the text after the marker, unchanged
    friend bool operator==(const DictionaryEntry&, const DictionaryEntry&) = default;
};

// One item of the voice list: the shortened description and the voice.
struct VoiceItem {
    std::string text;  // Windows-1252
    platform::VoiceTokenPtr token;
};

// Speaks text and returns when it has been heard. Does nothing when the text is empty or a
// speech is already under way (the text is dropped, not queued). An error of the speech
// object goes on to the caller.
void Speak(const std::string& text);
// Drops the speech in progress and clears `speaking`.
void StopSpeaking();
// The pipeline behind Speak: pitch, pieces and beeps, dictionary, waiting.
void SpeakAndWait(const std::string& text);
void SkipSpeech();

// The text with every word replaced by its spoken form. The document's own characters are
// escaped, so that a "<", ">" or "&" of the text is spoken as what it is; only dictionary
// values carry markup.
std::u16string ApplyDictionary(const std::string& text);
std::u16string LookUpWord(const std::string& word);
std::optional<DictionaryEntry> ParseDictionaryLine(const std::string& line);
std::u16string PhonemeText(const std::string& value);
std::string DictionaryFileName(const std::string& description);

void ListVoices(std::vector<VoiceItem>& items);
std::string ShortVoiceName(const std::string& description);
void SelectVoice(const platform::VoiceTokenPtr& token);
void ApplyVolumeAndRate();

// The scalings of the bar positions.
int PitchFromPosition(int position);   // the pitch tag's -10..10
int VolumeFromPosition(int position);  // 0..100
int RateFromPosition(int position);    // -10..10

// The sound file spoken for each "*", looked up by the speech object in the program folder.
inline constexpr char kBeepFile[] = "bip.wav";
