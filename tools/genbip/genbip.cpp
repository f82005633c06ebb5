// Writes the beep sound file "bip.wav" that the program speaks for each "*".
// Run by the build: genbip <output path>.
#include "platform/Wav.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: genbip <output.wav>\n");
        return 2;
    }
    if (!platform::WriteWav(argv[1], platform::MakeBeep(22050))) {
        std::fprintf(stderr, "genbip: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
