#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The baseline of the single-layer batch: the script an engineer would write
instead of tarvelo-calc. It reads "single FIELD=TEXT ..." lines from standard
input, computes the single-layer inductance in floating point by the same
formulas, and writes the same CSV table as tarvelo-calc --batch --csv."""
import csv
import sys

COLUMNS = ("line,page,attenuation,status,message,LInEdit,DiamInEdit,AttInEdit,REdit,"
           "IsoEdit,PlotnEdit,VitLEdit,VitAEdit,VitD2Edit,VitDiamEdit,AEdit,TiEdit,D2Edit,"
           "DiamEdit,OdnVitEdit,OdnDiamEdit,OdnLengthEdit,WLabel,ALabel,LenLabel,NLabel,"
           "ReLabel,DLabel,WitLabel,DiamLabel,VitlenLabel,VitReLabel,VitDLabel,WiLabel,"
           "LiLabel,IndOdnosl").split(",")
START = {"OdnVitEdit": "5", "OdnDiamEdit": "4", "OdnLengthEdit": "10"}


def inductance(turns, diameter_mm, length_mm):
    d2 = diameter_mm * 0.001
    a = length_mm * 0.001
    rc = 100 * d2 / 2
    if a > d2 / 3:
        denominator = 9 * rc + 1000 * a
    elif d2 / 3 > a > d2 / 20:
        denominator = (9 - rc / (100 * a * 5)) * rc + 100 * a * 10
    else:
        return None
    return 0.394 * rc * rc * turns * turns / denominator


def main():
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(COLUMNS)
    for number, line in enumerate(sys.stdin, 1):
        words = line.split()
        if not words or words[0] != "single":
            continue
        fields = dict(START)
        fields.update(word.split("=", 1) for word in words[1:])
        value = inductance(float(fields["OdnVitEdit"]), float(fields["OdnDiamEdit"]),
                           float(fields["OdnLengthEdit"]))
        row = dict.fromkeys(COLUMNS, "")
        row.update(fields)
        row.update(line=number, page="single", attenuation="false",
                   status="ok" if value is not None else "no-value",
                   IndOdnosl="" if value is None else repr(value))
        out.writerow(row[c] for c in COLUMNS)


if __name__ == "__main__":
    main()
