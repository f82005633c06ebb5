/*
 * Turns a language tag into a French display name by cutting it into lower-case parts and looking
 * each up in fixed tables. The first part must be a known language; the parts after it add details
 * in the order they stand in the tag, gathered in parentheses. Four separate tables are kept
 * because one code can mean different things by its place: "be" is "biélorusse" as a language and
 * "Belgique" as a country. The tables are built at their first use and only read afterwards.
 */
#include "desktop/LanguageNames.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace platform {

namespace {

// The French names of the languages, countries and scripts of espeak-ng's voices and of the
// French-speaking countries, as the common locale data (CLDR) gives them.
const std::map<std::string, const char16_t*>& Languages()
{
    // Keys must be lower case, here and in the other tables, since the tag is lowered before the
    // lookup; a key with a capital would never be found.
    static const std::map<std::string, const char16_t*> names = {
        {"af", u"afrikaans"}, {"am", u"amharique"}, {"an", u"aragonais"}, {"ar", u"arabe"},
        {"as", u"assamais"}, {"az", u"azerbaïdjanais"}, {"ba", u"bachkir"}, {"be", u"biélorusse"},
        {"bg", u"bulgare"}, {"bn", u"bengali"}, {"bpy", u"bishnupriya"}, {"bs", u"bosniaque"},
        {"ca", u"catalan"}, {"chr", u"cherokee"}, {"cmn", u"chinois"}, {"cs", u"tchèque"},
        {"cv", u"tchouvache"}, {"cy", u"gallois"}, {"da", u"danois"}, {"de", u"allemand"}, {"el", u"grec"},
        {"en", u"anglais"}, {"eo", u"espéranto"}, {"es", u"espagnol"}, {"et", u"estonien"},
        {"eu", u"basque"}, {"fa", u"persan"}, {"fi", u"finnois"}, {"fr", u"français"}, {"ga", u"irlandais"},
        {"gd", u"gaélique écossais"}, {"gn", u"guarani"}, {"grc", u"grec ancien"}, {"gu", u"goudjarati"},
        {"hak", u"hakka"}, {"haw", u"hawaïen"}, {"he", u"hébreu"}, {"hi", u"hindi"}, {"hr", u"croate"},
        {"ht", u"créole haïtien"}, {"hu", u"hongrois"}, {"hy", u"arménien"}, {"ia", u"interlingua"},
        {"id", u"indonésien"}, {"io", u"ido"}, {"is", u"islandais"}, {"it", u"italien"}, {"ja", u"japonais"},
        {"jbo", u"lojban"}, {"ka", u"géorgien"}, {"kk", u"kazakh"}, {"kl", u"groenlandais"},
        {"kn", u"kannada"}, {"ko", u"coréen"}, {"kok", u"konkani"}, {"ku", u"kurde"}, {"ky", u"kirghize"},
        {"la", u"latin"}, {"lb", u"luxembourgeois"}, {"lfn", u"lingua franca nova"}, {"lt", u"lituanien"},
        {"ltg", u"latgalien"}, {"lv", u"letton"}, {"mi", u"maori"}, {"mk", u"macédonien"},
        {"ml", u"malayalam"}, {"mr", u"marathi"}, {"ms", u"malais"}, {"mt", u"maltais"}, {"my", u"birman"},
        {"nb", u"norvégien bokmål"}, {"ne", u"népalais"}, {"nl", u"néerlandais"}, {"nog", u"nogaï"},
        {"om", u"oromo"}, {"or", u"odia"}, {"pa", u"pendjabi"}, {"pap", u"papiamento"}, {"pl", u"polonais"},
        {"pt", u"portugais"}, {"qu", u"quechua"}, {"quc", u"quiché"}, {"ro", u"roumain"}, {"ru", u"russe"},
        {"sd", u"sindhi"}, {"shn", u"shan"}, {"si", u"cingalais"}, {"sk", u"slovaque"}, {"sl", u"slovène"},
        {"smj", u"same de Lule"}, {"sq", u"albanais"}, {"sr", u"serbe"}, {"sv", u"suédois"},
        {"sw", u"swahili"}, {"ta", u"tamoul"}, {"te", u"télougou"}, {"th", u"thaï"}, {"tk", u"turkmène"},
        {"tn", u"tswana"}, {"tr", u"turc"}, {"tt", u"tatar"}, {"ug", u"ouïghour"}, {"uk", u"ukrainien"},
        {"ur", u"ourdou"}, {"uz", u"ouzbek"}, {"vi", u"vietnamien"}, {"yue", u"cantonais"},
        // Languages of espeak-ng that have no name in the common locale data.
        {"hyw", u"arménien occidental"}, {"nci", u"nahuatl classique"}, {"piqd", u"klingon"}, {"py", u"pyash"},
        {"qdb", u"lang belta"}, {"qya", u"quenya"}, {"sjn", u"sindarin"},
    };
    return names;
}

// Keys are two letters or three characters starting with a digit, the only shapes that the caller
// looks up here.
const std::map<std::string, const char16_t*>& Countries()
{
    static const std::map<std::string, const char16_t*> names = {
        {"gb", u"Royaume-Uni"}, {"us", u"États-Unis"}, {"029", u"Caraïbes"}, {"419", u"Amérique latine"},
        {"br", u"Brésil"}, {"be", u"Belgique"}, {"ch", u"Suisse"}, {"fr", u"France"}, {"ca", u"Canada"},
        {"lu", u"Luxembourg"}, {"mc", u"Monaco"}, {"lv", u"Lettonie"}, {"vn", u"Viêt Nam"}, {"cn", u"Chine"},
        {"tw", u"Taïwan"}, {"hk", u"R.A.S. chinoise de Hong Kong"}, {"es", u"Espagne"}, {"mx", u"Mexique"},
        {"pt", u"Portugal"}, {"de", u"Allemagne"}, {"at", u"Autriche"}, {"it", u"Italie"}, {"in", u"Inde"},
        {"ie", u"Irlande"}, {"au", u"Australie"}, {"nz", u"Nouvelle-Zélande"}, {"za", u"Afrique du Sud"},
    };
    return names;
}

// Keys must have four letters: the caller checks that length before it looks here.
const std::map<std::string, const char16_t*>& Scripts()
{
    static const std::map<std::string, const char16_t*> names = {
        {"latn", u"latin"}, {"cyrl", u"cyrillique"}, {"hans", u"sinogrammes simplifiés"},
        {"hant", u"sinogrammes traditionnels"}, {"arab", u"arabe"},
    };
    return names;
}

// The other parts of espeak-ng's tags: accents and private uses.
const std::map<std::string, const char16_t*>& Parts()
{
    // A private part is stored with its "x-" prefix, which the caller puts back after the split
    // has separated the two.
    static const std::map<std::string, const char16_t*> names = {
        {"scotland", u"Écosse"},  {"x-gbclan", u"Lancaster"}, {"x-gbcwmd", u"Midlands de l'Ouest"},
        {"x-rp", u"prononciation reçue"}, {"nyc", u"New York"}, {"x-central", u"centre"},
        {"x-south", u"sud"},      {"pinyin", u"pinyin"},      {"x-west", u"ouest"},
        {"jyutping", u"jyutping"},
    };
    return names;
}

// Null means that the key is missing. A found name points to a string literal, so it stays valid
// for the whole run.
const char16_t* Find(const std::map<std::string, const char16_t*>& names, const std::string& key)
{
    const auto it = names.find(key);
    return it == names.end() ? nullptr : it->second;
}

}  // namespace

