<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>DialogNotifier</name>
    <message>
        <source>Больше не показывать до конца команды</source>
        <translation>Don&apos;t show again until the command ends</translation>
    </message>
</context>
<context>
    <name>Levelling</name>
    <message>
        <source>ступени</source>
        <translation>step</translation>
    </message>
    <message>
        <source>поправка часа</source>
        <translation>the correction of the hour</translation>
    </message>
    <message>
        <source>плавная</source>
        <translation>continuous</translation>
    </message>
    <message>
        <source>между серединами часов</source>
        <translation>between the middles of the hours</translation>
    </message>
    <message>
        <source>постоянная</source>
        <translation>constant</translation>
    </message>
    <message>
        <source>одна на линию</source>
        <translation>one per line</translation>
    </message>
    <message>
        <source>линейная</source>
        <translation>interpolated</translation>
    </message>
    <message>
        <source>дрейф</source>
        <translation>drift</translation>
    </message>
    <message>
        <source>постоянная и дрейф во времени</source>
        <translation>a constant and a drift in time</translation>
    </message>
    <message>
        <source>база</source>
        <translation>base</translation>
    </message>
    <message>
        <source>сеть</source>
        <translation>network</translation>
    </message>
    <message>
        <source>все линии по методу наименьших квадратов</source>
        <translation>all lines by least squares</translation>
    </message>
    <message>
        <source>по КГ</source>
        <translation>lines</translation>
    </message>
    <message>
        <source>рядовые линии по контрольным</source>
        <translation>the survey lines fitted to the control lines</translation>
    </message>
    <message>
        <source>часовые</source>
        <translation>hourly</translation>
    </message>
    <message>
        <source>поправки последнего расчета</source>
        <translation>the corrections of the last computation</translation>
    </message>
    <message>
        <source>постоянная не определена пересечениями</source>
        <translation>constant not determined by the crossings</translation>
    </message>
    <message>
        <source>дрейф не определен пересечениями</source>
        <translation>drift not determined by the crossings</translation>
    </message>
    <message>
        <source>ошибка постоянной больше ее значения</source>
        <translation>constant&apos;s standard error larger than its value</translation>
    </message>
    <message>
        <source>ошибка дрейфа больше его значения</source>
        <translation>drift&apos;s standard error larger than its value</translation>
    </message>
    <message>
        <source>поправка больше 20 ср. кв. невязок до выравнивания</source>
        <translation>correction over 20 times the rms of the mis-ties before levelling</translation>
    </message>
    <message>
        <source>пересечения в пределах 0.1 ч: дрейф не оценен, только постоянная</source>
        <translation>crossings within 0.1 h: no drift fitted, a constant alone</translation>
    </message>
    <message>
        <source>линейная между отсчетами базы, без ее уровня</source>
        <translation>linear between the base readings, less its level</translation>
    </message>
    <message>
        <source>по записи базовой станции</source>
        <translation>by the base station&apos;s record</translation>
    </message>
</context>
<context>
    <name>FieldChannelBox</name>
    <message>
        <source>Без поля</source>
        <translation>No field</translation>
    </message>
    <message>
        <source>Поле до выравнивания</source>
        <translation>Field before levelling</translation>
    </message>
    <message>
        <source>Поле после выравнивания</source>
        <translation>Field after levelling</translation>
    </message>
    <message>
        <source>Поле после микровыравнивания</source>
        <translation>Field after micro-levelling</translation>
    </message>
    <message>
        <source>Поле съёмки под галсами: сетка отсчетов до или после выравнивания</source>
        <translation>The survey's field under the lines: the grid of the readings before or after levelling</translation>
    </message>
    <message>
        <source>Разность: после минус до выравнивания</source>
        <translation>Difference: after less before levelling</translation>
    </message>
