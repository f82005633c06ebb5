// The module qor-espeak: espeak-ng's functions for the espeak-ng voice
// (desktop/EspeakFunctions.h), linked here so that the program itself links no espeak-ng.
#include "desktop/EspeakFunctions.h"

#include <cstddef>

extern "C" __attribute__((visibility("default"))) const void* qor_espeak_functions(std::size_t size)
{
    static const platform::EspeakFunctions functions{&espeak_ng_InitializePath, &espeak_Initialize, &espeak_ListVoices,
                                                     &espeak_SetSynthCallback,  &espeak_SetVoiceByName, &espeak_SetParameter,
                                                     &espeak_Synth};
    return size == sizeof functions ? &functions : nullptr;
}
