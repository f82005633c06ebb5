// Qt's key events and input-method commits turned into the calls of the view's key handlers:
// HandleKeyDown with the desktop's virtual key code and the Shift, Alt and Ctrl keys held,
// then HandleKeyPress with each Windows-1252 byte that the key or the commit types. The main
// window's key preview and its reading button translate keys only through here, and the
// view's widget takes the modifier keys of its pointer events from here, so that Shift, Alt
// and Ctrl mean the same to the view whichever way they reach it.
#pragma once

#include "platform/Keys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <string>

namespace platform {

// The desktop's virtual key code of a key event; 0 for a key that has none (an accented
// letter, a dead key), which the view's key handler ignores.
int VirtualKeyOf(const QKeyEvent* e);

// The Shift, Alt and Ctrl keys held; the keypad and the group switch are not among them.
Shift ShiftOf(Qt::KeyboardModifiers m);

// Whether a key held with these modifiers types its character.
bool TypesItsCharacter(Qt::KeyboardModifiers m);

// The Windows-1252 bytes that typed text gives the view, in order.
std::string TypedBytes(const QString& typed);

// A key pressed while the view has the keys: HandleKeyDown, then HandleKeyPress with each
// byte the key types. View is anything with those two handlers (the reading view, or a
// recorder in tests).
template <class View>
void SendKeyDown(View& view, const QKeyEvent* event)
{
    view.HandleKeyDown(VirtualKeyOf(event), ShiftOf(event->modifiers()));
    if (TypesItsCharacter(event->modifiers())) {
        for (const char byte : TypedBytes(event->text())) view.HandleKeyPress(static_cast<unsigned char>(byte));
    }
}

// An input method's commit: HandleKeyPress with each byte it types, no key down.
template <class View>
void SendCommit(View& view, const QInputMethodEvent* event)
{
    for (const char byte : TypedBytes(event->commitString())) view.HandleKeyPress(static_cast<unsigned char>(byte));
}

}  // namespace platform
