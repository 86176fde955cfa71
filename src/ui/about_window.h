#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace kraneol {

// The About window: one disabled text area with the program's description. Closing the window
// only hides it.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QPlainTextEdit* aboutText;

    // The 17 lines of the About text, trailing blanks included.
    static QStringList AboutLines();
};

}  // namespace kraneol
