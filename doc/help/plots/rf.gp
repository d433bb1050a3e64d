# SPDX-License-Identifier: GPL-3.0-or-later
# The Q of «ВЧ»'s start coil against frequency, with its self-resonance.
# gnuplot -e "data='rf.csv'" -e "output='rf.svg'" rf.gp
set terminal svg size 720,420 font "DejaVu Sans,13" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
# The resonance, before the ranges limit what stats reads.
stats data using (column("RfSrfLabel")) name "srf" nooutput
set logscale x
set xrange [1:400]
set yrange [0:*]
set xtics ("1" 1, "2" 2, "5" 5, "10" 10, "20" 20, "50" 50, "100" 100, "200" 200, "400" 400)
set ytics 100
set grid xtics ytics lc rgb "#dddddd"
set xlabel "Частота, МГц"
set ylabel "Добротность Q"
set key bottom center box opaque
set arrow from srf_mean, graph 0 to srf_mean, graph 1 nohead dt 2 lc rgb "#777777"
set label sprintf("собственный резонанс %.0f МГц", srf_mean) at srf_mean, graph 0.92 right offset -0.5,0
plot data using (column("RfFreqEdit")):(column("RfQLabel")) with lines lw 2.5 lc rgb "#1f5fa8" \
       title "Q: 10 витков, D = 10 мм, l = 15 мм, d = 1 мм"
