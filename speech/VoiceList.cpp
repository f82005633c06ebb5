#include "speech/VoiceList.h"

#include "platform/Win1252.h"

#include <QString>

#include <algorithm>
#include <cctype>

namespace {

bool IsFrance(const std::string& tag)
{
    std::string lower;
    for (const char c : tag) lower += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "fr" || lower == "fr-fr";
}

// 1..4 as in the header.
int Group(const VoiceItem& item)
{
    if (!item.token) return 3;
    if (item.language.empty()) return 2;
    if (!IsFrenchLanguage(item.language)) return 4;
    return item.system ? 3 : 1;
}

// A name as French alphabetical order sees it: accents and case set aside first ("Éspagnol"
// among the E), then, between names equal so, the accented after the plain. A locale
// library's collation would load its tables (megabytes) at start-up for a few hundred names.
QString SortKey(const QString& name)
{
    QString key;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (!c.isMark()) key += c.toCaseFolded();
    }
    return key;
}

bool FrenchBefore(const QString& a, const QString& b)
{
    const int folded = SortKey(a).compare(SortKey(b));
    if (folded != 0) return folded < 0;
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

}  // namespace

bool IsFrenchLanguage(const std::string& tag)
{
    if (tag.size() < 2 || std::tolower(static_cast<unsigned char>(tag[0])) != 'f' ||
        std::tolower(static_cast<unsigned char>(tag[1])) != 'r') {
        return false;
    }
    return tag.size() == 2 || tag[2] == '-' || tag[2] == '_';
}

std::vector<VoiceItem> ShownVoices(const std::vector<VoiceItem>& all, bool showAll, int kept)
{
    auto name = [](const VoiceItem& item) { return QString::fromStdString(platform::Win1252ToUtf8(item.text)); };
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (Group(all[i]) < 4 || showAll || static_cast<int>(i) == kept) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const VoiceItem& x = all[a];
        const VoiceItem& y = all[b];
        const int gx = Group(x), gy = Group(y);
        if (gx != gy) return gx < gy;
        if (gx == 1 || gx == 3) {
            const bool fx = x.token && IsFrance(x.language), fy = y.token && IsFrance(y.language);
            if (fx != fy) return fx;
            return FrenchBefore(name(x), name(y));
        }
        if (gx == 4) return FrenchBefore(name(x), name(y));
        return false;
    });
    std::vector<VoiceItem> shown;
    shown.reserve(order.size());
    for (const std::size_t i : order) shown.push_back(all[i]);
    return shown;
}
