# SPDX-License-Identifier: GPL-3.0-or-later
# The single-layer page's formulas against the reference model, over L / d.
# gnuplot -e "data='single.csv'" -e "output='single.svg'" single.gp
set terminal svg size 720,460 font "DejaVu Sans,16" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
set logscale x
set xrange [0.04:100]
set yrange [-6:3]
set xtics ("0,05" 0.05, "0,1" 0.1, "0,2" 0.2, "0,5" 0.5, "1" 1, "2" 2, "5" 5, "10" 10, "20" 20, "50" 50, "100" 100)
set mxtics 10
# Tick labels with a true minus sign (U+2212), as the text writes them.
set ytics ("−6" -6, "−5" -5, "−4" -4, "−3" -3, "−2" -2, "−1" -1, "0" 0, "+1" 1, "+2" 2, "+3" 3)
set grid xtics ytics mxtics lc rgb "#dddddd"
set xlabel "Отношение длины к диаметру, L/d"
set ylabel "Отклонение от точной модели, %"
set key bottom right box opaque
set arrow from 0.05, graph 0 to 0.05, graph 1 nohead dt 2 lc rgb "#777777"
set arrow from 1.0/3, graph 0 to 1.0/3, graph 1 nohead dt 2 lc rgb "#777777"
set label "d/20" at 0.052, graph 0.95 left
set label "d/3" at 0.345, graph 0.95 left
x(l) = l / 10.0
# Wheeler's long-coil formula for 1 turn on 10 mm (in centimetres: radius
# 0.5, length l/10), applied whatever the length.
long(l) = 0.394 * 0.25 / (9 * 0.5 + l)
plot data using (x(column("OdnLengthEdit")) < 1.0/3 ? x(column("OdnLengthEdit")) : NaN):(column("deviation_percent")) \
       with lines lw 2.5 lc rgb "#1f5fa8" title "короткая катушка (d/20 < L < d/3)", \
     data using (x(column("OdnLengthEdit")) > 1.0/3 ? x(column("OdnLengthEdit")) : NaN):(column("deviation_percent")) \
       with lines lw 2.5 lc rgb "#c0392b" title "длинная катушка (L > d/3)", \
     data using (x(column("OdnLengthEdit")) < 1.0/3 ? x(column("OdnLengthEdit")) : NaN):(100 * (long(column("OdnLengthEdit")) / column("reference_uH") - 1)) \
       with lines lw 1.5 dt 3 lc rgb "#c0392b" title "формула длинной катушки для коротких"
