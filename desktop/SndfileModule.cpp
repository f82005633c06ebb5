// The module qor-sndfile: libsndfile's functions for the sound export
// (desktop/SndfileFunctions.h), linked here so that the program itself links no libsndfile.
#include "desktop/SndfileFunctions.h"

#include <cstddef>

extern "C" __attribute__((visibility("default"))) const void* qor_sndfile_functions(std::size_t size)
{
    static const platform::SndfileFunctions functions{&sf_close, &sf_error_number, &sf_open_virtual, &sf_strerror,
                                                      &sf_write_short};
    return size == sizeof functions ? &functions : nullptr;
}
