// The program's version and the date it was built, shown by the about box. Their definitions
// are written by the build (tools/BuildInfo.cmake) into the build folder: the version from
// the project's version, the date as dd/mm/yyyy of the day of the build.
#pragma once

extern const char* const kProgramVersion;
extern const char* const kBuildDate;
