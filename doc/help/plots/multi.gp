# Wheeler's multi-layer formula against the reference model, over the
# winding's length a / d for several thicknesses r / d (d = d2 + r = 10 mm).
# gnuplot -e "data='multi.csv'" -e "output='multi.svg'" multi.gp
set terminal svg size 720,420 font "DejaVu Sans,13" dynamic
set output output
set datafile separator ","
set datafile columnheaders
set decimalsign ","
set encoding utf8
set logscale x
set xrange [0.05:10]
set yrange [-12:16]
set xtics ("0,05" 0.05, "0,1" 0.1, "0,2" 0.2, "0,5" 0.5, "1" 1, "2" 2, "5" 5, "10" 10)
set mxtics 10
set ytics 2
set format y "%+.0f"
set grid xtics ytics mxtics lc rgb "#dddddd"
set xlabel "Длина намотки к среднему диаметру, a/d"
set ylabel "Отклонение формулы от точной модели, %"
set key top left box opaque title "r/d"
curve(t) = column("TiEdit") == t ? column("AEdit") / 10.0 : NaN
plot for [t in "0.5 1 2 3 5 7"] data using (curve(real(t))):(column("deviation_percent")) \
       with lines lw 2.5 title gprintf("%.2f", real(t) / 10)
