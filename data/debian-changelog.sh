#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes CHANGELOG.md in the form of a Debian changelog, the form the package
# installs as changelog.gz: each "## VERSION — YYYY-MM-DD" heading becomes an
# entry "tarvelo (VERSION) unstable; urgency=medium", its bullets "  * ...",
# their continuation lines and the paragraphs under the heading indented as
# the format wants, and the trailer line with the maintainer and the date.
# With a REVISION, each version gets it as its Debian revision
# (VERSION-REVISION): the source package's debian/changelog.
#   debian-changelog.sh CHANGELOG.md 'NAME <MAIL>' [REVISION] > changelog
set -eu
changelog=$1 maintainer=$2 revision=${3:-}
awk -v maintainer="$maintainer" -v revision="$revision" '
    function trailer() {
        if (version == "") return
        command = "date -u -R -d " date "T12:00:00Z"
        command | getline stamp
        close(command)
        printf "\n -- %s  %s\n", maintainer, stamp
    }
    /^## / {
        trailer()
        if (seen) print ""
        seen = 1
        version = $2; date = $4
        if (revision != "") version = version "-" revision
        printf "tarvelo (%s) unstable; urgency=medium\n\n", version
        blank = 0
        next
    }
    version == "" { next }
    /^$/ { blank = 1; next }
    {
        if (blank && started) print ""
        blank = 0; started = 1
        if (sub(/^- /, "")) print "  * " $0
        else if (sub(/^  /, "")) print "    " $0
        else print "  " $0
    }
    END { trailer() }' "$changelog"
