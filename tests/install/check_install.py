#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of what `cmake --install` and the Debian packages put on a machine.

    check_install.py tree     --build DIR --source DIR
    check_install.py releases --build DIR --source DIR
    check_install.py debian   --build DIR --source DIR

tree: installs the build tree under /usr into a scratch DESTDIR and checks
the files there: each is where a desktop looks for it, the desktop entry and
the AppStream file pass their validators and appstreamcli compose makes of
them a component with the Russian description and the screenshot, the man
pages format without a warning and hold every option, field, result label,
exit status and example of --help (the examples are run), the bash
completion completes pages, options and fields, the licence and the
changelog are installed, and the installed tarvelo answers --help and
--version without a display.

releases: the releases of CHANGELOG.md, of the AppStream file, of
debian/changelog and the version the programs print agree.

debian: clones the source's last commit twice, into folders of different
names and depths, and builds the Debian packages in each with
scripts/package (the first with lintian, both without the tests, the second
minutes after the first and in another time zone, locale and umask): the
.debs of the two must be the same bytes, else diffoscope's report (or cmp's
listing where diffoscope is missing) says where they differ. Then it checks
the packages' control data and contents, that no file holds the build
folder's path, and runs the unpacked programs.
"""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import calc_help  # noqa: E402

APP_ID = "org.example.tarvelo.tarvelo"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(argv, env=None, timeout=120, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=timeout,
                          env=env, **kw)


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


# Where each installed file lies, from the prefix.
INSTALLED = {
    "bin/tarvelo",
    "bin/tarvelo-calc",
    f"share/applications/{APP_ID}.desktop",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/icons/hicolor/48x48/apps/{APP_ID}.png",
    "share/man/man1/tarvelo.1.gz",
    "share/man/man1/tarvelo-calc.1.gz",
    "share/bash-completion/completions/tarvelo-calc",
    "share/doc/tarvelo/copyright",
    "share/doc/tarvelo/changelog.gz",
}


def no_display_env():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    env["LC_ALL"] = "C.UTF-8"
    return env


def help_of(program):
    r = run([program, "--help"], env=no_display_env())
    check(r.returncode == 0, f"{program} --help: status {r.returncode}, {r.stderr}")
    return r.stdout


def rendered_man(page):
    """The man page as a reader sees it, wide enough that no word is split;
    groff's warnings go to stderr."""
    env = dict(os.environ, MANWIDTH="250", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    r = run(["man", "--warnings", "-l", page], env=env)
    check(r.returncode == 0, f"man -l {page}: status {r.returncode}, {r.stderr}")
    check(r.stderr == "", f"man --warnings -l {page} warned:\n{r.stderr}")
    return r.stdout


def man_source(page):
    with gzip.open(page, "rt", encoding="utf-8") as f:
        return f.read()


def man_section(page, heading):
    """The text of one section of the rendered man page."""
    text = rendered_man(page)
    found = re.search(rf"^{heading}\n(.*?)^\S", text, re.M | re.S)
    check(found, f"{os.path.basename(page)} has no {heading}")
    return found.group(1)


def words(text):
    return re.sub(r"\s+", " ", text)


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


def check_validators(share):
    desktop = os.path.join(share, "applications", f"{APP_ID}.desktop")
    r = run(["desktop-file-validate", desktop])
    print(f"$ desktop-file-validate {os.path.basename(desktop)}\n{r.stdout}{r.stderr}"
          f"(status {r.returncode})")
    check(r.returncode == 0 and r.stdout + r.stderr == "",
          f"desktop-file-validate: {r.stdout}{r.stderr}")

    metainfo = os.path.join(share, "metainfo", f"{APP_ID}.metainfo.xml")
    r = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    print(f"$ appstreamcli validate --no-net --pedantic {os.path.basename(metainfo)}\n"
          f"{r.stdout}{r.stderr}(status {r.returncode})")
    check(r.returncode == 0, f"appstreamcli validate failed:\n{r.stdout}{r.stderr}")
    # Errors (E:) and warnings (W:) fail; pedantic notes and hints are shown.
    check(not re.search(r"^[EW]:", r.stdout, re.M), f"appstreamcli: {r.stdout}")

    entry = desktop_entry(desktop)
    for key, value in [("Type", "Application"), ("Exec", "tarvelo %f"), ("Icon", APP_ID),
                       ("Terminal", "false"), ("StartupWMClass", "tarvelo"),
                       ("Categories", "Qt;Science;Electronics;Engineering;")]:
        check(entry.get(key) == value, f"the desktop entry's {key} is {entry.get(key)!r}")
    for key in ("Name", "GenericName", "Comment", "Keywords"):
        check(entry.get(key) and entry.get(f"{key}[ru]"),
              f"the desktop entry lacks {key} or {key}[ru]")
        check(re.search("[а-яё]", entry[f"{key}[ru]"]) or key == "Name",
              f"{key}[ru] is not Russian: {entry[f'{key}[ru]']!r}")
    with open(metainfo, encoding="utf-8") as f:
        xml = f.read()
    check(f"<id>{APP_ID}</id>" in xml and
          f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>' in xml,
          "the metainfo's id or launchable is not the application id")
    check("<project_license>GPL-3.0-or-later</project_license>" in xml and
          "<metadata_license>CC0-1.0</metadata_license>" in xml,
          "the metainfo does not give the licences")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_composed(root, source):
    """What a software centre reads: appstreamcli compose over the installed
    root gives the component a Russian description with each paragraph and
    list item of the English one, and the screenshot with its captions; the
    screenshot is the README's picture, at its size."""
    scratch = tempfile.mkdtemp(prefix="tarvelo-compose-")
    try:
        r = run(["appstreamcli", "compose", "--no-net", "--origin=tarvelo",
                 f"--result-root={scratch}", f"--data-dir={scratch}/data",
                 f"--icons-dir={scratch}/icons", root], timeout=300)
        check(r.returncode == 0, f"appstreamcli compose: {r.stdout}{r.stderr}")
        with gzip.open(os.path.join(scratch, "data", "tarvelo.xml.gz"), "rt",
                       encoding="utf-8") as f:
            composed = f.read()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    component = ET.fromstring(composed).find("component")
    check(component is not None and component.findtext("id") == APP_ID,
          f"appstreamcli compose made no component {APP_ID}:\n{composed}")
    descriptions = {d.get(lang, "C"): d for d in component.findall("description")}
    check(set(descriptions) >= {"C", "ru"},
          f"the composed descriptions are in {sorted(descriptions)}:\n{composed}")
    shape = {k: [(e.tag, len(e.findall("li"))) for e in d] for k, d in descriptions.items()}
    check(shape["ru"] == shape["C"],
          f"the Russian description has {shape['ru']}, the English one {shape['C']}")
    russian = " ".join(descriptions["ru"].itertext())
    check(len(re.findall("[а-яё]", russian)) > len(re.sub(r"\s", "", russian)) / 2,
          f"the Russian description is not in Russian: {russian}")
    ru = re.search(r'<description xml:lang="ru">.*?</description>', composed, re.S).group(0)
    print("$ appstreamcli compose (the Russian description):\n" + ru)

    screenshots = component.findall("screenshots/screenshot")
    check(len(screenshots) == 1 and screenshots[0].get("type") == "default",
          f"the composed screenshots: {composed}")
    captions = {c.get(lang, "C"): c.text for c in screenshots[0].findall("caption")}
    check(set(captions) == {"C", "ru"} and all(captions.values()),
          f"the screenshot's captions: {captions}")
    image = screenshots[0].find("image")
    check(image is not None and image.text.startswith("https://tarvelo.example.org/"),
          f"the screenshot's image: {ET.tostring(screenshots[0], encoding='unicode')}")
    picture = image.text[len("https://tarvelo.example.org/"):]
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        check(f"]({picture})" in f.read(), f"the screenshot {picture} is not the README's picture")
    width, height = png_size(os.path.join(source, picture))
    check((image.get("width"), image.get("height")) == (str(width), str(height)),
          f"the screenshot is {width} x {height}, the metainfo says "
          f"{image.get('width')} x {image.get('height')}")


def check_man_pages(prefix, source):
    calc, window = os.path.join(prefix, "bin/tarvelo-calc"), os.path.join(prefix, "bin/tarvelo")
    man1 = os.path.join(prefix, "share/man/man1")
    for program, page in [(calc, "tarvelo-calc.1.gz"), (window, "tarvelo.1.gz")]:
        text = words(rendered_man(os.path.join(man1, page)))
        name = os.path.basename(program)
        print(f"$ man --warnings -l {page}: no warnings")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES",
                        "REPORTING BUGS", "COPYRIGHT", "SEE ALSO"):
            check(f" {section} " in text or text.startswith(section),
                  f"{page} has no {section} section")
        check("GPL version 3 or later" in text, f"{page} does not name the licence")
        help_text = help_of(program)
        # Every exit status --help names has its item in EXIT STATUS.
        statuses = man_section(os.path.join(man1, page), "EXIT STATUS")
        said = re.search(r"^Exit status:\n(.*?)\n\n", help_text, re.M | re.S)
        check(said, f"{name} --help gives no exit status")
        for status in re.findall(r"(?<![\w.-])(\d+) ", said.group(1)):
            check(re.search(rf"^ {{7}}{status} ", statuses, re.M),
                  f"{page}: EXIT STATUS lacks {status}:\n{statuses}")
        # The examples are items, their commands in bold, not headings.
        source = man_source(os.path.join(man1, page))
        examples = source.split(".SH EXAMPLES\n", 1)[1].split(".SH ", 1)[0]
        check(".SS" not in examples and examples.startswith(".TP\n.B "),
              f"{page}: the examples are not .TP items:\n{examples}")
        # Every option and field of --help is in the page, word for word.
        options = set(re.findall(r"^\s+(?:-\w, )?(--[a-z][a-z-]*)", help_text, re.M))
        check(options >= {"--help"}, f"{name} --help lists no options: {options}")
        for option in options:
            check(option in text, f"{page} lacks the option {option}")
        for field in re.findall(r"^  ([A-Za-z0-9]+=[^ ]*)  ", help_text, re.M):
            check(field in text, f"{page} lacks the field {field}")

    # Every result label of --help has its meaning in RESULT LABELS.
    labels_text = words(man_section(os.path.join(man1, "tarvelo-calc.1.gz"), "RESULT LABELS"))
    help_text = help_of(calc)
    pages_labels = re.findall(r"^Page (\w+) .*?^  results: (.*?)$", help_text, re.M | re.S)
    page_ids = sorted(p.id for p in calc_help.pages(text=help_text))
    check(sorted(page_id for page_id, _ in pages_labels) == page_ids,
          f"--help lists the results of {pages_labels}, its pages are {page_ids}")
    for page_id, listed in pages_labels:
        labels = re.findall(r"(\w+)(?: \[\w+\])?", listed)
        check(f"{page_id}: {', '.join(labels)} " in labels_text,
              f"RESULT LABELS does not list {page_id}'s labels {labels}:\n{labels_text}")

    # The examples of tarvelo-calc(1), run as printed; they are those of --help.
    examples = re.findall(r"^\s+(tarvelo-calc .*?)\s*$",
                          man_section(os.path.join(man1, "tarvelo-calc.1.gz"), "EXAMPLES"), re.M)
    helped = re.findall(r"^  (tarvelo-calc .*)$", help_text.split("\nExamples:\n", 1)[1], re.M)
    check(sorted(examples) == sorted(helped),
          f"the man page's examples {examples} are not those of --help {helped}")
    # Those that read no standard input run as printed.
    standalone = [e for e in examples if not re.search(r"[<|>]", e)]
    ids = {p.id for p in calc_help.pages(text=help_of(calc))}
    pages = {e.split()[1] for e in standalone if len(e.split()) > 1}
    check(pages >= ids, f"the examples do not cover every page of --help {sorted(ids)}: {examples}")
    for example in standalone:
        r = run([calc] + example.split()[1:], env=dict(os.environ, LC_ALL="C.UTF-8"))
        check(r.returncode == 0 and r.stdout.count("\n") >= 1,
              f"the example {example!r} gives status {r.returncode}: {r.stdout}{r.stderr}")
        print(f"example: {example}  ->  {r.stdout.splitlines()[0]}")

    window_text = words(rendered_man(os.path.join(man1, "tarvelo.1.gz")))
    for said in ("tarvelo/tarvelo.ini", "XDG_CONFIG_HOME", f"share/applications/{APP_ID}.desktop"):
        check(said in window_text, f"tarvelo(1) does not say {said!r}")