</context>
<context>
    <name>Grid</name>
    <message>
        <source>Сетки выровненного поля нет: сначала выровняйте съёмку</source>
        <translation>No grid of the levelled field: level the survey first</translation>
    </message>
    <message>
        <source>Сетки микровыровненного поля нет: сначала микровыровняйте съёмку</source>
        <translation>No grid of the micro-levelled field: micro-level the survey first</translation>
    </message>
    <message>
        <source>Сетки нет: сначала найдите пересечения в данных галсов</source>
        <translation>No grid: find the crossings in line data first</translation>
    </message>
    <message>
        <source>Микровыравнивание: срез %1 %7, предел %2 нТл; поправка: СКЗ %3 нТл, наибольшая %4 нТл, на пределе %5 отсчетов из %6</source>
        <translation>Micro-levelling: cutoff %1 %7, limit %2 nT; correction: RMS %3 nT, largest %4 nT, %5 readings of %6 at the limit</translation>
    </message>
    <message>
        <source>Микровыравнивание в этой сборке недоступно: она собрана без FFTW</source>
        <translation>Micro-levelling is not available in this build: it was built without FFTW</translation>
    </message>
    <message>
        <source>Длина среза и предел микровыравнивания должны быть больше 0</source>
        <translation>The micro-levelling&apos;s cutoff and limit must be above 0</translation>
    </message>
    <message>
        <source>Сетка: %1 x %2 узлов, ячейка %3 %5, натяжение %4</source>
        <translation>Grid: %1 x %2 nodes, cell %3 %5, tension %4</translation>
    </message>
    <message>
        <source>Расстояние между галсами %1 %3, азимут галсов %2°</source>
        <translation>Line spacing %1 %3, line azimuth %2°</translation>
    </message>
    <message>
        <source>Ячеек с отсчетами: %1; пустых узлов (дальше %2 %4 от отсчета): %3</source>
        <translation>Cells with readings: %1; empty nodes (further than %2 %4 from a reading): %3</translation>
    </message>
    <message>
        <source>Сошлось за %1 итераций: изменение %2 нТл при допуске %3 нТл</source>
        <translation>Converged in %1 sweeps: change %2 nT against a tolerance of %3 nT</translation>
    </message>
    <message>
        <source>Не сошлось за %1 итераций: изменение %2 нТл при допуске %3 нТл</source>
        <translation>Not converged in %1 sweeps: change %2 nT against a tolerance of %3 nT</translation>
    </message>
    <message>
        <source>Нет формата сетки &quot;%1&quot;; есть: %2</source>
        <translation>There is no grid format &quot;%1&quot;; there are: %2</translation>
    </message>
    <message>
        <source>Формат сетки не узнать по имени файла %1; есть: %2 (или --format)</source>
        <translation>The grid format cannot be told from the file name %1; there are: %2 (or --format)</translation>
    </message>
    <message>
        <source>Файлы сеток в этой сборке не пишутся: она собрана без GDAL</source>
        <translation>This build does not write grid files: it was built without GDAL</translation>
    </message>
    <message>
        <source>Допуск сходимости сетки должен быть больше 0</source>
        <translation>The grid&apos;s convergence tolerance must be above 0</translation>
    </message>
    <message>
        <source>Натяжение сетки должно быть от 0 до 1</source>
        <translation>The grid&apos;s tension must be from 0 to 1</translation>
    </message>
    <message>
        <source>Не удалось найти расстояние между галсами: нужны хотя бы два галса на расстоянии друг от друга; задайте ячейку</source>
        <translation>Could not find the spacing of the survey lines: at least two lines apart are needed; give the cell</translation>
    </message>
    <message>
        <source>Нет ни одного отсчета с координатами и значением</source>
        <translation>There is no reading with a position and a value</translation>
    </message>
    <message>
        <source>Размер ячейки сетки должен быть больше 0</source>
        <translation>The grid&apos;s cell must be above 0</translation>
    </message>
    <message>
        <source>Расстояние пустых ячеек должно быть больше 0</source>
        <translation>The distance of the empty cells must be above 0</translation>
    </message>
    <message>
        <source>Сетка с ячейкой %1 %3 имела бы больше %2 узлов: задайте ячейку крупнее (--cell)</source>
        <translation>A grid with a cell of %1 %3 would have more than %2 nodes: give a larger cell (--cell)</translation>
    </message>
    <message>
        <source>Сетка с ячейкой %1 %2 имела бы %3 узлов на %4 отсчетов (больше %5 на отсчет): задайте ячейку крупнее (--cell)</source>
        <translation>A grid with a cell of %1 %2 would have %3 nodes for %4 readings (more than %5 a reading): give a larger cell (--cell)</translation>
    </message>
    <message>
        <source>ед. съёмки</source>
        <translation>survey units</translation>
    </message>
    <message>
        <source>м</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Слишком много отсчетов для одной сетки</source>
        <translation>Too many readings for one grid</translation>
    </message>
