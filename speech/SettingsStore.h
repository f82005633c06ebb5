// The copy of the speech server's voice tokens into the desktop speech service's own voice
// key, so that the speech object lists and uses them. Both keys are machine-wide. This
// desktop keeps no such keys (the speech object finds its voices itself), so there is
// nothing to copy unless a machine-wide store is installed.
#pragma once

#include <string>
#include <vector>

namespace platform {
class SettingsStore;
}

inline constexpr char kServerVoiceTokens[] = "\\SOFTWARE\\Microsoft\\Speech Server\\v11.0\\Voices\\Tokens";
inline constexpr char kVoiceTokens[] = "\\SOFTWARE\\Microsoft\\Speech\\Voices\\Tokens\\";

// The machine-wide store of voice tokens (not owned); nullptr, the default, stands for a
// system without one.
void SetMachineVoiceStore(platform::SettingsStore* store);

// Names of the server's voice tokens; none when its key is absent.
std::vector<std::string> ListServerVoiceTokens();
// Copies the key from, with its values and subkeys, to the new key to. Nothing happens
// when from does not exist or to exists already.
void CopyVoiceToken(const std::string& from, const std::string& to);
// Copies every server voice token that the speech service's key lacks; existing tokens
// are never overwritten.
void CopyServerVoices();
