/*
 * Translates the program's speech markup into SSML in one pass over its UTF-8 form. Text and
 * entities are decoded and escaped again, known tags become SSML elements or fields of the result,
 * and other tags are dropped. Writer notes the UTF-16 source index of each code point it writes,
 * and MarkupPosition later uses that list to lead a position in the SSML back to the markup.
 */
#include "platform/SpeechMarkup.h"

#include "platform/MarkupEscape.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace platform {

namespace {

// ParseTag never sets both closing and empty. Attribute values are kept as written, with their
// entities still encoded; TranslateMarkup decodes them when it looks one up.
struct Tag {
    bool closing = false;
    bool empty = false;
    std::string name;  // lower case
    std::map<std::string, std::string> attributes;
};

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':'; }

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Parses the inside of "<...>"; nothing when it is not a well-formed tag.
std::optional<Tag> ParseTag(const std::string& body)
{
    Tag tag;
    std::size_t i = 0;
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    if (i >= body.size() || !IsNameStart(body[i])) return std::nullopt;
    const std::size_t nameStart = i;
    while (i < body.size() && IsNameChar(body[i])) ++i;
    tag.name = Lower(body.substr(nameStart, i - nameStart));
    for (;;) {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        if (i >= body.size()) break;
        // A slash is accepted only as the very last character of the body; anywhere else between
        // attributes it makes the whole tag malformed.
        if (body[i] == '/' && i + 1 == body.size() && !tag.closing) {
            tag.empty = true;
            break;
        }
        if (!IsNameStart(body[i]) || tag.closing) return std::nullopt;
        const std::size_t attrStart = i;
        while (i < body.size() && IsNameChar(body[i])) ++i;
        const std::string attr = Lower(body.substr(attrStart, i - attrStart));
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        if (i >= body.size() || body[i] != '=') return std::nullopt;
        ++i;
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        if (i >= body.size() || (body[i] != '"' && body[i] != '\'')) return std::nullopt;
        const char quote = body[i++];
        const std::size_t end = body.find(quote, i);
        if (end == std::string::npos) return std::nullopt;
        // When an attribute is repeated, the last value wins.
        tag.attributes[attr] = body.substr(i, end - i);
        i = end + 1;
    }
    return tag;
}

// Decodes the entity that starts at text[i] ("&"); advances i past it. A "&" that does not
// start a known entity is itself.
std::string DecodeEntity(const std::string& text, std::size_t& i)
{
    const std::size_t semi = text.find(';', i);
    // The limit keeps a stray "&" from pairing with a distant semicolon, yet leaves room for the
    // longest code point: in "&#x10FFFF;" the semicolon is 9 places on.
    if (semi != std::string::npos && semi - i <= 10) {
        const std::string name = text.substr(i + 1, semi - i - 1);
        static const std::map<std::string, std::string> named = {
            {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
        if (auto it = named.find(name); it != named.end()) {
            i = semi + 1;
            return it->second;
        }
        if (name.size() > 1 && name[0] == '#') {
            bool ok = false;
            // "&#x41;" has the name "#x41": the digits "41" in base 16 give 65, the letter A.
            const uint code = (name[1] == 'x' || name[1] == 'X') ? QString::fromStdString(name.substr(2)).toUInt(&ok, 16)
                                                                  : QString::fromStdString(name.substr(1)).toUInt(&ok, 10);
            // Zero, surrogates and values past the end of Unicode are no usable characters; their
            // "&" stays literal.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                i = semi + 1;
                const char32_t cp = code;
                return QString::fromUcs4(&cp, 1).toStdString();
            }
        }
    }
    // Only the "&" is consumed, so the caller reads the rest as ordinary text and "&foo;" comes
    // out unchanged.
    ++i;
    return "&";
}

// Decodes every entity of an attribute value.
std::string DecodeText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') out += DecodeEntity(text, i);
        else out += text[i++];
    }
    return out;
}

// Builds the output and its source list together. Put alone appends to them, which keeps one entry
// in sources_ for each code point of out_; writing to out_ elsewhere would shift every later
// position.
class Writer {
public:
    // Where the next characters come from, as a UTF-16 index of the markup.
    void From(int source) { source_ = source; }

    // Plain text: escaped for SSML; a doubled bracket is split so that it never opens
    // phoneme input.
    void Text(const std::string& s)
    {
        for (const char c : s) {
            // "[[" becomes "[ [". TranslateMarkup passes text a byte at a time, so last_ must
            // survive between calls; a dropped tag between two brackets does not reset it, and
            // they are still split.
            if ((c == '[' || c == ']') && last_ == c) Put(" ");
            // Control characters have no place in the markup (a NUL would end it).
            const bool control = static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
            std::string escaped;
            AppendMarkupChar(escaped, control ? ' ' : c);
            Put(escaped);
            last_ = c;
        }
    }
    void Raw(const std::string& s)
    {
        Put(s);
        // The markup just written stands between the earlier text and what follows, so a bracket
        // after it is not a doubled one.
        last_ = 0;
    }
    std::string& Out() { return out_; }
    std::vector<int>& Sources() { return sources_; }

private:
    void Put(const std::string& s)
    {
        for (const char c : s) {
            // One source per code point: continuation bytes of UTF-8 add none.
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) sources_.push_back(source_);
        }
        out_ += s;
    }

    std::string out_;
    std::vector<int> sources_;
    int source_ = 0;
    char last_ = 0;
};

