# SPDX-License-Identifier: GPL-3.0-or-later
# The «ВЧ» page's self-capacitance per cm of diameter against l / D, beside
# Medhurst's measured figures (coils on polystyrene rods, Wireless Engineer
# 1947) and his own fit of them.
# gnuplot -e "data='rfcap.csv'" -e "output='rfcap.svg'" rfcap.gp
set terminal svg size 720,420 font "DejaVu Sans,13" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
set logscale xy
set xrange [0.1:50]
set yrange [0.2:7]
set xtics ("0,1" 0.1, "0,2" 0.2, "0,5" 0.5, "1" 1, "2" 2, "5" 5, "10" 10, "20" 20, "50" 50)
set ytics ("0,2" 0.2, "0,3" 0.3, "0,5" 0.5, "1" 1, "2" 2, "3" 3, "5" 5)
set grid xtics ytics lc rgb "#dddddd"
set xlabel "Отношение длины к диаметру, l/D"
set ylabel "C/D, пФ на см диаметра"
set key top left box opaque
$medhurst << EOD
ld,H
0.1,0.96
0.15,0.79
0.2,0.70
0.25,0.64
0.3,0.60
0.35,0.57
0.4,0.54
0.45,0.52
0.5,0.50
0.6,0.48
0.7,0.47
0.8,0.46
0.9,0.46
1,0.46
1.5,0.47
2,0.50
2.5,0.56
3,0.61
3.5,0.67
4,0.72
4.5,0.77
5,0.81
6,0.92
7,1.01
8,1.12
9,1.22
10,1.32
15,1.86
20,2.36
25,2.9
30,3.4
40,4.6
50,5.8
EOD
fit(x) = 0.1126 * x + 0.08 + 0.27 / sqrt(x)
plot $medhurst using (column("ld")):(column("H")) with points pt 7 ps 0.8 lc rgb "#444444" title "измерения Медхёрста (каркас из полистирола)", \
     fit(x) with lines lw 1.5 dt 2 lc rgb "#444444" title "формула Медхёрста", \
     data using (column("RfLengthEdit") / column("RfDiamEdit")):(column("RfCLabel") / (column("RfDiamEdit") / 10)) \
       with lines lw 2.5 lc rgb "#1f5fa8" title "страница «ВЧ»: катушка в воздухе (форма Найта)"