</context>
<context>
    <name>GridPicture</name>
    <message>
        <source>После микровыравнивания</source>
        <translation>After micro-levelling</translation>
    </message>
    <message>
        <source>Поле съёмки</source>
        <translation>Survey field</translation>
    </message>
    <message>
        <source>Поле, нТл</source>
        <translation>Field, nT</translation>
    </message>
    <message>
        <source>Разность, нТл</source>
        <translation>Difference, nT</translation>
    </message>
    <message>
        <source>Поле как прочитано</source>
        <translation>Field as read</translation>
    </message>
    <message>
        <source>Разность: после минус до выравнивания</source>
        <translation>Difference: after less before levelling</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>%1: в данных линий нет канала времени (time), а модели %2 нужно время каждого отсчёта; выровняйте моделью constant или укажите канал времени (--columns time=ИМЯ)</source>
        <translation>%1: the line data have no time channel (time), and the model %2 needs the time of every reading; level with the model constant or name the time channel (--columns time=NAME)</translation>
    </message>
    <message>
        <source>Разница на пересечении превышает допустимую точность</source>
        <translation>The difference at the crossing exceeds the allowed accuracy</translation>
    </message>
    <message>
        <source>за пределом допуска</source>
        <translation>beyond tolerance</translation>
    </message>
    <message>
        <source>Рисунок сохраняется только в файл PNG или SVG (.png, .svg): </source>
        <translation>A picture is saved only as a PNG or SVG file (.png, .svg): </translation>
    </message>
    <message>
        <source>Исправленные значения не соответствуют таблице пересечений: выполните Расчет заново</source>
        <translation>The corrected readings do not match the crossings table: run Compute again</translation>
    </message>
    <message>
        <source>Для выравнивания hourly нужен завершенный &quot;Расчет&quot; в этом сеансе</source>
        <translation>The hourly levelling needs a completed &quot;Compute&quot; in this session</translation>
    </message>
    <message>
        <source>Для выровненных данных линий нужны данные линий съёмки: сначала найдите в них пересечения (&quot;Найти пересечения...&quot;, cross)</source>
        <translation>Levelled line data need the survey&apos;s line data: find the crossings in them first (&quot;Find crossings...&quot;, cross)</translation>
    </message>
    <message>
        <source>Выравнивание не решается: сеть пересечений вырождена</source>
        <translation>The levelling cannot be solved: the network of crossings is singular</translation>
    </message>
    <message>
        <source>Выравнивание не дает конечной невязки: отсчеты на пересечениях вне допустимых пределов</source>
        <translation>The levelling gives no finite residual: the crossings&apos; readings are out of range</translation>
    </message>
    <message>
        <source>Нет пересечений для выравнивания: сначала найдите или загрузите их</source>
        <translation>No crossings to level: find or import them first</translation>
    </message>
    <message>
        <source>В выровненных данных линий не осталось пересечений: в их времени пропуски</source>
        <translation>The levelled line data have no crossing left: their times have gaps</translation>
    </message>
    <message>
        <source>планшет %1, контрольный галс %2, галс %3, разность %4</source>
        <translation>map sheet %1, control line %2, survey line %3, difference %4</translation>
    </message>
    <message>
        <source>Самый длинный пропуск записи базы должен быть числом секунд больше 0</source>
        <translation>The longest gap of the base record must be a number of seconds above 0</translation>
    </message>
    <message>
        <source>Уровень базы должен быть числом</source>
        <translation>The base level must be a number</translation>
    </message>
    <message>
        <source>В канале базовой станции %1 нет ни одного отсчета со временем</source>
        <translation>The base station channel %1 has no reading with a time</translation>
    </message>
    <message>
        <source>%1: запись базы охватывает %2 сут., а время съёмки - время суток без даты; разделите запись по дням или укажите канал даты в данных линий (--columns date=ИМЯ)</source>
        <translation>%1: the base record spans %2 days, and the survey&apos;s times are times of the day without a date; split the record by days or give the line data a date channel (--columns date=NAME)</translation>
    </message>
    <message>
        <source>Для выравнивания base нужно время каждого отсчета на пересечениях: в данных его нет</source>
        <translation>The base levelling needs the time of every reading at the crossings: the data have none</translation>
    </message>
    <message>
        <source>Для выравнивания base нужна запись базовой станции: --base ФАЙЛ или --base-channel КАНАЛ</source>
        <translation>The base levelling needs a base station&apos;s record: --base FILE or --base-channel CHANNEL</translation>
    </message>
    <message>
        <source>Затухание должно быть числом 0 или больше</source>
        <translation>The damping must be a number of 0 or more</translation>
    </message>
    <message>
        <source>--hold относится к методам lines и network, а не к %1</source>
        <translation>--hold applies to the lines and network methods, not to %1</translation>
    </message>
    <message>
        <source>Запись базы задается одним способом: --base ФАЙЛ или --base-channel КАНАЛ</source>
        <translation>Give the base record one way: --base FILE or --base-channel CHANNEL</translation>
    </message>
    <message>
        <source>Канал базовой станции берется из данных линий: сначала найдите в них пересечения (&quot;Найти пересечения...&quot;, cross)</source>
        <translation>The base station channel is taken from the line data: first find their crossings (&quot;Find crossings...&quot;, cross)</translation>
    </message>
</context>
<context>
    <name>ProgramLanguage</name>
    <message>
        <source>--lang: ожидается ru или en, а не &quot;%1&quot;</source>
        <translation>--lang: expected ru or en, not &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ProgressBox</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>этап %1 из %2
</source>
        <translation>stage %1 of %2
