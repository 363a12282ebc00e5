#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes design_reference.inc: the captions that "Calcola" must show for C1 and C2.

Each value is worked out with mpmath from the exact double inputs and the program's constant
2 pi = 6.28318530717958, straight from the definition:

    a = 1 - 2 z^2,  K = sqrt(a + sqrt(a^2 + 1)),  W = 2 pi ft / K,
    C1 = 10^6 / (z W R),  C2 = 10^6 z / (R W)    (nF, with ft in Hz and R in kohm),

and rounded to the five significant digits of the pattern "000.00E+00". A value whose
nearest double is an infinity or 0 has no value to show: "n.d.". A value that lies within
10^-9 of a rounding boundary of its last digit gives both neighbours as acceptable.
The working precision, 2600 bits, covers the
cancellation in a + sqrt(a^2 + 1) up to |z| = 10^150 with 400 bits to spare, and beyond it
four more bits for each bit of |z|; every row is
worked out a second time with 3000 bits and must give the same captions. Subnormal values,
and values so near the ends of the range of double that the 64-bit
arithmetic cannot decide, are kept out of the table.

Run from this directory with Debian's python3 and python3-mpmath:
    /usr/bin/python3 design_reference.py > design_reference.inc
"""

import random
import sys

import mpmath
from mpmath import mpf

PRECISIONS = (2600, 3000)

TWO_PI = mpf(6.28318530717958)  # the exact double of the program's constant
DBL_MAX = mpf(sys.float_info.max)
DBL_MIN = mpf(sys.float_info.min)  # the smallest normal double


def exact_capacitors(z, ft, r, precision):
    # Beyond |z| = 10^150 the cancellation needs more bits: four for each bit of |z|.
    if abs(z) > 1e150:
        precision += 4 * int(mpmath.log(abs(mpf(z)), 2))
    mpmath.mp.prec = precision
    z, ft, r = mpf(z), mpf(ft), mpf(r)
    a = 1 - 2 * z * z
    k = mpmath.sqrt(a + mpmath.sqrt(a * a + 1))
    w = ft * TWO_PI / k
    return mpf(10) ** 6 / (z * w * r), mpf(10) ** 6 * z / (r * w)


def caption(mantissa, exponent, negative):
    digits = str(mantissa)
    assert len(digits) == 5
    sign = "-" if negative else ""
    exp_sign = "-" if exponent < 0 else "+"
    return f"{sign}{digits[:3]}.{digits[3:]}E{exp_sign}{abs(exponent):02d}"


def captions(value):
    """The acceptable captions of an exact value: one, two near a boundary, or "n.d."."""
    magnitude = abs(value)
    if magnitude >= DBL_MAX * 2:
        return ["n.d."]  # rounds to an infinity
    if magnitude <= DBL_MIN / 2**53:
        return ["n.d."]  # rounds to 0: at most half the smallest subnormal, 2^-52 DBL_MIN
    if not (DBL_MIN * 2**8 <= magnitude <= DBL_MAX / 4):
        return None  # subnormal or too near the ends of the range: left out
    decade = int(mpmath.floor(mpmath.log10(magnitude)))
    scaled = magnitude / mpf(10) ** (decade - 4)  # 10^4 <= scaled < 10^5
    if scaled >= 100000:  # log10 rounded up at a power of ten
        decade += 1
        scaled /= 10
    elif scaled < 10000:
        decade -= 1
        scaled *= 10
    results = []
    below = int(mpmath.floor(scaled))
    fraction = scaled - below
    choices = [below if fraction < 0.5 else below + 1]
    if abs(fraction - mpf(0.5)) < mpf(10) ** -9 * scaled:
        choices = [below, below + 1]
    for mantissa in choices:
        exponent = decade - 2
        if mantissa == 100000:
            mantissa, exponent = 10000, exponent + 1
        results.append(caption(mantissa, exponent, value < 0))
    return results


def cases():
    example = (1000.0, 10.0)
    # Quarter decades from 10^-6 to 10^150, both signs, on the example circuit.
    for step in range(-24, 1233):
        z = float(mpf(10) ** (mpf(step) / 4))
        yield z, *example
        yield -z, *example
    # The damping where a = 1 - 2 z^2 changes sign, and where the old arithmetic broke down.
    for z in (0.70710678, 0.7071067811865475, 0.7071067811865476, 0.70710679, 0.7072, 0.75,
              1.0, 2.0, 10.0, 100.0, 140.0, 150.0, 1000.0, 3000.0, 5000.0, 5800.0, 6000.0,
              1e4, 67108864.0, 94906265.62425156, 134217728.0, 1e9):
        yield z, *example
        yield -z, *example
    # Log-uniform damping with ordinary cut-off frequencies and resistances, fixed seed. The
    # product ft R stays below 10^7, so that 2 pi ft z^2 R fits a double up to z = 10^150.
    rng = random.Random(20261222)
    for _ in range(600):
        z = 10 ** rng.uniform(-6, 150) * rng.choice((1, -1))
        ft = 10 ** rng.uniform(0, 4)
        r = 10 ** rng.uniform(-1, 3)
        yield z, ft, r
    # Values beyond the range of double: C1 of a tiny z with a tiny ft and R overflows, C1 of a
    # huge z with a huge R underflows to 0; the other capacitor stays finite.
    for _ in range(100):
        z = 10 ** rng.uniform(150, 308) * rng.choice((1, -1))
        ft = 10 ** rng.uniform(-3, 6)
        r = 10 ** rng.uniform(-3, 3)
        yield z, ft, r
    for _ in range(300):  # steps that overflow or underflow in double
        z = 10 ** rng.uniform(-6, 308) * rng.choice((1, -1))
        ft = 10 ** rng.uniform(-300, 308)
        r = 10 ** rng.uniform(-300, 300)
        yield z, ft, r
    yield 0.707106781, sys.float_info.max, 10.0
    # A subnormal ft: 2 pi ft and W keep only a few digits in double.
    yield 1.0, 5e-321, 1e20
    yield -0.3, 2e-322, 1e22
    yield float.fromhex("0x1.d2cfd007f013ep-68"), float.fromhex("0x0.0000000003f3p-1022"), \
        float.fromhex("0x1.a36e2eb1c4333p-14")
    yield 1e-6, 1e-300, 1e-5
    yield -1e-6, 1e-300, 1e-5
    yield 1e150, 1000.0, 1e30
    yield -1e150, 1000.0, 1e30


def c_string(texts):
    first = texts[0]
    second = texts[1] if len(texts) > 1 else first
    return f'"{first}", "{second}"'


def main():
    print("// Generated by design_reference.py: z, ft (Hz), R (kohm), then for C1 and for C2")
    print("// the caption of the exact value and the other caption acceptable near a rounding")
    print("// boundary (the same caption when there is none).")
    written = 0
    for z, ft, r in cases():
        found = set()
        for precision in PRECISIONS:
            c1, c2 = exact_capacitors(z, ft, r, precision)
            found.add((tuple(captions(c1) or ()), tuple(captions(c2) or ())))
        assert len(found) == 1, (z, ft, r, found)
        t1, t2 = captions(c1), captions(c2)
        if t1 is None or t2 is None:
            continue
        print(f"{{{z!r}, {ft!r}, {r!r}, {c_string(t1)}, {c_string(t2)}}},")
        written += 1
    print(f"// {written} rows", file=sys.stderr)


if __name__ == "__main__":
    main()
