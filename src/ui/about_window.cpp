#include "about_window.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "window_font.h"
#include "window_placement.h"

namespace kraneol {

const QStringList& AboutWindow::AboutLines() {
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

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(WindowFont());
    setAttribute(Qt::WA_QuitOnClose, false);

    aboutText = new QPlainTextEdit(this);
    aboutText->setObjectName(QStringLiteral("aboutText"));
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
