// The module qor-zip: libzip's functions for the office import (platform/ZipFunctions.h),
// linked here so that the program itself links no libzip.
#include "platform/ZipFunctions.h"

#include <cstddef>

extern "C" __attribute__((visibility("default"))) const void* qor_zip_functions(std::size_t size)
{
    static const platform::ZipFunctions functions{
        &zip_discard,       &zip_error_code_zip,   &zip_error_fini,  &zip_error_init,
        &zip_fclose,        &zip_fopen_index,      &zip_fread,       &zip_get_error,
        &zip_get_num_entries, &zip_name_locate,    &zip_open_from_source, &zip_source_buffer_create,
        &zip_source_free,   &zip_stat_index,       &zip_stat_init,
    };
    return size == sizeof functions ? &functions : nullptr;
}