</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>повторных строк </source>
        <translation>repeated rows </translation>
    </message>
    <message>
        <source> (прочитаны один раз)</source>
        <translation> (read once)</translation>
    </message>
    <message>
        <source>, повторных блоков </source>
        <translation>, repeated blocks </translation>
    </message>
    <message>
        <source>, первый в линии </source>
        <translation>, the first in line </translation>
    </message>
    <message>
        <source>, разрывов трасс </source>
        <translation>, track breaks </translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>времени нет</source>
        <translation>no time</translation>
    </message>
    <message>
        <source>      Контрольный галс </source>
        <translation>      Control line </translation>
    </message>
    <message>
        <source>     Планшет </source>
        <translation>     Sheet </translation>
    </message>
    <message>
        <source>Общая сумма разностей </source>
        <translation>Total of the differences </translation>
    </message>
    <message>
        <source>среднее</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>СКО</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>КГ</source>
        <translation>control</translation>
    </message>
    <message>
        <source>Статистика пересечений по контрольным галсам</source>
        <translation>Crossing statistics by control line</translation>
    </message>
    <message>
        <source>Разность: отсчет КГ минус отсчет Г, нТл; СКО по выборке (делитель N-1); RMS - корень из среднего квадрата разностей</source>
        <translation>Difference: control line reading minus survey line reading, nT; SD of the sample (divisor N-1); RMS - root of the mean square of the differences</translation>
    </message>
    <message>
        <source>до исправления</source>
        <translation>before correction</translation>
    </message>
    <message>
        <source>после исправления</source>
        <translation>after correction</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Нет исправленных значений: сначала выполните Расчет</source>
        <translation>No corrected readings: run Compute first</translation>
    </message>
    <message>
        <source>Точность измерений на галсе до исправления </source>
        <translation>Accuracy of the line readings before correction </translation>
    </message>
    <message>
        <source>Наличие систематических расхождений до исправления </source>
        <translation>Systematic discrepancy before correction </translation>
    </message>
    <message>
        <source>Точность измерений на галсе после исправления </source>
        <translation>Accuracy of the line readings after correction </translation>
    </message>
    <message>
        <source>Наличие систематических расхождений после исправления </source>
        <translation>Systematic discrepancy after correction </translation>
    </message>
    <message>
        <source>Часы</source>
        <translation>Hours</translation>
    </message>
    <message>
        <source>Разности</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>Средние значения</source>
        <translation>Means</translation>
    </message>
    <message>
        <source>Поправки сглаженные</source>
        <translation>Smoothed corrections</translation>
    </message>
    <message>
        <source>Общее количество записей </source>
        <translation>Total number of records </translation>
    </message>
    <message>
        <source>Разности по часам</source>
        <translation>Differences by hour</translation>
    </message>
    <message>
        <source>Групповые дисперсии</source>
        <translation>Group variances</translation>
    </message>
    <message>
        <source>Внутригрупповая дисперсия </source>
        <translation>Within-group variance </translation>
    </message>
    <message>
        <source>Межгрупповая дисперсия </source>
        <translation>Between-group variance </translation>
    </message>
    <message>
        <source>Дисперсия всего ряда значений </source>
        <translation>Variance of the whole series </translation>
    </message>
    <message>
        <source>Оценка сходимости ряда к усредненной кривой</source>
        <translation>Convergence of the series to the mean curve</translation>
    </message>
    <message>
        <source>метод</source>
        <translation>method</translation>
    </message>
    <message>
        <source>модель</source>
        <translation>model</translation>
    </message>
    <message>
        <source>выровн.</source>
        <translation>fitted</translation>
    </message>
    <message>
        <source>удерж.</source>
        <translation>held</translation>
    </message>
    <message>
        <source>без пер.</source>
        <translation>no cross</translation>
    </message>
    <message>
        <source>до</source>
        <translation>before</translation>
    </message>
    <message>
        <source>сист. до</source>
        <translation>syst. before</translation>
    </message>
    <message>
        <source>N после</source>
        <translation>N after</translation>
    </message>
    <message>
        <source>после</source>
        <translation>after</translation>
    </message>
    <message>
        <source>сист. после</source>
        <translation>syst. after</translation>
    </message>
    <message>
        <source>вне допуска</source>
        <translation>beyond tol.</translation>
    </message>
    <message>
        <source>Выравнивание съёмки по линиям </source>
        <translation>Levelling of the survey by its lines </translation>
    </message>
    <message>
        <source>Выравнивание съёмки по таблице пересечений</source>
        <translation>Levelling of the survey by the crossings table</translation>
    </message>
    <message>
        <source>Точность: корень из суммы квадратов разностей на пересечениях, деленной на 2N; допуск </source>
        <translation>Accuracy: root of the sum of the squared differences at the crossings divided by 2N; tolerance </translation>
    </message>
    <message>
        <source>Лучше всех: %1 %2, точность после %3</source>
        <translation>Best: %1 %2, accuracy after %3</translation>
    </message>
    <message>
        <source>%1: нет завершенного &quot;Расчет&quot; в этом сеансе</source>
        <translation>%1: no completed &quot;Compute&quot; in this session</translation>
    </message>
    <message>
        <source>макс |e&apos;|</source>
        <translation>max |e&apos;|</translation>
    </message>
    <message>
        <source>Данные линий </source>
        <translation>Line data </translation>
    </message>
    <message>
        <source>формат </source>
        <translation>layout </translation>
    </message>
    <message>
        <source>каналы: x </source>
        <translation>channels: x </translation>
    </message>
    <message>
        <source>, время </source>
        <translation>, time </translation>
    </message>
    <message>
        <source>, поле </source>
        <translation>, field </translation>
    </message>
    <message>
        <source>линий </source>
        <translation>lines </translation>
    </message>
    <message>
        <source>, частей линий </source>
        <translation>, runs of lines </translation>
    </message>
    <message>
        <source>контрольных линий </source>
        <translation>control lines </translation>
    </message>
    <message>
        <source>съёмочных линий </source>
        <translation>survey lines </translation>
    </message>
    <message>
        <source>пропущено блоков Test, Base, Random, Special: </source>
        <translation>blocks Test, Base, Random, Special passed over: </translation>
    </message>
    <message>
        <source>точек </source>
        <translation>points </translation>
    </message>
    <message>
        <source>, пропусков </source>
        <translation>, gaps </translation>
    </message>
    <message>
        <source>ни одной целой точки</source>
        <translation>not one whole point</translation>
    </message>
    <message>
        <source>x от </source>
        <translation>x from </translation>
    </message>
    <message>
        <source> до </source>
        <translation> to </translation>
    </message>
    <message>
        <source>, y от </source>
        <translation>, y from </translation>
    </message>
    <message>
        <source>время от </source>
        <translation>time from </translation>
    </message>
    <message>
        <source>система координат: </source>
        <translation>coordinate system: </translation>
    </message>
    <message>
        <source>своя плоскость съёмки</source>
        <translation>the survey's own plane</translation>
    </message>
    <message>
        <source>Линии с примечанием:</source>
        <translation>Lines with a note:</translation>
    </message>
    <message>
        <source>контрольная</source>
        <translation>control</translation>
    </message>
    <message>
        <source>рядовая</source>
        <translation>survey</translation>
    </message>
    <message>
        <source>проверка</source>
        <translation>held-out</translation>
    </message>
    <message>
        <source>разброс</source>
        <translation>spread</translation>
    </message>
    <message>
        <source>Проверка: точность на пересечениях, не вошедших в подбор (%1 групп пересечений, перемешанных с начальным числом %2); разброс: ее стандартная ошибка по группам</source>
        <translation>Held-out: the accuracy at the crossings left out of the fit (%1 folds of crossings, shuffled from seed %2); spread: its standard error over the folds</translation>
    </message>
    <message>
        <source>%1: поправки последнего &quot;Расчет&quot; не подбираются заново по группам</source>
        <translation>%1: the corrections of the last &quot;Compute&quot; are not refitted per fold</translation>
    </message>
    <message>
        <source>Ничья: %1 %2 в пределах разброса от %3 %4, выбрана модель с меньшим числом параметров</source>
        <translation>Tie: %1 %2 within the spread of %3 %4, the one with fewer parameters taken</translation>
    </message>
    <message>
        <source>Вне допуска, не вошли в подбор: %1 пересечений</source>
        <translation>Beyond the tolerance, left out of the fit: %1 crossings</translation>
    </message>
    <message>
        <source>Устойчивый подбор (веса Хьюбера, порог 3 x 1.4826 x MAD = %1): пересечений с пониженным весом %2</source>
        <translation>Robust fit (Huber&apos;s weights, threshold 3 x 1.4826 x MAD = %1): crossings down-weighted %2</translation>
    </message>
    <message>
        <source>  КГ %1, Г %2, x %3, y %4, невязка %5, вес %6</source>
        <translation>  control %1, survey %2, x %3, y %4, mis-tie %5, weight %6</translation>
    </message>
    <message>
        <source>Оставлены вне выравнивания по списку: %1 пересечений</source>
        <translation>Left out of the levelling by the list: %1 crossings</translation>
    </message>
    <message>
        <source>  КГ %1, Г %2, x %3, y %4</source>
        <translation>  control %1, survey %2, x %3, y %4</translation>
    </message>
    <message>
        <source>Строки списка без пересечения в пределах 1 м: %1</source>
        <translation>Entries of the list with no crossing within 1 m: %1</translation>
    </message>
    <message>
        <source>Запись базы %1: отсчетов %2, с %3 по %4; уровень %5 (%6)</source>
        <translation>Base record %1: %2 readings, from %3 to %4; level %5 (%6)</translation>
    </message>
    <message>
        <source>Запись базы %1: отсчетов %2, с %3 по %4, дней %5; уровень %6 (%7)</source>
        <translation>Base record %1: %2 readings, from %3 to %4 over %5 days; level %6 (%7)</translation>
    </message>
    <message>
        <source>задан</source>
        <translation>given</translation>
    </message>
    <message>
        <source>среднее записи</source>
        <translation>the record&apos;s mean</translation>
    </message>
    <message>
        <source>Пропусков записи базы длиннее %1 с: %2</source>
        <translation>Gaps in the base record longer than %1 s: %2</translation>
    </message>
    <message>
        <source>  и еще %1</source>
        <translation>  and %1 more</translation>
    </message>
    <message>
        <source>Отсчетов без поправки (вне записи базы или в ее пропуске): %1</source>
        <translation>Readings left uncorrected (outside the base record or in one of its gaps): %1</translation>
    </message>
    <message>
        <source>Отсчетов без поправки (пропуск в канале базы): %1</source>
        <translation>Readings left uncorrected (a gap in the base channel): %1</translation>
    </message>
    <message>
        <source>Часовые поправки (сглаженные) и средние записи базы за час:</source>
        <translation>The hourly corrections (smoothed) beside the base record&apos;s hourly means:</translation>
    </message>
    <message>
        <source>час</source>
        <translation>hour</translation>
    </message>
    <message>
        <source>база</source>
        <translation>base</translation>
    </message>
    <message>
        <source>разность</source>
        <translation>difference</translation>
    </message>
    <message>
        <source>Время пересечений таблицы - середины часов (TIMEKG, TIMEG): запись базы взята в них, а не во время отсчетов</source>
        <translation>The times of the table&apos;s crossings are the middles of their hours (TIMEKG, TIMEG): the base record is taken there, not at the readings&apos; times</translation>
    </message>
    <message>
        <source>Нет часов, где есть и часовая поправка, и запись базы</source>
        <translation>No hour has both an hourly correction and a base record</translation>
    </message>
    <message>
        <source>Разность часовых поправок и базы по %1 ч: ср. кв. %2, средняя %3</source>
        <translation>Difference hourly - base over %1 h: rms %2, mean %3</translation>
    </message>
    <message>
        <source>Не определено пересечениями: у %1 %2 линий с примечанием %3, у %4 %5 - %6; выбрана более простая модель (проверка в пределах %7% и разброса)</source>
        <translation>Not determined by the crossings: %1 %2 leaves %3 lines with a note, %4 %5 %6; the simpler model is chosen (held-out within %7% and the spread)</translation>
    </message>
