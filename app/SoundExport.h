// The reading exported as a sound file ("Exporter la lecture en fichier son…"): the whole
// text, segment by segment as guided reading cuts it, each segment spoken as the scan loop
// speaks it (its vocalisation change, the dictionary, the beeps) followed by its cut's pause
// in silence, synthesised into memory with the current espeak-ng voice, rate, volume and
// pitch, and written as WAV, FLAC or Ogg Vorbis as the file name's extension says.
//
// Invariants: a cancelled or failed export leaves no file behind, not even a partial one
// (the file is written beside its target and renamed over it once whole); a file that was
// there before stays as it was then. Only espeak-ng's voices can be exported: the desktop's
// speech service does not hand its sound over.
#pragma once

#include "speech/SpeechLayer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TEditeur;

// Looks at an export as it goes, from its synthesis thread: each call handed to the
// synthesiser for a step of the reading, with the samples it gave back. espeak-ng carries
// its state from one synthesis to the next (the phase of the voice), so the same text never
// gives the same samples twice: what a reading sounded like is known only from its own run.
using ExportWatch = std::function<void(std::size_t step, const SpeechCall& call, const std::vector<std::int16_t>& samples)>;

// Shown beside the command while the current voice cannot be exported.
extern const char* const kSoundExportHint;

// Whether the current voice is one of espeak-ng's.
bool SoundExportPossible(SpeechLayer& speech);

// Exports the reading of the view's text into path, showing the progress window with its
// cancel button. False when it was cancelled (nothing written). Raises the platform's
// error, in French, when the name has no sound file's extension, the voice cannot be
// exported, the folder refuses the file or the sound cannot be made.
bool ExportReading(const TEditeur& view, SpeechLayer& speech, const std::string& path, const ExportWatch& watch = {});

// The menu command: the save dialog (WAV, FLAC or Ogg Vorbis, offered under the document's
// name), the question before an existing file is replaced, then the export.
void ExportReadingCommand(const TEditeur& view, SpeechLayer& speech, const std::string& documentName);
