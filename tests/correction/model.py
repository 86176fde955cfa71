"""An independent model of Kraneol's variation correction ("Расчет"), in exact arithmetic.

Every value is a fractions.Fraction. Where the program computes in 80-bit extended precision the
model rounds the exact result to a 64-bit significand (ext); where the program stores a 64-bit
value it rounds to a double (dbl). Nothing here calls the program: it is the yardstick that
random_surveys.py holds the program's output against.
"""

import math
from fractions import Fraction

DOUBLE_BITS, DOUBLE_EMIN, DOUBLE_EMAX = 53, -1022, 1023
EXT_BITS, EXT_EMIN, EXT_EMAX = 64, -16382, 16383
HOURS = 24

INVALID = "Invalid floating point operation"
DIVISION_BY_ZERO = "Floating point division by zero"
OVERFLOW = "Floating point overflow"


class Failure(Exception):
    """An error of the program, with the message the user sees."""


# ---------------------------------------------------------------------------------------------
# Binary rounding


def floor_log2(a):
    """The e with 2**e <= a < 2**(e + 1), for a Fraction a > 0."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    elif Fraction(2) ** (e + 1) <= a:
        e += 1
    return e


def round_binary(x, bits, emin, emax):
    """x rounded to nearest, ties to even, on a binary format; overflow raises."""
    x = Fraction(x)
    if x == 0:
        return Fraction(0)
    a = abs(x)
    e = max(floor_log2(a), emin)
    quantum = Fraction(2) ** (e - bits + 1)
    rounded = round(a / quantum) * quantum  # Fraction.__round__ goes to even on a tie
    if rounded >= Fraction(2) ** (emax + 1):
        raise Failure(OVERFLOW)
    return rounded if x > 0 else -rounded


def ext(x):
    """An 80-bit extended result."""
    return round_binary(x, EXT_BITS, EXT_EMIN, EXT_EMAX)


def dbl(x):
    """A value stored in a 64-bit place."""
    return round_binary(x, DOUBLE_BITS, DOUBLE_EMIN, DOUBLE_EMAX)


def ext_div(a, b):
    if b == 0:
        raise Failure(INVALID if a == 0 else DIVISION_BY_ZERO)
    return ext(Fraction(a) / Fraction(b))


def isqrt_floor(x):
    """floor(sqrt(x)) for a Fraction x >= 0."""
    return math.isqrt(x.numerator // x.denominator)


def ext_sqrt(x):
    """The square root of x correctly rounded to a 64-bit significand."""
    x = Fraction(x)
    if x < 0:
        raise Failure(INVALID)
    if x == 0:
        return Fraction(0)
    k = EXT_BITS - 1 - floor_log2(x) // 2
    while True:
        y = x * Fraction(4) ** k
        m = isqrt_floor(y)
        if m >= 2**EXT_BITS:
            k -= 1
        elif m < 2 ** (EXT_BITS - 1):
            k += 1
        else:
            break
    half_up = Fraction(2 * m + 1, 2) ** 2
    if y > half_up or (y == half_up and m % 2 == 1):
        m += 1
    return ext(Fraction(m) / Fraction(2) ** k)


def round_half_even(x):
    return round(Fraction(x))


# ---------------------------------------------------------------------------------------------
# Number text forms


def digits18(a):
    """(digits, E) with 0.d1d2...d18 x 10**E = a rounded to 18 significant digits, a > 0."""
    e = len(str(a.numerator)) - len(str(a.denominator))
    while Fraction(10) ** e <= a:
        e += 1
    while Fraction(10) ** (e - 1) > a:
        e -= 1
    m = round(a * Fraction(10) ** (18 - e))
    if m == 10**18:
        m //= 10
        e += 1
    return str(m), e


def digit_string(value, precision, decimals):
    """(negative, digits, E) of the writing conversions, digits without trailing zeros."""
    value = Fraction(value)
    if value == 0 or abs(value) < Fraction(2) ** EXT_EMIN:
        return False, "", 0
    digits, e = digits18(abs(value))
    n = e + decimals
    if n < 0:
        return False, "", 0
    n = min(n, precision)
    if n < 18:
        kept = digits[:n]
        if digits[n] >= "5":
            if n == 0 or set(kept) == {"9"}:
                kept = "1"
                e += 1
            else:
                kept = str(int(kept) + 1)
        digits = kept
    digits = digits.rstrip("0")
    if not digits:
        return False, "", e
    return value < 0, digits, e


def general_layout(negative, digits, e, precision, sep):
    text = "-" if negative else ""
    if e > precision or e < -3:
        text += digits[0]
        if len(digits) > 1:
            text += sep + digits[1:]
        return text + "E" + ("-" if e - 1 < 0 else "") + str(abs(e - 1))
    if e <= 0:
        text += "0"
        if digits:
            text += sep + "0" * -e + digits
        return text
    text += digits[:e].ljust(e, "0")
    if len(digits) > e:
        text += sep + digits[e:]
    return text


def fixed_text(value, precision, decimals, sep="."):
    precision = min(max(precision, 2), 18)
    negative, digits, e = digit_string(value, precision, decimals)
    if e > precision:
        return general_layout(negative, digits, e, precision, sep)
    text = "-" if negative else ""
    text += "0" if e <= 0 else digits[:e].ljust(e, "0")
    if decimals == 0:
        return text
    decimals = min(decimals, 18)
    fraction = ("0" * -e + digits) if e < 0 else digits[e:]
    return text + sep + fraction[:decimals].ljust(decimals, "0")


def general_text(value, sep="."):
    negative, digits, e = digit_string(value, 15, 9999)
    return general_layout(negative, digits, e, 15, sep)


def parse_number(text, sep="."):
    """The 80-bit value of a text, or the failure the program raises."""
    failure = Failure("'%s' is not a valid floating point value" % text)
    i, n = 0, len(text)
    while i < n and text[i] == " ":
        i += 1
    negative = False
    if i < n and text[i] in "+-":
        negative = text[i] == "-"
        i += 1
    whole = ""
    while i < n and text[i].isdigit():
        whole += text[i]
        i += 1
    fraction = ""
    took_separator = False
    if i < n and text[i] == sep:
        took_separator = True
        i += 1
        while i < n and text[i].isdigit():
            fraction += text[i]
            i += 1
    if not whole and not fraction and not took_separator:
        raise failure
    exponent = 0
    if i < n and text[i] in "Ee":
        i += 1
        exponent_negative = False
        if i < n and text[i] in "+-":
            exponent_negative = text[i] == "-"
            i += 1
        while i < n and text[i].isdigit() and exponent < 500:
            exponent = exponent * 10 + int(text[i])
            i += 1
        if exponent_negative:
            exponent = -exponent
    while i < n and text[i] == " ":
        i += 1
    if i != n:
        raise failure
    value = Fraction(int(whole + fraction or "0")) * Fraction(10) ** (exponent - len(fraction))
    try:
        value = ext(value)
    except Failure:
        raise failure
    return -value if negative else value


def error_box_text(message):
    return message + "." if message and message[-1] > "." else message


# ---------------------------------------------------------------------------------------------
# Storage of the number fields: the tables' number fields keep 8 decimals (N(19,8)); a value set
# is rounded to them (to nearest, ties to even, on its exact binary value) and reads back as the
# double nearest to that decimal.


def store_field(value):
    return dbl(Fraction(round(Fraction(value) * 10**8), 10**8))


# ---------------------------------------------------------------------------------------------
# The command


class Outcome:
    def __init__(self):
        self.report = []
        self.hours = [[] for _ in range(HOURS)]
        self.hour_table = []  # records of time.DBF, each 24 texts as the table keeps them
        self.corrected = []  # records of Cross_1.dbf, (TKG, TG)
        self.error = None
        self.values = {}  # per-run values, for the tests that look inside


def number(record, name):
    value = record.get(name)
    return Fraction(0) if value is None else Fraction(value)


def field_text(record, name, sep):
    value = record.get(name)
    return "" if value is None else general_text(value, sep)


def variation_correction(records, variation, sep="."):
    """Runs the command over the crossing records (dicts of Fractions, None for an empty field)
    and returns the Outcome: what stands in the report, the lists and the two tables when the
    command ends, whether it completed or failed."""
    out = Outcome()
    try:
        _run(records, variation, sep, out)
    except Failure as failure:
        out.error = str(failure)
    return out


def _run(records, variation, sep, out):
    hours = out.hours
    values = out.values

    # Hour binning.
    for record in records:
        magnitude = abs(number(record, "TKGTG"))
        tolerance = ext(3 * parse_number(variation, sep))
        if magnitude < tolerance:
            for h in range(HOURS):
                if number(record, "TIMEKG") == h:
                    hours[h].append(field_text(record, "TKGTG", sep))
                if number(record, "TIMEG") == h:
                    hours[h].append(field_text(record, "TGTKG", sep))

    values.update(hourly_statistics(hours, sep))
    count, mean, total = values["count"], values["mean"], values["total"]
    smoothed = values["smoothed"] = smoothed_corrections(count, mean)

    # Hour table.
    longest = max(len(items) for items in hours)
    for items in hours:
        items.extend(["-"] * (longest - len(items)))
    report = out.report
    report.clear()
    report += ["Часы", HOURS_HEADER, "Разности"]
    for i in range(longest):
        row = [hours[h][i] for h in range(HOURS)]
        report.append(join_hours(row, ROW_GAPS))
        out.hour_table.append([text[:10] for text in row])
    for title, series_values in (("Средние значения", mean), ("Поправки сглаженные", smoothed)):
        texts = [fixed_text(v, 5, 0, sep) for v in series_values]
        report += [title, join_hours(texts, VALUE_GAPS)]
        out.hour_table.append([text[:10] for text in texts])
    report.append("Общее количество записей %d" % total)

    # Variance and convergence report.
    report += variance_lines(values, sep)

    # Accuracy before and after correction.
    crossings = len(records)
    s2 = s1 = sa = Fraction(0)
    for record in records:
        s2 = dbl(ext(s2 + number(record, "SQUARE")))
        d = ext(number(record, "TKG") - number(record, "TG"))
        s1 = dbl(ext(s1 + d))
        sa = dbl(ext(sa + abs(d)))
    accuracy_lines(s2, s1, sa, crossings, "до", sep, report)

    rounded = [Fraction(round_half_even(v)) for v in smoothed]
    values["rounded"] = rounded

    def corrected(reading, hour):
        if 0 <= hour < HOURS:
            reading = dbl(ext(reading - rounded[hour]))
        return store_field(reading)

    for record in records:
        control_hour = round_half_even(number(record, "TIMEKG"))
        crossing_hour = round_half_even(number(record, "TIMEG"))
        out.corrected.append((corrected(number(record, "TKG"), control_hour),
                              corrected(number(record, "TG"), crossing_hour)))

    s2 = s1 = sa = Fraction(0)
    for tkg, tg in out.corrected:
        d = ext(tkg - tg)
        s2 = dbl(ext(s2 + ext(d * d)))
        s1 = dbl(ext(s1 + d))
        sa = dbl(ext(sa + abs(d)))
    accuracy_lines(s2, s1, sa, crossings, "после", sep, report)


def hourly_statistics(hours, sep="."):
    """Count, mean and group variance of every hour list, the total count and the within-group,
    between-group and whole-series variances, as a dict."""
    count = [0] * HOURS
    mean = [Fraction(0)] * HOURS
    variance = [Fraction(0)] * HOURS
    for h in range(HOURS):
        count[h] = len(hours[h])
        s = Fraction(0)
        for item in hours[h]:
            s = dbl(ext(s + parse_number(item, sep)))
        mean[h] = dbl(ext_div(s, count[h])) if count[h] else Fraction(0)
        s = Fraction(0)
        for item in hours[h]:
            deviation = ext(parse_number(item, sep) - mean[h])
            s = dbl(ext(s + ext(deviation * deviation)))
        variance[h] = dbl(ext_div(s, count[h])) if count[h] else Fraction(0)
    total = sum(count)
    within = Fraction(0)
    for h in range(HOURS):
        within = ext(within + ext(count[h] * variance[h]))
    within = dbl(ext_div(within, 2 * total))
    between = Fraction(0)
    for h in range(HOURS):
        between = ext(between + ext(count[h] * ext(mean[h] * mean[h])))
    between = dbl(ext_div(between, 2 * total))
    series = dbl(ext_sqrt(ext(within + between)))
    return dict(count=count, mean=mean, variance=variance, total=total, within=within,
                between=between, series=series)


def smoothed_corrections(count, mean):
    smoothed = [Fraction(0)] * HOURS
    for h in range(HOURS):
        p, q = (h + 23) % HOURS, (h + 1) % HOURS
        n = count[p] + count[h] + count[q]
        if n == 0:
            continue
        s = ext(count[p] * mean[p])
        s = ext(s + ext(count[h] * mean[h]))
        s = ext(s + ext(count[q] * mean[q]))
        smoothed[h] = dbl(ext_div(s, n))
    return smoothed


def variance_lines(values, sep="."):
    """The 34 lines of the variance and convergence report."""
    mean, variance, series = values["mean"], values["variance"], values["series"]
    lines = ["Разности по часам", " ".join(fixed_text(v, 10, 1, sep) for v in mean),
             "Групповые дисперсии", " ".join(fixed_text(v, 10, 1, sep) for v in variance),
             "Внутригрупповая дисперсия " + fixed_text(values["within"], 10, 1, sep),
             "Межгрупповая дисперсия " + fixed_text(values["between"], 10, 1, sep),
             "Дисперсия всего ряда значений " + fixed_text(series, 10, 1, sep),
             "", "Оценка сходимости ряда к усредненной кривой", "dTi+dispi   disp"]
    for h in range(HOURS):
        convergence = ext(ext_sqrt(abs(mean[h])) + ext_sqrt(abs(variance[h])))
        lines.append(" " + fixed_text(convergence, 5, 1, sep) + "    " +
                     fixed_text(series, 5, 1, sep))
    return lines


def accuracy_lines(s2, s1, sa, crossings, stage, sep, report):
    accuracy = dbl(ext_sqrt(ext_div(s2, 2 * crossings)))
    mean_difference = dbl(ext_div(s1, crossings))
    mean_magnitude = dbl(ext_div(sa, crossings))
    report.append("Точность измерений на галсе %s исправления %s" %
                  (stage, fixed_text(accuracy, 5, 1, sep)))
    report.append("Наличие систематических расхождений %s исправления %s <= %s" %
                  (stage, fixed_text(abs(mean_difference), 5, 1, sep),
                   fixed_text(ext(mean_magnitude / 4), 5, 1, sep)))


HOURS_HEADER = (" 1     2" + "".join(" " * 7 + str(k) for k in range(3, 11)) +
                "".join(" " * 6 + str(k) for k in range(11, 25)))
ROW_GAPS = [8, 5, 7] + [5] * 7 + [3] + [4] * 12
VALUE_GAPS = [7] + [9] * 8 + [8] * 14


def join_hours(texts, gaps):
    line = " " + texts[0]
    for h in range(1, HOURS):
        line += " " * gaps[h - 1] + texts[h]
    return line
