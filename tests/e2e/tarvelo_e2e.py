#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end scenarios of the real tarvelo program.

Each run sets up a private desktop (world.World), starts the program there,
drives it with real keystrokes and clicks and reads it over AT-SPI, the way a
screen reader does. Expected results come from the window's design (start
texts, the start results of "Витки") and, for changed inputs, from
tarvelo-calc, the same engine on the command line.

    tarvelo_e2e.py SCENARIO --program BIN --calc BIN --catalogue BIN --out DIR
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from world import SCREEN, TITLE, Failure, Skip, World, check, wait_for  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import calc_help  # noqa: E402

# Every edit on the pages, from tarvelo-calc --help (filled in by main()):
# page caption, edit caption (its accessible name), start text.
EDITS = []
# Each page's caption to its tarvelo-calc page id.
CALC_PAGE = {}


def read_pages(calc, catalogue):
    """The pages of --help; the window's texts of the pages laid out from
    their catalogue entries come from the catalogue (catalogue_dump), those of
    the original pages are pinned below."""
    generated = {p["id"]: p for p in calc_help.catalogue(catalogue)["pages"]
                 if not p["original"]}
    tabs = {}
    for p in generated.values():
        tabs.setdefault(p["tab"], []).append(p["caption"])
    for page in calc_help.pages(calc):
        CALC_PAGE[page.caption] = page.id
        entry = generated.get(page.id)
        if entry is None:
            EDITS.extend((page.caption, caption, start) for _, start, caption in page.own_fields)
            continue
        EDITS.extend((page.caption, e["accessibleName"], e["startText"]) for e in entry["edits"])
        START_CAPTIONS[page.caption] = [l["startCaption"] for l in entry["labels"]]
        # Alone in its outer tab a page is that tab; pages sharing one are
        # inner tabs of it, as are those inside «Многослойная».
        OUTER_TAB[page.caption] = (entry["tab"] if len(tabs[entry["tab"]]) > 1
                                   or entry["tab"] == "Многослойная" else page.caption)
    missing = set(CALC_PAGE) - set(START_CAPTIONS)
    check(not missing, f"no start captions for the pages {sorted(missing)}")


# The window's own texts and layout on the original pages, which --help does
# not hold: what a screen reader reads on each page's result labels before
# any calculation, what "Витки" shows after its start search, and the outer
# tab each page lies on. Pinned on purpose (see tests/PINS.md); the pages laid
# out from their entries join these from the catalogue (read_pages).
#
# Result labels of each page as they read before any calculation wrote them.
START_CAPTIONS = {
    "Каркас": ["Число витков = ", "Параметр а =", "Длина провода = ", "Потери в катушке = ",
               "Сопротивление катушки = ", "Диаметр провода = "],
    "Витки": ["Число витков = ", "Толщина намотки = ", "Длина провода = ",
              "Сопротивление катушки = ", "Диаметр провода = "],
    "Индуктивность": ["Число витков = ", "Индуктивность = "],
    "Однослойная": ["Индуктивность = "],
}

# What "Витки" shows after the search that runs when the window first shows.
TURNS_AT_START = ["Число витков = 332.06", "Толщина намотки = 18.45 [мм]",
                  "Длина провода = 56.80 м", "Сопротивление катушки = 1.23 Ом",
                  "Диаметр провода = 1.00 мм"]

OUTER_TAB = {"Каркас": "Многослойная", "Витки": "Многослойная",
             "Индуктивность": "Многослойная", "Однослойная": "Однослойная"}


class Session:
    """One world, the program in it, and the reader."""

    def __init__(self, world, calc):
        self.w = world
        self.calc_program = calc
        self.r = None

    def start(self, **kw):
        self.w.start(**kw)
        if self.r is None:
            from reader import Reader  # after the buses exist
            self.r = Reader()
        wait_for("the main window on the accessibility bus",
                 lambda: self.r.application() is not None
                 and self.r.one("frame", TITLE, self.r.application()), timeout=30)

    # ---- expectations --------------------------------------------------

    def calc(self, page, separator=".", **fields):
        argv = [self.calc_program, CALC_PAGE[page], "--separator", separator]
        argv += [f"{k}={v}" for k, v in fields.items()]
        r = subprocess.run(argv, capture_output=True, text=True, timeout=120)
        check(r.returncode == 0, f"{' '.join(argv)} failed: {r.stderr}")
        return r.stdout.splitlines()

    def result_labels(self, page):
        """The labels in the page's result group, in order."""
        group = self.r.one("panel", "Что получилось:", self.r.page(page))
        return [n for n in self.r.walk(group) if n.getRoleName() == "label"]

    def results(self, page):
        return [n.name for n in self.result_labels(page)]

    @staticmethod
    def fresh(node):
        node.clearCache()
        return node

    def texts(self, labels):
        return [self.fresh(n).name for n in labels]

    def wait_results(self, page, expected, timeout=20):
        self.wait_labels(self.result_labels(page), expected, f"the results of {page!r}",
                         timeout)

    def wait_labels(self, labels, expected, what, timeout=20):
        seen = []
        def shown():
            seen[:] = self.texts(labels)
            return seen == expected
        try:
            wait_for(what, shown, timeout=timeout)
        except Failure as e:
            raise Failure(f"{e}: expected {expected}, the window shows {seen}")

    # ---- input ---------------------------------------------------------

    def choose_page(self, page):
        for tab in (OUTER_TAB[page], page) if page != OUTER_TAB[page] else (page,):
            node = self.r.tab(tab)
            self.w.click_at(*self.r.centre(node))
            wait_for(f"the page {tab!r} to show",
                     lambda: self.r.showing(self.r.page(tab)), timeout=10)

    def type_into(self, page, caption, text):
        """Clicks the edit, selects its whole text with the keyboard and types.
        Ctrl+A is a control character, which the numeric fields drop."""
        self.type_into_node(self.r.edit(page, caption), text)

    def type_into_node(self, edit, text):
        self.w.click_at(*self.r.centre(edit))
        wait_for(f"the focus in {edit.name!r}",
                 lambda: self.fresh(edit).getState().contains(self.r.atspi.STATE_FOCUSED),
                 timeout=10)
        self.w.keys("End", "shift+Home")
        self.w.type(text)

    def menu(self, *path):
        """Chooses a menu command with the mouse, e.g. menu("Файл", "Выход")."""
        for caption in path:
            item = wait_for(f"the menu item {caption!r}",
                            lambda: self._showing_item(caption), timeout=10)
            self.w.click_at(*self.r.centre(item))

    def dismiss_error_box(self, message):
        """Waits for the error box with `message`, then presses its OK."""
        r = self.r
        # The application's title: the program file's name up to its first
        # point, the letters after the first in lower case.
        name = os.path.basename(self.w.program).split(".")[0]
        title = name[:1] + name[1:].lower()
        def error_box():
            for node in r.walk():
                if node.getRoleName() in ("dialog", "alert") and node.name == title:
                    texts = [n.name for n in r.walk(node) if n.getRoleName() == "label"]
                    if message in texts:
                        return node
            return None
        box = wait_for(f"the error box {message!r}", error_box, timeout=20)
        ok = r.one("push button", "OK", box)
        self.w.click_at(*r.centre(ok))
        wait_for("the error box to go", lambda: error_box() is None, timeout=10)

    def _showing_item(self, caption):
        for node in self.r.by_role("menu item"):
            if node.name == caption and self.r.showing(node):
                return node
        return None


