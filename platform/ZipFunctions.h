// The functions of libzip that the office import calls, as the module qor-zip gives them
// (desktop/ZipModule.cpp): the program does not link libzip, which loads libcrypto, libbz2
// and others, only for the import of a Word or LibreOffice document.
//
// Invariants: the module fills every member; the table is constant for the whole run.
#pragma once

#include <zip.h>

namespace platform {

struct ZipFunctions {
    decltype(&zip_discard) discard;
    decltype(&zip_error_code_zip) error_code_zip;
    decltype(&zip_error_fini) error_fini;
    decltype(&zip_error_init) error_init;
    decltype(&zip_fclose) fclose;
    decltype(&zip_fopen_index) fopen_index;
    decltype(&zip_fread) fread;
    decltype(&zip_get_error) get_error;
    decltype(&zip_get_num_entries) get_num_entries;
    decltype(&zip_name_locate) name_locate;
    decltype(&zip_open_from_source) open_from_source;
    decltype(&zip_source_buffer_create) source_buffer_create;
    decltype(&zip_source_free) source_free;
    decltype(&zip_stat_index) stat_index;
    decltype(&zip_stat_init) stat_init;
};

// The module and the entry that gives the table.
inline constexpr const char* kZipModule = "qor-zip";
inline constexpr const char* kZipEntry = "qor_zip_functions";

}  // namespace platform
