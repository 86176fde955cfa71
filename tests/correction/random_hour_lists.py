"""Holds the hourly statistics, the smoothing and the variance report to the exact model of
model.py bit for bit, on random hour lists run through stages_probe.

The report shows its numbers with at most ten digits, so a value one unit in the last place off
rarely shows there; here every stored value is compared whole. The items are the texts the
binning writes (15 significant digits of a stored difference) in many shapes: tenths, halves,
long fractions, large and tiny values, now and then a text that is no number.

usage: random_hour_lists.py --probe PATH [--cases N] [--seed S]
"""

import argparse
import os
import random
import subprocess
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import model  # noqa: E402


def random_item(rng):
    shape = rng.random()
    if shape < 0.002:
        return rng.choice(["-", "abc", "1,5"])
    if shape < 0.4:
        value = Fraction(rng.randint(-600, 600), 10)
    elif shape < 0.55:
        value = Fraction(rng.randint(-200, 200), 2)
    elif shape < 0.75:
        value = Fraction(rng.randint(-10**7, 10**7), 10 ** rng.randint(0, 8))
    elif shape < 0.85:
        value = Fraction(rng.randint(-10**12, 10**12), 10 ** rng.randint(0, 3))
    else:
        value = Fraction(rng.randint(-10**6, 10**6), 10 ** rng.randint(0, 12))
    return model.general_text(model.dbl(value))


def expected_lines(hours):
    try:
        values = model.hourly_statistics(hours)
        values["smoothed"] = model.smoothed_corrections(values["count"], values["mean"])
    except model.Failure as failure:
        return ["ERROR " + str(failure)]
    lines = model.variance_lines(values)
    for h in range(model.HOURS):
        lines.append((values["mean"][h], values["variance"][h], values["smoothed"][h]))
    lines.append((values["within"], values["between"], values["series"]))
    return lines


def parsed(lines):
    """Hexadecimal lines as tuples of exact values, the others as they are."""
    result = []
    for line in lines:
        fields = line.split(" ")
        if line and all(f.lstrip("-").startswith("0x") for f in fields):
            result.append(tuple(Fraction(float.fromhex(f)) for f in fields))
        else:
            result.append(line)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--cases", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--emulator", action="append", default=[],
                        help="a program (and its arguments, one a time) that runs the probe")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    cases = []
    for _ in range(args.cases):
        sizes = rng.choice([[0, 0, 1, 2, 3], [0, 1, 2, 5, 8, 13], [0] * 8 + [1]])
        cases.append([[random_item(rng) for _ in range(rng.choice(sizes))]
                      for _ in range(model.HOURS)])
    text = "".join(" ".join(items) + "\n" for hours in cases for items in hours)
    run = subprocess.run(args.emulator + [args.probe], input=text.encode("utf-8"), capture_output=True,
                         check=True)
    blocks = run.stdout.decode("utf-8").split("END\n")

    failed = errors = 0
    for index, hours in enumerate(cases):
        got = parsed(blocks[index].rstrip("\n").split("\n")) if index < len(blocks) else []
        expected = expected_lines(hours)
        errors += expected[0].startswith("ERROR")
        if got != expected:
            failed += 1
            if failed <= 3:
                for i, (g, e) in enumerate(zip(got + [None] * len(expected), expected)):
                    if g != e:
                        print("case %d, line %d:\n  got      %r\n  expected %r" % (index, i, g, e))
                        break
    print("%d hour list sets (%d failing as the program must), %d differ from the model" %
          (len(cases), errors, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
