#!/usr/bin/env python3
"""XScreenSaver's data/lumora.xml and the man page data/lumora.6 against the
settings table.

Reads the table as tools/print_settings prints it ("OPTION KIND DEFAULT" a
line, KIND being number, color or switch) from the file given first, and
checks that:

- lumora.xml has one control per setting and no other: a number with
  arg="OPTION %" and the table's default; a check box that adds OPTION when
  checked for a switch that is off by default, or --no-NAME when cleared
  for one that is on; a menu of colours whose items add "OPTION COLOUR",
  but for one item without an option, the default, which no other item
  names;
- the OPTIONS of lumora.6 give each setting an entry (a switch with its
  --no- form too) whose text ends with the table's default in brackets,
  and say how many settings there are.

Prints one line per problem, "FILE:LINE: settings: WHAT", and exits 1 when
there is one.
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

XML = "data/lumora.xml"
MAN = "data/lumora.6"
NUMBER_WORDS = ("zero one two three four five six seven eight nine ten eleven twelve thirteen "
                "fourteen fifteen sixteen seventeen eighteen nineteen twenty").split()


def read_table(path):
    settings = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) != 3 or words[1] not in ("number", "color", "switch"):
                raise SystemExit(f"settings_lists: not a line of the settings table: {line!r}")
            settings.append(tuple(words))
    if not settings:
        raise SystemExit("settings_lists: the settings table is empty")
    return settings


class Checker:
    def __init__(self, root):
        self.root = root
        self.problems = []

    def text_of(self, path):
        with open(os.path.join(self.root, path), encoding="latin-1") as f:
            return f.read()

    def line_of(self, text, needle):
        index = text.find(needle) if needle else -1
        return text.count("\n", 0, index) + 1 if index >= 0 else 1

    def problem(self, path, line, what):
        self.problems.append(f"{path}:{line}: settings: {what}")

    def check_xml(self, settings):
        text = self.text_of(XML)
        try:
            root = ElementTree.fromstring(text.encode("latin-1"))
        except ElementTree.ParseError as error:
            self.problem(XML, error.position[0], f"not well-formed: {error}")
            return
        numbers = root.findall(".//number")
        booleans = root.findall(".//boolean")
        selects = root.findall(".//select")
        used = set()
        for option, kind, default in settings:
            if kind == "number":
                found = [n for n in numbers if n.get("arg") == option + " %"]
                if len(found) != 1:
                    self.problem(XML, 1, f'{option}: {len(found)} <number arg="{option} %"> controls, not one')
                    continue
                used.add(id(found[0]))
                if found[0].get("default") != default:
                    self.problem(XML, self.line_of(text, f'arg="{option} %"'),
                                 f"{option}: the control's default is {found[0].get('default')}, the table's {default}")
            elif kind == "switch":
                negative = "--no-" + option[2:]
                sets = [b for b in booleans if b.get("arg-set") == option]
                unsets = [b for b in booleans if b.get("arg-unset") == negative]
                wanted, other = (unsets, sets) if default == "on" else (sets, unsets)
                used.update(id(b) for b in sets + unsets)
                if len(wanted) != 1 or other:
                    if default == "on":
                        how = f'one <boolean arg-unset="{negative}">, which clears it, and none that sets {option}'
                    else:
                        how = f'one <boolean arg-set="{option}">, and none that adds {negative}'
                    self.problem(XML, self.line_of(text, option), f"{option} is {default} by default: it needs {how}")
            else:
                menus = [s for s in selects
                         if any((o.get("arg-set") or "").startswith(option + " ") for o in s.findall("option"))]
                if len(menus) != 1:
                    self.problem(XML, 1, f"{option}: {len(menus)} colour menus with items that add '{option} COLOUR', not one")
                    continue
                used.add(id(menus[0]))
                items = menus[0].findall("option")
                line = self.line_of(text, f'<select id="{menus[0].get("id")}"')
                bare = [o for o in items if not o.get("arg-set")]
                offered = [o.get("arg-set")[len(option) + 1:] for o in items if o.get("arg-set")]
                wrong = [o.get("arg-set") for o in items
                         if o.get("arg-set") and not o.get("arg-set").startswith(option + " ")]
                if len(bare) != 1:
                    self.problem(XML, line, f"{option}: {len(bare)} items without an option in its colour menu, not one (the default, {default})")
                if default in offered:
                    self.problem(XML, line, f"{option}: an item adds the default colour {default}, which the item without an option stands for")
                if wrong:
                    self.problem(XML, line, f"{option}: its colour menu also adds {', '.join(wrong)}")
        for control in numbers + booleans + selects:
            if id(control) not in used:
                name = control.get("id")
                self.problem(XML, self.line_of(text, f'id="{name}"'),
                             f'the control "{name}" belongs to no setting of the settings table')

    def check_man(self, settings):
        text = self.text_of(MAN)
        lines = text.splitlines()
        # The entries of the OPTIONS section: (line number, options of its
        # tag, its text).
        entries = []
        intro = []
        inside = False
        i = 0
        while i < len(lines):
            line = lines[i]
            if line.startswith(".SH"):
                inside = line.split(None, 1)[1:] == ["OPTIONS"]
            elif inside and line.startswith(".TP") and i + 1 < len(lines):
                tag = lines[i + 1].replace("\\-", "-")
                body = []
                j = i + 2
                while j < len(lines) and not lines[j].startswith((".TP", ".PP", ".SH")):
                    body.append(lines[j])
                    j += 1
                entries.append((i + 2, re.findall(r"--[a-z0-9-]+", tag), " ".join(body)))
                i = j
                continue
            elif inside and not entries:
                intro.append(line)
            i += 1
        if not entries:
            self.problem(MAN, 1, "no entries under .SH OPTIONS")
            return
        count = re.search(r"Each of the (\w+) settings", " ".join(intro))
        said = count.group(1) if count else None
        expected = NUMBER_WORDS[len(settings)] if len(settings) < len(NUMBER_WORDS) else str(len(settings))
        if said != expected:
            self.problem(MAN, self.line_of(text, ".SH OPTIONS"),
                         f'its OPTIONS should say "Each of the {expected} settings" (the table has {len(settings)}), not {repr(said) if said else "nothing of the kind"}')
        for option, kind, default in settings:
            found = [e for e in entries if option in e[1]]
            if len(found) != 1:
                self.problem(MAN, self.line_of(text, ".SH OPTIONS"), f"{option}: {len(found)} entries under OPTIONS, not one")
                continue
            line, tags, body = found[0]
            if kind == "switch" and "--no-" + option[2:] not in tags:
                self.problem(MAN, line, f"{option}: its entry does not name --no-{option[2:]} too")
            given = re.findall(r"\[([^\]]*)\]", body)
            if not given or given[-1] != default:
                self.problem(MAN, line, f"{option}: its entry ends with [{given[-1] if given else ''}], the table's default is [{default}]")


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: settings_lists.py TABLE [ROOT]")
    settings = read_table(sys.argv[1])
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..")
    checker = Checker(root)
    checker.check_xml(settings)
    checker.check_man(settings)
    for problem in checker.problems:
        print(problem)
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main())
