#!/usr/bin/env python3
"""Writes a table's header once and then its other lines over and over, until
at least BYTES bytes are out: an input of any size, made as fast as a pipe
takes it, for timing the gridtext command's --stream.

    repeat_tsv.py TABLE.tsv BYTES | gridtext --stream > /dev/null
"""
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        header = f.readline()
        body = f.read()
    total = int(float(sys.argv[2]))
    # Writes of a few MiB: the pipe, not Python, sets the pace.
    block = body * max(1, (4 << 20) // max(1, len(body)))
    out = sys.stdout.buffer
    out.write(header)
    written = len(header)
    while written < total:
        out.write(block)
        written += len(block)
    out.flush()


if __name__ == "__main__":
    main()
