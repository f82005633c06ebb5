# Writes the program's version and the date of its build into OUT (run by the build at every
# build, in script mode). The file is rewritten only when its content changes, so that the
# program is compiled again once a day at most. SOURCE_DATE_EPOCH, when set, gives the date.
string(TIMESTAMP today "%d/%m/%Y")
set(content "// Written by tools/BuildInfo.cmake at build time.\n#include \"app/BuildInfo.h\"\n\nconst char* const kProgramVersion = \"${VERSION}\";\nconst char* const kBuildDate = \"${today}\";\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" previous)
else()
  set(previous "")
endif()
if(NOT previous STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
