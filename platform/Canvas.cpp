#include "platform/Canvas.h"

namespace platform {

void Canvas::SetFont(const Font& f)
{
    if (f == font_) return;
    font_ = f;
    FontChanged();
}

void Canvas::SetFontHeight(int height)
{
    if (height == font_.height) return;
    font_.height = height;
    FontChanged();
}

void Canvas::SetFontColor(Color c)
{
    font_.color = c;
}

}  // namespace platform
