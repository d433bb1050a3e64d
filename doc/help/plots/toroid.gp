# SPDX-License-Identifier: GPL-3.0-or-later
# How far the mean-path formula L = mu0 mu N^2 A / l_e is from the toroid
# page's exact inductance, over D / d, for the turns the page gives.
# gnuplot -e "data='toroid.csv'" -e "output='toroid.svg'" toroid.gp
set terminal svg size 720,420 font "DejaVu Sans,13" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
set logscale x
set xrange [1:40]
set yrange [-60:2]
set xtics ("1" 1, "1,5" 1.5, "2" 2, "3" 3, "5" 5, "10" 10, "20" 20, "40" 40)
set ytics 10
set format y "%+.0f"
set grid xtics ytics lc rgb "#dddddd"
set xlabel "Отношение диаметров кольца, D/d"
set ylabel "Отклонение формулы средней линии, %"
set key bottom left box opaque
mu0 = 4e-7 * pi
ratio(D, d) = D / d
# Lengths in mm, inductance in µH: mu0 mu N^2 (A in m^2) / (l_e in m) 1e6.
rect(N, D, d, h, mu) = mu0 * mu * N**2 * (h * (D - d) / 2 * 1e-6) / (pi * (D + d) / 2 * 1e-3) * 1e6
round(N, D, d, mu) = mu0 * mu * N**2 * (pi * ((D - d) / 4)**2 * 1e-6) / (pi * (D + d) / 2 * 1e-3) * 1e6
is(s) = strcol("TorShape") eq s
plot data using (is("rect") ? ratio(column("TorOuterEdit"), column("TorInnerEdit")) : NaN):\
       (100 * (rect(column("TorWLabel"), column("TorOuterEdit"), column("TorInnerEdit"), column("TorHeightEdit"), column("TorMuEdit")) / column("TorLEdit") - 1)) \
       with lines lw 2.5 lc rgb "#1f5fa8" title "прямоугольное сечение", \
     data using (is("round") ? ratio(column("TorOuterEdit"), column("TorInnerEdit")) : NaN):\
       (100 * (round(column("TorWLabel"), column("TorOuterEdit"), column("TorInnerEdit"), column("TorMuEdit")) / column("TorLEdit") - 1)) \
       with lines lw 2.5 lc rgb "#c0392b" title "круглое сечение"
