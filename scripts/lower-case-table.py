#!/usr/bin/env python3
"""Writes engine/LowerCaseTable.cpp, the table behind engine::TextCase::ToLower.

The table is Unicode's simple lower-case mapping (one code point to one code point), taken
from this Python's character database: str.lower() of each code point where that is a single
code point, and U+0130 (capital I with dot above) to U+0069, its simple mapping, where
str.lower() gives the full two-code-point form. It is stored as runs of code points that map
by the same offset, each run every code point or every second one (upper and lower case
alternate through much of Latin Extended and Cyrillic).

    scripts/lower-case-table.py           writes the file
    scripts/lower-case-table.py --check   exit 1 when the file differs from what it would
                                          write; 77 (skipped) when this Python's Unicode
                                          version is not the one the file was made from
"""

import re
import sys
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TARGET = ROOT / "engine" / "LowerCaseTable.cpp"
SKIPPED = 77


def simple_lower():
    mapping = {}
    for code in range(0x110000):
        if 0xD800 <= code <= 0xDFFF:
            continue
        lower = chr(code).lower()
        if len(lower) == 1 and ord(lower) != code:
            mapping[code] = ord(lower)
    # The one unconditional full mapping of more than one code point; its simple mapping is
    # the plain letter.
    mapping[0x0130] = 0x0069
    return mapping


def runs(mapping):
    """Runs that never overlap: a run every second code point only spans code points between
    that map to nothing, so each code point lies within one run's range at most."""
    used = set()
    out = []

    def fits(code, delta):
        return code in mapping and code not in used and mapping[code] - code == delta

    for first in sorted(mapping):
        if first in used:
            continue
        delta = mapping[first] - first
        stride = 2 if not fits(first + 1, delta) and fits(first + 2, delta) and first + 1 not in mapping else 1
        used.add(first)
        last = first
        while fits(last + stride, delta) and (stride == 1 or last + 1 not in mapping):
            last += stride
            used.add(last)
        out.append((first, last, stride, delta))
    return out


def render(table):
    lines = [
        "// Made by scripts/lower-case-table.py from Unicode " + unicodedata.unidata_version + "; do not edit.",
        "// Unicode's simple lower-case mapping as runs: first and last code point, step, offset.",
        "",
        '#include "engine/LowerCaseTable.h"',
        "",
        "namespace engine {",
        "",
        'const char kLowerCaseUnicodeVersion[] = "' + unicodedata.unidata_version + '";',
        "",
        "// clang-format off",
        "const LowerCaseRun kLowerCaseRuns[] = {",
    ]
    for first, last, stride, delta in table:
        lines.append(f"    {{0x{first:04X}, 0x{last:04X}, {stride}, {delta}}},")
    lines += [
        "};",
        "// clang-format on",
        "",
        "const std::size_t kLowerCaseRunCount = sizeof kLowerCaseRuns / sizeof kLowerCaseRuns[0];",
        "",
        "}  // namespace engine",
        "",
    ]
    return "\n".join(lines)


def check_runs(table, mapping):
    seen = {}
    for first, last, stride, delta in table:
        for code in range(first, last + 1, stride):
            assert code not in seen, hex(code)
            seen[code] = code + delta
    assert seen == mapping, "the runs do not give the mapping"
    for before, after in zip(table, table[1:]):
        assert before[1] < after[0], "runs overlap"


def main():
    mapping = simple_lower()
    table = runs(mapping)
    check_runs(table, mapping)
    text = render(table)
    if "--check" in sys.argv[1:]:
        current = TARGET.read_text() if TARGET.exists() else ""
        made_from = re.search(r"from Unicode ([0-9.]+);", current)
        if made_from and made_from.group(1) != unicodedata.unidata_version:
            print(f"{TARGET.name} was made from Unicode {made_from.group(1)}; this Python has "
                  f"{unicodedata.unidata_version}: not compared")
            return SKIPPED
        if current != text:
            print(f"{TARGET} differs from what scripts/lower-case-table.py makes: run it")
            return 1
        print(f"{TARGET.name}: {len(table)} runs, {len(mapping)} code points, as made")
        return 0
    TARGET.write_text(text)
    print(f"wrote {TARGET}: {len(table)} runs, {len(mapping)} code points")
    return 0


if __name__ == "__main__":
    sys.exit(main())
