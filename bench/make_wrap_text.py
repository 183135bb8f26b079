#!/usr/bin/env python3
"""Writes the texts the wrapping driver is timed on, as one paragraph each.

  make_wrap_text.py words N OUT     N words of 1 to 10 random letters
  make_wrap_text.py bytes N OUT     such words up to N bytes
  make_wrap_text.py spaces N OUT    N spaces
"""
import random
import string
import sys


def words(rng, count=None, size=None):
    out, total, k = [], 0, 0
    while (count is None or k < count) and (size is None or total < size):
        w = "".join(rng.choice(string.ascii_lowercase) for _ in range(rng.randint(1, 10)))
        out.append(w)
        total += len(w) + 1
        k += 1
    return " ".join(out)


def main():
    kind, n, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    rng = random.Random(1)
    if kind == "words":
        text = words(rng, count=n)
    elif kind == "bytes":
        text = words(rng, size=n)[:n]
    elif kind == "spaces":
        text = " " * n
    else:
        sys.exit(f"unknown kind {kind}")
    with open(path, "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    main()