def complete(completion, calc_dir, words, bash_completion=None):
    """COMPREPLY of the completion for the command line `words`, the last
    being the word under the cursor. With `bash_completion` (the path of its
    script), bash-completion is loaded first and the words are split as bash
    splits them, at '=' and ':' too."""
    line = " ".join(words)
    split = words
    if bash_completion:
        split = [p for w in words for p in re.split(r"([=:])", w) if p] + ([""] if not words[-1]
                                                                          else [])
    script = ((f'source {bash_completion}; ' if bash_completion else '') +
              f'source "$1"; COMP_WORDS=({" ".join(repr(w) for w in split)}); '
              f'COMP_CWORD={len(split) - 1}; COMP_LINE={line!r}; COMP_POINT={len(line)}; '
              f'_tarvelo_calc; printf "%s\\n" "${{COMPREPLY[@]}}"')
    env = dict(os.environ, PATH=calc_dir + os.pathsep + os.environ.get("PATH", ""))
    r = run(["bash", "-c", script, "bash", completion], env=env)
    check(r.returncode == 0, f"the completion failed: {r.stderr}")
    return sorted(w for w in r.stdout.split("\n") if w)


def check_completion(prefix):
    completion = os.path.join(prefix, "share/bash-completion/completions/tarvelo-calc")
    bin_dir = os.path.join(prefix, "bin")
    pages = calc_help.pages(text=help_of(os.path.join(bin_dir, "tarvelo-calc")))
    # Every page of --help, the pages a prefix begins, and after a page each
    # field it reads.
    cases = [(["tarvelo-calc", ""], sorted(p.id for p in pages)),
             (["tarvelo-calc", "t"], sorted(p.id for p in pages if p.id.startswith("t")))]
    for p in pages:
        names = [name for name, _, _ in p.fields]
        cases += [(["tarvelo-calc", p.id, name],
                   sorted(f"{other}=" for other in names if other.startswith(name)))
                  for name in names]
    # Prefixes and options, on the fields of particular pages.
    cases += [
        (["tarvelo-calc", "--h"], ["--help"]),
        (["tarvelo-calc", "turns", "Vit"], ["VitAEdit=", "VitD2Edit=", "VitDiamEdit=",
                                            "VitLEdit="]),
        (["tarvelo-calc", "turns", "VitLEdit=100", "P"], ["PlotnEdit="]),
        # The winding fields belong to the multi-layer pages only.
        (["tarvelo-calc", "single", "Iso"], []),
        (["tarvelo-calc", "single", "O"], ["OdnDiamEdit=", "OdnLengthEdit=", "OdnVitEdit="]),
        (["tarvelo-calc", "former", "--sep"], ["--separator"]),
        (["tarvelo-calc", "former", "--separator", ""], [",", "."]),
        (["tarvelo-calc", "single", "--so"], ["--solve"]),
        (["tarvelo-calc", "single", "--solve", ""], ["OdnDiamEdit", "OdnLengthEdit",
                                                     "OdnVitEdit"]),
        (["tarvelo-calc", "inductance", "--solve", "AEdit", "--for", ""],
         ["LiLabel=", "WiLabel=", "reference_uH="]),
        # Options before the page, the separator's value among them.
        (["tarvelo-calc", "--csv", "single", "Odn"], ["OdnDiamEdit=", "OdnLengthEdit=",
                                                      "OdnVitEdit="]),
        (["tarvelo-calc", "--separator", ",", ""], sorted(p.id for p in pages)),
        (["tarvelo-calc", "--json", "--separator", ",", "single", "--reference", "OdnD"],
         ["OdnDiamEdit="]),
        # Fields already on the line are not offered again, sweeps included.
        (["tarvelo-calc", "--csv", "single", "OdnVitEdit=10:50:10", "Odn"],
         ["OdnDiamEdit=", "OdnLengthEdit="]),
        (["tarvelo-calc", "turns", "VitLEdit=100", "VitAEdit=5", "Vit"],
         ["VitD2Edit=", "VitDiamEdit="]),
        # After "--" the case follows, no option; a batch takes no case.
        (["tarvelo-calc", "--", "--"], []),
        (["tarvelo-calc", "--", "s"], sorted(p.id for p in pages if p.id.startswith("s"))),
        (["tarvelo-calc", "--batch", "--json", ""], []),
        (["tarvelo-calc", "--v"], ["--version"]),
        # The values of --solve and --for are no page and no field.
        (["tarvelo-calc", "--json", "--solve", "AEdit", "inductance", "--for", "LiLabel=100",
          "D"], ["D2Edit=", "DiamEdit="]),
    ]
    for words, expected in cases:
        got = complete(completion, bin_dir, words)
        check(got == expected, f"completing {words}: {got}, expected {expected}")
    # Loaded by bash-completion, as an interactive shell loads it, with the
    # words split at '=' and ':'.
    loader = "/usr/share/bash-completion/bash_completion"
    check(os.path.isfile(loader), f"{loader} is missing (scripts/deps.sh installs it)")
    for words, expected in cases:
        if any("=" in w or ":" in w for w in words) or words[-1] == "Odn":
            got = complete(completion, bin_dir, words, loader)
            check(got == expected, f"completing {words} under bash-completion: {got}, "
                  f"expected {expected}")
    print(f"bash completion: {len(cases)} command lines complete as expected")


