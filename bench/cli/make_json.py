#!/usr/bin/env python3
"""Writes the same records twice, as JSON lines and as tab-separated values,
for timing the gridtext command's --json against its TSV path: ROWS records
of 8 fields (an id, a user, an e-mail address, an amount, a flag, a time, a
country and a note). 1 record in 10 has CJK text, 1 in 25 a note with a
quote in it, which JSON escapes; the TSV file starts with the keys as its
header. The same arguments always give the same bytes.

    make_json.py ROWS OUT.jsonl OUT.tsv
"""
import json
import random
import sys

WORDS = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo "
         "lima mike november oscar papa quebec romeo sierra tango uniform "
         "victor whiskey xray yankee zulu").split()
CJK = "漢字表格東京大阪北京上海香港台北首尔釜山数据名称"
COUNTRIES = ("DE", "FR", "JP", "US", "BR", "IN", "NG", "SE", "KR", "AU")
KEYS = ("id", "user", "email", "amount", "active", "created", "country", "note")


def main():
    rows = int(sys.argv[1])
    rng = random.Random(20250)
    with open(sys.argv[2], "w", encoding="utf-8") as js, \
         open(sys.argv[3], "w", encoding="utf-8") as tsv:
        tsv.write("\t".join(KEYS) + "\n")
        for i in range(rows):
            if i % 10 == 3:
                user = "".join(rng.choice(CJK) for _ in range(rng.randint(2, 5)))
            else:
                user = rng.choice(WORDS) + "_" + rng.choice(WORDS)
            note = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 4)))
            if i % 25 == 11:
                note = f'said "{note}"'
            record = {
                "id": i,
                "user": user,
                "email": f"{rng.choice(WORDS)}{rng.randint(1, 999)}@example.org",
                "amount": f"{rng.randint(0, 999999) / 100:.2f}",
                "active": rng.random() < 0.7,
                "created": f"2024-{rng.randint(1, 12):02}-{rng.randint(1, 28):02}T"
                           f"{rng.randint(0, 23):02}:{rng.randint(0, 59):02}:00Z",
                "country": rng.choice(COUNTRIES),
                "note": note,
            }
            # The amount as a JSON number written as the TSV has it (1.50, not 1.5).
            line = json.dumps(record, ensure_ascii=False, separators=(",", ":"))
            line = line.replace(f'"amount":"{record["amount"]}"', f'"amount":{record["amount"]}')
            js.write(line + "\n")
            flag = "true" if record["active"] else "false"
            tsv.write("\t".join([str(i), user, record["email"], record["amount"], flag,
                                 record["created"], record["country"], note]) + "\n")


if __name__ == "__main__":
    main()
