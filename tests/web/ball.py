#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Prints the benchmarks' ball molecule (bench/test_molecule.cpp) as a .DAT file.

Usage: ball.py [ATOMS]   (default 200)
"""
import math
import sys

GOLDEN_ANGLE = 2.399963229728653


def main():
    atoms = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    out = sys.stdout.buffer
    for i in range(atoms):
        z = 1.0 - 2.0 * (i + 0.5) / atoms
        ring = math.sqrt(1.0 - z * z)
        shell = 4.0 + 2.0 * (i % 3)
        x = shell * ring * math.cos(GOLDEN_ANGLE * i)
        y = shell * ring * math.sin(GOLDEN_ANGLE * i)
        radius = 1.0 + 0.25 * (i % 4)
        out.write(b"%d %.3f %.3f %.3f %.2f\r\n" % (1 + i % 12, x, y, shell * z, radius))


if __name__ == "__main__":
    main()