def read_ini(path):
    """The settings file as {section: {key: value}} and its raw bytes."""
    with open(path, "rb") as f:
        raw = f.read()
    sections, current = {}, None
    for line in raw.decode("cp1251").split("\r\n"):
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key] = value
    return sections, raw


# ---- scenarios ---------------------------------------------------------


def scenario_start(s, out):
    """Without a settings file the window opens centred at its outer size,
    on "Витки", with that page's results; every edit and label is reachable
    by its caption."""
    w = s.w
    check(not os.path.exists(w.ini), "a settings file exists before the first start")
    s.start()
    r = s.r
    left, top, width, height = w.settled_geometry()
    check((width, height) == (570, 402), f"the window is {width} x {height} outside")
    centred = ((SCREEN[0] - 570) // 2, (SCREEN[1] - 402) // 2)
    check((left, top) == centred, f"the window is at {left}, {top}, not centred at {centred}")

    s.wait_results("Витки", TURNS_AT_START)
    for page, shown in [("Многослойная", True), ("Витки", True), ("Каркас", False),
                        ("Индуктивность", False), ("Однослойная", False),
                        ("Тороид", False), ("ВЧ", False)]:
        check(r.showing(r.page(page)) == shown,
              f"the page {page!r} is {'not ' if shown else ''}showing at start")
    # A tab list is named after its current tab.
    # An outer tab of several pages (other than «Многослойная», whose «Витки»
    # is current at start) shows its first page.
    shared = {}
    for page in CALC_PAGE:
        shared.setdefault(OUTER_TAB[page], []).append(page)
    expected = sorted(["Витки", "Многослойная"] +
                      [pages[0] for tab, pages in shared.items()
                       if len(pages) > 1 and tab != "Многослойная"])
    current = sorted(n.name for n in r.by_role("page tab list"))
    check(current == expected, f"the current tabs are {current}, not {expected}")
    # The turns search is the only calculation before the user acts.
    for page in (p for p in CALC_PAGE if p != "Витки"):
        check(s.results(page) == START_CAPTIONS[page],
              f"{page!r} was calculated at start: {s.results(page)}")

    for page, caption, text in EDITS:
        radios = [n for n in r.walk(r.page(page))
                  if n.getRoleName() == "radio button" and n.name == caption]
        if radios and text.isalpha():  # a choice (its start text an option id, a word):
            # its first option is the chosen one at start
            check(radios[0].getState().contains(r.atspi.STATE_CHECKED),
                  f"the option {caption!r} on {page!r} is not chosen at start")
            continue
        found = r.edit_text(page, caption)
        check(found == text, f"the edit {caption!r} on {page!r} reads {found!r}, not {text!r}")
    for page, caption, _ in EDITS:
        check(caption in r.labels(page) or any(
            n.getRoleName() == "radio button" and n.name == caption
            for n in r.walk(r.page(page))), f"no caption {caption!r} on {page!r}")
    # Those are all the edits a screen reader finds: the hidden
    # winding parameters are not among them.
    frame = r.one("frame", TITLE, r.application())
    found = sorted(n.name for n in r.walk(frame) if n.getRoleName() == "text")
    check(found == sorted(caption for _, caption, text in EDITS if not text.isalpha()),
          f"the window's edits read {found}")
    # Each drawing is described.
    pictures = [n.name for n in r.walk(frame) if n.name.startswith("Чертёж: ")]
    # Each page has its drawing.
    check(len(pictures) == len(CALC_PAGE), f"the drawings are described as {pictures}")

    shot = os.path.join(out, "e2e-start.png")
    w.screenshot(shot)
    print(f"screenshot: {shot}")

    w.close_window()
    w.wait_exit()


def scenario_typing(s, out, separator):
    """Typed "2,5" and "." take the locale's separator, a minus is dropped,
    and "Каркас" recalculates from what the field shows."""
    w = s.w
    s.start()
    r = s.r
    s.choose_page("Каркас")
    # Showing the page calculates it.
    s.wait_results("Каркас", s.calc("Каркас", separator))

    s.type_into("Каркас", "Сопротивление нагрузки, [Ом]", "-2,5-")
    wanted = f"2{separator}5"
    wait_for(f"the load resistance to read {wanted!r}",
             lambda: r.edit_text("Каркас", "Сопротивление нагрузки, [Ом]") == wanted)
    expected = s.calc("Каркас", separator, REdit=wanted)
    check(expected != s.calc("Каркас", separator), "the new input would change nothing")
    s.wait_results("Каркас", expected)

    s.type_into("Каркас", "Диаметр провода, [мм]", "0.8")
    wanted_diam = f"0{separator}8"
    wait_for(f"the wire diameter to read {wanted_diam!r}",
             lambda: r.edit_text("Каркас", "Диаметр провода, [мм]") == wanted_diam)
    s.wait_results("Каркас", s.calc("Каркас", separator, REdit=wanted, DiamInEdit=wanted_diam))

    w.close_window()
    w.wait_exit()


def scenario_settings(s, out):
    """"Выход" writes nothing; closing writes what was typed beside the
    program; the next start shows it."""
    w = s.w

    # 1. Typed, then "Выход": no file.
    s.start()
    r = s.r
    s.wait_results("Витки", TURNS_AT_START)
    s.type_into("Витки", "Длина намотки а, [мм]", "25")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25"))
    s.menu("Файл", "Выход")
    w.wait_exit()
    check(not os.path.exists(w.ini), "\"Выход\" wrote a settings file")

    # 2. Typed on two pages, then closed: the file holds what was typed.
    s.start()
    s.type_into("Витки", "Длина намотки а, [мм]", "20")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="20"))
    s.choose_page("Каркас")
    s.type_into("Каркас", "Сопротивление нагрузки, [Ом]", "2,5")
    s.wait_results("Каркас", s.calc("Каркас", REdit="2.5"))
    w.close_window()
    w.wait_exit()
    check(os.path.isfile(w.ini), f"closing wrote no {w.ini}")
    sections, saved = read_ini(w.ini)
    check(sections.get("REdit") == {"Text": "2.5"}, f"[REdit] is {sections.get('REdit')}")
    check(sections.get("VitAEdit") == {"Text": "20"}, f"[VitAEdit] is {sections.get('VitAEdit')}")
    check(sections.get("LInEdit") == {"Text": "5100"}, f"[LInEdit] is {sections.get('LInEdit')}")
    check(sections.get("MainForm") == {"Top": "183", "Left": "227", "Width": "570",
                                       "Height": "402"},
          f"[MainForm] is {sections.get('MainForm')}")

    # 3. The next start shows it; changes then left by "Выход" are not saved.
    s.start()
    check(r.edit_text("Витки", "Длина намотки а, [мм]") == "20", "VitAEdit not restored")
    check(r.edit_text("Каркас", "Сопротивление нагрузки, [Ом]") == "2.5", "REdit not restored")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="20"))
    # Loading calculated "Каркас" while the window was created.
    s.wait_results("Каркас", s.calc("Каркас", REdit="2.5"))
    before = os.stat(w.ini).st_mtime_ns
    s.choose_page("Однослойная")
    s.type_into("Однослойная", "Число витков", "9")
    s.wait_results("Однослойная", s.calc("Однослойная", OdnVitEdit="9"))
    s.menu("Файл", "Выход")
    w.wait_exit()
    _, after = read_ini(w.ini)
    check(after == saved and os.stat(w.ini).st_mtime_ns == before,
          "\"Выход\" changed the settings file")


