# SPDX-License-Identifier: GPL-3.0-or-later
# Wheeler's flat-spiral formula against the concentric-ring model, over the turns.
# gnuplot -e "data='spiral.csv'" -e "output='spiral.svg'" spiral.gp
set terminal svg size 720,420 font "DejaVu Sans,13" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
set xrange [2:60]
set yrange [-8:12]
set ytics 2
set format y "%+.0f"
set grid xtics ytics lc rgb "#dddddd"
set xlabel "Число витков N (провод 1 мм)"
set ylabel "Отклонение от точной модели, %"
set key top right box opaque
on(di, gap) = (column("SpiInnerEdit") == di && column("SpiGapEdit") == gap) ? column("deviation_percent") : NaN
plot data using "SpiTurnsEdit":(on(5, 0)) with lines lw 2.5 lc rgb "#1f5fa8" title "Di = 5 мм, вплотную", \
     data using "SpiTurnsEdit":(on(20, 0)) with lines lw 2.5 lc rgb "#c0392b" title "Di = 20 мм, вплотную", \
     data using "SpiTurnsEdit":(on(60, 0)) with lines lw 2.5 lc rgb "#27ae60" title "Di = 60 мм, вплотную", \
     data using "SpiTurnsEdit":(on(20, 1)) with lines lw 2 dt 2 lc rgb "#c0392b" title "Di = 20 мм, зазор 1 мм"