def check_documents(doc, source):
    """The copyright file is machine-readable (DEP-5) and gives the licence;
    the changelog is CHANGELOG.md, compressed; COPYING is the licence's own
    text, as Debian ships it."""
    with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
        copyright_text = f.read()
    paragraphs = [dict(re.findall(r"^([A-Z][\w-]*): ?(.*)$", p, re.M))
                  for p in copyright_text.split("\n\n")]
    check(paragraphs[0].get("Format") ==
          "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" and
          paragraphs[0].get("Upstream-Name") == "Tarvelo",
          f"the copyright file's header: {paragraphs[0]}")
    files = [p for p in paragraphs if "Files" in p]
    check(files and files[0]["Files"] == "*" and files[0].get("License") == "GPL-3+",
          f"the copyright file's Files paragraphs: {files}")
    licence = [p for p in paragraphs if "Files" not in p and p.get("License") == "GPL-3+"]
    check(licence and "/usr/share/common-licenses/GPL-3" in copyright_text and
          "either version 3 of the License, or\n (at your option) any later version" in
          copyright_text, "the copyright file has no GPL-3+ licence paragraph")

    # changelog.gz is a Debian changelog that dpkg reads, with the releases
    # and the words of CHANGELOG.md.
    scratch = tempfile.mkdtemp(prefix="tarvelo-changelog-")
    try:
        plain = os.path.join(scratch, "changelog")
        with gzip.open(os.path.join(doc, "changelog.gz"), "rb") as f, open(plain, "wb") as out:
            out.write(f.read())
        r = run(["dpkg-parsechangelog", "-l", plain, "--all", "-S", "Version"])
        check(r.returncode == 0 and r.stderr == "", f"dpkg-parsechangelog: {r.stdout}{r.stderr}")
        versions = r.stdout.split()
        with open(plain, encoding="utf-8") as f:
            entries = re.split(r"^tarvelo \(.*\n", f.read(), flags=re.M)[1:]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as f:
        markdown = re.split(r"^## .*\n", f.read(), flags=re.M)
    headings, _ = releases(source, None)
    check(versions == [v for v, _ in headings],
          f"changelog.gz gives the versions {versions}, CHANGELOG.md {headings}")
    for entry, text in zip(entries, markdown[1:]):
        body = re.sub(r"^ -- .*$", "", entry, flags=re.M)
        check(words(re.sub(r"^  \* ", "", body, flags=re.M)).strip() ==
              words(re.sub(r"^- ", "", text, flags=re.M)).strip(),
              f"a changelog.gz entry differs from CHANGELOG.md:\n{entry}")
    with open(os.path.join(source, "COPYING"), "rb") as f, \
            open("/usr/share/common-licenses/GPL-3", "rb") as gpl:
        check(f.read() == gpl.read(), "COPYING is not the text of the GPL version 3")
    print(f"share/doc/tarvelo: copyright (DEP-5, GPL-3+), changelog.gz (releases {versions})")