def scenario_file_argument(s, out):
    """tarvelo FILE opens FILE at start as "Открыть" does: the window shows
    its inputs, and closing writes them back there, not beside the program;
    a relative name is taken from the working directory."""
    w = s.w
    s.start()
    s.type_into("Витки", "Длина намотки а, [мм]", "25")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25"))
    w.close_window()
    w.wait_exit()
    project = os.path.join(w.dir, "filter")
    os.mkdir(project)
    kept = os.path.join(project, "filter.ini")
    os.rename(w.ini, kept)

    s.start(args=[os.path.join("filter", "filter.ini")])
    r = s.r
    check(r.edit_text("Витки", "Длина намотки а, [мм]") == "25",
          "the window did not take VitAEdit from the file named")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25"))
    s.type_into("Витки", "Диаметр провода, [мм]", "0,5")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25", VitDiamEdit="0.5"))
    w.close_window()
    w.wait_exit()
    sections, _ = read_ini(kept)
    check(sections.get("VitAEdit") == {"Text": "25"} and
          sections.get("VitDiamEdit") == {"Text": "0.5"},
          f"the file named holds VitAEdit {sections.get('VitAEdit')}, "
          f"VitDiamEdit {sections.get('VitDiamEdit')}")
    check(not os.path.exists(w.ini), f"closing wrote {w.ini} beside the program too")


def scenario_unwritable(s, out):
    """A settings file that cannot be written: closing shows the error box
    and the window stays open; "Выход" still ends the program."""
    w = s.w
    os.mkdir(w.ini)  # root writes through file permissions, not into a folder
    s.start()
    r = s.r
    s.wait_results("Витки", TURNS_AT_START)
    w.close_window()
    s.dismiss_error_box(f"Unable to write to {w.ini}.")

    check(w.running(), "the program ended although the settings could not be written")
    left, top, width, height = w.settled_geometry()
    check(r.showing(r.one("frame", TITLE, r.application())), "the main window was closed")
    check(os.listdir(w.ini) == [], f"something was written into {w.ini}")

    s.menu("Файл", "Выход")
    w.wait_exit()
    check(os.path.isdir(w.ini) and os.listdir(w.ini) == [], f"{w.ini} changed")


def old_settings():
    """A settings file of 14.7 KB whose winding length on "Витки" is 20, with
    sections of another program after the window's."""
    lines = ["[MainForm]", "Top=183", "Left=227", "Width=570", "Height=402"]
    for edit, text in [("LInEdit", "5100"), ("DiamInEdit", "1"), ("AttInEdit", "1"),
                       ("REdit", "8"), ("IsoEdit", "0"), ("PlotnEdit", "1"),
                       ("VitLEdit", "5100"), ("VitAEdit", "20"), ("VitDiamEdit", "1"),
                       ("VitD2Edit", "36"), ("AEdit", "18"), ("TiEdit", "18"), ("D2Edit", "36"),
                       ("DiamEdit", "1"), ("OdnVitEdit", "5"), ("OdnDiamEdit", "4"),
                       ("OdnLengthEdit", "10")]:
        lines += [f"[{edit}]", f"Text={text}"]
    for i in range(620):
        lines += [f"[Other{i}]", "Note=kept"]
    raw = ("\r\n".join(lines) + "\r\n").encode("cp1251")
    check(14000 < len(raw) < 16384, f"the old file has {len(raw)} bytes")
    return raw


def check_failed_close(s, old):
    """Closing while the new file cannot be written: the error box, the
    window stays, the old file is whole and nothing else lies beside it."""
    w = s.w
    w.close_window()
    s.dismiss_error_box(f"Unable to write to {w.ini}.")
    check(w.running(), "the program ended although the settings could not be written")
    check(s.r.showing(s.r.one("frame", TITLE, s.r.application())), "the main window was closed")
    with open(w.ini, "rb") as f:
        now = f.read()
    check(now == old, f"the settings file changed: {len(now)} bytes, {len(old)} before")
    strays = [n for n in os.listdir(os.path.dirname(w.ini)) if n.startswith("tarvelo.ini.")]
    check(not strays, f"left beside the settings file: {strays}")


def check_saved_after_all(s, old):
    """Once writing works again, closing saves the typed length and keeps the
    other sections."""
    w = s.w
    w.close_window()
    w.wait_exit()
    sections, raw = read_ini(w.ini)
    check(sections.get("VitAEdit") == {"Text": "25"}, f"[VitAEdit] is {sections.get('VitAEdit')}")
    check(sections.get("Other619") == {"Note": "kept"}, "the other sections were lost")
    check(len(raw) > len(old), "the new file is shorter than the old one")


def scenario_full_disk(s, out):
    """The settings file's file system is full when the window is closed:
    the old file stays as it was and the error box says so; after space was
    freed, closing saves."""
    w = s.w
    old = old_settings()
    with open(w.ini, "wb") as f:
        f.write(old)
    s.start()
    check(s.r.edit_text("Витки", "Длина намотки а, [мм]") == "20", "VitAEdit not loaded")
    s.type_into("Витки", "Длина намотки а, [мм]", "25")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25"))
    filler = w.fill_disk()
    check_failed_close(s, old)
    os.remove(filler)
    check_saved_after_all(s, old)


