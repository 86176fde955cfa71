#!/usr/bin/env python3
"""Checks a translation file against the sources: lupdate, run over the sources into a copy of
it, must find no text that the file lacks and leave no entry unfinished, and the file must hold
no entry that the sources no longer have.

usage: check_translations.py LUPDATE TS_FILE SOURCE_DIR [LUPDATE_OPTION...]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def messages(ts_file):
    """{(context, source): translation or None when unfinished}."""
    found = {}
    for context in ElementTree.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            translation = message.find("translation")
            finished = translation is not None and not translation.get("type") and translation.text
            found[(name, message.findtext("source", ""))] = translation.text if finished else None
    return found


def main(lupdate, ts_file, source_dir, *options):
    committed = messages(ts_file)
    with tempfile.TemporaryDirectory() as scratch:
        fresh_file = os.path.join(scratch, os.path.basename(ts_file))
        shutil.copyfile(ts_file, fresh_file)
        subprocess.run([lupdate, *options, "-extensions", "cpp,h", source_dir, "-ts", fresh_file],
                       check=True, stdout=subprocess.DEVNULL)
        fresh = messages(fresh_file)
    faults = []
    for key in sorted(fresh.keys() - committed.keys()):
        faults.append("not in %s: %s / %r" % (os.path.basename(ts_file), *key))
    for key in sorted(committed.keys() - fresh.keys()):
        faults.append("no longer in the sources: %s / %r" % key)
    for key in sorted(k for k, text in committed.items() if text is None):
        faults.append("unfinished: %s / %r" % key)
    for fault in faults:
        print(fault)
    print("%d entries, %d faults" % (len(committed), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
