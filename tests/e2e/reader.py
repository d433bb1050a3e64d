# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading the program the way a screen reader does: over AT-SPI.

Import only after World has started the buses: pyatspi takes the session
bus from the environment when it is first imported.
"""

import time

from world import NotYet, check_yet, wait_for


def _pyatspi():
    import pyatspi
    return pyatspi


# How long one AT-SPI call waits for the program's answer. libatspi's own
# limit is 0.8 s once the reader has known the program for 15 s, which a
# program on a loaded machine can miss. A method call that misses it fails
# ("Did not receive a reply"), but a property read (a name, a child count)
# comes back empty, without an error: the program seems not to be on the
# bus, or an object to have no children. The reader therefore takes such an
# empty answer for what it is (NotYet, which wait_for looks at again), and
# a lookup that finds nothing inside wait_for waits instead of failing at
# the first look. A program that does not answer within this limit is
# taken to be hung; it stays well inside the scenario's own time limit, so
# that the failure is reported.
CALL_TIMEOUT_MS = 5000


class Reader:
    def __init__(self, app_name="tarvelo"):
        self.atspi = _pyatspi()
        self.atspi.setTimeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
        self.app_name = app_name

    def application(self):
        desktop = self.atspi.Registry.getDesktop(0)
        unnamed = False
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            name = app.name
            if name == self.app_name:
                return app
            unnamed = unnamed or not name
        # An empty name may be one that did not come in time: this one's.
        check_yet(not unnamed, "an application on the accessibility bus did not tell its name")
        return None

    def wait_application(self, timeout=30):
        return wait_for(f"the application {self.app_name!r} on the accessibility bus",
                        self.application, timeout=timeout)

    def walk(self, root=None):
        """Every accessible object under root (the application by default),
        read afresh: names and texts change while the program runs."""
        root = root or self.application()
        check_yet(root is not None, f"{self.app_name!r} is not on the accessibility bus")
        found = []
        stack = [root]
        while stack:
            node = stack.pop()
            try:
                node.clearCache()
            except Exception:
                pass
            found.append(node)
            count = node.childCount
            # libatspi reads a count it did not get in time as -1.
            check_yet(count >= 0, f"{node.getRoleName()} {node.name!r} did not answer in time")
            for i in range(count - 1, -1, -1):
                child = node.getChildAtIndex(i)
                if child is not None:
                    stack.append(child)
        return found

    def dump(self):
        lines = []
        try:
            nodes = self.walk()
        except NotYet as e:
            return f"(the program could not be read: {e})"
        for node in nodes:
            try:
                lines.append(f"{node.getRoleName():16} {node.name!r} {self.text_of(node)!r}")
            except Exception as e:
                lines.append(f"? {e!r}")
        return "\n".join(lines)

    @staticmethod
    def text_of(node):
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return None

    def by_role(self, role):
        return [n for n in self.walk() if n.getRoleName() == role]

    def one(self, role, name, root=None):
        nodes = [n for n in self.walk(root) if n.getRoleName() == role and n.name == name]
        check_yet(len(nodes) == 1, f"{len(nodes)} objects of role {role!r} named {name!r}")
        return nodes[0]

    # ---- what the user sees --------------------------------------------
    # Captions repeat from page to page ("Число витков = ", "Диаметр провода,
    # [мм]"), so labels and edits are looked up inside a page, which a screen
    # reader names after its tab.

    def page(self, tab):
        nodes = [n for n in self.walk() if n.getRoleName() == "filler" and n.name == tab]
        check_yet(len(nodes) == 1, f"{len(nodes)} pages named {tab!r}")
        return nodes[0]

    def labels(self, tab, prefix=""):
        """Texts of the labels on a page whose text starts with prefix."""
        return [n.name for n in self.walk(self.page(tab))
                if n.getRoleName() == "label" and n.name.startswith(prefix)]

    def edit(self, tab, caption):
        """The edit field on a page whose accessible name is its caption."""
        return self.one("text", caption, self.page(tab))

    def edit_text(self, tab, caption):
        return self.text_of(self.edit(tab, caption))

    def tab(self, caption):
        return self.one("page tab", caption)

    def centre(self, node):
        e = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        check_yet(e.width > 0 and e.height > 0, f"{node.name!r} has no extents on the screen")
        return e.x + e.width // 2, e.y + e.height // 2

    def showing(self, node):
        return node.getState().contains(self.atspi.STATE_SHOWING)
