#!/usr/bin/env python3
"""Checks the manual page against a real formatter and against the program.

  man_test.py format MAN_PAGE            groff and mandoc -T lint, where
                                         installed, read it without a warning
  man_test.py options MAN_PAGE PROGRAM   the page's options are --help's, and
                                         its version is --version's

Exits 77 (skipped) when neither formatter is installed.
"""
import re
import shutil
import subprocess
import sys

SKIPPED = 77


def check_format(page):
    groff, mandoc = shutil.which("groff"), shutil.which("mandoc")
    if groff is None and mandoc is None:
        print("skipped: neither groff nor mandoc is installed "
              "(on Debian: apt-get install groff mandoc)")
        return SKIPPED
    # groff reports warnings on standard error and still exits 0: any output
    # there is a failure. Both output devices a terminal may get are tried,
    # since some characters exist in one only.
    for device in ("utf8", "ascii") if groff else ():
        run = subprocess.run([groff, "-man", "-T" + device, "-ww", "-b", "-z", page],
                             capture_output=True, text=True)
        if run.returncode != 0 or run.stderr:
            print(f"groff -T{device} complained:\n{run.stderr}")
            return 1
    # mandoc's lint knows man(7) itself, not only what groff can typeset: an
    # empty paragraph, a misplaced macro, white space at a line's end.
    if mandoc:
        run = subprocess.run([mandoc, "-T", "lint", page], capture_output=True, text=True)
        if run.returncode != 0 or run.stdout or run.stderr:
            print(f"mandoc -T lint complained:\n{run.stdout}{run.stderr}")
            return 1
    readers = " and ".join(name for name, path in (("groff", groff), ("mandoc", mandoc)) if path)
    print(f"{readers} read the page without a warning")
    return 0


def roman(text):
    """A man source fragment as it reads: escapes of fonts and dashes gone."""
    text = re.sub(r"\\f[BIRP]|\\f\[[A-Z]*\]|\\&", "", text)
    return text.replace("\\-", "-").replace("\\e", "\\")


def macro_text(line):
    """The text of a .B, .I or .BR-like line: its arguments run together."""
    name, _, rest = line.partition(" ")
    args = re.findall(r'"([^"]*)"|(\S+)', rest)
    words = [quoted or plain for quoted, plain in args]
    if name in (".B", ".I"):
        return roman(" ".join(words))
    return roman("".join(words))


def man_options(source):
    """The tags of the items of the OPTIONS section, as "-c, --csv"."""
    lines = source.splitlines()
    tags = []
    in_options = False
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1].strip('"') == "OPTIONS"
        elif in_options and line == ".TP" and i + 1 < len(lines):
            tags.append(macro_text(lines[i + 1]))
    return tags


def help_options(text):
    """The option column of --help: "  -c, --csv    read CSV" gives "-c, --csv"."""
    return [re.split(r"\s{2,}", line.strip())[0]
            for line in text.splitlines() if re.match(r"\s+-", line)]


def check_options(page, program):
    with open(page, encoding="utf-8") as f:
        source = f.read()
    usage = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    version = subprocess.run([program, "--version"], capture_output=True, text=True,
                             check=True).stdout.splitlines()[0]
    in_man, in_help = man_options(source), help_options(usage)
    failed = False
    for what, tags in (("the manual page", in_man), ("--help", in_help)):
        if not tags:
            print(f"no options found in {what}")
            failed = True
    only_man = [t for t in in_man if t not in in_help]
    only_help = [t for t in in_help if t not in in_man]
    if only_man:
        print("in the manual page, not in --help:", *only_man, sep="\n  ")
        failed = True
    if only_help:
        print("in --help, not in the manual page:", *only_help, sep="\n  ")
        failed = True
    th = re.search(r'^\.TH \S+ \S+ \S+ "([^"]*)"', source, re.M)
    if th is None or th.group(1) != version:
        print(f"the page's .TH names {th.group(1) if th else 'no version'!r}, "
              f"the program says {version!r}")
        failed = True
    if failed:
        return 1
    print(f"{len(in_man)} options, the same in the manual page and in --help")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "format":
        return check_format(argv[2])
    if len(argv) == 4 and argv[1] == "options":
        return check_options(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
