/*
 * Filters the application's events and opens the first menu of one window on F10 or on a lone Alt.
 * altAlone_ carries the state from the press of Alt to its release.
 */
#include "menu_bar_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace kraneol {

MenuBarKeys::MenuBarKeys(QMainWindow& window) : QObject(&window), window_(window) {
    qApp->installEventFilter(this);
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) altAlone_ = false;
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Other windows and modal boxes keep their keys.
    if (widget == nullptr || widget->window() != &window_ ||
        QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (type == QEvent::KeyPress) {
        if (key->key() == Qt::Key_F10 && modifiers == Qt::NoModifier) {
            OpenMenuBar();
            return true;
        }
        // Each key press sets the flag anew. With Alt then F, the press of F clears it, so
        // releasing Alt opens nothing; an auto-repeat of a held Alt clears it too.
        altAlone_ = key->key() == Qt::Key_Alt && !key->isAutoRepeat() &&
                    (modifiers & ~Qt::AltModifier) == Qt::NoModifier;
        return false;
    }
    if (key->key() == Qt::Key_Alt && altAlone_) {
        altAlone_ = false;
        OpenMenuBar();
        return true;
    }
    return false;
}

void MenuBarKeys::OpenMenuBar() {
    QMenuBar* bar = window_.menuBar();
    const auto actions = bar->actions();
    if (actions.isEmpty()) return;
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(actions.first());
}

}  // namespace kraneol
