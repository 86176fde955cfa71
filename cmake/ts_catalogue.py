#!/usr/bin/env python3
"""Writes the C++ catalogue of a Qt Linguist translation file (.ts): every finished entry as
{context, source, translation}, ordered by context and source byte by byte, for the core's
Translated(), which has no Qt to read the compiled .qm with.

usage: ts_catalogue.py TS_FILE CPP_FILE VARIABLE
"""
import sys
import xml.etree.ElementTree as ElementTree


def c_string(text):
    # Three-digit octal escapes of every byte that is not printable ASCII, so that the compiler's
    # source character set never matters (a digit after one is never taken into it).
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char in '"\\':
            out.append("\\" + char)
        elif 32 <= byte < 127:
            out.append(char)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def entries(ts_file):
    root = ElementTree.parse(ts_file).getroot()
    for context in root.iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished"):
                continue
            text = translation.text or ""
            if text:
                yield name, message.findtext("source", ""), text


def main(ts_file, cpp_file, variable):
    rows = sorted(set(entries(ts_file)), key=lambda e: (e[0].encode("utf-8"), e[1].encode("utf-8")))
    lines = [
        "// Made by cmake/ts_catalogue.py from %s; edit that file, not this one." % ts_file.split("/")[-1],
        '#include "data/text_catalogue.h"',
        "",
        "namespace kraneol {",
        "",
        "const CatalogueEntry %s[] = {" % variable,
    ]
    lines += ["    {%s, %s, %s}," % tuple(c_string(part) for part in row) for row in rows]
    if not rows:
        lines.append('    {"", "", ""},')
    lines += [
        "};",
        "const std::size_t %sSize = %d;" % (variable, len(rows)),
        "",
        "}  // namespace kraneol",
        "",
    ]
    with open(cpp_file, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
