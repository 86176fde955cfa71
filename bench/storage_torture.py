#!/usr/bin/env python3
"""Kills kraneol-batch with SIGKILL at random moments of its commands on a large survey and counts
what the tables look like afterwards.

    storage_torture.py --batch build-release/src/batch/kraneol-batch \
        --gensurvey build-release/tools/kraneol-gensurvey \
        --genlines build-release/tools/kraneol-genlines [--crossings 1000000] [--points 2000000]
        [--kills 100] [--work /dev/shm/kraneol-torture] [--seed 1] [--commands import,clear,...]

For each command (import, clear, restore, differences, correct, save, level, map) the database
directory is set up once, the command is timed once without a kill, and then it is run again and
killed after a random time between 0 and 1.05 times its duration, until --kills runs were killed
(a run that ends before its moment counts as finished). The commands that replace a table run on a
fresh copy of the directory each time, and each kill is followed by what the next start does (a
start of kraneol-batch, which completes a replacement stopped between its steps); the commands
that write a file the user names (save, level, map) run one after the other in the same
directory (each run starting from the old file), so that what a kill leaves there stays for the
next run to clean up. After each kill
every table is checked: a valid dBASE file (a header that describes its own fields, no record
promised beyond the end of the file, each record flagged live or deleted), and in a state the
command allows:

  import, clear   Cross.dbf and Cross.bak as before, or Cross.dbf the new table and Cross.bak
                  the old Cross.dbf (byte for byte); never the new table beside the table kept
                  before
  restore         Cross.dbf and Cross.bak swapped or not (byte for byte)
  differences     the first k records as after the command, the rest as before (one record may
                  be torn where the kill cut a write in the middle of it)
  correct         Cross.dbf unchanged; time.DBF and Cross_1.dbf the old records or a first part
                  of the new ones
  save, map       the file the old one or the new one, byte for byte
  level           the levelled line data and the corrections both old or both new, or the new
                  levelled data beside the old corrections with the note that the next level to
                  those files completes (checked by running it)

Every run of save, level and map also counts the files that killed runs left in the directory
(new files, the note of a pair and its kept file): "files growing without end" counts the runs
after which there were more than one run leaves (level: its two new files and the note's own new
file; save and map: one), that is files of earlier kills that no later run removed.

The records of a table are those that dbfread reads (up to the end marker); the engine reads the
header's count and complete records behind it up to the marker, which is the same. A run that
stopped between a table's records and its header is shown with "header count behind".

Prints a table of counts per command; exits 1 when any run left a table outside those states.
Readings are written with "." as the decimal separator, so the programs run under LC_ALL=C.
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import time

TABLES = ["Cross.dbf", "time.DBF", "Cross_1.dbf"]
KEPT = "Cross.bak"  # the crossings table the last replacement kept
REPORT = "report.txt"


def run_batch(args, db, commands, check=True):
    env = dict(os.environ, LC_ALL="C")
    result = subprocess.run([args.batch, "--db", db] + commands, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if check and result.returncode != 0:
        sys.exit("kraneol-batch %s failed: %s" % (" ".join(commands), result.stderr.decode()))
    return result


def copy_db(source, target, copied=None):
    """Copies the directory; with `copied`, only those files, the others are hard links (for
    the files a command only reads or replaces by a rename: the source stays as it was)."""
    shutil.rmtree(target, ignore_errors=True)
    if copied is None:
        shutil.copytree(source, target)
        return
    os.makedirs(target)
    for name in os.listdir(source):
        if name in copied:
            shutil.copy2(os.path.join(source, name), os.path.join(target, name))
        else:
            os.link(os.path.join(source, name), os.path.join(target, name))


class Table:
    """A dBASE file checked for validity; `problem` says why it is not valid."""

    def __init__(self, path):
        self.problem = None
        self.header_behind = 0
        self.count = 0
        self.records = b""
        self.record_length = 1
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 32:
            self.problem = "shorter than a header"
            return
        count, header_length, record_length = struct.unpack("<IHH", data[4:12])
        fields = data[32:header_length]
        terminator = fields.find(b"\r")
        if terminator < 0 or terminator % 32 != 0:
            self.problem = "no field list terminator"
            return
        width = 1 + sum(fields[i + 16] for i in range(0, terminator, 32))
        if width != record_length:
            self.problem = "fields do not fill the record"
            return
        end = header_length + count * record_length
        if end > len(data):
            self.problem = "records promised beyond the end of the file"
            return
        # dbfread reads records up to the end marker, this engine up to the header's count and
        # then on over complete records up to the marker: both must come to the same records.
        flags = data[header_length::record_length]
        complete = (len(data) - header_length) // record_length
        scanned = min(len(flags) - len(flags.lstrip(b" *")), complete)
        if scanned < count:
            self.problem = "an end marker or a bad flag within the header's count"
            return
        self.count = scanned
        self.header_behind = scanned - count
        self.record_length = record_length
        self.records = data[header_length:header_length + scanned * record_length]

    def record(self, i):
        return self.records[i * self.record_length:(i + 1) * self.record_length]


def snapshot(db):
    tables = {name: Table(os.path.join(db, name)) for name in TABLES}
    kept = os.path.join(db, KEPT)
    tables[KEPT] = Table(kept) if os.path.exists(kept) else None
    return tables


def read_report(db):
    path = os.path.join(db, REPORT)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def classify_whole(now, before, after):
    if now.records == before.records:
        return "old"
    if now.records == after.records:
        return "new"
    return "BAD neither old nor new"


def classify_prefix_update(now, before, after):
    """Records updated in place: the first k new, the rest old, one record torn at most."""
    if now.count != before.count:
        return "BAD record count changed"
    length = now.record_length
    k = 0
    step = 4096
    while k < now.count:
        chunk = min(step, now.count - k)
        if now.records[k * length:(k + chunk) * length] == after.records[k * length:(k + chunk) * length]:
            k += chunk
            continue
        while now.record(k) == after.record(k):
            k += 1
        break
    if k == now.count:
        return "new"
    if now.records[(k + 1) * length:] != before.records[(k + 1) * length:]:
        return "BAD old records after the first old one changed"
    if now.record(k) == before.record(k):
        return "old" if k == 0 else "first part new"
    return "first part new, one record torn"


def classify_output(now, before, after):
    if now.records == before.records:
        return "old"
    if now.count <= after.count and now.records == after.records[:len(now.records)]:
        if now.count == after.count:
            return "new"
        return "empty" if now.count == 0 else "first part new"
    return "BAD neither old nor a first part of new"


def outcome(command, db, before, after, report_before, report_after):
    tables = snapshot(db)
    state = classify(command, db, tables, before, after, report_before, report_after)
    behind = [n for n, t in tables.items() if t is not None and t.header_behind]
    if behind and not state.startswith("BAD"):
        state += " (header count behind the records in %s)" % ", ".join(behind)
    return state


def classify_replaced(now, before, after):
    """Cross.dbf and Cross.bak after a replacement that keeps the old table: both as before, or
    the new table with the old one kept."""
    kept = now[KEPT]
    if kept is None:
        return "BAD Cross.bak absent"
    crossings = now["Cross.dbf"].records
    kept_before = before[KEPT].records if before[KEPT] is not None else None
    if crossings == before["Cross.dbf"].records and kept.records == kept_before:
        return "old, Cross.bak as before"
    if crossings == after["Cross.dbf"].records and kept.records == before["Cross.dbf"].records:
        return "new, Cross.bak the old table"
    return "BAD Cross.dbf and Cross.bak not a pair of before or after"


def classify_swap(now, before):
    crossings, kept = now["Cross.dbf"].records, now[KEPT]
    old, old_kept = before["Cross.dbf"].records, before[KEPT].records
    if kept is None:
        return "BAD no Cross.bak"
    if crossings == old and kept.records == old_kept:
        return "old"
    if crossings == old_kept and kept.records == old:
        return "swapped"
    return "BAD neither swapped nor as before"


def digest(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def classify_file(db, name, before, after):
    now = digest(os.path.join(db, name))
    if now == before:
        return "old"
    if now == after:
        return "new"
    return "BAD %s neither old nor new" % name


LEVELLED = "levelled.xyz"
CORRECTIONS = "corrections.csv"
PICTURE = "map.png"


def classify_level(db, before, after):
    levelled = digest(os.path.join(db, LEVELLED))
    corrections = digest(os.path.join(db, CORRECTIONS))
    if (levelled, corrections) == before:
        return "both old"
    if (levelled, corrections) == after:
        return "both new"
    if (levelled, corrections) == (after[0], before[1]) and \
            os.path.exists(os.path.join(db, LEVELLED + ".kraneol-pair")):
        return "new levelled data, old corrections, with the note for the next level"
    return "BAD levelled data and corrections not a pair"


def classify(command, db, tables, before, after, report_before, report_after):
    for name, table in tables.items():
        if table is not None and table.problem:
            return "BAD %s: %s" % (name, table.problem)
    if command in ("import", "clear"):
        return classify_replaced(tables, before, after)
    if command == "restore":
        return classify_swap(tables, before)
    if command == "differences":
        return classify_prefix_update(tables["Cross.dbf"], before["Cross.dbf"], after["Cross.dbf"])
    if tables["Cross.dbf"].records != before["Cross.dbf"].records:
        return "BAD Cross.dbf changed"
    if command == "correct":
        kinds = [classify_output(tables[n], before[n], after[n]) for n in ("time.DBF", "Cross_1.dbf")]
        bad = [k for k in kinds if k.startswith("BAD")]
        return bad[0] if bad else "time.DBF %s, Cross_1.dbf %s" % tuple(kinds)
    report = read_report(db)
    if report == report_before:
        return "old"
    if report == report_after:
        return "new"
    return "BAD report neither old nor new"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--batch", required=True)
    parser.add_argument("--gensurvey", required=True)
    parser.add_argument("--genlines", required=True)
    parser.add_argument("--crossings", type=int, default=1000000)
    parser.add_argument("--points", type=int, default=2000000)
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--work", default="/dev/shm/kraneol-torture")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--commands",
                        default="import,clear,restore,differences,correct,save,level,map")
    args = parser.parse_args()
    random.seed(args.seed)

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    surveys = {}
    for name, seed in (("first", 1), ("second", 2), ("third", 3)):
        surveys[name] = os.path.join(args.work, name + ".txt")
        with open(surveys[name], "wb") as out:
            subprocess.run([args.gensurvey, str(args.crossings), str(seed)], stdout=out, check=True)

    lines = os.path.join(args.work, "lines.xyz")
    with open(lines, "wb") as out:
        subprocess.run([args.genlines, str(args.points), "1"], stdout=out, check=True)

    print("setting up %d crossings in %s" % (args.crossings, args.work), flush=True)
    plain = os.path.join(args.work, "plain")
    differenced = os.path.join(args.work, "differenced")
    run_batch(args, plain, ["open", surveys["first"], "write", "differences", "correct",
                            "open", surveys["second"], "write"])
    copy_db(plain, differenced)
    run_batch(args, differenced, ["differences"])
    for base in (plain, differenced):
        with open(os.path.join(base, REPORT), "wb") as f:
            f.write(b"the report saved before\r\n")
        for name in (LEVELLED, CORRECTIONS, PICTURE):
            with open(os.path.join(base, name), "wb") as f:
                f.write(b"the file written before\n")

    # The base directory, the arguments, and the files the command writes in place (copied for
    # each run; the others are linked, and a run that changed one would show as BAD in every
    # run after it).
    commands = {
        "import": (plain, ["open", surveys["third"], "write"], ()),
        "clear": (plain, ["clear"], ()),
        "restore": (plain, ["restore"], ()),
        "differences": (plain, ["differences"], ("Cross.dbf",)),
        "correct": (differenced, ["correct"], ()),
        "save": (differenced, ["report", "save", None], ()),
        "level": (differenced, ["cross", lines, "level", "network", "--model", "drift", "--out",
                                LEVELLED, "--corrections", CORRECTIONS], ()),
        "map": (differenced, ["cross", lines, "map", PICTURE], ()),
    }
    # The commands that write a file the user names, and that file (level: the first of two).
    user_files = {"save": (REPORT,), "level": (LEVELLED, CORRECTIONS), "map": (PICTURE,)}
    db = os.path.join(args.work, "db")
    bad_runs = 0
    growing_runs = 0
    results = []
    for command in args.commands.split(","):
        base, arguments, written = commands[command]
        named = command in user_files
        arguments = [os.path.join(db, REPORT) if a is None else
                     os.path.join(db, a) if a in (LEVELLED, CORRECTIONS, PICTURE) else a
                     for a in arguments]
        copy_db(base, db)
        before = snapshot(db)
        report_before = read_report(db)
        files_before = (digest(os.path.join(db, LEVELLED)), digest(os.path.join(db, CORRECTIONS)))
        picture_before = digest(os.path.join(db, PICTURE))
        started = time.monotonic()
        run_batch(args, db, arguments)
        duration = time.monotonic() - started
        after = snapshot(db)
        report_after = read_report(db)
        files_after = (digest(os.path.join(db, LEVELLED)), digest(os.path.join(db, CORRECTIONS)))
        picture_after = digest(os.path.join(db, PICTURE))
        if named:
            # The runs that follow start from the old files, in this one directory.
            copy_db(base, db)

        counts = {}
        leftovers = 0
        kills = 0
        runs = 0
        growing = 0
        most_left = 0
        one_run_leaves = 3 if command == "level" else 1
        # Runs until --kills of them were killed (a run may end before its moment comes).
        while kills < args.kills and runs < 3 * args.kills:
            runs += 1
            if not named:
                copy_db(base, db, written)
            else:
                # The old files again, each run; what earlier kills left beside them stays.
                for name in user_files[command]:
                    shutil.copy2(os.path.join(base, name), os.path.join(db, name))
            env = dict(os.environ, LC_ALL="C")
            process = subprocess.Popen([args.batch, "--db", db] + arguments, env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                process.wait(timeout=random.uniform(0, 1.05 * duration))
                killed = False
            except subprocess.TimeoutExpired:
                os.kill(process.pid, signal.SIGKILL)
                process.wait()
                killed = True
                kills += 1
            if not named:
                leftovers += any(n.endswith(".kraneol-new") for n in os.listdir(db))
                # The next start: it completes a replacement a kill stopped between its steps.
                run_batch(args, db, ["plot", os.path.join(db, "start.png")], check=False)
            if command == "level":
                state = classify_level(db, files_before, files_after)
                if state.startswith("new levelled"):
                    # The next level to those files completes the pair before anything else.
                    run_batch(args, db, arguments)
                    if classify_level(db, files_before, files_after) != "both new":
                        state = "BAD the next level did not complete the pair"
            elif command == "map":
                state = classify_file(db, PICTURE, picture_before, picture_after)
            else:
                state = outcome(command, db, before, after, report_before, report_after)
            if state.startswith("BAD"):
                bad_runs += 1
            key = ("killed: " if killed else "finished: ") + state
            counts[key] = counts.get(key, 0) + 1
            if named:
                left = [n for n in os.listdir(db)
                        if ".kraneol-new-" in n or ".kraneol-pair" in n or ".kraneol-old" in n]
                most_left = max(most_left, len(left))
                if len(left) > one_run_leaves:
                    growing += 1
        results.append((command, duration, counts, leftovers))
        print("%-12s %6.1f s without a kill; %d runs, %d killed" % (command, duration, runs, kills),
              flush=True)
        for key in sorted(counts):
            print("    %4d  %s" % (counts[key], key), flush=True)
        if named:
            print("    %4d  runs after which files of earlier kills were left (files growing "
                  "without end); at most %d such files at once" % (growing, most_left),
                  flush=True)
            growing_runs += growing
        else:
            print("    %4d  left a new file beside a table (reused by the next replacement)" %
                  leftovers, flush=True)

    shutil.rmtree(args.work, ignore_errors=True)
    print("runs outside the allowed states: %d" % bad_runs)
    print("runs after which files had grown: %d" % growing_runs)
    return 1 if bad_runs or growing_runs else 0


if __name__ == "__main__":
    sys.exit(main())
