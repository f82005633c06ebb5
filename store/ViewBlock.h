// The view block of documents and situations: the view's document (text, zoom, styles,
// cuts, vocalisation changes, the punctuation pauses, stop points), the work state of work
// mode, the situation form of the view, and the reading of a plain text file.
//
// Readers and writers work on values (view/ViewState.h), never on the view: a reader fills a
// StoredView and brings it back to the view's rules, so that nothing a stored block holds
// (positions outside the text, a zoom out of range, a work state that points past the end)
// reaches the view unchecked; the view adopts the whole value once the file has been read.
// What the data does not reach keeps what the StoredView held before the reading. The
// punctuation pauses that the block carries are the program-wide ones, passed in.
#pragma once

#include "platform/Stream.h"
#include "speech/ReadingSettings.h"
#include "view/ViewState.h"

#include <cstdint>
#include <string>
#include <vector>

// i32 count, then start, length and spoken form of each change.
void WriteVocalisations(platform::Stream& s, std::span<const ModifSon> changes);
void ReadVocalisations(platform::Stream& s, std::vector<ModifSon>& changes);
// i32 count, then first and last of each stop point.
void WriteStopPoints(platform::Stream& s, std::span<const StopPoint> points);
void ReadStopPoints(platform::Stream& s, std::vector<StopPoint>& points);
// The reading state of work mode, 43 bytes.
void WriteWorkState(platform::Stream& s, const WorkState& work);
void ReadWorkState(platform::Stream& s, WorkState& work);

// The view block: version, text, zoom, styles, cuts, vocalisation changes, the punctuation
// pauses, stop points. The reader accepts every older version. A new text has no cuts, no
// current segment and no running scan; the vocalisation changes and stop points of an older
// version that does not store them stay as they were. What is read is not modified.
constexpr std::uint16_t kContentVersion = 5;
void WriteContent(platform::Stream& s, const SavedView& view, const PunctuationPauses& pauses);
void ReadContent(platform::Stream& s, StoredView& view, PunctuationPauses& pauses);
// Drops or brings back into the text what a stored document may hold beyond it: cuts,
// vocalisation changes and stop points outside the text, a zoom out of range, a work state
// that points past the end; one style entry per character, every index valid.
void MakeContentConsistent(StoredView& view);

// A lead word, the view block, the mode and the main window's "keep stop points" check box,
// and in work mode the work state. Reading gives the stored mode (preparation for an empty
// text or a byte other than 1) and the stored work state.
void WriteSituationView(platform::Stream& s, const SavedView& view, const PunctuationPauses& pauses,
                        bool keepStopPoints);
void ReadSituationView(platform::Stream& s, StoredView& view, PunctuationPauses& pauses, bool& keepStopPoints);

// The whole stream as Windows-1252 text.
std::string LoadPlainText(platform::Stream& s);