def releases(source, metainfo):
    """(version, date) of each release, newest first: of CHANGELOG.md and of
    the AppStream file."""
    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as f:
        changelog = re.findall(r"^## (\S+) — (\d{4}-\d\d-\d\d)$", f.read(), re.M)
    if metainfo is None:
        return changelog, None
    with open(metainfo, encoding="utf-8") as f:
        xml = f.read()
    listed = re.findall(r'<release version="([^"]+)" date="([^"]+)"', xml)
    return changelog, listed


def scenario_releases(args):
    metainfo = os.path.join(args.build, "data", f"{APP_ID}.metainfo.xml")
    changelog, listed = releases(args.source, metainfo)
    print(f"CHANGELOG.md: {changelog}\nAppStream: {listed}")
    check(changelog, "CHANGELOG.md has no release heading '## VERSION — YYYY-MM-DD'")
    check(changelog == listed, f"CHANGELOG.md {changelog} and the AppStream releases {listed}")
    check(len(set(v for v, _ in changelog)) == len(changelog), "a release is listed twice")
    check([d for _, d in changelog] == sorted((d for _, d in changelog), reverse=True),
          f"the releases are not newest first: {changelog}")
    # debian/changelog is CHANGELOG.md in Debian's form, by the maintainer of
    # debian/control, each release with the Debian revision 1.
    with open(os.path.join(args.source, "debian", "control"), encoding="utf-8") as f:
        maintainer = re.search(r"^Maintainer: (.*)$", f.read(), re.M).group(1)
    r = run(["sh", os.path.join(args.source, "data", "debian-changelog.sh"),
             os.path.join(args.source, "CHANGELOG.md"), maintainer, "1"])
    check(r.returncode == 0, f"debian-changelog.sh: {r.stderr}")
    with open(os.path.join(args.source, "debian", "changelog"), encoding="utf-8") as f:
        check(f.read() == r.stdout,
              "debian/changelog is not CHANGELOG.md's; make it again with\n"
              f"  data/debian-changelog.sh CHANGELOG.md '{maintainer}' 1 > debian/changelog")
    r = run(["dpkg-parsechangelog", "-l", os.path.join(args.source, "debian", "changelog"),
             "--all", "-S", "Version"])
    check(r.stdout.split() == [f"{v}-1" for v, _ in changelog],
          f"debian/changelog's versions {r.stdout.split()}, CHANGELOG.md's {changelog}")
    # The newest release is the version project() gives, as the programs say.
    calc = os.path.join(args.build, "src/cli/tarvelo-calc")
    r = run([calc, "--version"], env=no_display_env())
    check(r.returncode == 0, f"tarvelo-calc --version: {r.returncode} {r.stderr}")
    check(r.stdout.split("\n", 1)[0] == f"tarvelo-calc {changelog[0][0]}",
          f"tarvelo-calc --version says {r.stdout.splitlines()[:1]}, "
          f"the newest release is {changelog[0][0]}")


