#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the sweep of the example design three ways in one run, per frequency point:
#   - skfilter's SweepResponse (Google Benchmark, medians), on one thread and on all;
#   - numpy evaluating the same closed form on the same grid, 10^(6 i / N) Hz for
#     i = 0 .. N + 1, with the same maxima (best of five);
#   - ngspice's AC analysis of the same circuit (an amplifier with one pole at fc / Avo),
#     its start-up time measured on a tiny analysis and taken off.
#
# Usage: bench/compare_numpy_ngspice.sh [BUILD_DIR]   (default: build; a Release build is the
# one to measure). N_SWEEP (default 1000000) and N_NGSPICE (default 120000) set the points.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
bench="$build_dir/bench/skfilter_bench"
n_sweep=${N_SWEEP:-1000000}
n_ngspice=${N_NGSPICE:-120000}
python=/usr/bin/python3 # Debian's interpreter, with python3-numpy

for tool in "$bench" "$python" ngspice; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
"$python" -c 'import numpy' 2>/dev/null || { echo "missing: python3-numpy" >&2; exit 1; }

# The example design: R1 = R2 = 10 kohm, C1 = 22.508 nF, C2 = 11.254 nF, Avo = 200000,
# fc = 3 MHz.
R=10000 C1=22.508e-9 C2=11.254e-9 AVO=200000 FC=3e6

skfilter_ns() { # threads (0: all)
    QT_QPA_PLATFORM=offscreen "$bench" \
        --benchmark_filter="BM_SweepResponse/N:1000000/threads:$1/" \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null |
        awk -F, '/_median"/ { print $3 / 1000002 * 1e6 }' # real_time in ms -> ns per point
}

numpy_ns=$("$python" - "$n_sweep" "$R" "$C1" "$C2" "$AVO" "$FC" <<'EOF'
import sys, time
import numpy as np
n = int(sys.argv[1])
r, c1, c2, avo, fc = map(float, sys.argv[2:])
two_pi = 6.28318530717958
best = float("inf")
for _ in range(5):
    start = time.perf_counter()
    i = np.arange(n + 2, dtype=np.int64)
    f = 10.0 ** ((6 * i).astype(np.float64) / n)
    w = f * two_pi
    d = (1 - w * w * c1 * c2 * r * r) + 1j * ((c1 * r + c2 * r + c2 * r) * w)
    p = 1 / d
    a = fc / (fc / avo + 1j * f)
    q = 1j * w * r * c1 / d
    g = p / ((1 + 1 / a) - q)
    magnitude = np.abs(g)
    phase = np.degrees(np.arctan(g.imag / g.real))
    largest = (magnitude[: n + 1].max(), phase[: n + 1].max())
    best = min(best, time.perf_counter() - start)
print(f"{best / (n + 2) * 1e9:.1f}")
EOF
)

ngspice_seconds() { # points per decade
    local netlist
    netlist=$(mktemp --suffix=.cir)
    cat >"$netlist" <<EOF
* Unity-gain Sallen-Key low-pass, amplifier with one pole
Vin in 0 AC 1
R1 in a $R
R2 a p $R
C1 a out $C1
C2 p 0 $C2
* A(s) = Avo / (1 + s Avo / (2 pi fc)): gain Avo, then a pole at fc / Avo, then a buffer.
Eamp x 0 p out $AVO
Rp x y 1
Cp y 0 {$AVO / (2 * 3.14159265358979 * $FC)}
Ebuf out 0 y 0 1
.control
set noaskquit
ac dec $1 1 1meg
meas ac maxmag max vm(out)
meas ac maxphase max vp(out)
quit
.endc
.end
EOF
    local start end
    start=$(date +%s.%N)
    ngspice -b "$netlist" >/dev/null 2>&1
    end=$(date +%s.%N)
    rm -f "$netlist"
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
per_decade=$((n_ngspice / 6))
startup=$(ngspice_seconds 1)
full=$(ngspice_seconds "$per_decade")
ngspice_ns=$(awk -v f="$full" -v s="$startup" -v n=$((per_decade * 6 + 1)) \
    'BEGIN { print (f - s) / n * 1e9 }')

one=$(skfilter_ns 1)
all=$(skfilter_ns 0)
printf '%-44s %12s\n' "sweep of the example design" "ns per point"
printf '%-44s %12.1f\n' "skfilter SweepResponse, N = 1e6, 1 thread" "$one"
printf '%-44s %12.1f\n' "skfilter SweepResponse, N = 1e6, $(nproc) threads" "$all"
printf '%-44s %12.1f\n' "numpy, same closed form, N = $n_sweep" "$numpy_ns"
printf '%-44s %12.1f\n' "ngspice AC analysis, $((per_decade * 6 + 1)) points" "$ngspice_ns"
awk -v one="$one" -v all="$all" -v np="$numpy_ns" -v sp="$ngspice_ns" 'BEGIN {
    printf "numpy / skfilter: %.1f (1 thread), %.1f (all threads)\n", np / one, np / all
    printf "ngspice / skfilter: %.0f (1 thread), %.0f (all threads)\n", sp / one, sp / all
}'