def scenario_file_size_limit(s, out):
    """The same without root: under a file size limit (prlimit --fsize) the
    write of the new file fails part way; then the limit is lifted."""
    w = s.w
    old = old_settings()
    with open(w.ini, "wb") as f:
        f.write(old)
    s.start(wrapper=["prlimit", "--fsize=4096:unlimited", "--"])
    check(s.r.edit_text("Витки", "Длина намотки а, [мм]") == "20", "VitAEdit not loaded")
    s.type_into("Витки", "Длина намотки а, [мм]", "25")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25"))
    check_failed_close(s, old)
    r = subprocess.run(["prlimit", f"--pid={w.app.pid}", "--fsize=unlimited"],
                       capture_output=True, text=True, timeout=10)
    check(r.returncode == 0, f"prlimit could not lift the limit: {r.stderr}")
    check_saved_after_all(s, old)


# The stepwise search needed about a quarter of an hour for this many
# microhenry at the start geometry, and the window did not show until it ended.
LARGE_INDUCTANCE = "1e20"


def scenario_large_inductance(s, out):
    """A settings file that asks "Витки" for 1e20 µH: the window comes up
    with that page's results, readable over the accessibility bus within a
    second of the window being there; a digit typed into it recalculates at
    once, and closing saves it."""
    w = s.w
    # A settings file as closing writes it, with the required inductance
    # changed in it.
    s.start()
    s.wait_results("Витки", TURNS_AT_START)
    w.close_window()
    w.wait_exit()
    _, raw = read_ini(w.ini)
    changed = raw.replace(b"[VitLEdit]\r\nText=5100\r\n",
                          f"[VitLEdit]\r\nText={LARGE_INDUCTANCE}\r\n".encode("cp1251"))
    check(changed != raw, "no [VitLEdit] with the start text in the settings file")
    with open(w.ini, "wb") as f:
        f.write(changed)

    expected = s.calc("Витки", VitLEdit=LARGE_INDUCTANCE)
    check(expected[0] != START_CAPTIONS["Витки"][0], "tarvelo-calc found no turns")
    started = time.monotonic()
    s.start()
    r = s.r
    on_bus = time.monotonic()
    labels = s.result_labels("Витки")
    s.wait_labels(labels, expected, "the results of 'Витки'", timeout=1)
    read = time.monotonic()
    print(f"the window was on the accessibility bus {on_bus - started:.2f} s after the start; "
          f"its results read {read - on_bus:.2f} s later")
    check(r.edit_text("Витки", "Требуемая индуктивность, [мкГн]") == LARGE_INDUCTANCE,
          "VitLEdit not restored")
    shot = os.path.join(out, "e2e-large-inductance.png")
    w.screenshot(shot)
    print(f"screenshot: {shot}")

    # A digit typed in front: 51e20.
    required = r.edit("Витки", "Требуемая индуктивность, [мкГн]")
    w.click_at(*r.centre(required))
    wait_for("the focus in the required inductance",
             lambda: s.fresh(required).getState().contains(r.atspi.STATE_FOCUSED), timeout=10)
    w.keys("Home")
    w.type("5")
    s.wait_labels(labels, s.calc("Витки", VitLEdit="51e20"), "the results for 51e20", timeout=5)
    w.close_window()
    w.wait_exit()
    sections, _ = read_ini(w.ini)
    check(sections.get("VitLEdit") == {"Text": "51e20"},
          f"[VitLEdit] is {sections.get('VitLEdit')}")


def scenario_many_keystrokes(s, out):
    """Thousands of keystrokes into the required inductance at 1e20 µH, as
    fast as xdotool sends them: each one recalculates at once, nothing runs
    nested, and the last results stand."""
    w = s.w
    s.start()
    r = s.r
    s.wait_results("Витки", TURNS_AT_START)
    # The key filter takes no exponent: 1e20 typed in digits.
    digits = "1" + "0" * 20
    s.type_into("Витки", "Требуемая индуктивность, [мкГн]", digits)
    labels = s.result_labels("Витки")
    expected = s.calc("Витки", VitLEdit=digits)
    check(expected == s.calc("Витки", VitLEdit=LARGE_INDUCTANCE), "the digits are not 1e20")
    s.wait_labels(labels, expected, "the results for 1e20", timeout=5)
    # A zero typed and taken back, 2,000 times: 1e21 and 1e20 again, each a
    # search of some 10^11 steps before.
    began = time.monotonic()
    for _ in range(10):
        w.xdotool("key", "--delay", "1", *(["0", "BackSpace"] * 200))
    typed = time.monotonic() - began
    check(w.running(), "the program ended while it was typed into")
    s.wait_labels(labels, expected, "the results for 1e20 after the keystrokes", timeout=10)
    check(r.edit_text("Витки", "Требуемая индуктивность, [мкГн]") == digits,
          "the required inductance changed with the keystrokes")
    print(f"4000 keystrokes took {typed:.1f} s")
    w.close_window()
    w.wait_exit()
    sections, _ = read_ini(w.ini)
    check(sections.get("VitLEdit") == {"Text": digits}, f"[VitLEdit] is {sections.get('VitLEdit')}")


