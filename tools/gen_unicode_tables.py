#!/usr/bin/env python3
"""Writes gridtext/unicode_tables.h from the Unicode Character Database.

    tools/gen_unicode_tables.py [DATA_DIR] > gridtext/unicode_tables.h

Reads EastAsianWidth.txt, UnicodeData.txt and PropList.txt from DATA_DIR, by
default the copy in third_party/unicode/13.0.0 (with its licence beside it),
and stops unless they are of the pinned version. Produces:
  - the Unicode version, for the library to report;
  - a two-level width table: every code point gets a 2-bit class
    (0 zero columns, 1 one, 2 two, 3 ambiguous: one, or two in the East Asian
    mode); the root is indexed by cp >> 8, each leaf holds 256 classes packed
    four to a byte, and identical leaves are stored once;
  - a table of the columns of three-byte sequences (the BMP from U+0800,
    most of CJK), read straight from their bytes: a root per mode indexed by
    the low bits of the first two bytes, leaves of 64 column counts indexed
    by the low bits of the third;
  - the combining ranges that the width table counts as zero;
  - the simple uppercase mapping, as sorted (from, to) pairs;
  - the White_Space ranges.
Level sizes go to standard error.
"""

import os
import sys

VERSION = "13.0.0"
MAX_CP = 0x10FFFF
# Relative to the repository root, which is where the command line in the
# generated header runs.
DEFAULT_DATA = "third_party/unicode/" + VERSION
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Code points that print nothing, besides the combining marks.
NON_PRINTING = [
    (0x0000, 0x001F), (0x007F, 0x009F), (0x00AD, 0x00AD), (0x070F, 0x070F),
    (0x180B, 0x180E), (0x200B, 0x200F), (0x2028, 0x202E), (0x206A, 0x206F),
    (0xD800, 0xDFFF), (0xFEFF, 0xFEFF), (0xFFF9, 0xFFFB), (0xFFFE, 0xFFFF),
]

# Brackets that are counted as zero columns.
ZERO_BRACKETS = [(0x27E6, 0x27ED), (0x2985, 0x2986)]

PRIVATE_USE = [(0xE000, 0xF8FF), (0xF0000, 0xFFFFD), (0x100000, 0x10FFFD)]

# The combining table: the nonspacing and enclosing marks (Mn, Me) of the
# blocks made for combining and of the alphabets and notations whose marks
# stack on one base without forming clusters. Scripts that shape their marks
# into clusters (Hebrew, Arabic, Syriac, the Brahmic scripts) are left out:
# terminals disagree on them, so their marks count one column each.
COMBINING_BLOCKS = [
    (0x0300, 0x036F, "Combining Diacritical Marks"),
    (0x0400, 0x04FF, "Cyrillic"),
    (0x07C0, 0x07FF, "NKo"),
    (0x1AB0, 0x1AFF, "Combining Diacritical Marks Extended"),
    (0x1DC0, 0x1DFF, "Combining Diacritical Marks Supplement"),
    (0x20D0, 0x20FF, "Combining Diacritical Marks for Symbols"),
    (0x2C80, 0x2CFF, "Coptic"),
    (0x2DE0, 0x2DFF, "Cyrillic Extended-A"),
    (0x3000, 0x303F, "CJK Symbols and Punctuation"),
    (0x3040, 0x309F, "Hiragana"),
    (0xA640, 0xA69F, "Cyrillic Extended-B"),
    (0xFE00, 0xFE0F, "Variation Selectors"),
    (0xFE20, 0xFE2F, "Combining Half Marks"),
    (0x10350, 0x1037F, "Old Permic"),
    (0x1BC00, 0x1BC9F, "Duployan"),
    (0x1D100, 0x1D1FF, "Musical Symbols"),
    (0x1D200, 0x1D24F, "Ancient Greek Musical Notation"),
    (0x1DA00, 0x1DAAF, "Sutton SignWriting"),
    (0x1E000, 0x1E02F, "Glagolitic Supplement"),
    (0x1E800, 0x1E8DF, "Mende Kikakui"),
    (0x1E900, 0x1E95F, "Adlam"),
    (0xE0100, 0xE01EF, "Variation Selectors Supplement"),
]


def fail(message):
    sys.stderr.write("gen_unicode_tables: %s\n" % message)
    sys.exit(1)


def parse_range(field):
    field = field.strip()
    if ".." in field:
        lo, hi = field.split("..")
        return int(lo, 16), int(hi, 16)
    return int(field, 16), int(field, 16)


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [part.strip() for part in line.split(";")]


def check_version(folder):
    for name in ("EastAsianWidth", "PropList"):
        with open(os.path.join(folder, name + ".txt"), encoding="utf-8") as f:
            first = f.readline().strip()
        if first != "# %s-%s.txt" % (name, VERSION):
            fail("%s.txt says %r, expected version %s" % (name, first, VERSION))