</context>
<context>
    <name>SurveyMap</name>
    <message>
        <source>После выравнивания</source>
        <translation>After levelling</translation>
    </message>
    <message>
        <source>До выравнивания</source>
        <translation>Before levelling</translation>
    </message>
    <message>
        <source>С</source>
        <translation>N</translation>
    </message>
    <message>
        <source>Невязка, нТл</source>
        <translation>Mis-tie, nT</translation>
    </message>
    <message>
        <source>|невязка| &gt; %1 нТл</source>
        <translation>|mis-tie| &gt; %1 nT</translation>
    </message>
    <message>
        <source>галс</source>
        <translation>survey line</translation>
    </message>
    <message>
        <source>контрольный галс</source>
        <translation>control line</translation>
    </message>
    <message>
        <source>Карта съёмки</source>
        <translation>Survey map</translation>
    </message>
    <message>
        <source>После выравнивания: %1</source>
        <translation>After levelling: %1</translation>
    </message>
</context>
<context>
    <name>VariationPlot</name>
    <message>
        <source>средняя разность за час (площадь точки - число разностей)</source>
        <translation>mean difference of the hour (dot area - number of differences)</translation>
    </message>
    <message>
        <source>сглаженная поправка</source>
        <translation>smoothed correction</translation>
    </message>
    <message>
        <source>округленная поправка</source>
        <translation>rounded correction</translation>
    </message>
    <message>
        <source>Час суток, ч (под часами - число разностей n)</source>
        <translation>Hour of the day, h (under the hours - number of differences n)</translation>
    </message>
    <message>
        <source>Разность, поправка, нТл</source>
        <translation>Difference, correction, nT</translation>
    </message>
    <message>
        <source>точность измерений на галсе %1 нТл</source>
        <translation>accuracy of the line readings %1 nT</translation>
    </message>
    <message>
        <source>Число пересечений</source>
        <translation>Number of crossings</translation>
    </message>
    <message>
        <source>Разность КГ - Г, нТл</source>
        <translation>Difference control - survey line, nT</translation>
    </message>
    <message>
        <source>за краями графика: %1</source>
        <translation>beyond the edges: %1</translation>
    </message>
    <message>
        <source>Разности до исправления</source>
        <translation>Differences before correction</translation>
    </message>
    <message>
        <source>Разности после исправления</source>
        <translation>Differences after correction</translation>
    </message>
    <message>
        <source>График вариации</source>
        <translation>Variation plot</translation>
    </message>
    <message>
        <source>Суточная вариация: средние разности по часам и поправки</source>
        <translation>Daily variation: mean differences by hour and corrections</translation>
    </message>
