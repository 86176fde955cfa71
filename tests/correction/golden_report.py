"""Writes the expected report of "correct" for a file of crossing lines, from model.py.

The crossings are taken as the crossing differences command leaves them: each reading and
difference rounded as the table stores it, SQUARE the square of the stored TGTKG.

usage: golden_report.py CROSSINGS_FILE REPORT_FILE
"""

import os
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402


def stored(value):
    return model.store_field(model.dbl(value))


def measured(timekg, tkg, timeg, tg):
    record = {"TIMEKG": stored(Fraction(timekg)), "TKG": stored(Fraction(tkg)),
              "TIMEG": stored(Fraction(timeg)), "TG": stored(Fraction(tg))}
    record["TKGTG"] = stored(model.dbl(record["TKG"] - record["TG"]))
    record["TGTKG"] = stored(model.dbl(record["TG"] - record["TKG"]))
    record["SQUARE"] = stored(model.dbl(record["TGTKG"] ** 2))
    return record


def main():
    records = []
    with open(sys.argv[1], encoding="utf-8") as lines:
        for line in lines:
            _, _, _, timekg, tkg, timeg, tg = line.split()
            records.append(measured(timekg, tkg, timeg, tg))
    outcome = model.variation_correction(records, "18")
    if outcome.error:
        sys.exit(outcome.error)
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as report:
        report.writelines(line + "\n" for line in outcome.report)


if __name__ == "__main__":
    main()