def scenario_help(s, out):
    """F1 with the focus in an edit, and "Файл помощи": a copy of the program
    outside the build tree, without the help beside it, says where the help
    was expected; a Kvelmo.chm in the working directory is handed to the
    desktop's opener (here a stand-in for xdg-open that notes what it gets)."""
    w = s.w
    opener_dir = os.path.join(w.dir, "opener")
    os.mkdir(opener_dir)
    opened = os.path.join(w.dir, "opened.txt")
    opener = os.path.join(opener_dir, "xdg-open")
    with open(opener, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
    os.chmod(opener, 0o755)
    s.start(wrapper=["env", f"PATH={opener_dir}:{os.environ['PATH']}"])
    r = s.r
    s.wait_results("Витки", TURNS_AT_START)

    required = r.edit("Витки", "Требуемая индуктивность, [мкГн]")
    w.click_at(*r.centre(required))
    wait_for("the focus in the required inductance",
             lambda: s.fresh(required).getState().contains(r.atspi.STATE_FOCUSED), timeout=10)
    w.keys("F1")
    expected = os.path.normpath(os.path.join(w.dir, "..", "share", "tarvelo", "help",
                                             "index.html"))
    s.dismiss_error_box(f"Не найден файл помощи:\n{expected}")
    check(r.edit_text("Витки", "Требуемая индуктивность, [мкГн]") == "5100",
          "F1 typed into the edit")

    chm = os.path.join(w.dir, "Kvelmo.chm")
    with open(chm, "wb"):
        pass
    s.menu("Помощь", "Файл помощи")
    def asked():
        if not os.path.exists(opened):
            return None
        with open(opened) as f:
            return f.read().splitlines() or None
    urls = wait_for("the desktop to be asked for the help file", asked, timeout=20)
    check(urls == [f"file://{chm}"], f"the desktop was asked for {urls}")
    check(w.running(), "the program ended")
    w.close_window()
    w.wait_exit()



def solve_dialog(s):
    """The solver's dialog, once it is on the accessibility bus."""
    def shown():
        for node in s.r.by_role("dialog"):
            if node.name == "Подобрать" and s.r.showing(node):
                return node
        return None
    return wait_for("the dialog «Подобрать»", shown, timeout=20)


def solve_outcome(s, dialog):
    """The dialog's sentence: its one label that is neither a caption nor
    empty (the captions end with a colon)."""
    texts = [s.fresh(n).name for n in s.r.walk(dialog) if n.getRoleName() == "label"]
    return [t for t in texts if t and not t.endswith(":")]


def scenario_solve(s, out):
    """«Опции» → «Подобрать…» on «Однослойная»: 100 µH on a 30 mm former 39 mm
    long writes the turns tarvelo-calc --solve gives, and the label then reads
    100; a target no count reaches says so in one sentence and changes
    nothing; the result group describes the reference model's figure. Then
    the same from an edit's context menu on a page made from its entry."""
    s.start()
    r = s.r
    s.wait_results("Витки", TURNS_AT_START)
    page = "Однослойная"
    s.choose_page(page)
    s.type_into(page, "Диаметр, d [мм]", "30")
    s.type_into(page, "Длина, L [мм]", "39")
    solved = subprocess.run(
        [s.calc_program, "single", "--solve", "OdnVitEdit", "--for", "IndOdnosl=100",
         "OdnDiamEdit=30", "OdnLengthEdit=39"], capture_output=True, text=True, timeout=60)
    check(solved.returncode == 0, f"tarvelo-calc --solve failed: {solved.stderr}")
    turns = solved.stdout.splitlines()[0].split("=", 1)[1]

    s.menu("Опции", "Подобрать…")
    dialog = solve_dialog(s)
    # The target's present value is selected in the value edit, which has the
    # focus: typing replaces it.
    s.w.type("100")
    wait_for("the dialog's answer",
             lambda: any(t.endswith(f" = {turns}") for t in solve_outcome(s, dialog)),
             timeout=20)
    s.w.keys("Return")
    wait_for("the dialog to close", lambda: not s.r.showing(s.fresh(dialog)), timeout=10)
    wait_for("the solved turns in the edit",
             lambda: r.edit_text(page, "Число витков") == turns, timeout=10)
    s.wait_results(page, ["Индуктивность = 100.000 [мкГн]"])
    group = r.one("panel", "Что получилось:", r.page(page))
    wait_for("the model's figure in the result group's description",
             lambda: s.fresh(group).description.startswith("По точной модели: "), timeout=10)

    s.menu("Опции", "Подобрать…")
    dialog = solve_dialog(s)
    s.w.type("-5")
    sentence = []
    def refused():
        sentence[:] = solve_outcome(s, dialog)
        return any("не достичь" in t for t in sentence)
    wait_for("the sentence for an unreachable target", refused, timeout=20)
    check(len(sentence) == 1, f"the dialog says {sentence}")
    s.w.keys("Escape")
    wait_for("the dialog to close", lambda: not s.r.showing(s.fresh(dialog)), timeout=10)
    check(r.edit_text(page, "Число витков") == turns, "the refused target changed the turns")

    # A page made from its catalogue entry, from the edit's own context menu
    # (a right click): the hole of a flat spiral for 5 µH.
    page, caption = "Спираль", "Внутренний диаметр Di, [мм]"
    solved = subprocess.run(
        [s.calc_program, "spiral", "--solve", "SpiInnerEdit", "--for", "SpiLLabel=5"],
        capture_output=True, text=True, timeout=60)
    check(solved.returncode == 0, f"tarvelo-calc --solve failed: {solved.stderr}")
    lines = solved.stdout.splitlines()
    inner = lines[0].split("=", 1)[1]
    s.choose_page(page)
    edit = r.edit(page, caption)
    s.w.click_at(*r.centre(edit))
    wait_for(f"the focus in {caption!r}",
             lambda: s.fresh(edit).getState().contains(r.atspi.STATE_FOCUSED), timeout=10)
    s.w.xdotool("click", "3")  # the pointer stands on the edit
    # «Подобрать…» is the menu's last item: Up from none chosen reaches it.
    time.sleep(0.5)
    s.w.keys("Up", "Return")
    dialog = solve_dialog(s)
    s.w.type("5")
    wait_for("the dialog's answer",
             lambda: any(t.endswith(f" = {inner}") for t in solve_outcome(s, dialog)),
             timeout=20)
    s.w.keys("Return")
    wait_for("the dialog to close", lambda: not s.r.showing(s.fresh(dialog)), timeout=10)
    wait_for("the solved hole in the edit", lambda: r.edit_text(page, caption) == inner,
             timeout=10)
    s.wait_results(page, lines[1:])
    s.w.close_window()
    s.w.wait_exit()


# ---- an installed program ----------------------------------------------

APP_ID = "org.example.tarvelo.tarvelo"
E2E_USER = "tarvelo-e2e"


def desktop_entry(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


def error_boxes(r):
    return [n.name for n in r.walk() if n.getRoleName() in ("dialog", "alert")]


def scenario_installed_user(s, out):
    """Run by a user who cannot write the program's folder: the installed
    program keeps what was typed in ~/.config/tarvelo/tarvelo.ini, making
    the folder; a restart shows it; a copy in a folder the user cannot
    write uses the same file. No error box on the way. Run by root, who can
    write the folder, the installed program does the same and writes
    nothing beside itself."""
    w = s.w
    root = os.geteuid() == 0
    bin_dir = os.path.dirname(w.program)
    check(root or not os.access(bin_dir, os.W_OK),
          f"{bin_dir} can be written: the test proves nothing")
    config = os.path.join(os.path.expanduser("~"), ".config", "tarvelo")
    ini = os.path.join(config, "tarvelo.ini")
    check(not os.path.exists(config), f"{config} exists before the first start")
    before = sorted(os.listdir(bin_dir))

    s.start()
    r = s.r
    # Launchers group the window with its desktop entry by the window class.
    entry = desktop_entry(os.path.join(bin_dir, "..", "share", "applications",
                                       f"{APP_ID}.desktop"))
    xprop = subprocess.run(["xprop", "-id", w.window, "WM_CLASS"], env=w.env,
                           capture_output=True, text=True, timeout=5).stdout
    print(f"$ xprop WM_CLASS: {xprop.strip()}")
    classes = [c.strip().strip('"') for c in xprop.split("=", 1)[1].split(",")]
    check(classes[-1] == entry["StartupWMClass"],
          f"the window's class {classes} is not StartupWMClass={entry['StartupWMClass']}")

    s.wait_results("Витки", TURNS_AT_START)
    s.type_into("Витки", "Длина намотки а, [мм]", "25")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25"))
    w.close_window()
    w.wait_exit()  # an error box would have kept the window open
    check(os.path.isfile(ini), f"closing wrote no {ini}")
    sections, _ = read_ini(ini)
    check(sections.get("VitAEdit") == {"Text": "25"}, f"[VitAEdit] is {sections.get('VitAEdit')}")
    mode = os.stat(config).st_mode & 0o777
    check(mode == 0o700, f"{config} was made with mode {mode:o}")
    check(sorted(os.listdir(bin_dir)) == before, f"something was written into {bin_dir}")

    # A restart shows it.
    s.start()
    check(r.edit_text("Витки", "Длина намотки а, [мм]") == "25", "VitAEdit not restored")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="25"))
    check(error_boxes(r) == [], f"a box is open: {error_boxes(r)}")
    w.close_window()
    w.wait_exit()

    if root:
        return
    # A copy in a folder the user cannot write keeps its settings in the
    # same file.
    w.program = s.portable
    portable_dir = os.path.dirname(s.portable)
    check(not os.access(portable_dir, os.W_OK), f"{portable_dir} can be written")
    s.start()
    check(r.edit_text("Витки", "Длина намотки а, [мм]") == "25",
          "the copy did not read the configuration folder's file")
    s.type_into("Витки", "Длина намотки а, [мм]", "30")
    s.wait_results("Витки", s.calc("Витки", VitAEdit="30"))
    w.close_window()
    w.wait_exit()
    sections, _ = read_ini(ini)
    check(sections.get("VitAEdit") == {"Text": "30"}, f"[VitAEdit] is {sections.get('VitAEdit')}")
    check(os.listdir(portable_dir) == ["tarvelo"], f"written beside the copy: {os.listdir(portable_dir)}")


