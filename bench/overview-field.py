#!/usr/bin/env python3
"""Writes the field data file of the Overview benchmark (bench/overview.sh).

A complex field on a 1001 x 1001 grid, "re im" per line with %.6E numbers
(about 28 MB): a plane wave meeting a wall at y = 0, which reflects 70 % of
it, and the cylindrical wave scattered by a post, at 20 grid cells per
wavelength, as a finite-difference simulation might sample it. The fringes
are steep enough at Height Factor 10 that hidden lines matter.

Usage: overview-field.py OUTPUT [SIDE]
"""
import cmath
import math
import sys


def main():
    path = sys.argv[1]
    side = int(sys.argv[2]) if len(sys.argv) > 2 else 1001
    k = 2 * math.pi / 20.0
    c, s = math.cos(math.radians(40)), math.sin(math.radians(40))
    post_x, post_y = 520.0 * (side - 1) / 1000, 430.0 * (side - 1) / 1000
    with open(path, "w", newline="\n") as out:
        out.write(f"{side} {side}\n")
        for i in range(side):
            x = float(i)
            lines = []
            for j in range(side):
                y = float(j)
                r = math.hypot(x - post_x, y - post_y)
                f = cmath.exp(1j * k * (x * c + y * s)) - 0.7 * cmath.exp(1j * k * (x * c - y * s))
                f += 0.8 * cmath.exp(1j * k * r) / math.sqrt(1.0 + r / 20.0)
                lines.append("%.6E %.6E\n" % (f.real, f.imag))
            out.write("".join(lines))


if __name__ == "__main__":
    main()
