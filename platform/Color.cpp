/*
 * Turns a stored colour into plain RGB, asking the installed resolver about system codes, or a
 * fixed table while there is none.
 */
#include "platform/Color.h"

#include <utility>

namespace platform {

namespace {

std::function<Color(int)>& Resolver()
{
    // Built at first use, so a resolver can be installed even during static initialisation.
    static std::function<Color(int)> resolver;
    return resolver;
}

Color ClassicSystemColor(int index)
{
    switch (index) {
    case 5: return clWhite;                    // window
    case 8: return clBlack;                    // window text
    case 13: return MakeColor(0, 120, 215);    // highlight
    case 14: return clWhite;                   // highlight text
    case 15: return MakeColor(240, 240, 240);  // button face
    case 17: return MakeColor(109, 109, 109);  // grey text
    case 18: return clBlack;                   // button text
    default: return clBlack;
    }
}

}  // namespace

Color ColorToRGB(Color c)
{
    if (!IsSystemColor(c)) return c & 0x00FFFFFFu;
    // Without a resolver, 0xFF00000D gives index 13, hence 0x00D77800.
    const int index = static_cast<int>(c & 0xFF);
    if (Resolver()) return Resolver()(index) & 0x00FFFFFFu;
    return ClassicSystemColor(index);
}

void SetSystemColorResolver(std::function<Color(int index)> resolver)
{
    // An empty function brings the fixed table back.
    Resolver() = std::move(resolver);
}

}  // namespace platform
