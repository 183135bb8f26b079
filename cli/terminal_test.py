#!/usr/bin/env python3
"""Runs the command on a real terminal: a tmux pane 40, 80 and 200 columns
wide, read back with capture-pane.

  terminal_test.py PROGRAM

On each width, for ubuntu.csv from distro-info-data (where installed),
/etc/passwd with -d : and a wide CSV made here: every line fits the pane,
every value word (digits and + - . , : / %) of a shown column shows whole,
every column is shown or named under the table, a table that fits stays a
table, ubuntu.csv is a table at every width (its first columns where all
cannot fit), and the pane shows what --expanded=auto --fit=WIDTH writes to
a pipe.

Exits 77 (skipped) when tmux is not installed.
"""
import csv
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

SKIPPED = 77
WIDTHS = (40, 80, 200)
VALUE_WORD = re.compile(r"^[0-9+\-.,:/%]*[0-9][0-9+\-.,:/%]*$")


def width(text):
    """Terminal columns of text without escape sequences."""
    w = 0
    for ch in text:
        if unicodedata.combining(ch):
            continue
        w += 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1
    return w


def wide_csv(path):
    """A CSV of twelve columns: dates, versions, numbers, words, CJK, a cell of
    two lines, an empty cell and a long word."""
    header = ["id", "released", "version", "downloads", "size", "ratio", "city",
              "名前", "notes", "maintainer", "checksum", "url"]
    rows = []
    for i in range(1, 9):
        rows.append([
            str(i), f"2024-0{i}-1{i}", f"{i}.{i * 3}.{i * 7}-rc{i}", f"{i * 123456:,}",
            f"{i * 1.5:.2f}", f"{i}/{i + 3}", ["Zürich", "São Paulo", "Ōsaka"][i % 3],
            "漢字かな" * (i % 3 + 1), "first line\nsecond line of notes" if i % 2 else "",
            f"person{i}@example.org", f"{i:08x}deadbeef", f"https://example.org/release/{i}",
        ])
    with open(path, "w", encoding="utf-8", newline="") as f:
        csv.writer(f).writerows([header] + rows)


def rows(path, delimiter, quoted):
    """The records of the file, roughly as the command splits them."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    if quoted:
        return list(csv.reader(text.splitlines(keepends=True)))
    return [line.split(delimiter) for line in text.splitlines()]


NOT_SHOWN = re.compile(r"^(\d+) columns? not shown:")


class Pane:
    def __init__(self, directory):
        self.runs = 0
        self.config = os.path.join(directory, "tmux.conf")
        with open(self.config, "w") as f:
            f.write("set -g history-limit 100000\nset -g status off\n")
        self.env = dict(os.environ, TERM="xterm", LC_ALL="C.UTF-8")
        self.env.pop("TMUX", None)

    def tmux(self, *args):
        # A server of its own for each run: one that is ending may still
        # hold the last one's socket.
        socket = f"gridtext-test-{os.getpid()}-{self.runs}"
        return subprocess.run(["tmux", "-u", "-L", socket, "-f", self.config, *args],
                              capture_output=True, text=True, env=self.env, check=True).stdout

    def run(self, columns, argv):
        """The lines the pane shows after argv ran in it, wrapped lines joined."""
        # A line written after the command's output tells that tmux has read
        # all of it.
        marker = "-- the command has ended --"
        script = f"{shlex.join(argv)}; echo {shlex.quote(marker)}; sleep 60"
        self.tmux("new-session", "-d", "-s", "run", "-x", str(columns), "-y", "50", script)
        try:
            for _ in range(400):
                text = self.tmux("capture-pane", "-p", "-J", "-t", "run", "-S", "-", "-E", "-")
                if marker in text:
                    break
                time.sleep(0.05)
        finally:
            self.tmux("kill-server")
            self.runs += 1
        lines = [line.rstrip() for line in text.splitlines()]
        return lines[:lines.index(marker)] if marker in lines else lines


def main():
    if shutil.which("tmux") is None:
        print("skipped: tmux is not installed (on Debian: apt-get install tmux)")
        return SKIPPED
    program = os.path.abspath(sys.argv[1])
    failed = False
    with tempfile.TemporaryDirectory() as directory:
        wide = os.path.join(directory, "wide.csv")
        wide_csv(wide)
        inputs = [(["-d", ":"], "/etc/passwd", ":", False), (["--csv"], wide, ",", True)]
        ubuntu = "/usr/share/distro-info/ubuntu.csv"
        if os.path.exists(ubuntu):
            inputs.insert(0, (["--csv"], ubuntu, ",", True))
        else:
            print(f"{ubuntu} is not installed (distro-info-data): not tried")
        pane = Pane(directory)
        for options, path, delimiter, quoted in inputs:
            records_in = rows(path, delimiter, quoted)
            fields = max(len(r) for r in records_in)
            for columns in WIDTHS:
                what = f"gridtext {shlex.join(options + [path])} at {columns} columns"
                shown = pane.run(columns, [program] + options + [path])
                piped = subprocess.run([program, "--expanded=auto", f"--fit={columns}"] + options + [path],
                                       capture_output=True, text=True, check=True, env=pane.env).stdout
                problems = []
                if shown != [line.rstrip() for line in piped.splitlines()]:
                    problems.append("the pane differs from --expanded=auto --fit through a pipe")
                problems += [f"line {i + 1} is {width(line)} wide" for i, line in enumerate(shown)
                             if width(line) > columns]
                text = "\n".join(shown)
                # The columns left out are counted under the table; the
                # values of those shown are whole.
                left_out = 0
                for line in shown:
                    m = NOT_SHOWN.match(line)
                    if m:
                        left_out = int(m.group(1))
                if left_out and "not shown:" not in text:
                    problems.append("columns left out but not named")
                words = {w for r in records_in for c in r[:fields - left_out] for w in c.split()
                         if VALUE_WORD.match(w)}
                problems += [f"{w!r} is not shown whole" for w in sorted(words) if w not in text]
                # A table that fits as it stands stays one; ubuntu.csv's
                # dates fit whole at 200 columns only.
                whole = subprocess.run([program, "--no-fit"] + options + [path],
                                       capture_output=True, text=True, check=True, env=pane.env).stdout
                fits = max(width(line) for line in whole.splitlines()) <= columns
                records = bool(shown) and shown[0].startswith("+-[ 1 ]")
                if fits and records:
                    problems.append("records where the table fits")
                if path == ubuntu and (records or (columns < 200) != (left_out > 0)):
                    problems.append("records" if records else "columns left out at 200, or none below")
                if problems:
                    failed = True
                    print(f"{what}:\n  " + "\n  ".join(problems[:10]))
                    print("\n".join(shown[:60]))
                else:
                    kind = "records" if records else f"a table, {left_out} columns left out" if left_out else "a table"
                    print(f"{what}: {kind}, {len(shown)} lines")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