</context>
<context>
    <name>kraneol::AboutWindow</name>
    <message>
        <source>Программа вычисляет </source>
        <translation>The program computes the </translation>
    </message>
    <message>
        <source>значение поправок за вариацию  МПЗ,</source>
        <translation>corrections for the variation of the</translation>
    </message>
    <message>
        <source>выполненную косвенным методом.</source>
        <translation>magnetic field by the indirect method.</translation>
    </message>
    <message>
        <source>Производит анализ с вычислением точности </source>
        <translation>It analyses them and computes the</translation>
    </message>
    <message>
        <source>съемки</source>
        <translation>accuracy of the survey.</translation>
    </message>
    <message>
        <source>Для работы программы необходимо</source>
        <translation>The program needs its 3 tables</translation>
    </message>
    <message>
        <source>установить BDE и 3 таблицы с </source>
        <translation>(*.dbf files) in the directory</translation>
    </message>
    <message>
        <source>расширением *.dbf поместить в</source>
        <translation>of its database, by default</translation>
    </message>
    <message>
        <source>директорию D:\Kelmaro\quelt</source>
        <translation>D:\Kelmaro\quelt</translation>
    </message>
    <message>
        <source>Исходные данные в таблицу Cross.dbf</source>
        <translation>The crossings table Cross.dbf can</translation>
    </message>
    <message>
        <source>можно загрузить из текстового файла </source>
        <translation>be loaded from a text file with</translation>
    </message>
    <message>
        <source>Файл-Записать в БД,</source>
        <translation>File - Write to database,</translation>
    </message>
    <message>
        <source>предварительно открыв с помрщью </source>
        <translation>after opening it with</translation>
    </message>
    <message>
        <source>Файл-Открыть.</source>
        <translation>File - Open.</translation>
    </message>
    <message>
        <source>Формат файла:</source>
        <translation>File layout:</translation>
    </message>
    <message>
        <source>Планшет №КГ №Галса ВремяКГ ЗначениеКГ </source>
        <translation>Sheet Control# Line# TimeC ReadingC</translation>
    </message>
    <message>
        <source>ВремяГ ЗначениеГ</source>
        <translation>TimeL ReadingL</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>kraneol::CrossingsModel</name>
    <message>
        <source>Номер</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Планшет</source>
        <translation>Sheet</translation>
    </message>
    <message>
        <source>КГ</source>
        <translation>Control</translation>
    </message>
    <message>
        <source>Галс</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>ВремяКГ</source>
        <translation>TimeC</translation>
    </message>
    <message>
        <source>ОтсчетКГ</source>
        <translation>ReadingC</translation>
    </message>
    <message>
        <source>ВремяГ</source>
        <translation>TimeL</translation>
    </message>
    <message>
        <source>ОтсчетГ</source>
        <translation>ReadingL</translation>
    </message>
    <message>
        <source>КГ-Г</source>
        <translation>C-L</translation>
    </message>
    <message>
        <source>Г-КГ</source>
        <translation>L-C</translation>
    </message>
    <message>
        <source>Квадрат</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Корень</source>
        <translation>Root</translation>
    </message>
</context>
<context>
    <name>kraneol::HourListsWindow</name>
    <message>
        <source>Form2</source>
        <translation>Hour lists</translation>
    </message>
