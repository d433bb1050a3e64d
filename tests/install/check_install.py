#!/usr/bin/python3
"""Checks of what `cmake --install` and the Debian package put on a machine.

    check_install.py tree    --build DIR --source DIR
    check_install.py package --build DIR

tree: installs the build tree under /usr into a scratch DESTDIR and checks
the files there: each is where a desktop looks for it, the desktop entry and
the AppStream file pass their validators, the man pages format without a
warning and hold every option, field and example of --help (the examples
are run), the bash completion completes pages, options and fields, and the
installed tarvelo answers --help and --version without a display.

package: builds the .deb from the same tree with CPack into a scratch folder
and checks its control data and contents, then unpacks it into a scratch
root and runs the installed tarvelo-calc from there.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import calc_help  # noqa: E402

APP_ID = "org.example.tarvelo.Tarvelo"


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
    for key, value in [("Type", "Application"), ("Exec", "tarvelo"), ("Icon", APP_ID),
                       ("Terminal", "false"), ("StartupWMClass", "tarvelo"),
                       ("Categories", "Science;Electronics;Engineering;")]:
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


def check_man_pages(prefix, source):
    calc, window = os.path.join(prefix, "bin/tarvelo-calc"), os.path.join(prefix, "bin/tarvelo")
    man1 = os.path.join(prefix, "share/man/man1")
    for program, page in [(calc, "tarvelo-calc.1.gz"), (window, "tarvelo.1.gz")]:
        text = words(rendered_man(os.path.join(man1, page)))
        name = os.path.basename(program)
        print(f"$ man --warnings -l {page}: no warnings")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXAMPLES", "SEE ALSO"):
            check(f" {section} " in text or text.startswith(section),
                  f"{page} has no {section} section")
        check("Exit status" in text, f"{page} gives no exit status")
        # Every option and field of --help is in the page, word for word.
        help_text = help_of(program)
        options = set(re.findall(r"^\s+(?:-\w, )?(--[a-z][a-z-]*)", help_text, re.M))
        check(options >= {"--help"}, f"{name} --help lists no options: {options}")
        for option in options:
            check(option in text, f"{page} lacks the option {option}")
        for field in re.findall(r"^  ([A-Za-z0-9]+=[^ ]*)  ", help_text, re.M):
            check(field in text, f"{page} lacks the field {field}")

    # The examples of tarvelo-calc(1), run as printed.
    text = rendered_man(os.path.join(man1, "tarvelo-calc.1.gz"))
    section = re.search(r"^EXAMPLES\n(.*?)^\S", text, re.M | re.S)
    check(section, "tarvelo-calc(1) has no EXAMPLES")
    examples = re.findall(r"^\s+(tarvelo-calc .*?)\s*$", section.group(1), re.M)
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


def complete(completion, calc_dir, words):
    """COMPREPLY of the completion for the command line `words`, the last
    being the word under the cursor."""
    script = (f'source "$1"; COMP_WORDS=({" ".join(repr(w) for w in words)}); '
              f'COMP_CWORD={len(words) - 1}; _tarvelo_calc; printf "%s\\n" "${{COMPREPLY[@]}}"')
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
    ]
    for words, expected in cases:
        got = complete(completion, bin_dir, words)
        check(got == expected, f"completing {words}: {got}, expected {expected}")
    print(f"bash completion: {len(cases)} command lines complete as expected")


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
        check_man_pages(prefix, args.source)
        check_completion(prefix)

        # The installed window program answers without a display.
        window = os.path.join(prefix, "bin/tarvelo")
        check(help_of(window).startswith("Usage: tarvelo "), "tarvelo --help prints no usage")
        r = run([window, "--version"], env=no_display_env())
        check(r.returncode == 0 and r.stdout == "tarvelo 1.02\n",
              f"tarvelo --version: status {r.returncode}, {r.stdout!r}{r.stderr}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def scenario_package(args):
    scratch = tempfile.mkdtemp(prefix="tarvelo-package-")
    try:
        r = run(["cpack", "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"),
                 "-B", scratch], timeout=300)
        check(r.returncode == 0, f"cpack failed:\n{r.stdout}{r.stderr}")
        debs = [f for f in os.listdir(scratch) if f.endswith(".deb")]
        check(len(debs) == 1, f"cpack made {debs}")
        deb = os.path.join(scratch, debs[0])
        check(re.fullmatch(r"tarvelo_1\.02_amd64\.deb", debs[0]), f"the package is named {debs[0]}")

        info = run(["dpkg-deb", "-I", deb]).stdout
        print(f"$ dpkg-deb -I {debs[0]}\n{info}")
        fields = dict(re.findall(r"^ ([A-Z][\w-]*): (.*)$", info, re.M))
        for key, value in [("Package", "tarvelo"), ("Version", "1.02"),
                           ("Architecture", "amd64"), ("Section", "electronics"),
                           ("Homepage", "https://tarvelo.example.org/")]:
            check(fields.get(key) == value, f"{key}: {fields.get(key)!r}")
        check(fields.get("Maintainer", "").endswith("<author@tarvelo.example.org>"),
              f"Maintainer: {fields.get('Maintainer')!r}")
        # Computed from the binaries: Qt's widget libraries and the C library.
        depends = fields.get("Depends", "")
        for library in ("libc6", "libqt6widgets6", "libqt6printsupport6", "libqt6svg6",
                        "libstdc++6"):
            check(re.search(rf"(^|, ){re.escape(library)} \(>= ", depends),
                  f"Depends lacks {library}: {depends}")
        check(fields.get("Description") == "calculator for inductance coils",
              f"Description: {fields.get('Description')!r}")
        long_text = info.split(" Description: ", 1)[1]
        check("Brooks" in long_text and "tarvelo-calc" in long_text and "\n  .\n" in long_text,
              f"the long description:\n{long_text}")

        contents = run(["dpkg-deb", "-c", deb]).stdout
        listed = {line.split()[-1].lstrip(".") for line in contents.splitlines()
                  if not line.startswith("d")}
        check({"/usr/" + f for f in INSTALLED} <= listed,
              f"the package lacks {sorted({'/usr/' + f for f in INSTALLED} - listed)}")
        check(all(f.startswith(("/usr/bin/", "/usr/share/")) for f in listed),
              f"files outside /usr/bin and /usr/share: {sorted(listed)}")
        owners = {tuple(line.split()[1].split("/")) for line in contents.splitlines()}
        check(owners == {("root", "root")}, f"owners in the package: {owners}")

        root = os.path.join(scratch, "root")
        r = run(["dpkg", "-x", deb, root])
        check(r.returncode == 0, f"dpkg -x failed: {r.stderr}")
        calc = os.path.join(root, "usr/bin/tarvelo-calc")
        argv = ["turns", "VitLEdit=100", "VitAEdit=10", "VitDiamEdit=0.5", "VitD2Edit=10"]
        r = run([calc] + argv, env=dict(os.environ, LC_ALL="C.UTF-8"))
        expected = ("Число витков = 109.78\nТолщина намотки = 2.74 [мм]\n"
                    "Длина провода = 4.40 м\nСопротивление катушки = 0.38 Ом\n"
                    "Диаметр провода = 0.50 мм\n")
        check(r.returncode == 0 and r.stdout == expected,
              f"the packaged tarvelo-calc: status {r.returncode}\n{r.stdout}{r.stderr}")
        print(f"$ {calc} {' '.join(argv)}\n{r.stdout}")
        r = run([os.path.join(root, "usr/bin/tarvelo"), "--version"], env=no_display_env())
        check(r.returncode == 0 and r.stdout == "tarvelo 1.02\n",
              f"the packaged tarvelo --version: {r.returncode} {r.stdout!r}{r.stderr}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=["tree", "package"])
    parser.add_argument("--build", required=True)
    parser.add_argument("--source")
    args = parser.parse_args()
    try:
        {"tree": scenario_tree, "package": scenario_package}[args.scenario](args)
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
