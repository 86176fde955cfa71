/*
 * Sets up a window completely in its constructor: the description lines are joined with newlines
 * into one read-only text area of fixed geometry.
 */
#include "about_window.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "window_font.h"
#include "window_placement.h"

namespace kraneol {

// Each line is its own tr() source text, so changing even a trailing or doubled blank changes the
// key under which its translation is found.
QStringList AboutWindow::AboutLines() {
    return {
        tr("Программа вычисляет "),
        tr("значение поправок за вариацию  МПЗ,"),
        tr("выполненную косвенным методом."),
        tr("Производит анализ с вычислением точности "),
        tr("съемки"),
        tr("Для работы программы необходимо"),
        tr("установить BDE и 3 таблицы с "),
        tr("расширением *.dbf поместить в"),
        tr("директорию D:\\Kelmaro\\quelt"),
        tr("Исходные данные в таблицу Cross.dbf"),
        tr("можно загрузить из текстового файла "),
        tr("Файл-Записать в БД,"),
        tr("предварительно открыв с помрщью "),
        tr("Файл-Открыть."),
        tr("Формат файла:"),
        tr("Планшет №КГ №Галса ВремяКГ ЗначениеКГ "),
        tr("ВремяГ ЗначениеГ"),
    };
}

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("О программе"));
    setFont(WindowFont());
    // Qt quits when the last window with this attribute closes, so an About window left open does
    // not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    aboutText = new QPlainTextEdit(this);
    aboutText->setObjectName(QStringLiteral("aboutText"));
    // No layout manages the area: it keeps this size, and with both scroll bars off the text has
    // to fit it.
    aboutText->setGeometry(0, 0, 269, 277);
    aboutText->setPlainText(AboutLines().join(QLatin1Char('\n')));
    aboutText->setReadOnly(true);
    aboutText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aboutText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Greyed, and it can be neither focused, selected nor edited.
    aboutText->setEnabled(false);

    PlaceWindow(*this, QSize(279, 313), std::nullopt);
}

}  // namespace kraneol
