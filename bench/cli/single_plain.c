// SPDX-License-Identifier: GPL-3.0-or-later
/* The baseline of the single-layer batch: what a plain C program does for
 * the same lines with nothing of Tarvelo. It reads "single FIELD=TEXT ..."
 * lines from standard input, computes the single-layer inductance in long
 * double by the same formulas, and prints the same CSV table as
 * tarvelo-calc --batch --csv (its header, and for each line its number, the
 * page, the status, the three inputs and the inductance, the other columns
 * empty; "%.17g" where tarvelo-calc writes the shortest exact text). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* const kHeader =
    "line,page,attenuation,status,message,LInEdit,DiamInEdit,AttInEdit,REdit,IsoEdit,"
    "PlotnEdit,VitLEdit,VitAEdit,VitD2Edit,VitDiamEdit,AEdit,TiEdit,D2Edit,DiamEdit,"
    "OdnVitEdit,OdnDiamEdit,OdnLengthEdit,WLabel,ALabel,LenLabel,NLabel,ReLabel,DLabel,"
    "WitLabel,DiamLabel,VitlenLabel,VitReLabel,VitDLabel,WiLabel,LiLabel,IndOdnosl\n";

int main(void) {
    static char line[65536];
    static char out[1 << 16];
    setvbuf(stdout, out, _IOFBF, sizeof out);
    fputs(kHeader, stdout);
    long number = 0;
    while (fgets(line, sizeof line, stdin)) {
        ++number;
        const char* turns = "5";
        const char* diameter = "4";
        const char* length = "10";
        char* save = NULL;
        const char* page = strtok_r(line, " \t\r\n", &save);
        if (!page || strcmp(page, "single") != 0)
            continue;
        for (char* word; (word = strtok_r(NULL, " \t\r\n", &save));) {
            char* eq = strchr(word, '=');
            if (!eq)
                continue;
            *eq = '\0';
            if (strcmp(word, "OdnVitEdit") == 0)
                turns = eq + 1;
            else if (strcmp(word, "OdnDiamEdit") == 0)
                diameter = eq + 1;
            else if (strcmp(word, "OdnLengthEdit") == 0)
                length = eq + 1;
        }
        const long double wit = strtold(turns, NULL);
        const long double d2 = strtold(diameter, NULL) * 0.001L;
        const long double a = strtold(length, NULL) * 0.001L;
        const long double rc = 100 * d2 / 2;
        long double denominator = 0;
        if (a > d2 / 3)
            denominator = 9 * rc + 1000 * a;
        else if (d2 / 3 > a && a > d2 / 20)
            denominator = (9 - rc / (100 * a * 5)) * rc + 100 * a * 10;
        printf("%ld,single,false,%s,,,,,,,,,,,,,,,,%s,%s,%s,,,,,,,,,,,,,,", number,
               denominator != 0 ? "ok" : "no-value", turns, diameter, length);
        if (denominator != 0)
            printf("%.17g", (double)((0.394L * (rc * rc)) * (wit * wit) / denominator));
        putchar('\n');
    }
    return 0;
}
