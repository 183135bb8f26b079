#!/usr/bin/env python3
"""Writes a tab-separated table for timing the gridtext command: a header and
ROWS rows of 4 columns (an id, a name, an amount, a note); 1 row in 10 has CJK
text, 1 in 20 a note long enough to wrap over several lines. 100,000 rows come
to about 4.6 MB. The same arguments always give the same bytes. --shuffled
writes the same rows in an order shuffled once, so that the first thousand are
a fair sample of all of them, ids included, as `gridtext --stream` wants them.

    make_tsv.py ROWS [--shuffled] > table.tsv
"""
import random
import sys

WORDS = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo "
         "lima mike november oscar papa quebec romeo sierra tango uniform "
         "victor whiskey xray yankee zulu").split()
CJK = "漢字表格東京大阪北京上海香港台北首尔釜山数据名称"


def main():
    rows = int(sys.argv[1])
    shuffled = sys.argv[2:] == ["--shuffled"]
    rng = random.Random(20240)
    out = sys.stdout
    out.write("id\tname\tamount\tnote\n")
    lines = []
    for i in range(rows):
        if i % 10 == 3:
            name = "".join(rng.choice(CJK) for _ in range(rng.randint(2, 6)))
        else:
            name = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 2)))
        amount = f"{rng.randint(0, 99999) / 100:.2f}"
        if i % 20 == 7:
            note = " ".join(rng.choice(WORDS) for _ in range(rng.randint(30, 45)))
        else:
            note = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))
        line = f"{i}\t{name}\t{amount}\t{note}\n"
        if shuffled:
            lines.append(line)
        else:
            out.write(line)
    random.Random(7).shuffle(lines)
    out.writelines(lines)


if __name__ == "__main__":
    main()