// Splits first, then classifies each part by shape and position. "en-gb-x-rp" gives en, gb, x, rp
// and becomes "Anglais (Royaume-Uni, prononciation reçue)".
std::u16string FrenchLanguageName(const std::string& tag)
{
    std::vector<std::string> parts;
    std::string part;
    // The added hyphen closes the last part, which would otherwise be lost. Empty parts, as in
    // "fr--fr", are dropped.
    for (const char c : tag + "-") {
        if (c == '-' || c == '_') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            // The cast keeps bytes above 127 from reaching tolower as negative values, for which
            // its behaviour is undefined.
            part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (parts.empty()) return {};
    const char16_t* language = Find(Languages(), parts[0]);
    if (!language) return {};
    std::vector<QString> details;
    bool country = false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        // Tested before the country, so that the word after "x" is not taken for one: in
        // "en-x-rp", "rp" would otherwise be shown as "RP".
        if (p == "x" && i + 1 < parts.size()) {
            if (const char16_t* named = Find(Parts(), "x-" + parts[i + 1])) details.push_back(QString::fromStdU16String(named));
            // The word after "x" is consumed even when it has no name.
            ++i;
        } else if (i == 1 && p.size() == 4 && Find(Scripts(), p)) {
            // A script counts only right after the language: "cmn-latn-pinyin" gives "Chinois
            // (latin, pinyin)".
            details.push_back(QString::fromStdU16String(Find(Scripts(), p)));
        } else if (!country && (p.size() == 2 || (p.size() == 3 && std::isdigit(static_cast<unsigned char>(p[0]))))) {
            // Only the first part of this shape is the country. "es-419" gives "Espagnol (Amérique
            // latine)", while "nyc", which starts with a letter, goes on to the other parts.
            country = true;
            const char16_t* named = Find(Countries(), p);
            std::string upper = p;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // "fr-sn" has no entry for its country and gives "Français (SN)".
            details.push_back(named ? QString::fromStdU16String(named) : QString::fromStdString(upper));
        } else if (const char16_t* named = Find(Parts(), p)) {
            details.push_back(QString::fromStdU16String(named));
        }
    }
    QString name = QString::fromStdU16String(language);
    if (!details.empty()) {
        QString joined;
        for (const QString& d : details) joined += (joined.isEmpty() ? QString() : QStringLiteral(", ")) + d;
        name += QStringLiteral(" (") + joined + QLatin1Char(')');
    }
    // Indexing is valid because every language name in the table has at least one letter.
    name[0] = name[0].toUpper();
    return name.toStdU16String();
}

}  // namespace platform
