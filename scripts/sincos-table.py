#!/usr/bin/env python3
"""Prints the table of formula/ExtendedSinCos.cpp: for the points h = 0.1484375 + k/128, k = 0 to 82,
cos h and sin h each as the extended value nearest to it (64-bit significand, ties to even) and the
extended value nearest to what that leaves. Computed with 400 bits; needs python3-mpmath.

    scripts/sincos-table.py > table.txt
"""
from mpmath import mp, mpf, cos, sin, floor, ldexp

mp.prec = 400


def nearest_extended(v):
    """(negative, significand, exponent) with |v| ~ significand * 2^exponent, significand of 64 bits."""
    if v == 0:
        return (False, 0, 0)
    a = abs(v)
    e = int(floor(mp.log(a, 2))) - 63
    while a >= ldexp(mpf(1), e + 64):
        e += 1
    while a < ldexp(mpf(1), e + 63):
        e -= 1
    scaled = a / ldexp(mpf(1), e)
    m = int(floor(scaled))
    rest = scaled - m
    if rest > 0.5 or (rest == 0.5 and m % 2 == 1):
        m += 1
    if m == 1 << 64:
        m >>= 1
        e += 1
    return (v < 0, m, e)


def value(t):
    negative, m, e = t
    return (-1 if negative else 1) * ldexp(mpf(m), e)


def literal(t):
    negative, m, e = t
    if m == 0:
        return '0.0L'
    digits = '%016x' % m
    return '%s0x%s.%sp%+dL' % ('-' if negative else '', digits[0], digits[1:], e + 60)


for k in range(83):
    h = mpf(0.1484375) + mpf(k) / 128
    parts = []
    for f in (cos, sin):
        exact = f(h)
        high = nearest_extended(exact)
        parts += [high, nearest_extended(exact - value(high))]
    print('    { %s, %s,\n      %s, %s },' % tuple(literal(p) for p in parts))
