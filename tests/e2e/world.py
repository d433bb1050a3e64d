# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop for one run of the real tarvelo program.

World sets up a virtual X display (Xvfb, a free display number chosen by the
server itself), openbox for window frames and closing, a D-Bus session of its
own with the accessibility bus, and a temporary folder holding a copy of the
program, so that its settings file lands there. Everything it starts is ended
by its own process group when the world is left, whatever happened.

The window is read the way a screen reader reads it, over AT-SPI (pyatspi),
and driven with real keystrokes and clicks (xdotool).
"""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

TITLE = "Tarvelo - 1.02 beta"
SCREEN = (1024, 768)


class Failure(Exception):
    pass


class NotYet(Failure):
    """What was looked for is not there yet, or the program did not answer
    in time: a failure where it is final, but wait_for looks again."""


class Skip(Exception):
    """The scenario cannot run here (for instance it needs root)."""


def wait_for(what, condition, timeout=20.0, interval=0.1):
    """Polls condition until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except NotYet as e:
            last_error = e
        except Failure:
            raise
        except Exception as e:  # AT-SPI calls fail while objects come and go
            last_error = e
        if time.monotonic() > deadline:
            extra = f" (last error: {last_error!r})" if last_error else ""
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{extra}")
        time.sleep(interval)


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_yet(condition, message):
    """check for what may still come true: inside wait_for, it waits."""
    if not condition:
        raise NotYet(message)


