// The functions of espeak-ng that the espeak-ng voice calls, as the module qor-espeak gives
// them (desktop/EspeakModule.cpp): the program does not link espeak-ng, whose audio library
// brings the sound server's client and a dozen codecs with it, so that the start loads none
// of them; the module is loaded by the first listing of the voices, which the start runs on a
// thread of its own (EspeakVoice::ReadVoicesAhead).
//
// Invariants: the module fills every member; the table is constant for the whole run.
#pragma once

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

namespace platform {

struct EspeakFunctions {
    decltype(&espeak_ng_InitializePath) InitializePath;
    decltype(&espeak_Initialize) Initialize;
    decltype(&espeak_ListVoices) ListVoices;
    decltype(&espeak_SetSynthCallback) SetSynthCallback;
    decltype(&espeak_SetVoiceByName) SetVoiceByName;
    decltype(&espeak_SetParameter) SetParameter;
    decltype(&espeak_Synth) Synth;
};

// The module and the entry that gives the table.
inline constexpr const char* kEspeakModule = "qor-espeak";
inline constexpr const char* kEspeakEntry = "qor_espeak_functions";

}  // namespace platform
