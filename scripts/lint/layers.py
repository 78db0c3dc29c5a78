#!/usr/bin/env python3
"""The layer rule, read from docs/architecture.md.

Two tables of that page ("The layers") are the rule itself:

- the folder table: each row names a folder of src/ and, in its column
  "May include", the folders its files may include besides their own
  (names in backticks; "the same" adds the set of the row above,
  "everything" allows every folder, anything else without backticks, such
  as "the standard library only" or a dash, allows none);
- the platform table: each row names a platform, its headers (patterns in
  backticks, "…" standing for any text) and the only files that may
  include them (paths in backticks: a folder ending in "/" holds every file
  below it, "*" stands for any name within one folder).

Every #include of every C++ file under src/ is checked against both.
Prints one line per problem, "FILE:LINE: layers: WHAT", and exits 1 when
there is one.
"""
import os
import re
import sys

PAGE = "docs/architecture.md"
SOURCES = (".h", ".cpp", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TICKS = re.compile(r"`([^`]+)`")


def table_rows(lines, first_header):
    """(line number, cells) of the table whose header's first cell is
    first_header, header and separator left out."""
    rows = []
    inside = False
    for number, line in enumerate(lines, 1):
        if not line.startswith("|"):
            if inside:
                break
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if not inside:
            if cells[0] == first_header:
                inside = True
            continue
        if set(cells[0]) <= set("-: "):
            continue
        rows.append((number, cells))
    return rows


class Rule:
    def __init__(self, root):
        self.root = root
        self.problems = []
        with open(os.path.join(root, PAGE), encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.allowed = {}  # folder -> set of folders, or None for every one
        self.folder_line = {}
        previous = set()
        folder_rows = table_rows(lines, "Folder")
        if not folder_rows:
            self.page_problem(1, 'no table with a "Folder" column')
        for number, cells in folder_rows:
            names = TICKS.findall(cells[0])
            if len(cells) < 3 or not names or not names[0].startswith("src/"):
                self.page_problem(number, "a row of the folder table names no folder of src/")
                continue
            folder = names[0][len("src/"):].rstrip("/")
            may = cells[-1]
            if "everything" in may:
                allowed = None
            else:
                allowed = set(TICKS.findall(may))
                if may.startswith("the same"):
                    if previous is None:
                        self.page_problem(number, '"the same" after a row that allows everything')
                    else:
                        allowed |= previous
            self.allowed[folder] = allowed
            self.folder_line[folder] = number
            previous = allowed
        for folder, allowed in self.allowed.items():
            for name in sorted(allowed or ()):
                if name not in self.allowed:
                    self.page_problem(self.folder_line[folder],
                                      f"`{name}`, which src/{folder}/ may include, is no folder of the table")

        self.platforms = []  # (name, header regexes, place regexes, line)
        for number, cells in table_rows(lines, "Platform"):
            if len(cells) < 3:
                self.page_problem(number, "a row of the platform table has fewer than three columns")
                continue
            headers = [h for h in TICKS.findall(cells[1]) if h.startswith("<")]
            places = [p for p in TICKS.findall(cells[2]) if p.startswith("src/")]
            if not headers or not places:
                self.page_problem(number, f"the platform {cells[0]} names no <header> or no src/ path")
                continue
            self.platforms.append((cells[0], [header_pattern(h) for h in headers],
                                   [place_pattern(p) for p in places], number))
        if not self.platforms:
            self.page_problem(1, 'no table with a "Platform" column')

    def page_problem(self, line, what):
        self.problems.append(f"{PAGE}:{line}: layers: {what}")

    def folder_of(self, path):
        """The folder of the table a file under src/ belongs to: the
        deepest one that holds it."""
        parts = os.path.dirname(path).split("/")
        while parts:
            candidate = "/".join(parts)
            if candidate in self.allowed:
                return candidate
            parts.pop()
        return None

    def check_file(self, path):
        """path: relative to src/."""
        folder = self.folder_of(path)
        shown = "src/" + path
        if folder is None:
            self.problems.append(f"{shown}:1: layers: its folder has no row in the folder table of {PAGE}")
            return
        allowed = self.allowed[folder]
        with open(os.path.join(self.root, "src", path), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            where = f"{shown}:{number}: layers:"
            if kind == '"':
                target = os.path.dirname(name)
                if not target:
                    # A header the build generates from NAME.in beside the file.
                    here = os.path.join(self.root, "src", os.path.dirname(path), name + ".in")
                    if not os.path.exists(here):
                        self.problems.append(f'{where} "{name}" names no folder (write "folder/{name}"; only a header generated from {name}.in beside the file goes without)')
                    continue
                owner = self.folder_of(name)
                if owner is None:
                    self.problems.append(f'{where} "{name}" is in no folder of the folder table of {PAGE}')
                elif owner != folder and allowed is not None and owner not in allowed:
                    self.problems.append(f'{where} src/{folder}/ may not include "{name}": src/{owner}/ is not in its "May include" column in {PAGE}')
                continue
            for platform, headers, places, _ in self.platforms:
                if any(h.fullmatch(name) for h in headers):
                    if not any(p.fullmatch(shown) for p in places):
                        self.problems.append(f"{where} <{name}> is one of {platform}'s headers, which only the places in its row of the platform table of {PAGE} include")
                    break


def header_pattern(text):
    inner = text[1:-1] if text.endswith(">") else text[1:]
    return re.compile(".*".join(re.escape(part) for part in inner.split("…")))


def place_pattern(text):
    if text.endswith("/"):
        return re.compile(re.escape(text) + ".*")
    return re.compile("[^/]*".join(re.escape(part) for part in text.split("*")))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    rule = Rule(root)
    src = os.path.join(root, "src")
    for directory, subdirs, files in os.walk(src):
        subdirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                rule.check_file(os.path.relpath(os.path.join(directory, name), src))
    for problem in rule.problems:
        print(problem)
    return 1 if rule.problems else 0


if __name__ == "__main__":
    sys.exit(main())
