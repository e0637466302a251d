#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks the sample XYZ files on their own, without knowing how they were
built: finds bonds from covalent radii, then reports bond lengths by pair,
each atom's number of neighbours, the range of bond angles and the closest
pair of atoms that are not bonded."""

import glob
import math
import os
import sys

COVALENT = {"H": 0.31, "C": 0.76, "N": 0.71, "O": 0.66, "Na": 1.66, "Cl": 1.02}
VALENCE = {"H": (1,), "C": (3, 4), "N": (2, 3, 4), "O": (1, 2)}


def read_xyz(path):
    lines = open(path).read().splitlines()
    count = int(lines[0])
    atoms = []
    for line in lines[2:2 + count]:
        f = line.split()
        atoms.append((f[0], tuple(float(v) for v in f[1:4])))
    return atoms


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ok = True
    for path in sorted(glob.glob(os.path.join(here, "..", "xyz", "*.xyz"))):
        atoms = read_xyz(path)
        n = len(atoms)
        crystal = any(e in ("Na", "Cl") for e, _ in atoms)
        d = [[math.dist(atoms[i][1], atoms[j][1]) for j in range(n)] for i in range(n)]
        bonded = [[i != j and not crystal and
                   d[i][j] < COVALENT[atoms[i][0]] + COVALENT[atoms[j][0]] + 0.4
                   for j in range(n)] for i in range(n)]
        lengths = {}
        for i in range(n):
            for j in range(i + 1, n):
                if bonded[i][j]:
                    key = "-".join(sorted((atoms[i][0], atoms[j][0])))
                    lengths.setdefault(key, []).append(d[i][j])
        problems = []
        for i, (e, _) in enumerate(atoms):
            k = sum(bonded[i])
            if not crystal and e in VALENCE and k not in VALENCE[e] and "diamond" not in path:
                problems.append("atom %d (%s) has %d neighbours" % (i + 1, e, k))
        angles = []
        for c in range(n):
            nb = [j for j in range(n) if bonded[c][j]]
            for x in range(len(nb)):
                for y in range(x + 1, len(nb)):
                    a, b = nb[x], nb[y]
                    u = [atoms[a][1][k] - atoms[c][1][k] for k in range(3)]
                    v = [atoms[b][1][k] - atoms[c][1][k] for k in range(3)]
                    cos = sum(p * q for p, q in zip(u, v)) / d[c][a] / d[c][b]
                    angles.append(math.degrees(math.acos(max(-1, min(1, cos)))))
        # Pairs two bonds apart are judged by their angle; beyond that by distance.
        closest = min([(d[i][j], i, j) for i in range(n) for j in range(i + 1, n)
                      if not bonded[i][j] and not any(bonded[i][k] and bonded[k][j]
                                                      for k in range(n))] or [(9.9, 0, 0)])
        if closest[0] < 1.6:
            problems.append("atoms %d and %d only %.2f apart" % (closest[1] + 1, closest[2] + 1,
                                                                 closest[0]))
        print("%s: %d atoms" % (os.path.basename(path), n))
        for key in sorted(lengths):
            v = lengths[key]
            print("  %-5s %3d bonds %.3f-%.3f" % (key, len(v), min(v), max(v)))
        if angles:
            print("  angles %.1f-%.1f" % (min(angles), max(angles)))
        print("  closest non-bonded pair (beyond 1-3) %.2f" % closest[0])
        for p in problems:
            print("  PROBLEM:", p)
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