class World:
    def __init__(self, program, out_dir, name, locale="C.UTF-8", small_disk=False,
                 copy_program=True):
        """small_disk: the program (and so its settings file) lives on a
        file system of its own, a tmpfs with about a mebibyte to spare, that
        fill_disk() fills; it needs root. copy_program=False runs the
        program where it is (an installed one), with no settings file
        beside it to look at (ini is None)."""
        self.program_source = program
        self.copy_program = copy_program
        self.small_disk = small_disk
        self.disk = None
        self.out_dir = out_dir
        self.name = name
        self.locale = locale
        self.children = []  # (name, Popen), ended in reverse order
        self.app = None
        self.app_log = None
        self.env = None

    # ---- set-up and tear-down ------------------------------------------

    def __enter__(self):
        try:
            self.dir = tempfile.mkdtemp(prefix=f"tarvelo-e2e-{self.name}-")
            program_dir = self.dir
            if self.small_disk:
                program_dir = self._mount_small_disk()
            if self.copy_program:
                self.program = os.path.join(program_dir, "tarvelo")
                shutil.copy2(self.program_source, self.program)
                self.ini = self.program + ".ini"
            else:
                self.program, self.ini = self.program_source, None
            self._start_display()
            self._start_window_manager()
            self._start_buses()
        except BaseException:
            self._tear_down()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        self._tear_down()
        return False

    def _mount_small_disk(self):
        if os.geteuid() != 0:
            raise Skip("mounting a small file system needs root")
        disk = os.path.join(self.dir, "disk")
        os.mkdir(disk)
        size = os.path.getsize(self.program_source) + (1 << 20)
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", disk],
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise Skip(f"cannot mount a tmpfs: {r.stderr.strip()}")
        self.disk = disk
        return disk

    def fill_disk(self):
        """Fills the small file system to the last byte, the way dd does."""
        filler = os.path.join(self.disk, "filler")
        r = subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=4k"],
                           capture_output=True, text=True, timeout=60)
        check("No space left on device" in r.stderr, f"dd did not fill the disk: {r.stderr}")
        st = os.statvfs(self.disk)
        check(st.f_bavail == 0, f"{st.f_bavail} blocks are still free")
        return filler

    def _spawn(self, name, argv, env=None, **kw):
        log = open(os.path.join(self.dir, f"{name}.log"), "wb")
        p = subprocess.Popen(argv, env=env or self.env, stdout=kw.pop("stdout", log),
                             stderr=log, stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self.children.append((name, p))
        return p

    def _start_display(self):
        read_end, write_end = os.pipe()
        base = dict(os.environ)
        self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                    env=base, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(0.0, left))
            if not ready:
                os.close(read_end)
                raise Failure("Xvfb did not report a display number")
            chunk = os.read(read_end, 64)
            if not chunk:
                os.close(read_end)
                raise Failure("Xvfb ended before reporting a display number")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        self.env = env

    def _start_window_manager(self):
        self._spawn("openbox", ["openbox", "--sm-disable"])
        wait_for("the window manager",
                 lambda: subprocess.run(["wmctrl", "-m"], env=self.env, capture_output=True,
                                        timeout=5).returncode == 0)

    def _start_buses(self):
        bus = self._spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork",
                                          "--print-address=1"], stdout=subprocess.PIPE)
        ready, _, _ = select.select([bus.stdout], [], [], 20)
        check(ready, "the D-Bus session did not start")
        address = bus.stdout.readline().decode().strip()
        check(address, "the D-Bus session reported no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # pyatspi reads the session address when it is first imported.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = self.display
        self._spawn("at-spi-bus-launcher",
                    ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_for("the accessibility bus",
                 lambda: subprocess.run(
                     ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
                      "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                     env=self.env, capture_output=True, timeout=5).returncode == 0)

    def _tear_down(self):
        for name, p in reversed(self.children):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    try:
                        os.killpg(p.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    p.wait(5)
            if p.stdout:
                p.stdout.close()
        self.children.clear()
        if getattr(self, "dir", None):
            # Keep the program's output for a failed run.
            for log in ("tarvelo.log",):
                path = os.path.join(self.dir, log)
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(self.out_dir, f"{self.name}-{log}"))
            if self.disk:
                subprocess.run(["umount", "-l", self.disk], capture_output=True, timeout=30)
                self.disk = None
            shutil.rmtree(self.dir, ignore_errors=True)

    # ---- the program ---------------------------------------------------

    def start(self, wrapper=(), args=()):
        """Starts the program (under the command `wrapper`, e.g. prlimit,
        when given, with the arguments `args`); returns once its window is
        shown and has stopped moving."""
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("QT_ACCESSIBILITY", None)
        env["LC_ALL"] = self.locale
        env["LANG"] = self.locale
        # libxkbcommon-x11 hands strndup a buffer without a final NUL, which
        # strict string checks take for an overflow.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":strict_string_checks=0"
        self.app = self._spawn("tarvelo", [*wrapper, self.program, *args], env=env,
                               cwd=self.dir)
        self.window = wait_for("the main window", self._find_window, timeout=60)
        self.settled_geometry()
        return self.window

    def _find_window(self):
        r = subprocess.run(["xdotool", "search", "--name", f"^{re.escape(TITLE)}$"],
                           env=self.env, capture_output=True, text=True, timeout=5)
        ids = r.stdout.split()
        return ids[0] if len(ids) == 1 else None

    def outer_geometry(self):
        """(left, top, width, height) of the main window with its frame, or
        None while the window manager has not yet given it one."""
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env,
                              capture_output=True, text=True, timeout=5).stdout
        def field(label):
            return int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))
        x, y = field("Absolute upper-left X"), field("Absolute upper-left Y")
        w, h = field("Width"), field("Height")
        extents = subprocess.run(["xprop", "-id", self.window, "_NET_FRAME_EXTENTS"],
                                 env=self.env, capture_output=True, text=True,
                                 timeout=5).stdout
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
        if not m:
            # The window manager has not framed the window yet.
            return None
        left, right, top, bottom = map(int, m.groups())
        return (x - left, y - top, w + left + right, h + top + bottom)

    def settled_geometry(self):
        """The outer geometry once it has stayed the same for a second: the
        program gives the window its outer size when the window manager has
        framed it, a moment after it first shows."""
        looks = []
        def settled():
            looks.append(self.outer_geometry())
            return len(looks) >= 6 and looks[-1] is not None and len(set(looks[-6:])) == 1
        wait_for("the window to settle", settled, timeout=30, interval=0.2)
        return looks[-1]

    # ---- the window manager's view ----------------------------------------

    def find_windows(self, title):
        """Ids of the mapped windows called exactly title."""
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                            f"^{re.escape(title)}$"],
                           env=self.env, capture_output=True, text=True, timeout=5)
        return [int(i) for i in r.stdout.split()]

    def wait_window(self, title, timeout=20):
        """The one mapped window called title, once the window manager has
        framed it."""
        def framed():
            ids = self.find_windows(title)
            return ids[0] if len(ids) == 1 and self.xprop(ids[0], "_NET_FRAME_EXTENTS") else None
        return wait_for(f"the window {title!r}", framed, timeout=timeout)

    def xprop(self, wid, name):
        """What xprop prints for one property of a window after its name
        (and "=" or ":"), or None when the window does not have it."""
        out = subprocess.run(["xprop", "-id", str(wid), name], env=self.env,
                             capture_output=True, text=True, timeout=5).stdout.strip()
        m = re.match(rf"{re.escape(name)}(\([^)]*\))?\s*[=:]\s*(.*)", out, re.S)
        if not m or m.group(2).startswith("not found") or m.group(2).startswith("no such"):
            return None
        return m.group(2).strip()

    def transient_for(self, wid):
        m = re.search(r"0x[0-9a-f]+", self.xprop(wid, "WM_TRANSIENT_FOR") or "")
        return int(m.group(0), 16) if m else None

    def window_types(self, wid):
        return [t.strip() for t in (self.xprop(wid, "_NET_WM_WINDOW_TYPE") or "").split(",")]

    def allowed_actions(self, wid):
        """What the window manager lets the user do with the window."""
        return {t.strip() for t in (self.xprop(wid, "_NET_WM_ALLOWED_ACTIONS") or "").split(",")}

    def motif_hints(self, wid):
        """(functions, decorations) the program asks for in _MOTIF_WM_HINTS."""
        value = self.xprop(wid, "_MOTIF_WM_HINTS")
        check(value, f"window {wid:#x} has no _MOTIF_WM_HINTS")
        fields = [int(v.strip(), 16) for v in value.split(",")]
        return fields[1], fields[2]

    def wm_state(self, wid):
        """"Normal", "Iconic", or "Withdrawn" when the window is unmapped."""
        out = subprocess.run(["xprop", "-id", str(wid), "WM_STATE"], env=self.env,
                             capture_output=True, text=True, timeout=5).stdout
        m = re.search(r"window state: (\w+)", out)
        return m.group(1) if m else "Withdrawn"

    def stacking(self):
        """The managed windows in their stacking order, bottom first."""
        out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=self.env,
                             capture_output=True, text=True, timeout=5).stdout
        return [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]

    def active_window(self):
        out = subprocess.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], env=self.env,
                             capture_output=True, text=True, timeout=5).stdout
        m = re.search(r"0x[0-9a-f]+", out)
        return int(m.group(0), 16) if m else None

    def minimise(self, wid):
        """Asks the window manager to minimise a window, as its button does."""
        self.xdotool("windowminimize", str(wid))

    def activate(self, wid):
        """Brings a window back to the front the way a task bar does."""
        r = subprocess.run(["wmctrl", "-i", "-a", hex(wid)], env=self.env, capture_output=True,
                           timeout=5)
        check(r.returncode == 0, f"wmctrl could not activate {wid:#x}")

    def running(self):
        return self.app is not None and self.app.poll() is None

    def wait_exit(self, timeout=30):
        try:
            code = self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        check(code == 0, f"the program ended with status {code}; its output:\n{self.app_output()}")

    def app_output(self):
        path = os.path.join(self.dir, "tarvelo.log")
        with open(path, "rb") as f:
            return f.read().decode(errors="replace")

    def cpu_seconds(self):
        with open(f"/proc/{self.app.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def busy(self, span=0.3):
        """Whether the program kept the processor busy (a quarter of span
        seconds or more: on a loaded machine it gets less than a whole one)."""
        before = self.cpu_seconds()
        time.sleep(span)
        return self.cpu_seconds() - before > span / 4

    def wait_idle(self, timeout=60):
        wait_for("the program to go idle", lambda: not self.busy(), timeout=timeout, interval=0)

    # ---- input ---------------------------------------------------------

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                           timeout=20)
        check(r.returncode == 0, f"xdotool {' '.join(args)} failed: {r.stderr.strip()}")

    def pointer(self):
        r = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env,
                           capture_output=True, text=True, timeout=20)
        check(r.returncode == 0, f"xdotool getmouselocation failed: {r.stderr.strip()}")
        where = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
        return int(where["X"]), int(where["Y"])

    def click_at(self, x, y):
        # Not "mousemove --sync": it waits for the pointer to move, so it never
        # returns when the pointer already stands there (a second OK button
        # at the place of the first).
        self.xdotool("mousemove", str(x), str(y))
        wait_for(f"the pointer at {x},{y}", lambda: self.pointer() == (x, y))
        self.xdotool("click", "1")

    def keys(self, *names):
        self.xdotool("key", "--clearmodifiers", "--delay", "30", *names)

    def type(self, text):
        self.xdotool("type", "--delay", "40", "--", text)

    def close_window(self):
        """Closes the main window the way its close button does."""
        r = subprocess.run(["wmctrl", "-c", TITLE], env=self.env, capture_output=True,
                           timeout=5)
        check(r.returncode == 0, "wmctrl could not close the window")

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True,
                       timeout=30)
