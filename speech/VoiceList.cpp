#include "speech/VoiceList.h"

#include "platform/Win1252.h"

#include <QCollator>
#include <QLocale>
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
    QCollator collator{QLocale(QLocale::French, QLocale::France)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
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
            return collator.compare(name(x), name(y)) < 0;
        }
        if (gx == 4) return collator.compare(name(x), name(y)) < 0;
        return false;
    });
    std::vector<VoiceItem> shown;
    shown.reserve(order.size());
    for (const std::size_t i : order) shown.push_back(all[i]);
    return shown;
}