def run_installed(args):
    """Installs the build tree into a scratch DESTDIR and runs
    scenario_installed_user there: as a user made for it when root (root
    may write anywhere), else as the current user with the folders made
    read-only and a scratch home (so that the user's own settings stay
    untouched)."""
    import pwd
    scratch = tempfile.mkdtemp(prefix="tarvelo-e2e-installed-")
    try:
        os.chmod(scratch, 0o755)
        r = subprocess.run(["cmake", "--install", args.build, "--prefix", "/usr"],
                           env=dict(os.environ, DESTDIR=os.path.join(scratch, "root")),
                           capture_output=True, text=True, timeout=300)
        check(r.returncode == 0, f"cmake --install failed:\n{r.stdout}{r.stderr}")
        prefix = os.path.join(scratch, "root", "usr")
        portable_dir = os.path.join(scratch, "portable")
        os.mkdir(portable_dir)
        shutil.copy2(os.path.join(prefix, "bin", "tarvelo"), portable_dir)
        # The scripts and the leak suppressions, where the user can read them.
        here = os.path.dirname(os.path.abspath(__file__))
        scripts = os.path.join(scratch, "e2e")
        os.mkdir(scripts)
        for name in ("tarvelo_e2e.py", "world.py", "reader.py"):
            shutil.copy(os.path.join(here, name), scripts)
        shutil.copy(os.path.join(here, "..", "lsan.supp"), scratch)
        shutil.copy(os.path.join(here, "..", "calc_help.py"), scratch)  # beside e2e/, as here
        out = os.path.join(scratch, "out")
        os.mkdir(out)

        env = dict(os.environ)
        env.pop("XDG_CONFIG_HOME", None)
        env["LSAN_OPTIONS"] = f"suppressions={scratch}/lsan.supp:print_suppressions=0"
        runs = []  # (who, command prefix, environment)
        if os.geteuid() == 0:
            if subprocess.run(["id", E2E_USER], capture_output=True).returncode != 0:
                r = subprocess.run(["useradd", "-m", "-s", "/bin/sh", E2E_USER],
                                   capture_output=True, text=True, timeout=60)
                check(r.returncode == 0, f"useradd failed: {r.stderr}")
            user = pwd.getpwnam(E2E_USER)
            os.chown(out, user.pw_uid, user.pw_gid)
            # A home of this run's own: the user's real one is shared by every
            # suite running on the machine at the same time.
            user_home = os.path.join(scratch, "user-home")
            os.mkdir(user_home)
            os.chown(user_home, user.pw_uid, user.pw_gid)
            runs.append((f"user {E2E_USER}", ["runuser", "-u", E2E_USER, "--"],
                         dict(env, HOME=user_home, USER=E2E_USER, LOGNAME=E2E_USER)))
            # Root too, with a home of its own so that root's settings stay.
            root_home = os.path.join(scratch, "root-home")
            os.mkdir(root_home)
            runs.append(("root", [], dict(env, HOME=root_home)))
        else:
            home = os.path.join(scratch, "home")
            os.mkdir(home)
            for folder in (os.path.join(prefix, "bin"), portable_dir):
                os.chmod(folder, 0o555)
            runs.append(("the current user", [], dict(env, HOME=home)))
        # The catalogue as a file the other user can read.
        catalogue_file = os.path.join(out, "catalogue.json")
        with open(catalogue_file, "w", encoding="utf-8") as f:
            json.dump(calc_help.catalogue(args.catalogue), f)
        os.chmod(catalogue_file, 0o644)
        for who, prefix_argv, run_env in runs:
            argv = prefix_argv + [
                "env", *[f"{k}={v}" for k, v in run_env.items()],
                sys.executable, os.path.join(scripts, "tarvelo_e2e.py"), "installed-user",
                "--program", os.path.join(prefix, "bin", "tarvelo"),
                "--calc", os.path.join(prefix, "bin", "tarvelo-calc"),
                "--catalogue", catalogue_file,
                "--portable", os.path.join(portable_dir, "tarvelo"),
                "--out", out, "--timeout", str(args.timeout // len(runs) - 10)]
            print(f"running as {who}, HOME={run_env['HOME']}", flush=True)
            # The environment goes through env(1): runuser would reset some of it.
            status = subprocess.run(argv, env=run_env, timeout=args.timeout).returncode
            for name in os.listdir(out):
                shutil.copy(os.path.join(out, name), args.out)
            if status != 0:
                return status
        return 0
    finally:
        for folder in (os.path.join(scratch, "root", "usr", "bin"),
                       os.path.join(scratch, "portable")):
            if os.path.isdir(folder):
                os.chmod(folder, 0o755)
        shutil.rmtree(scratch, ignore_errors=True)

# What a program asks of the window manager in _MOTIF_WM_HINTS.
MWM_RESIZE, MWM_MINIMISE, MWM_MAXIMISE, MWM_CLOSE = 0x2, 0x8, 0x10, 0x20  # functions
MWM_DECOR_MINIMISE, MWM_DECOR_MAXIMISE = 0x20, 0x40  # buttons


def size_fixed(w, wid):
    hints = w.xprop(wid, "WM_NORMAL_HINTS") or ""
    low = re.search(r"minimum size: (\d+) by (\d+)", hints)
    high = re.search(r"maximum size: (\d+) by (\d+)", hints)
    return bool(low and high and low.groups() == high.groups())


def check_dialog_of(w, wid, main, what):
    check(w.transient_for(wid) == main,
          f"{what} is transient for {w.transient_for(wid)}, not for the main window {main:#x}")
    types = w.window_types(wid)
    check(types and types[0] == "_NET_WM_WINDOW_TYPE_DIALOG", f"{what} is typed {types}")


def check_on_top(w, order, what):
    """order: windows that must be stacked in this order, the last on top."""
    stack = w.stacking()
    check(all(x in stack for x in order) and
          [x for x in stack if x in order] == order and stack[-1] == order[-1],
          f"{what}: the stacking order is {[hex(x) for x in stack]}, "
          f"not {[hex(x) for x in order]} with the last on top")


def scenario_dialogs(s, out):
    """The winding-parameters dialog and the About box belong to the main
    window: transient for it, typed as dialogs, with the frames they ask
    for; the density message comes over the dialog; a minimised dialog
    goes with the program and comes back when the window is restored."""
    w = s.w
    s.start()
    r = s.r
    main = int(w.window)
    s.wait_results("Витки", TURNS_AT_START)
    name = os.path.basename(w.program).split(".")[0]
    app_title = name[:1] + name[1:].lower()  # the application's title

    # The winding-parameters dialog: an ordinary sizeable frame with
    # minimise, maximise and close.
    s.menu("Опции", "Параметры намотки")
    param = w.wait_window("Параметры намотки")
    check_dialog_of(w, param, main, "the winding-parameters dialog")
    functions, buttons = w.motif_hints(param)
    for bit, name in [(MWM_RESIZE, "resizing"), (MWM_MINIMISE, "minimising"),
                      (MWM_MAXIMISE, "maximising"), (MWM_CLOSE, "closing")]:
        check(functions & bit, f"the dialog does not ask for {name}")
    check(buttons & MWM_DECOR_MINIMISE and buttons & MWM_DECOR_MAXIMISE,
          f"the dialog asks for no minimise or maximise button ({buttons:#x})")
    check(not size_fixed(w, param), "the dialog's size is fixed")
    actions = w.allowed_actions(param)
    for action in ("RESIZE", "MINIMIZE", "MAXIMIZE_HORZ", "CLOSE"):
        check(f"_NET_WM_ACTION_{action}" in actions, f"the window manager allows {actions}")
    check_on_top(w, [main, param], "the dialog")

    # Density below 1: each of the two recalculations shows its message over
    # the dialog, which stays on screen until they are answered.
    dialog = wait_for("the dialog on the accessibility bus",
                      lambda: r.one("dialog", "Параметры намотки"))
    s.type_into_node(r.one("text", "Плотность намотки", dialog), "0.5")
    w.click_at(*r.centre(r.one("push button", "OK", dialog)))
    message = "Плотность намотки не может быть менее 1"
    for page in ("Каркас", "Индуктивность"):
        box = w.wait_window(app_title)
        check(w.transient_for(box) == param,
              f"the message for {page!r} is transient for {w.transient_for(box)}, "
              f"not for the dialog {param:#x}")
        check_on_top(w, [main, param, box], f"the message for {page!r}")
        check(w.wm_state(param) == "Normal", "the dialog left the screen under the message")
        node = wait_for("the message on the accessibility bus", lambda: next(
            (n for n in r.walk() if n.getRoleName() in ("dialog", "alert")
             and n.name == app_title and message in [l.name for l in r.walk(n)]), None))
        if page == "Каркас":
            shot = os.path.join(out, "e2e-density-message.png")
            w.screenshot(shot)
            print(f"screenshot: {shot}")
        w.click_at(*r.centre(r.one("push button", "OK", node)))
        wait_for("the message to go", lambda: box not in w.find_windows(app_title), timeout=10)
    wait_for("the dialog to close", lambda: not w.find_windows("Параметры намотки"))
    check(s.results("Каркас") == START_CAPTIONS["Каркас"], "the former page got results")

    # Minimising the modal dialog takes the program with it; restoring the
    # main window brings the dialog back over it, and it still answers.
    s.menu("Опции", "Параметры намотки")
    param = w.wait_window("Параметры намотки")
    w.minimise(param)
    wait_for("the dialog to be minimised", lambda: w.wm_state(param) == "Iconic")
    wait_for("the main window to be minimised with it", lambda: w.wm_state(main) == "Iconic")
    w.activate(main)
    wait_for("both windows back", lambda: w.wm_state(main) == w.wm_state(param) == "Normal")
    wait_for("the dialog over the main window",
             lambda: [x for x in w.stacking() if x in (main, param)] == [main, param])
    wait_for("the dialog to be active", lambda: w.active_window() == param)
    subprocess.run(["wmctrl", "-i", "-c", hex(param)], env=w.env, check=True, timeout=5)
    wait_for("the dialog to close", lambda: not w.find_windows("Параметры намотки"))

    # The About box: a fixed dialog frame with a close button only; the same
    # rules when it is minimised (the window manager may still offer it).
    s.menu("Помощь", "О программе")
    about = w.wait_window("О программе")
    check_dialog_of(w, about, main, "the About box")
    functions, buttons = w.motif_hints(about)
    check(functions & MWM_CLOSE, "the About box asks for no close button")
    check(not functions & (MWM_MINIMISE | MWM_MAXIMISE) and
          not buttons & (MWM_DECOR_MINIMISE | MWM_DECOR_MAXIMISE),
          f"the About box asks for minimise or maximise ({functions:#x}, {buttons:#x})")
    check(size_fixed(w, about), "the About box can be resized")
    actions = w.allowed_actions(about)
    check(not {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"} & actions,
          f"the window manager allows {actions}")
    check_on_top(w, [main, about], "the About box")
    w.minimise(about)
    wait_for("the main window to be minimised with the About box",
             lambda: w.wm_state(main) == "Iconic")
    w.activate(main)
    wait_for("both windows back", lambda: w.wm_state(main) == w.wm_state(about) == "Normal")
    wait_for("the About box over the main window",
             lambda: [x for x in w.stacking() if x in (main, about)] == [main, about])
    box = wait_for("the About box on the accessibility bus", lambda: r.one("dialog", "О программе"))
    w.click_at(*r.centre(r.one("push button", "OK", box)))
    wait_for("the About box to close", lambda: not w.find_windows("О программе"))

    w.close_window()
    w.wait_exit()


def differing_pixels(a, b):
    """How many pixels of two pictures of one size differ clearly (a
    256-colour reduction moves colours a little; a menu changes them)."""
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "15%", a, b, "null:"],
                       capture_output=True, text=True, timeout=60)
    check(r.returncode in (0, 1), f"compare failed: {r.stderr}")
    return int(float(r.stderr.split()[0]))


def scenario_print_menu(s, out):
    """"Печать" chosen from the File menu with the mouse prints the window
    as it is under the menu, not the menu: the picture in the PDF matches
    the window on the screen once the menu has gone."""
    w = s.w
    s.start()
    r = s.r
    s.wait_results("Витки", TURNS_AT_START)
    left, top, width, height = w.settled_geometry()
    pdf = os.path.join(w.dir, "window.pdf")

    s.menu("Файл", "Печать")
    w.wait_window("Печать")  # Qt's print dialog, in Russian
    dialog = wait_for("the print dialog on the accessibility bus",
                      lambda: r.one("dialog", "Печать"))
    # Each read of the dialog is a condition waited for: a read the program
    # did not answer in time is taken again (reader.py).
    target = wait_for("the print dialog's file to print into",
                      lambda: next((n for n in r.walk(dialog) if n.getRoleName() == "text"
                                    and (r.text_of(n) or "").endswith(".pdf")), None))
    button = wait_for("the print dialog's button",
                      lambda: r.centre(r.one("push button", "Печать", dialog)))
    w.click_at(*wait_for("the place of the file name", lambda: r.centre(target)))
    w.keys("ctrl+a")
    w.type(pdf)
    wait_for("the file name typed into the print dialog",
             lambda: r.text_of(s.fresh(target)) == pdf, timeout=60)
    w.click_at(*button)
    wait_for("the print dialog to close", lambda: not w.find_windows("Печать"))
    wait_for("the PDF", lambda: os.path.isfile(pdf) and os.path.getsize(pdf) > 0)

    # The page's picture as it was printed, and the window as the screen
    # shows it now, with the pointer out of the way.
    printed = os.path.join(out, "e2e-print-menu-picture")
    subprocess.run(["pdfimages", "-png", pdf, printed], check=True, timeout=60)
    printed += "-000.png"
    w.xdotool("mousemove", "--sync", str(SCREEN[0] - 1), str(SCREEN[1] - 1))
    time.sleep(0.5)
    screen = os.path.join(out, "e2e-print-menu-screen.png")
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                    "+repage", screen], env=w.env, check=True, timeout=30)
    page = os.path.join(out, "e2e-print-menu-page")
    subprocess.run(["pdftoppm", "-r", "100", "-png", "-singlefile", pdf, page], check=True,
                   timeout=60)
    print(f"printed page: {page}.png")
    differ = differing_pixels(printed, screen)
    check(differ < width * height // 200,
          f"{differ} pixels of the printed picture differ from the window on the screen: "
          f"compare {printed} with {screen}")

    w.close_window()
    w.wait_exit()


