#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# help2man runs this in place of a program: it passes --help and --version
# on to the program named by TARVELO_MAN_PROGRAM and leaves out the
# "Exit status:" paragraph of --help, which the man page gives as an EXIT
# STATUS section of its own (from the .h2m file).
"$TARVELO_MAN_PROGRAM" "$@" | awk '
    /^Exit status:$/ { skipping = 1; next }
    skipping && /^$/ { skipping = 0; next }
    !skipping'
