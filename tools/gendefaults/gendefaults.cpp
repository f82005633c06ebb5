// Writes the default settings files that ship with the installed program, "optionsqor.opt"
// (the work-mode options) and "tempoponct.par" (the punctuation pauses), each holding the
// program's built-in values in the block that documents carry. An administrator may edit
// them for every user of the machine; a user's own saved defaults come first.
// Run by the build: gendefaults <output folder>.
#include "speech/ReadingSettings.h"
#include "store/ReadingSettingsBlocks.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gendefaults <output folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    try {
        SaveDefaultOptions(folder + "optionsqor.opt", WorkOptions{});
        SaveDefaultPauses(folder, PunctuationPauses{});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gendefaults: %s\n", e.what());
        return 1;
    }
    return 0;
}