SCENARIOS = {
    "start": scenario_start,
    "typing-point": lambda s, out: scenario_typing(s, out, "."),
    "typing-comma": lambda s, out: scenario_typing(s, out, ","),
    "settings": scenario_settings,
    "unwritable": scenario_unwritable,
    "full-disk": scenario_full_disk,
    "file-size-limit": scenario_file_size_limit,
    "large-inductance": scenario_large_inductance,
    "many-keystrokes": scenario_many_keystrokes,
    "help": scenario_help,
    "file-argument": scenario_file_argument,
    "installed-user": scenario_installed_user,
    "dialogs": scenario_dialogs,
    "print-menu": scenario_print_menu,
    "solve": scenario_solve,
}
# Qt takes the decimal separator from its own locale data, named by LC_ALL,
# whether or not the system has that locale installed.
LOCALES = {"typing-comma": "ru_RU.UTF-8"}
SMALL_DISK = {"full-disk"}
SKIPPED = 77  # the status CTest counts as skipped


def report_state(session):
    """What the program showed and said when a scenario failed."""
    w = session.w
    if w.app is None:
        return
    signal.alarm(30)  # the program may not answer
    try:
        if w.running() and session.r is not None:
            print("The window as the accessibility bus showed it:\n" + session.r.dump(),
                  file=sys.stderr)
        else:
            print(f"The program had ended with status {w.app.poll()}.", file=sys.stderr)
        print("The program's output:\n" + w.app_output(), file=sys.stderr)
    except Exception as e:
        print(f"(could not read the program's state: {e!r})", file=sys.stderr)
    finally:
        signal.alarm(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS) + ["installed"])
    parser.add_argument("--program", required=True)
    parser.add_argument("--build", help="installed: the build tree to install")
    parser.add_argument("--portable", help="installed-user: a copy of the program")
    parser.add_argument("--calc", required=True)
    parser.add_argument("--catalogue", required=True,
                        help="the catalogue_dump program, or the JSON it wrote")
    parser.add_argument("--out", required=True)
    parser.add_argument("--timeout", type=int, default=170)
    args = parser.parse_args()
    read_pages(args.calc, args.catalogue)

    def out_of_time(signum, frame):
        raise Failure(f"the scenario took longer than {args.timeout} s")
    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, lambda n, f: sys.exit(f"ended by signal {n}"))
    signal.alarm(args.timeout)

    os.makedirs(args.out, exist_ok=True)
    if args.scenario == "installed":
        try:
            return run_installed(args)
        except Failure as e:
            print(f"FAILED: {e}", file=sys.stderr)
            return 1
        finally:
            signal.alarm(0)
    world = World(args.program, args.out, args.scenario,
                  locale=LOCALES.get(args.scenario, "C.UTF-8"),
                  small_disk=args.scenario in SMALL_DISK,
                  copy_program=args.scenario != "installed-user")
    session = Session(world, args.calc)
    session.portable = args.portable
    try:
        with world:
            try:
                SCENARIOS[args.scenario](session, args.out)
            except Failure:
                report_state(session)
                raise
    except Skip as e:
        print(f"skipped: {e}")
        return SKIPPED
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
