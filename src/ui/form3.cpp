/*
 * Builds a window that shows a fixed description of the program in one greyed text area. The
 * constructor joins the strings of AboutLines with line feeds and sets them as the text once, so
 * the list is the only source of what the window shows.
 */
#include "form3.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "form_font.h"
#include "window_placement.h"

namespace kraneol {

const QStringList& TForm3::AboutLines() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList lines = {
        QStringLiteral("Программа вычисляет "),
        QStringLiteral("значение поправок за вариацию  МПЗ,"),
        QStringLiteral("выполненную косвенным методом."),
        QStringLiteral("Производит анализ с вычислением точности "),
        QStringLiteral("съемки"),
        QStringLiteral("Для работы программы необходимо"),
        QStringLiteral("установить BDE и 3 таблицы с "),
        QStringLiteral("расширением *.dbf поместить в"),
        QStringLiteral("директорию D:\\Kelmaro\\quelt"),
        QStringLiteral("Исходные данные в таблицу Cross.dbf"),
        QStringLiteral("можно загрузить из текстового файла "),
        QStringLiteral("Файл-Записать в БД,"),
        QStringLiteral("предварительно открыв с помрщью "),
        QStringLiteral("Файл-Открыть."),
        QStringLiteral("Формат файла:"),
        QStringLiteral("Планшет №КГ №Галса ВремяКГ ЗначениеКГ "),
        QStringLiteral("ВремяГ ЗначениеГ"),
    };
    return lines;
}

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(FormFont());
    // Leaves this window out of Qt's check for the last closed window, so it cannot keep the
    // program running by staying open.
    setAttribute(Qt::WA_QuitOnClose, false);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, 269, 277);
    Memo1->setPlainText(AboutLines().join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    // With both scroll bars off and the area disabled, text that does not fit in 269 by 277 pixels
    // cannot be reached, so longer text needs a larger area and window.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Greyed, and it can be neither focused, selected nor edited.
    Memo1->setEnabled(false);

    PlaceWindow(*this, QSize(279, 313), std::nullopt);
}

}  // namespace kraneol
