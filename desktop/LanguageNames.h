// Names of languages in French, for the voice list: "Français (France)", "Anglais
// (Royaume-Uni)", from a language tag as espeak-ng and the speech service give them
// ("fr-fr", "en-gb-x-rp", "fr_BE"). The names are those of the common locale data (CLDR) in
// French, held in tables here: the languages of espeak-ng's voices, the countries and scripts
// of their tags, the French-speaking countries. Loading a locale library's whole data for a
// hundred names would cost the program's start-up some megabytes.
#pragma once

#include <string>

namespace platform {

// The name of the language of tag in French, its first letter capitalised, with its script,
// country and accent in parentheses; a country not in the table is named by its code, other
// unknown parts are left out. Empty when the language is not in the table.
std::u16string FrenchLanguageName(const std::string& tag);

}  // namespace platform
