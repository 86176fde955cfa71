#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace kraneol {

// The About window: one disabled text area with the program's description. Closing the window
// only hides it.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;

    // The 17 lines of the About text, trailing blanks included.
    static const QStringList& AboutLines();
};

}  // namespace kraneol
