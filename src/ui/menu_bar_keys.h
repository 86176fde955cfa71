#pragma once

#include <QObject>
#include <QPointer>

class QMainWindow;

namespace kraneol {

// The keys of the platform that reach a window's menu bar from anywhere in the window: F10, and
// Alt pressed and released alone. Either opens the first menu; the arrows go on from there.
class MenuBarKeys : public QObject {
    Q_OBJECT
public:
    // Watches the application's key events for `window` (which owns the object).
    explicit MenuBarKeys(QMainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenMenuBar();

    QMainWindow& window_;
    bool altAlone_ = false;
};

}  // namespace kraneol