def scenario_tree(args):
    scratch = tempfile.mkdtemp(prefix="tarvelo-install-")
    try:
        env = dict(os.environ, DESTDIR=scratch)
        r = run(["cmake", "--install", args.build, "--prefix", "/usr"], env=env, timeout=300)
        check(r.returncode == 0, f"cmake --install failed:\n{r.stdout}{r.stderr}")
        prefix = os.path.join(scratch, "usr")
        found = files_under(prefix)
        print("installed:\n  " + "\n  ".join(sorted(found)))
        check(files_under(scratch) == {"usr/" + f for f in found}, "files outside the prefix")
        check(INSTALLED <= found, f"not installed: {sorted(INSTALLED - found)}")
        check(all(f.startswith(("bin/", "share/")) for f in found),
              f"files outside bin/ and share/: {sorted(found)}")
        for program in ("bin/tarvelo", "bin/tarvelo-calc"):
            check(os.access(os.path.join(prefix, program), os.X_OK), f"{program} not executable")
        r = run(["file", "-b", os.path.join(prefix, f"share/icons/hicolor/48x48/apps/{APP_ID}.png")])
        check(r.stdout.startswith("PNG image data, 48 x 48,"), f"the PNG icon is {r.stdout}")

        share = os.path.join(prefix, "share")
        check_validators(share)
        check_composed(scratch, args.source)
        check_man_pages(prefix, args.source)
        check_completion(prefix)

        # The installed window program answers without a display.
        window = os.path.join(prefix, "bin/tarvelo")
        check(help_of(window).startswith("Usage: tarvelo "), "tarvelo --help prints no usage")
        for program in ("tarvelo", "tarvelo-calc"):
            r = run([os.path.join(prefix, "bin", program), "--version"], env=no_display_env())
            check(r.returncode == 0 and r.stdout.startswith(f"{program} 1.02\n") and
                  "GPL version 3 or later" in r.stdout,
                  f"{program} --version: status {r.returncode}, {r.stdout!r}{r.stderr}")
        check_documents(os.path.join(prefix, "share/doc/tarvelo"), args.source)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def debian_fields(deb):
    info = run(["dpkg-deb", "-I", deb]).stdout
    print(f"$ dpkg-deb -I {os.path.basename(deb)}\n{info}")
    fields = dict(re.findall(r"^ ([A-Z][\w-]*): (.*)$", info, re.M))
    fields["long"] = info.split(" Description: ", 1)[1] if " Description: " in info else ""
    return fields


