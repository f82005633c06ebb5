/*
 * Copies voice tokens from one key to another inside the machine-wide store that
 * SetMachineVoiceStore installs. With no store the list of tokens is empty and the copies do
 * nothing.
 */
#include "speech/SettingsStore.h"

#include "platform/Errors.h"
#include "platform/Settings.h"

namespace {

platform::SettingsStore* g_machine = nullptr;

// Calls itself for each subkey, so the whole tree below from is copied.
void CopyKey(platform::SettingsStore& store, const std::string& from, const std::string& to)
{
    for (const std::string& name : store.ValueNames(from)) {
        try {
            // ReadInteger runs before WriteInteger, so a value that is not an integer raises with
            // nothing written and is then copied as a string.
            store.WriteInteger(to, name, store.ReadInteger(from, name));
        } catch (const platform::SettingsError&) {
            store.WriteString(to, name, store.ReadString(from, name));
        }
    }
    for (const std::string& sub : store.KeyNames(from)) CopyKey(store, from + "\\" + sub, to + "\\" + sub);
}

}  // namespace

void SetMachineVoiceStore(platform::SettingsStore* store) { g_machine = store; }


std::vector<std::string> ListServerVoiceTokens()
{
    if (!g_machine || !g_machine->KeyExists(kServerVoiceTokens)) return {};
    return g_machine->KeyNames(kServerVoiceTokens);
}

void CopyVoiceToken(const std::string& from, const std::string& to)
{
    if (!g_machine || !g_machine->KeyExists(from) || g_machine->KeyExists(to)) return;
    CopyKey(*g_machine, from, to);
    g_machine->Sync();
}

void CopyServerVoices()
{
    for (const std::string& name : ListServerVoiceTokens()) {
        // kVoiceTokens already ends in a backslash; kServerVoiceTokens does not, hence the one
        // added below.
        const std::string target = std::string(kVoiceTokens) + name;
        if (g_machine->KeyExists(target)) continue;
        CopyVoiceToken(std::string(kServerVoiceTokens) + "\\" + name, target);
    }
}