</context>
<context>
    <name>kraneol::LevellingDialog</name>
    <message>
        <source>Выровнять съёмку</source>
        <translation>Level the survey</translation>
    </message>
    <message>
        <source>Сравнить все методы</source>
        <translation>Compare all methods</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Выровненные данные</source>
        <translation>Levelled data</translation>
    </message>
    <message>
        <source>Данные линий (%1);;Все файлы (*)</source>
        <translation>Line data (%1);;All files (*)</translation>
    </message>
    <message>
        <source>Таблица поправок</source>
        <translation>Corrections table</translation>
    </message>
    <message>
        <source>CSV (*.csv);;Все файлы (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Устойчивый подбор (веса Хьюбера)</source>
        <translation>Robust fit (Huber&apos;s weights)</translation>
    </message>
    <message>
        <source>Без пересечений вне допуска</source>
        <translation>Without the crossings beyond the tolerance</translation>
    </message>
    <message>
        <source>номера или шаблоны через запятую: 1001,10*</source>
        <translation>numbers or patterns separated by commas: 1001,10*</translation>
    </message>
    <message>
        <source>Удержать линии</source>
        <translation>Hold lines</translation>
    </message>
    <message>
        <source>Затухание дрейфов, ч²</source>
        <translation>Damping of the drifts, h²</translation>
    </message>
    <message>
        <source>или канал в данных линий: DIURNAL</source>
        <translation>or a channel of the line data: DIURNAL</translation>
    </message>
    <message>
        <source>Запись базовой станции</source>
        <translation>Base station record</translation>
    </message>
    <message>
        <source>CSV или XYZ (*.csv *.xyz *.txt);;Все файлы (*)</source>
        <translation>CSV or XYZ (*.csv *.xyz *.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Пропуск записи базы длиннее, с</source>
        <translation>A base record gap is longer than, s</translation>
    </message>
</context>
<context>
    <name>kraneol::MainWindow</name>
    <message>
        <source>Данные линий</source>
        <translation>Line data</translation>
    </message>
    <message>
        <source>записей: %1</source>
        <translation>records: %1</translation>
    </message>
    <message>
        <source>не читается</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>Вернуть прежнюю таблицу?
Cross.bak (записей: %1) станет Cross.dbf,
Cross.dbf (%2) станет Cross.bak.</source>
        <translation>Restore the previous table?
Cross.bak (records: %1) becomes Cross.dbf,
Cross.dbf (%2) becomes Cross.bak.</translation>
    </message>
    <message>
        <source>Кранеоль</source>
        <translation>Kraneol</translation>
    </message>
    <message>
        <source>РазностьМПЗ</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>Вычисляет разницу между значениями МП</source>
        <translation>Computes the difference between the field readings</translation>
    </message>
    <message>
        <source>Отчет</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Выводит отчет в Тектовое поле по галсам и считает сумму разностей должна равна 0 </source>
        <translation>Lists the crossings by control line in the text area and sums the differences, which should be 0</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Сохраняет нижнее поле в текстовой файл</source>
        <translation>Saves the lower text area to a text file</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>Расставляет поправки во временные интервалы Расчет сред знач в интервале дисперсий исправляет поправками значениями и расчитывает точности на галсе до и после</source>
        <translation>Sorts the differences into hours, computes the hourly means and variances, corrects the readings and computes the accuracy before and after</translation>
    </message>
    <message>
        <source>Вариция района</source>
        <translation>Region variation</translation>
    </message>
    <message>
        <source>Меню</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Очистить таблицу</source>
        <translation>Clear table</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>График вариации</source>
        <translation>Variation plot</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Записать в БД</source>
        <translation>Write to database</translation>
    </message>
    <message>
        <source>Найти пересечения...</source>
        <translation>Find crossings...</translation>
    </message>
    <message>
        <source>Выровнять съёмку...</source>
        <translation>Level survey...</translation>
    </message>
    <message>
        <source>Вернуть прежнюю таблицу</source>
        <translation>Restore previous table</translation>
    </message>
    <message>
        <source>Текст (*.txt)</source>
        <translation>Text (*.txt)</translation>
    </message>
    <message>
        <source>Данные галсов (%1)</source>
        <translation>Line data (%1)</translation>
    </message>
    <message>
        <source>All (*.*)</source>
        <translation>All (*.*)</translation>
    </message>
    <message>
        <source>Word (*.doc)</source>
        <translation>Word (*.doc)</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>Delete record?</source>
        <translation>Delete record?</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Хотите очистить все записи?</source>
        <translation>Do you want to clear all records?</translation>
    </message>
    <message>
        <source>Карта съёмки</source>
        <translation>Survey map</translation>
    </message>
    <message>
        <source>&amp;Да</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Нет</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>kraneol::RecordNavigator</name>
    <message>
        <source>Первая запись</source>
        <translation>First record</translation>
    </message>
    <message>
        <source>Предыдущая запись</source>
        <translation>Prior record</translation>
    </message>
    <message>
        <source>Следующая запись</source>
        <translation>Next record</translation>
    </message>
    <message>
        <source>Последняя запись</source>
        <translation>Last record</translation>
    </message>
    <message>
        <source>Вставить запись</source>
        <translation>Insert record</translation>
    </message>
    <message>
        <source>Удалить запись</source>
        <translation>Delete record</translation>
    </message>
    <message>
        <source>Редактировать запись</source>
        <translation>Edit record</translation>
    </message>
    <message>
        <source>Сохранить изменения</source>
        <translation>Post edit</translation>
    </message>
    <message>
        <source>Выйти без сохранения</source>
        <translation>Cancel edit</translation>
    </message>
    <message>
        <source>Обновление данных</source>
        <translation>Refresh data</translation>
    </message>
</context>
<context>
    <name>kraneol::SurveyMapWindow</name>
    <message>
        <source>Карты нет: сначала найдите пересечения в данных галсов (&quot;Найти пересечения...&quot;)</source>
        <translation>No map yet: first find the crossings in the line data (&quot;Find crossings...&quot;)</translation>
    </message>
    <message>
        <source>Контрольный галс %1, галс %2; время %3 и %4; отсчёты %5 и %6 нТл; невязка до выравнивания %7 нТл</source>
        <translation>Control line %1, survey line %2; times %3 and %4; readings %5 and %6 nT; mis-tie before levelling %7 nT</translation>
    </message>
    <message>
        <source>, после %1 нТл</source>
        <translation>, after %1 nT</translation>
    </message>
    <message>
        <source>Вся съёмка</source>
        <translation>Whole survey</translation>
    </message>
    <message>
        <source>Показывает всю съёмку (Home)</source>
        <translation>Shows the whole survey (Home)</translation>
    </message>
    <message>
        <source>Только после выравнивания</source>
        <translation>After levelling only</translation>
    </message>
    <message>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Сохраняет карту всей съёмки в файл PNG или SVG</source>
        <translation>Saves the map of the whole survey to a PNG or SVG file</translation>
    </message>
    <message>
        <source>Карта</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>Отчёт выравнивания</source>
        <translation>Levelling report</translation>
    </message>
    <message>
        <source>Линии</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>Пересечения</source>
        <translation>Crossings</translation>
    </message>
    <message>
        <source>По расстоянию</source>
        <translation>Along the distance</translation>
    </message>
    <message>
        <source>По времени</source>
        <translation>Along the time</translation>
    </message>
    <message>
        <source>Профиль</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Контрольный галс %1</source>
        <translation>Control line %1</translation>
    </message>
    <message>
        <source>Галс %1</source>
        <translation>Survey line %1</translation>
    </message>
    <message>
        <source>Исключить</source>
        <translation>Leave out</translation>
    </message>
    <message>
        <source>Вернуть</source>
        <translation>Put back</translation>
    </message>
    <message>
        <source>Исключает выбранное пересечение и сразу выравнивает снова</source>
        <translation>Leaves the chosen crossing out and levels again at once</translation>
    </message>
    <message>
        <source>Возвращает выбранное пересечение и сразу выравнивает снова</source>
        <translation>Puts the chosen crossing back and levels again at once</translation>
    </message>
    <message>
        <source>Сохранить исключённые...</source>
        <translation>Save left out...</translation>
    </message>
    <message>
        <source>Записывает исключённые пересечения в файл CSV для kraneol-batch level --exclude</source>
        <translation>Writes the crossings left out to a CSV file for kraneol-batch level --exclude</translation>
    </message>
    <message>
        <source>Таблица CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
</context>
<context>
    <name>kraneol::VariationPlotWindow</name>
    <message>
        <source>Рисунок PNG (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation>SVG picture (*.svg)</translation>
    </message>
    <message>
        <source>Графика пока нет: сначала выполните Расчет</source>
        <translation>No plot yet: run Compute first</translation>
    </message>
    <message>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Сохраняет график в файл PNG или SVG</source>
        <translation>Saves the plot as a PNG or SVG file</translation>
    </message>
</context>
<context>
    <name>kraneol::SurveyLinesModel</name>
    <message>
        <source>контрольный</source>
        <translation>control</translation>
    </message>
    <message>
        <source>рядовой</source>
        <translation>survey</translation>
    </message>
    <message>
        <source>Линия</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Точек</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Пересечений</source>
        <translation>Crossings</translation>
    </message>
    <message>
        <source>Ср. кв. до, нТл</source>
        <translation>RMS before, nT</translation>
    </message>
    <message>
        <source>Ср. кв. после, нТл</source>
        <translation>RMS after, nT</translation>
    </message>
    <message>
        <source>Постоянная, нТл</source>
        <translation>Constant, nT</translation>
    </message>
    <message>
        <source>Дрейф, нТл/ч</source>
        <translation>Drift, nT/h</translation>
    </message>
    <message>
        <source>Ошибка пост., нТл</source>
        <translation>Constant SE, nT</translation>
    </message>
    <message>
        <source>Ошибка дрейфа, нТл/ч</source>
        <translation>Drift SE, nT/h</translation>
    </message>
    <message>
        <source>Примечание</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>kraneol::SurveyCrossingsModel</name>
    <message>
        <source>за пределом</source>
        <translation>beyond</translation>
    </message>
    <message>
        <source>Контрольный галс</source>
        <translation>Control line</translation>
    </message>
    <message>
        <source>Галс</source>
        <translation>Survey line</translation>
    </message>
    <message>
        <source>Время на контрольном</source>
        <translation>Time on control</translation>
    </message>
    <message>
        <source>Время на галсе</source>
        <translation>Time on survey line</translation>
    </message>
    <message>
        <source>Отсчёт на контрольном, нТл</source>
        <translation>Reading on control, nT</translation>
    </message>
    <message>
        <source>Отсчёт на галсе, нТл</source>
        <translation>Reading on survey line, nT</translation>
    </message>
    <message>
        <source>Невязка до, нТл</source>
        <translation>Mis-tie before, nT</translation>
    </message>
    <message>
        <source>Невязка после, нТл</source>
        <translation>Mis-tie after, nT</translation>
    </message>
    <message>
        <source>Вес</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Допуск</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>исключено</source>
        <translation>left out</translation>
    </message>
    <message>
        <source>Исключено</source>
        <translation>Left out</translation>
    </message>
</context>
<context>
    <name>kraneol::LineProfileView</name>
    <message>
        <source>как прочитано</source>
        <translation>as read</translation>
    </message>
    <message>
        <source>выровнено</source>
        <translation>levelled</translation>
    </message>
    <message>
        <source>микровыравнено</source>
        <translation>micro-levelled</translation>
    </message>
    <message>
        <source>поправка</source>
        <translation>correction</translation>
    </message>
    <message>
        <source>до %1</source>
        <translation>before %1</translation>
    </message>
    <message>
        <source> после %1</source>
        <translation> after %1</translation>
    </message>
</context>
</TS>