def dependencies(field):
    """The package names of a Depends field, without versions."""
    return [re.split(r"[ (]", d.strip(), maxsplit=1)[0] for d in field.split(",") if d.strip()]


def package_files(deb):
    contents = run(["dpkg-deb", "-c", deb]).stdout
    owners = {tuple(line.split()[1].split("/")) for line in contents.splitlines()}
    check(owners == {("root", "root")}, f"owners in {os.path.basename(deb)}: {owners}")
    return {line.split()[-1].lstrip(".") for line in contents.splitlines()
            if not line.startswith("d")}


# What each binary package holds, from the prefix.
CALC_FILES = {"bin/tarvelo-calc", "share/man/man1/tarvelo-calc.1.gz",
              "share/bash-completion/completions/tarvelo-calc"}
WINDOW_FILES = {f for f in INSTALLED if f not in CALC_FILES and not f.startswith("share/doc/")}


def build_packages(source, rev, folder, env, lintian):
    """Clones the commit `rev` of `source` into `folder` and builds the
    packages there with scripts/package; returns {name: path} of the .debs
    and .ddebs."""
    os.makedirs(os.path.dirname(folder), exist_ok=True)
    for argv in (["git", "clone", "-q", "--no-checkout", source, folder],
                 ["git", "-C", folder, "checkout", "-q", "--detach", rev]):
        r = run(argv, timeout=300)
        check(r.returncode == 0, f"{' '.join(argv)}: {r.stderr}")
    argv = [os.path.join(folder, "scripts/package")] + ([] if lintian else ["--no-lintian"])
    r = run(argv, env=env, timeout=2400)
    log = os.path.join(folder, "build/package.log")
    with open(log, "w", encoding="utf-8") as f:
        f.write(r.stdout + r.stderr)
    tail = "\n".join((r.stdout + r.stderr).splitlines()[-60:])
    check(r.returncode == 0, f"scripts/package in {folder}: status {r.returncode}\n{tail}")
    if lintian:
        print(f"$ scripts/package (lintian -EvIL +pedantic):\n"
              f"{open(os.path.join(folder, 'build/package/lintian.txt')).read()}")
    out = os.path.join(folder, "build/package")
    return {f: os.path.join(out, f) for f in sorted(os.listdir(out))
            if f.endswith((".deb", ".ddeb"))}


