# SPDX-License-Identifier: GPL-3.0-or-later
"""The pages of tarvelo-calc as its --help lists them, for the Python tests:
each page's id and caption, every field it reads with its start text and
caption, and its result labels with the unit of their values. The tests take
page lists, fields and labels from here rather than keeping copies of them.
"""
import os
import re
import subprocess

# The winding parameters: read by every multi-layer page, set in their own
# dialog, hidden on the window.
WINDING = ("IsoEdit", "PlotnEdit")


class Page:
    def __init__(self, id, caption):
        self.id = id
        self.caption = caption
        self.fields = []  # (name, start text, caption), in reading order
        self.labels = []  # (name, unit), in writing order; unit "" for a count
        self.choices = {}  # a choice's field name: its options' ids

    @property
    def own_fields(self):
        """The edits on the page itself: without the winding parameters and
        the choices (radio buttons, not edits)."""
        return [f for f in self.fields if f[0] not in WINDING and f[0] not in self.choices]


def help_text(calc):
    return subprocess.run([calc, "--help"], capture_output=True, check=True,
                          env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.decode("utf-8")


def pages(calc=None, text=None):
    """The pages in the help's order."""
    text = help_text(calc) if text is None else text
    found = []
    for line in text.splitlines():
        heading = re.fullmatch(r"Page (\S+) \((.+)\):", line)
        if heading:
            found.append(Page(*heading.groups()))
        elif found and (m := re.fullmatch(r"  results: (.*)", line)):
            found[-1].labels = [(name, unit or "") for name, unit in
                                re.findall(r"(\w+)(?: \[(\w+)\])?", m.group(1))]
        elif found and not found[-1].labels and (m := re.fullmatch(r"  (\w+)=(\S*)  +(.+)", line)):
            found[-1].fields.append(m.groups())
        elif found and found[-1].fields and (m := re.fullmatch(r"      one of: (.*)", line)):
            found[-1].choices[found[-1].fields[-1][0]] = re.findall(r"(\S+) \([^)]*\)",
                                                                    m.group(1))
    assert found, "tarvelo-calc --help lists no pages"
    return found


def catalogue(dump):
    """The page catalogue as the catalogue_dump program writes it (`dump`
    the program, or a .json file of what it wrote)."""
    import json
    if dump.endswith(".json"):
        with open(dump, encoding="utf-8") as f:
            return json.load(f)
    return json.loads(subprocess.run([dump], capture_output=True, check=True).stdout)
