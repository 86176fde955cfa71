"""Holds kraneol-batch's "correct" against the exact model of model.py on random surveys.

For every survey: the crossings go into a fresh database directory through crossings_loader,
kraneol-batch runs "correct" over it, and the report it prints, its error text and exit status,
every record of time.DBF and of Cross_1.dbf are compared with what the model says, line by line.
The surveys mix ordinary ones with the awkward cases: hours outside 0..23 or not whole, empty
fields, typed differences, halves that the rounding must send to the even side, large and tiny
values, bad region variations, negative squares, nothing binned.

usage: random_surveys.py --loader PATH --batch PATH [--surveys N] [--seed S] [--show-failures K]
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

import dbfread

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402

NUMBER_FIELDS = ["KG", "GALS", "TIMEKG", "TKG", "TIMEG", "TG", "TKGTG", "TGTKG", "SQUARE", "ROOT"]
ODD_HOURS = [24, -1, 9.5, 12.5, 13.5, 0.5, -0.5, 23.5, 30, None, 2.25]


def decimal(units, places):
    return Fraction(units, 10**places)


def stored(value):
    """What a number field holds after it was set to the double nearest `value`."""
    return None if value is None else model.store_field(model.dbl(value))


class Survey:
    def __init__(self, rng, kind=None, size=None):
        self.rng = rng
        self.kind = kind or rng.choice(["typical", "typical", "typical", "halves", "halves",
                                        "large", "tiny", "odd", "typed", "few"])
        self.variation = self.pick_variation() if size is None else rng.choice(["18", "10", "30"])
        self.base = rng.randint(2 * 10**7, 8 * 10**8)
        self.records = [self.crossing(i) for i in range(size or self.pick_size())]

    def pick_size(self):
        rng = self.rng
        if self.kind == "few":
            return rng.randint(0, 3)
        return rng.choice([rng.randint(1, 12), rng.randint(5, 40), rng.randint(30, 150)])

    def pick_variation(self):
        rng = self.rng
        if self.kind == "large":
            return rng.choice(["1E7", "5e6", "18"])
        if self.kind == "tiny":
            return rng.choice(["0.01", "1", "0.001"])
        if rng.random() < 0.08:
            return rng.choice(["abc", "", "18,5", "-3", "0", " 18 ", "1e1", "+.5", "2.5E"])
        return rng.choice(["18", "18", "10", "5", "3", "30", "100"])

    def hour(self):
        rng = self.rng
        if self.kind in ("odd", "typed", "few") and rng.random() < 0.15:
            hour = rng.choice(ODD_HOURS)
            return None if hour is None else Fraction(hour)
        if rng.random() < 0.7:
            return Fraction(rng.randint(6, 19))
        return Fraction(rng.randint(0, 23))

    def reading(self, hour):
        rng = self.rng
        variation = Fraction(0) if hour is None else 2 * Fraction(
            [0, -1, -3, -6, -8, -6, -2, 3, 9, 14, 17, 16, 12, 7, 2, -2, -4, -5, -4, -3, -2, -1,
             0, 0][int(hour) % 24])
        if self.kind == "halves":
            return 48000 + variation + decimal(rng.randint(-40, 40), 0) / 2
        if self.kind == "large":
            return self.base + decimal(rng.randint(-10**9, 10**9), rng.choice([2, 3]))
        if self.kind == "tiny":
            return decimal(rng.randint(-10**5, 10**5), 6)
        if self.kind in ("odd", "typed") and rng.random() < 0.05:
            return None
        return 52000 + variation + decimal(rng.randint(-150, 150), rng.choice([0, 1, 1, 2]))

    def crossing(self, i):
        rng = self.rng
        record = {"KG": Fraction(rng.randint(1, 5)), "GALS": Fraction(i + 1)}
        record["TIMEKG"] = self.hour()
        record["TIMEG"] = self.hour()
        if self.kind in ("halves", "few") and rng.random() < 0.3:
            record["TIMEG"] = record["TIMEKG"]
        record["TKG"] = stored(self.reading(record["TIMEKG"]))
        record["TG"] = stored(self.reading(record["TIMEG"]))
        tkg = float(record["TKG"] or 0)
        tg = float(record["TG"] or 0)
        # As the crossing differences command leaves them: each value rounded as it is stored.
        record["TKGTG"] = stored(Fraction(tkg - tg))
        record["TGTKG"] = stored(Fraction(tg - tkg))
        square = float(record["TGTKG"]) ** 2
        record["SQUARE"] = stored(Fraction(square)) if square < 9e9 else None
        record["ROOT"] = stored(Fraction(square ** 0.5))
        if self.kind == "typed" and rng.random() < 0.2:
            self.type_over(record)
        return record

    def type_over(self, record):
        """Values typed into the grid over those of the crossing differences command."""
        rng = self.rng
        name = rng.choice(["TKGTG", "TGTKG", "SQUARE", "SQUARE"])
        choice = rng.random()
        if choice < 0.3:
            record[name] = None
        elif name == "SQUARE":
            record[name] = stored(decimal(rng.randint(-10**7, 10**6), 2))
        else:
            record[name] = stored(decimal(rng.randint(-10**5, 10**5), 3))

    def loader_text(self):
        lines = []
        for record in self.records:
            fields = ["Лист N-38-%d" % int(record["KG"])]
            for name in NUMBER_FIELDS:
                value = record.get(name)
                fields.append("" if value is None else float(value).hex())
            lines.append("\t".join(fields))
        return "".join(line + "\n" for line in lines)


def read_table(path):
    return list(dbfread.DBF(str(path), encoding="cp1251", char_decode_errors="strict"))


def compare_lists(what, got, expected, problems):
    if got == expected:
        return
    for i in range(max(len(got), len(expected))):
        g = got[i] if i < len(got) else "<missing>"
        e = expected[i] if i < len(expected) else "<missing>"
        if g != e:
            problems.append("%s %d:\n  got      %r\n  expected %r" % (what, i, g, e))
            return


def check_survey(survey, outcome, args, workdir):
    """The differences between the program and the model's `outcome` for one survey."""
    problems = []
    database = os.path.join(workdir, "db")
    crossings = os.path.join(workdir, "crossings.txt")
    with open(crossings, "w", encoding="utf-8") as out:
        out.write(survey.loader_text())
    subprocess.run(args.emulator + [args.loader, database, crossings], check=True)

    # The set-up itself: the table must hold what the model works from.
    rows = read_table(os.path.join(database, "Cross.dbf"))
    expected_rows = [[None if r.get(n) is None else float(r[n]) for n in NUMBER_FIELDS]
                     for r in survey.records]
    got_rows = [[None if row[n] is None else float(row[n]) for n in NUMBER_FIELDS] for row in rows]
    compare_lists("Cross.dbf record", got_rows, expected_rows, problems)
    if problems:
        return problems

    env = dict(os.environ, LC_ALL="C")
    run = subprocess.run(args.emulator + [args.batch, "--db", database, "--variation", survey.variation,
                          "correct"], capture_output=True, env=env)
    report = run.stdout.decode("utf-8").split("\n")
    if report and report[-1] == "":
        report.pop()
    compare_lists("report line", report, outcome.report, problems)
    expected_err = "" if outcome.error is None else model.error_box_text(outcome.error) + "\n"
    if run.stderr.decode("utf-8") != expected_err:
        problems.append("stderr %r, expected %r" % (run.stderr.decode("utf-8"), expected_err))
    if run.returncode != (0 if outcome.error is None else 1):
        problems.append("exit status %d" % run.returncode)

    hour_rows = [[row["F%d" % k] or "" for k in range(1, 25)]
                 for row in read_table(os.path.join(database, "time.DBF"))]
    compare_lists("time.DBF record", hour_rows, outcome.hour_table, problems)
    corrected = [(float(row["TKG"]), float(row["TG"]))
                 for row in read_table(os.path.join(database, "Cross_1.dbf"))]
    compare_lists("Cross_1.dbf record", corrected,
                  [(float(a), float(b)) for a, b in outcome.corrected], problems)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--loader", required=True)
    parser.add_argument("--batch", required=True)
    parser.add_argument("--surveys", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--show-failures", type=int, default=5)
    parser.add_argument("--many", type=int, default=0,
                        help="surveys of some 17,000 crossings after the others (three of the "
                             "batches the program works them out in)")
    parser.add_argument("--emulator", action="append", default=[],
                        help="a program (and its arguments, one a time) that runs the others")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    failed = 0
    outcomes = {}
    kinds = ["odd", "typed", "halves"]
    for index in range(args.surveys + args.many):
        survey = (Survey(rng) if index < args.surveys else
                  Survey(rng, kinds[index % len(kinds)], rng.randint(16500, 17500)))
        outcome = model.variation_correction(survey.records, survey.variation)
        with tempfile.TemporaryDirectory(prefix="kraneol-model-") as workdir:
            problems = check_survey(survey, outcome, args, workdir)
        error = outcome.error
        key = "completed" if error is None else error.split("'")[-1].strip() or error
        outcomes[key] = outcomes.get(key, 0) + 1
        if problems:
            failed += 1
            if failed <= args.show_failures:
                print("survey %d (%s, %d crossings, variation %r):" %
                      (index, survey.kind, len(survey.records), survey.variation))
                for problem in problems:
                    print("  " + problem)
    print("%d surveys, %d differ from the model; outcomes: %s" %
          (args.surveys + args.many, failed, ", ".join("%s %d" % kv for kv in sorted(outcomes.items()))))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
