// The key translation of QtKeys.h: Qt's key codes and modifiers to the desktop's, and typed
// text to Windows-1252 bytes.
#include "desktop/QtKeys.h"

#include "platform/Win1252.h"

namespace platform {

// The desktop's virtual key code of a key event.
int VirtualKeyOf(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

Shift ShiftOf(Qt::KeyboardModifiers m)
{
    Shift s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
}

// Whether a key held with these modifiers types its character. A key held with Ctrl, Alt or
// Meta is a command and types nothing; AltGr, which French keyboards need for € @ # { },
// does type. X11 reports AltGr as the group switch; Windows, and X11 behind some remote
// desktops, as Ctrl and Alt together.
bool TypesItsCharacter(Qt::KeyboardModifiers m)
{
    if (m & Qt::GroupSwitchModifier) return true;
    if ((m & Qt::ControlModifier) && (m & Qt::AltModifier)) return true;
    return !(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The Windows-1252 bytes that typed text (a key's character, an input method's commit)
// gives the view, one by one as the keys would. A character that the code page cannot hold
// is left out, as a key without one types nothing; so is DEL, which the Delete key carries.
std::string TypedBytes(const QString& typed)
{
    std::string bytes;
    for (const char32_t cp : typed.toUcs4()) {
        const int b = UnicodeToWin1252(cp);
        if (b >= 0 && b != 0x7F) bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

}  // namespace platform
