// The borderless prompt for the spoken form of one word: "Entrer la modification de la
// vocalisation :", an edit box, OK and cancel.
//
// It opens just under the word: its top-left corner is the bottom-right corner of the word's
// first character. Where that would put part of it off the screen it is moved left, and
// above the character when there is no room below, so that the whole prompt stays visible.
// Enter is OK and Escape is cancel. Texts go in and come out in Windows-1252, as the document
// holds them; a character typed that the code page lacks becomes "?".
#pragma once

#include "platform/Types.h"

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class Tdlgmodifson : public QDialog {
    Q_OBJECT
public:
    explicit Tdlgmodifson(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // cancel

    // Places the prompt under charRect, the word's first character in screen coordinates
    // (right and bottom exclusive).
    void PlaceUnder(const platform::Rect& charRect);

    void SetSpokenText(const std::string& win1252);
    std::string SpokenText() const;

    // Places the prompt under charRect, shows spoken in the edit box, all selected, and waits
    // for the answer: the text entered on OK, nothing on cancel.
    std::optional<std::string> Ask(const platform::Rect& charRect, const std::string& spoken);

protected:
    void showEvent(QShowEvent* event) override;
};
