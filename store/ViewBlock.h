// The view block of documents and situations: the view's document (text, zoom, styles,
// cuts, vocalisation changes, the punctuation pauses, stop points), the work state of work
// mode, the situation form of the view, and the reading of a plain text file into the view.
//
// Readers fill the view's own data and bring it back to the view's rules: nothing that a
// stored block holds (positions outside the text, a zoom out of range, a work state that
// points past the end) reaches the view unchecked. The punctuation pauses that the block
// carries are the program-wide ones, passed in.
#pragma once

#include "platform/Stream.h"
#include "speech/ReadingSettings.h"

#include <cstdint>

class TEditeur;

// i32 count, then start, length and spoken form of each change.
void WriteVocalisations(platform::Stream& s, const TEditeur& view);
void ReadVocalisations(platform::Stream& s, TEditeur& view);
// i32 count, then first and last of each stop point.
void WriteStopPoints(platform::Stream& s, const TEditeur& view);
void ReadStopPoints(platform::Stream& s, TEditeur& view);
// The reading state of work mode, 43 bytes (hoverLineBottom is not kept).
void WriteWorkState(platform::Stream& s, const TEditeur& view);
void ReadWorkState(platform::Stream& s, TEditeur& view);

// The view block: version, text, zoom, styles, cuts, vocalisation changes, the punctuation
// pauses, stop points. Both clear the view's `modified`; the reader accepts every older
// version.
constexpr std::uint16_t kContentVersion = 5;
void WriteContent(platform::Stream& s, TEditeur& view, const PunctuationPauses& pauses);
void ReadContent(platform::Stream& s, TEditeur& view, PunctuationPauses& pauses);
// Drops or brings back into the text what a stored document may hold beyond it: cuts,
// vocalisation changes and stop points outside the text, a zoom out of range, a work state
// that points past the end.
void MakeContentConsistent(TEditeur& view);

// A lead word, the view block, the mode and the main window's "keep stop points" check box,
// and in work mode the work state. Writing leaves `modified` as it was; reading switches to
// the stored mode and keeps the stored work state.
void WriteSituationView(platform::Stream& s, TEditeur& view, const PunctuationPauses& pauses, bool keepStopPoints);
void ReadSituationView(platform::Stream& s, TEditeur& view, PunctuationPauses& pauses, bool& keepStopPoints);

// The whole stream as Windows-1252 text, with only the base style and no cuts.
void LoadPlainText(platform::Stream& s, TEditeur& view);
