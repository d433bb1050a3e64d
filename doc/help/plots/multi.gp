# SPDX-License-Identifier: GPL-3.0-or-later
# Wheeler's multi-layer formula against the reference model, over the
# winding's length a / d for several thicknesses r / d (d = d2 + r = 10 mm).
# gnuplot -e "data='multi.csv'" -e "output='multi.svg'" multi.gp
set terminal svg size 720,460 font "DejaVu Sans,16" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
set logscale x
set xrange [0.02:10]
set yrange [-12:26]
set xtics ("0,02" 0.02, "0,05" 0.05, "0,1" 0.1, "0,2" 0.2, "0,5" 0.5, "1" 1, "2" 2, "5" 5, "10" 10)
set mxtics 10
# Tick labels with a true minus sign (U+2212), as the text writes them.
set ytics ("−12" -12, "−8" -8, "−4" -4, "0" 0, "+4" 4, "+8" 8, "+12" 12, "+16" 16, "+20" 20, "+24" 24)
set grid xtics ytics mxtics lc rgb "#dddddd"
set xlabel "Длина намотки к среднему диаметру, a/d"
set ylabel "Отклонение формулы от точной модели, %"
set key top left box opaque title "r/d" spacing 1.1
curve(t) = column("TiEdit") == t ? column("AEdit") / 10.0 : NaN
plot for [t in "0.2 0.5 1 2 3 5 9"] data using (curve(real(t))):(column("deviation_percent")) \
       with lines lw 2.5 title gprintf("%.2f", real(t) / 10)
