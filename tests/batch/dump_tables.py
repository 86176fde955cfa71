"""Dumps the three tables of a database directory as the independent reader dbfread reads them.

Usage: dump_tables.py DIR. One block a table, Cross.bak last ("== Cross.bak absent" when there is
none): "== <file> <count>", then one line a record, the
fields joined with "|": numbers as %.17g, texts as they are, empty fields as nothing. A table
that is not a valid dBASE file (its header promises records beyond the end of the file, or
dbfread cannot read it) prints "== <file> INVALID <reason>".
"""
import os
import struct
import sys

import dbfread

TABLES = ["Cross.dbf", "time.DBF", "Cross_1.dbf"]
# The crossings table kept by the last replacement: absent until one kept it.
KEPT = "Cross.bak"


def cell(value):
    if value is None:
        return ""
    if isinstance(value, (int, float)):
        return "%.17g" % value
    return str(value)


def dump(path, name):
    try:
        with open(path, "rb") as f:
            prefix = f.read(32)
        count, header_length, record_length = struct.unpack("<IHH", prefix[4:12])
        if header_length + count * record_length > os.path.getsize(path):
            return "== %s INVALID records beyond the end of the file\n" % name
        rows = [
            "|".join(cell(v) for v in record.values())
            for record in dbfread.DBF(path, char_decode_errors="strict")
        ]
    except Exception as error:  # any failure of the reader makes the table invalid
        return "== %s INVALID %s\n" % (name, type(error).__name__)
    return "== %s %d\n" % (name, len(rows)) + "".join(row + "\n" for row in rows)


def main():
    directory = sys.argv[1]
    text = "".join(dump(os.path.join(directory, n), n) for n in TABLES)
    kept = os.path.join(directory, KEPT)
    text += dump(kept, KEPT) if os.path.exists(kept) else "== %s absent\n" % KEPT
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
