#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The tolerance analysis's Monte Carlo in numpy, for the time per run and frequency point.

The same runs as build-release/bench/skfilter_tolerance_bench's one-core case: the example
design with the default tolerances (R1, R2 1 %, C1, C2 5 %, uniform), on the grid of the
three-decade window (10^(3 i / N) Hz, i = 0 .. N + 1), each run's response by the program's
closed form G = 1 / ((1 + 1/A) D - j w R1 C1), its modulus and folded phase, the envelope of
both over the runs and each run's largest modulus over samples 0 .. N, vectorised over blocks
of runs. numpy does less than the program: no search for each run's ft, no corners, no
statistics. One core (numpy's element-wise work runs on one thread); best of five.

Usage: bench/tolerance_numpy.py [RUNS N]...  (default: 10000 1000 100000 100)
"""
import sys
import time

import numpy as np

TWO_PI = 6.28318530717958  # the program's 2 pi
PI = 3.14159265358979
R, C1, C2, AVO, FC = 10000.0, 22.508e-9, 11.254e-9, 200000.0, 3e6
TOLERANCES = (0.01, 0.01, 0.05, 0.05)  # R1, R2, C1, C2
BLOCK = 64  # runs evaluated side by side


def monte_carlo(runs, n, rng):
    f = 10.0 ** (np.arange(n + 2) * 3 / n)
    w = f * TWO_PI
    amplifier = FC / (FC / AVO + 1j * f)
    gain_term = 1 + 1 / amplifier
    low_mag = np.full(f.size, np.inf)
    high_mag = np.full(f.size, -np.inf)
    low_phase = np.full(f.size, np.inf)
    high_phase = np.full(f.size, -np.inf)
    peaks = np.empty(runs)
    for first in range(0, runs, BLOCK):
        count = min(BLOCK, runs - first)
        spread = 2 * rng.random((4, count, 1)) - 1
        r1, r2, c1, c2 = (v * (1 + t * s) for v, t, s in zip((R, R, C1, C2), TOLERANCES, spread))
        network = (1 - w * w * c1 * c2 * r1 * r2) + 1j * w * (c1 * r1 + c2 * r1 + c2 * r2)
        g = 1 / (gain_term * network - 1j * w * r1 * c1)
        magnitude = np.abs(g)
        phase = np.arctan(g.imag / g.real) * (180 / PI)
        np.minimum(low_mag, magnitude.min(axis=0), out=low_mag)
        np.maximum(high_mag, magnitude.max(axis=0), out=high_mag)
        np.minimum(low_phase, phase.min(axis=0), out=low_phase)
        np.maximum(high_phase, phase.max(axis=0), out=high_phase)
        peaks[first:first + count] = magnitude[:, : n + 1].max(axis=1)
    return low_mag, high_mag, low_phase, high_phase, peaks


def main():
    args = [int(a) for a in sys.argv[1:]] or [10000, 1000, 100000, 100]
    rng = np.random.default_rng(1)
    print("numpy %s, one core, best of five" % np.__version__)
    for runs, n in zip(args[::2], args[1::2]):
        best = float("inf")
        for _ in range(5):
            start = time.perf_counter()
            monte_carlo(runs, n, rng)
            best = min(best, time.perf_counter() - start)
        per_point = best / (runs * (n + 2)) * 1e9
        print("numpy Monte Carlo, %d runs on N = %d: %.1f ms, %.1f ns per run and point"
              % (runs, n, best * 1e3, per_point))


if __name__ == "__main__":
    main()
