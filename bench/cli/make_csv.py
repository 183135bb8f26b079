#!/usr/bin/env python3
"""Writes a quoted CSV table for timing the gridtext command: a header and
RECORDS records of 5 fields (an id, a name and a place, each quoted with a
comma inside, an amount, a note quoted with doubled quotes in 1 record of 4),
about 58 bytes a record, so that 18,000,000 records come to about 1 GB. The
same arguments always give the same bytes.

    make_csv.py RECORDS > table.csv
"""
import random
import sys

FIRST = "Anna Bert Carl Dora Emil Frida Gustav Hilde Ivar Jonas Karin Lars".split()
LAST = "Berg Dahl Eklund Falk Holm Lind Moberg Nyberg Strand Vik Wall".split()
PLACE = ("Oslo, NO", "Lund, SE", "Turku, FI", "Aarhus, DK", "Bergen, NO",
         "Malmo, SE", "Tampere, FI", "Odense, DK")
NOTE = ("paid", "sent \"\"by post\"\"", "open", "closed, late", "held",
        "on \"\"hold\"\", ask", "new", "ok")


def main():
    records = int(sys.argv[1])
    rng = random.Random(20270104)
    # 4,096 record tails made once and drawn in a fixed order: the text
    # varies, and a gigabyte takes seconds rather than minutes.
    tails = []
    for _ in range(4096):
        tails.append(',"%s, %s","%s",%d.%02d,"%s"\n' % (
            rng.choice(LAST), rng.choice(FIRST), rng.choice(PLACE),
            rng.randint(0, 99999), rng.randint(0, 99), rng.choice(NOTE)))
    out = sys.stdout
    out.write("id,name,place,amount,note\n")
    block = []
    for i in range(records):
        block.append(str(i + 1))
        block.append(tails[(i * 2654435761) % 4096])
        if len(block) >= 20000:
            out.write("".join(block))
            block.clear()
    out.write("".join(block))


if __name__ == "__main__":
    main()