def differences(first, second, report):
    """Where two packages of the same name differ: diffoscope's text report
    when it is installed, else the first differing bytes by cmp."""
    if shutil.which("diffoscope"):
        r = run(["diffoscope", "--text", report, "--no-progress", first, second], timeout=900)
        with open(report, encoding="utf-8", errors="replace") as f:
            return f"diffoscope (status {r.returncode}, report in {report}):\n" + \
                "\n".join(f.read().splitlines()[:200])
    r = run(["cmp", "-l", first, second])
    return "cmp -l:\n" + "\n".join(r.stdout.splitlines()[:40])


def scenario_debian(args):
    source = os.path.abspath(args.source)
    r = run(["git", "-C", source, "rev-parse", "HEAD"])
    check(r.returncode == 0, f"{source} is no git repository: {r.stderr}")
    rev = r.stdout.strip()
    print(f"building the packages of commit {rev} twice")
    scratch = tempfile.mkdtemp(prefix="tarvelo-debian-")
    try:
        env = dict(os.environ)
        env.pop("SOURCE_DATE_EPOCH", None)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ASAN_OPTIONS",
                     "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            env.pop(name, None)
        env["DEB_BUILD_OPTIONS"] = f"nocheck parallel={os.environ.get('JOBS', '4')}"
        first_env = dict(env, TZ="UTC", LC_ALL="C.UTF-8")
        # Another time zone (the POSIX form needs no tzdata), locale and umask.
        second_env = dict(env, TZ="XYZ-13:30", LC_ALL="C", LANG="C")
        first = build_packages(source, rev, os.path.join(scratch, "a", "tarvelo"), first_env,
                               lintian=True)
        old_umask = os.umask(0o002)
        try:
            second = build_packages(source, rev,
                                    os.path.join(scratch, "second-build", "nested", "src-tree"),
                                    second_env, lintian=False)
        finally:
            os.umask(old_umask)
        names = sorted(first)
        print("packages: " + ", ".join(names))
        check(names == sorted(second), f"the builds made {names} and {sorted(second)}")
        for kind in ("tarvelo_", "tarvelo-calc_"):
            check(any(n.startswith(kind) and n.endswith("_amd64.deb") for n in names),
                  f"no {kind}*.deb among {names}")
        differing = []
        for name in names:
            with open(first[name], "rb") as a, open(second[name], "rb") as b:
                if a.read() != b.read():
                    differing.append(name)
        if differing:
            os.makedirs(os.path.join(args.build, "reproducible"), exist_ok=True)
            reports = [differences(first[n], second[n],
                                   os.path.join(args.build, "reproducible", n + ".txt"))
                       for n in differing]
            raise Failure(f"the two builds differ in {differing}:\n" + "\n".join(reports))
        print(f"the two builds gave the same bytes: {', '.join(names)}")

        check_debian_packages(first, [os.path.join(scratch, "a", "tarvelo"),
                                      os.path.join(scratch, "second-build")], scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_debian_packages(debs, build_folders, scratch):
    window = next(p for n, p in debs.items() if n.startswith("tarvelo_") and n.endswith(".deb"))
    calc = next(p for n, p in debs.items() if n.startswith("tarvelo-calc_") and
                n.endswith(".deb"))
    version = re.search(r"_([^_]+)_amd64\.deb$", window).group(1)
    check(re.fullmatch(r"1\.02-\d+", version), f"the packages' version is {version}")
    for deb in (window, calc):
        r = run(["ar", "t", deb])
        check(r.stdout.split() == ["debian-binary", "control.tar.xz", "data.tar.xz"],
              f"{os.path.basename(deb)} holds {r.stdout.split()}, not xz archives")

    fields = debian_fields(window)
    for key, value in [("Package", "tarvelo"), ("Version", version), ("Architecture", "amd64"),
                       ("Section", "electronics"), ("Priority", "optional"),
                       ("Homepage", "https://tarvelo.example.org/"),
                       ("Recommends", "qt6-translations-l10n, tarvelo-calc, xdg-utils"),
                       ("Description", "calculator for inductance coils")]:
        check(fields.get(key) == value, f"tarvelo's {key}: {fields.get(key)!r}")
    check(fields.get("Maintainer", "").endswith("<author@tarvelo.example.org>"),
          f"Maintainer: {fields.get('Maintainer')!r}")
    depends = fields.get("Depends", "")
    for library in ("libc6", "libqt6widgets6", "libqt6printsupport6", "libqt6svg6",
                    "libstdc++6"):
        check(re.search(rf"(^|, ){re.escape(library)} \(>= ", depends),
              f"tarvelo's Depends lacks {library}: {depends}")
    check("Brooks" in fields["long"] and "tarvelo-calc" in fields["long"] and
          "\n  .\n" in fields["long"], f"tarvelo's long description:\n{fields['long']}")

    # tarvelo-calc needs the C and C++ runtime alone.
    fields = debian_fields(calc)
    for key, value in [("Package", "tarvelo-calc"), ("Version", version),
                       ("Section", "electronics"), ("Suggests", "bash-completion")]:
        check(fields.get(key) == value, f"tarvelo-calc's {key}: {fields.get(key)!r}")
    runtime = dependencies(fields.get("Depends", ""))
    check("libc6" in runtime and "libstdc++6" in runtime and
          set(runtime) <= {"libc6", "libgcc-s1", "libstdc++6"},
          f"tarvelo-calc depends on {runtime}, not on the C/C++ runtime alone")
    check("tarvelo" not in runtime and "Recommends" not in fields,
          f"tarvelo-calc asks for more: {fields}")

    window_files, calc_files = package_files(window), package_files(calc)
    for files, expected, name in [(window_files, WINDOW_FILES, "tarvelo"),
                                  (calc_files, CALC_FILES, "tarvelo-calc")]:
        wanted = {"/usr/" + f for f in expected} | {
            f"/usr/share/doc/{name}/copyright", f"/usr/share/doc/{name}/changelog.Debian.gz"}
        check(wanted <= files, f"{name} lacks {sorted(wanted - files)}")
        check(all(f.startswith(("/usr/bin/", "/usr/share/")) for f in files),
              f"{name}: files outside /usr/bin and /usr/share: {sorted(files)}")
    check(not window_files & calc_files, f"in both packages: {sorted(window_files & calc_files)}")
    check("/usr/share/tarvelo/help/index.html" in window_files, "tarvelo lacks the help")
    check("/usr/share/lintian/overrides/tarvelo" in window_files,
          "tarvelo lacks its lintian override")

    root = os.path.join(scratch, "root")
    for deb in (window, calc):
        r = run(["dpkg", "-x", deb, root])
        check(r.returncode == 0, f"dpkg -x {deb} failed: {r.stderr}")
    # No installed file names a folder the packages were built in, in UTF-8
    # or as Qt's UTF-16 strings.
    needles = [p.encode(enc) for p in build_folders for enc in ("utf-8", "utf-16-le")]
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            if name.endswith(".gz"):
                data = gzip.decompress(data)
            found = [n for n in needles if n in data]
            check(not found, f"{os.path.relpath(path, root)} holds the build path {found}")
    program = os.path.join(root, "usr/bin/tarvelo-calc")
    argv = ["turns", "VitLEdit=100", "VitAEdit=10", "VitDiamEdit=0.5", "VitD2Edit=10"]
    r = run([program] + argv, env=dict(os.environ, LC_ALL="C.UTF-8"))
    expected = ("Число витков = 109.78\nТолщина намотки = 2.74 [мм]\n"
                "Длина провода = 4.40 м\nСопротивление катушки = 0.38 Ом\n"
                "Диаметр провода = 0.50 мм\n")
    check(r.returncode == 0 and r.stdout == expected,
          f"the packaged tarvelo-calc: status {r.returncode}\n{r.stdout}{r.stderr}")
    print(f"$ usr/bin/tarvelo-calc {' '.join(argv)}\n{r.stdout}")
    r = run([os.path.join(root, "usr/bin/tarvelo"), "--version"], env=no_display_env())
    check(r.returncode == 0 and r.stdout.startswith("tarvelo 1.02\n"),
          f"the packaged tarvelo --version: {r.returncode} {r.stdout!r}{r.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=["tree", "debian", "releases"])
    parser.add_argument("--build", required=True)
    parser.add_argument("--source")
    args = parser.parse_args()
    try:
        {"tree": scenario_tree, "debian": scenario_debian,
         "releases": scenario_releases}[args.scenario](args)
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
