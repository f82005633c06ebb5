#include "speech/InstructionForms.h"

#include "speech/CharClasses.h"

#include <algorithm>

namespace {

bool Separates(char c) { return IsSeparator(static_cast<unsigned char>(c)); }

}  // namespace

std::string WrittenForm(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '|') {
            out += s[i++];
            continue;
        }
        // The spoken form after the bar ends at the next separator, which is kept (and may be
        // another bar).
        ++i;
        while (i < s.size() && !Separates(s[i])) ++i;
    }
    return out;
}

std::string SpokenForm(std::string_view s)
{
    std::string reversed;
    reversed.reserve(s.size());
    std::size_t i = s.size();
    while (i > 0) {
        --i;
        if (s[i] != '|') {
            reversed += s[i];
            continue;
        }
        // The written form before the bar begins after the previous separator, which is kept.
        while (i > 0 && !Separates(s[i - 1])) --i;
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

std::string WithCrLf(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}