// The UTF-16 index in the markup of each byte of its UTF-8 form, and one more entry for the end.
std::vector<int> Utf16IndexOfBytes(const std::u16string& markup, const std::string& utf8)
{
    // For "é", a four-byte character and "b", the entries are 0 0, 1 1 1 1, 3 and the end entry 4.
    std::vector<int> index;
    index.reserve(utf8.size() + 1);
    int unit = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) == 0x80) {
            index.push_back(index.empty() ? 0 : index.back());
            continue;
        }
        index.push_back(unit);
        // A four-byte sequence is a pair of UTF-16 units.
        unit += b >= 0xF0 ? 2 : 1;
    }
    index.push_back(static_cast<int>(markup.size()));
    return index;
}

}  // namespace

int MarkupPosition(const EspeakMarkup& markup, int position)
{
    if (markup.sourceOf.empty()) return 0;
    // Positions outside the list are clamped to its ends, so a position past the SSML leads to the
    // end of the markup.
    if (position < 0) return markup.sourceOf.front();
    if (static_cast<std::size_t>(position) >= markup.sourceOf.size()) return markup.sourceOf.back();
    return markup.sourceOf[static_cast<std::size_t>(position)];
}

namespace {

// Phoneme symbols keep to the characters of the voices' phoneme notation.
std::string CleanPhonemes(const std::string& s)
{
    // The symbols are written raw, so "<" or "&" would break the SSML, and a bracket could end the
    // phoneme block early.
    std::string out;
    for (const char c : s) {
        if (c == '[' || c == ']' || c == '<' || c == '>' || c == '&') continue;
        out += c;
    }
    return out;
}

}  // namespace

EspeakMarkup TranslateMarkup(const std::u16string& markup)
{
    // Scanning bytes works because the characters tested below are ASCII, which never occurs
    // inside a multi-byte UTF-8 sequence.
    const std::string text = QString::fromStdU16String(markup).toStdString();
    const std::vector<int> unitOf = Utf16IndexOfBytes(markup, text);
    EspeakMarkup result;
    Writer w;
    w.Raw("<speak>");
    // Open translated elements, to close them in order and to close what the markup left open.
    std::vector<std::string> open;
    auto closeTo = [&](const std::string& element) {
        const auto it = std::find(open.rbegin(), open.rend(), element);
        if (it == open.rend()) return;
        // Elements opened inside the one being closed are closed with it, as SSML must nest. For
        // "<spell>a<emph>b</spell>", open holds say-as and emphasis; rend - it is 1, keep is 0,
        // and both close, emphasis first. A later "</emph>" finds nothing open and is ignored.
        const std::size_t keep = static_cast<std::size_t>(open.rend() - it) - 1;
        while (open.size() > keep) {
            w.Raw("</" + open.back() + ">");
            open.pop_back();
        }
    };

    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Set before the kind of input is known, so that all a tag or entity produces leads back
        // to its first character.
        w.From(unitOf[i]);
        if (c == '&') {
            w.Text(DecodeEntity(text, i));
            continue;
        }
        if (c != '<') {
            w.Text(std::string(1, c));
            ++i;
            continue;
        }
        const std::size_t end = text.find('>', i + 1);
        const std::optional<Tag> tag = end == std::string::npos ? std::nullopt : ParseTag(text.substr(i + 1, end - i - 1));
        if (!tag) {
            // Only the "<" is taken as text and scanning resumes right after it, so in "a < b
            // <emph>" the real tag is still found.
            w.Text("<");
            ++i;
            continue;
        }
        i = end + 1;
        auto attr = [&](const char* name) -> std::string {
            const auto it = tag->attributes.find(name);
            return it == tag->attributes.end() ? std::string() : DecodeText(it->second);
        };
        if (tag->name == "spell") {
            if (tag->closing) closeTo("say-as");
            else if (!tag->empty) {
                w.Raw("<say-as interpret-as=\"characters\">");
                open.push_back("say-as");
            }
        } else if (tag->name == "emph") {
            if (tag->closing) closeTo("emphasis");
            else if (!tag->empty) {
                w.Raw("<emphasis>");
                open.push_back("emphasis");
            }
        } else if (tag->name == "pron" && !tag->closing) {
            const std::string sym = CleanPhonemes(attr("sym"));
            if (!sym.empty()) {
                // Raw keeps the double brackets that Text would split, and the spaces hold them
                // apart from neighbouring text.
                w.Raw(" [[" + sym + "]] ");
                result.hasPhonemes = true;
            }
        } else if (tag->name == "silence" && !tag->closing) {
            bool ok = false;
            const int ms = QString::fromStdString(attr("msec")).toInt(&ok);
            // A pause of 90000 is cut to 60000; zero, negative or unreadable values write nothing.
            if (ok && ms > 0) w.Raw("<break time=\"" + std::to_string(std::min(ms, 60000)) + "ms\"/>");
        } else if (tag->name == "pitch" && tag->empty) {
            bool ok = false;
            const int p = QString::fromStdString(attr("absmiddle")).toInt(&ok);
            // Pitch applies to the whole result, not from this point on: the last readable value
            // wins, and 15 becomes 10.
            if (ok) result.pitch = std::clamp(p, -10, 10);
        }
        // Every other tag (voice, volume, rate, bookmark, ...) is left out; its content stays.
    }
    // The closing tags written from here on lead to the end of the markup.
    w.From(static_cast<int>(markup.size()));
    while (!open.empty()) {
        w.Raw("</" + open.back() + ">");
        open.pop_back();
    }
    w.Raw("</speak>");
    result.ssml = std::move(w.Out());
    result.sourceOf = std::move(w.Sources());
    return result;
}

}  // namespace platform