def read_east_asian_width(folder):
    eaw = {}
    for fields in data_lines(os.path.join(folder, "EastAsianWidth.txt")):
        lo, hi = parse_range(fields[0])
        for cp in range(lo, hi + 1):
            eaw[cp] = fields[1]
    return eaw


def read_unicode_data(folder):
    """Returns (general category by code point, simple uppercase pairs)."""
    category = {}
    upper = []
    first = None
    for fields in data_lines(os.path.join(folder, "UnicodeData.txt")):
        cp = int(fields[0], 16)
        if fields[1].endswith(", First>"):
            first = cp
            continue
        lo = first if fields[1].endswith(", Last>") else cp
        first = None
        for c in range(lo, cp + 1):
            category[c] = fields[2]
        if fields[12]:
            upper.append((cp, int(fields[12], 16)))
    return category, upper


def read_white_space(folder):
    ranges = []
    for fields in data_lines(os.path.join(folder, "PropList.txt")):
        if fields[1] == "White_Space":
            ranges.append(parse_range(fields[0]))
    return merge(sorted(ranges))


def merge(ranges):
    out = []
    for lo, hi in ranges:
        if out and lo <= out[-1][1] + 1:
            out[-1] = (out[-1][0], max(out[-1][1], hi))
        else:
            out.append((lo, hi))
    return out


def runs(predicate, lo, hi):
    out = []
    start = None
    for cp in range(lo, hi + 2):
        inside = cp <= hi and predicate(cp)
        if inside and start is None:
            start = cp
        elif not inside and start is not None:
            out.append((start, cp - 1))
            start = None
    return out


def combining_ranges(category):
    ranges = []
    for lo, hi, _ in COMBINING_BLOCKS:
        ranges += runs(lambda cp: category.get(cp) in ("Mn", "Me"), lo, hi)
    return merge(sorted(ranges))


def in_ranges(cp, ranges):
    return any(lo <= cp <= hi for lo, hi in ranges)


def width_classes(eaw, combining):
    zero = bytearray(MAX_CP + 1)
    for lo, hi in NON_PRINTING + ZERO_BRACKETS + combining:
        for cp in range(lo, hi + 1):
            zero[cp] = 1
    private = bytearray(MAX_CP + 1)
    for lo, hi in PRIVATE_USE:
        for cp in range(lo, hi + 1):
            private[cp] = 1
    classes = bytearray(MAX_CP + 1)
    for cp in range(MAX_CP + 1):
        w = eaw.get(cp, "N")
        if zero[cp]:
            classes[cp] = 0
        elif w == "A" or private[cp]:
            classes[cp] = 3
        elif w in ("W", "F"):
            classes[cp] = 2
        else:
            classes[cp] = 1
    return classes


def pack_leaves(classes):
    leaves = []
    index = {}
    root = []
    for base in range(0, MAX_CP + 1, 256):
        packed = bytes(
            classes[base + i] | classes[base + i + 1] << 2 | classes[base + i + 2] << 4 |
            classes[base + i + 3] << 6 for i in range(0, 256, 4))
        if packed not in index:
            index[packed] = len(leaves)
            leaves.append(packed)
        root.append(index[packed])
    return root, leaves


def pack_three_byte(classes):
    """Returns (a root per mode, leaves) for three-byte sequences E0-EF 80-BF 80-BF.

    Root entry (b0 & 0x0F) << 6 | (b1 & 0x3F) covers U+xxx000 + 64 code points
    (those whose sequences begin b0 b1); its leaf gives each one's columns in
    that mode. An overlong prefix (E0 80-9F) or a surrogate's (ED A0-BF)
    leads to a leaf of three U+FFFD: each of the three bytes is invalid alone.
    """
    columns = [[0, 1, 2, 1], [0, 1, 2, 2]]
    leaves = []
    index = {}
    roots = []
    for mode in (0, 1):
        root = []
        for prefix in range(1024):
            base = prefix << 6
            if base < 0x800 or 0xD800 <= base <= 0xDFFF:
                leaf = bytes([3 * columns[mode][classes[0xFFFD]]] * 64)
            else:
                leaf = bytes(columns[mode][classes[base + i]] for i in range(64))
            if leaf not in index:
                index[leaf] = len(leaves)
                leaves.append(leaf)
            root.append(index[leaf])
        roots.append(root)
    return roots, leaves


def hex_rows(values, per_row, fmt):
    rows = []
    for i in range(0, len(values), per_row):
        rows.append("    " + " ".join(fmt % v + "," for v in values[i:i + per_row]))
    return "\n".join(rows)


