# SPDX-License-Identifier: GPL-3.0-or-later
# The printed-spiral page's two expressions against Greenhouse's model, over
# the fill ratio (d_out - d_in) / (d_out + d_in).
# gnuplot -e "data='pcb.csv'" -e "output='pcb.svg'" pcb.gp
set terminal svg size 720,480 font "DejaVu Sans,13" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
set xrange [0:1]
set yrange [-12:6]
set ytics 2
set format y "%+.0f"
set format x "%.1f"
set grid xtics ytics lc rgb "#dddddd"
set xlabel "Коэффициент заполнения ρ = (dвнеш − dвнутр)/(dвнеш + dвнутр), dвнеш = 30 мм"
set ylabel "Отклонение от точной модели, %"
set key below box maxrows 4
rho(x) = (30 - column("PcbInnerLabel")) / (30 + column("PcbInnerLabel"))
sheet(s) = strcol("PcbShape") eq s ? column("deviation_percent") : NaN
wheeler(s) = strcol("PcbShape") eq s ? 100 * (column("PcbWheelerLabel") / column("reference_uH") - 1) : NaN
plot data using (rho(0)):(sheet("square")) with lines lw 2.5 lc rgb "#1f5fa8" title "квадрат, токовый слой", \
     data using (rho(0)):(sheet("hex")) with lines lw 2.5 lc rgb "#c0392b" title "6-угольник, токовый слой", \
     data using (rho(0)):(sheet("oct")) with lines lw 2.5 lc rgb "#27ae60" title "8-угольник, токовый слой", \
     data using (rho(0)):(sheet("round")) with lines lw 2.5 lc rgb "#8e44ad" title "круг, токовый слой", \
     data using (rho(0)):(wheeler("square")) with lines lw 2 dt 2 lc rgb "#1f5fa8" title "квадрат, Уилер (измен.)", \
     data using (rho(0)):(wheeler("hex")) with lines lw 2 dt 2 lc rgb "#c0392b" title "6-угольник, Уилер (измен.)", \
     data using (rho(0)):(wheeler("oct")) with lines lw 2 dt 2 lc rgb "#27ae60" title "8-угольник, Уилер (измен.)"
