// The functions of libsndfile that the sound export calls, as the module qor-sndfile gives
// them (desktop/SndfileModule.cpp): the program does not link libsndfile, which loads the
// FLAC, Vorbis, Opus and MP3 codecs, only for writing a sound file.
//
// Invariants: the module fills every member; the table is constant for the whole run.
#pragma once

#include <sndfile.h>

namespace platform {

struct SndfileFunctions {
    decltype(&sf_close) close;
    decltype(&sf_error_number) error_number;
    decltype(&sf_open_virtual) open_virtual;
    decltype(&sf_strerror) strerror;
    decltype(&sf_write_short) write_short;
};

// The module and the entry that gives the table.
inline constexpr const char* kSndfileModule = "qor-sndfile";
inline constexpr const char* kSndfileEntry = "qor_sndfile_functions";

}  // namespace platform