def main():
    if len(sys.argv) > 2:
        fail("usage: gen_unicode_tables.py [DATA_DIR] > gridtext/unicode_tables.h")
    folder = sys.argv[1] if len(sys.argv) == 2 else os.path.join(ROOT, DEFAULT_DATA)
    check_version(folder)
    eaw = read_east_asian_width(folder)
    category, upper = read_unicode_data(folder)
    white = read_white_space(folder)
    combining = combining_ranges(category)
    classes = width_classes(eaw, combining)
    root, leaves = pack_leaves(classes)
    if len(leaves) > 256:
        fail("%d distinct leaves do not fit a one-byte root" % len(leaves))
    roots3, leaves3 = pack_three_byte(classes)
    if len(leaves3) > 256:
        fail("%d distinct three-byte leaves do not fit a one-byte root" % len(leaves3))

    sys.stderr.write("root: %d entries (%d bytes)\n" % (len(root), len(root)))
    sys.stderr.write("leaves: %d of 64 bytes (%d bytes)\n" % (len(leaves), 64 * len(leaves)))
    sys.stderr.write("three-byte: 2 roots of 1024 entries, %d leaves of 64 bytes (%d bytes)\n" %
                     (len(leaves3), 2048 + 64 * len(leaves3)))
    sys.stderr.write("combining: %d ranges; uppercase: %d pairs; white space: %d ranges\n" %
                     (len(combining), len(upper), len(white)))

    out = []
    out.append("// Generated by tools/gen_unicode_tables.py from Unicode %s data. Do not edit." %
               VERSION)
    out.append("//   python3 tools/gen_unicode_tables.py %s > gridtext/unicode_tables.h" %
               DEFAULT_DATA)
    out.append("// Included only by the sources that read it: gridtext/internal/width.cpp and")
    out.append("// gridtext/internal/text_case.cpp.")
    out.append("#ifndef GRIDTEXT_UNICODE_TABLES_H_")
    out.append("#define GRIDTEXT_UNICODE_TABLES_H_")
    out.append("")
    out.append("#include <cstdint>")
    out.append("")
    out.append('#include "gridtext/internal/utf8.h"')
    out.append("")
    out.append("namespace gridtext::tables {")
    out.append("")
    out.append("// The version of the data these tables were built from.")
    out.append('inline constexpr char kUnicodeVersion[] = "%s";' % VERSION)
    out.append("")
    out.append("// Width classes: 0 zero columns, 1 one, 2 two, 3 East Asian ambiguous.")
    out.append("// Class of cp: (kWidthLeaves[kWidthRoot[cp >> 8]][(cp & 0xFF) >> 2] >> "
               "(2 * (cp & 3))) & 3.")
    out.append("inline constexpr uint8_t kWidthRoot[%d] = {" % len(root))
    out.append(hex_rows(root, 16, "%3d"))
    out.append("};")
    out.append("")
    out.append("inline constexpr uint8_t kWidthLeaves[%d][64] = {" % len(leaves))
    for leaf in leaves:
        out.append("    {")
        out.append(hex_rows(list(leaf), 16, "0x%02x").replace("    ", "        ", 1)
                   .replace("\n    ", "\n        "))
        out.append("    },")
    out.append("};")
    out.append("")
    out.append("// Columns of a three-byte sequence b0 b1 b2 (b0 E0-EF, b1 and b2 continuation")
    out.append("// bytes), off [0] and on [1] the East Asian mode:")
    out.append("//   kWidth3Leaves[kWidth3Root[mode][(b0 & 0x0F) << 6 | (b1 & 0x3F)]][b2 & 0x3F].")
    out.append("// An overlong or surrogate prefix (E0 80-9F, ED A0-BF) gives three U+FFFD,")
    out.append("// one for each byte, as decoding them one at a time does.")
    out.append("inline constexpr uint8_t kWidth3Root[2][1024] = {")
    for r in roots3:
        out.append("    {")
        out.append(hex_rows(r, 16, "%3d").replace("    ", "        ", 1)
                   .replace("\n    ", "\n        "))
        out.append("    },")
    out.append("};")
    out.append("")
    out.append("inline constexpr uint8_t kWidth3Leaves[%d][64] = {" % len(leaves3))
    for leaf in leaves3:
        out.append("    {")
        out.append(hex_rows(list(leaf), 16, "%d").replace("    ", "        ", 1)
                   .replace("\n    ", "\n        "))
        out.append("    },")
    out.append("};")
    out.append("")
    def pairs(comment, type_name, name, items):
        if comment:
            out.append(comment)
        out.append("inline constexpr %s %s[%d] = {" % (type_name, name, len(items)))
        out.append(hex_rows(["{0x%04X, 0x%04X}" % item for item in items], 4, "%s"))
        out.append("};")
        out.append("")

    pairs("// Combining marks counted as zero columns (see the generator for the rule).",
          "internal::CodePointRange", "kCombining", combining)
    pairs("", "internal::CodePointRange", "kWhiteSpace", white)
    out.append("// Simple uppercase mapping, sorted by the first member.")
    out.append("struct CaseMapping {")
    out.append("  char32_t from, to;")
    out.append("};")
    out.append("")
    pairs("", "CaseMapping", "kUpper", upper)
    out.append("}  // namespace gridtext::tables")
    out.append("")
    out.append("#endif  // GRIDTEXT_UNICODE_TABLES_H_")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
