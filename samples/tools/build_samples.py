#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Builds the sample molecules: writes samples/xyz/*.xyz and converts each
into samples/*.DAT with mol2dat.

    build_samples.py [MOL2DAT]

MOL2DAT is the converter's executable (default: build/release/mol2dat under the
repository). Every molecule is built here from standard bond lengths and
angles or from its crystal lattice, so the samples can be remade exactly.
"""

import math
import os
import random
import subprocess
import sys

from geometry import (TETRAHEDRAL, Molecule, add, add_hydrogens, angle, chirality, cross, dist,
                      dot, mul, norm, orient, place, relax, sub, unit)

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.dirname(HERE)
ROOT = os.path.dirname(SAMPLES)

# Tetrahedral directions round an sp3 atom.
TETRA = [unit(v) for v in ((1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1))]


def water():
    m = Molecule("water")
    # Gas-phase structure: O-H 0.9572, H-O-H 104.52 degrees.
    half = math.radians(104.52 / 2)
    m.atom("O", (0, 0, 0))
    for s in (1, -1):
        m.atom("H", (s * 0.9572 * math.sin(half), 0, 0.9572 * math.cos(half)))
    return m


def methane():
    m = Molecule("methane")
    m.atom("C", (0, 0, 0))
    for v in TETRA:
        m.atom("H", mul(v, 1.087))
    return m


def ethanol():
    m = Molecule("ethanol, anti conformer")
    m.atom("C", (0, 0, 0), "C2")
    m.atom("C", mul(TETRA[0], 1.512), "C1")
    m.atom("O", mul(TETRA[1], 1.431), "O")
    m.bond("C1", "C2", 1.512)
    m.bond("C2", "O", 1.431)
    add_hydrogens(m, "C2", 2)
    add_hydrogens(m, "C1", 3, reference="O")
    add_hydrogens(m, "O", 1, torsions=(180.0,), reference="C1")
    return m


def benzene():
    m = Molecule("benzene")
    for k in range(6):
        a = math.radians(60 * k)
        m.atom("C", (1.397 * math.cos(a), 1.397 * math.sin(a), 0))
    for k in range(6):
        a = math.radians(60 * k)
        m.atom("H", (2.481 * math.cos(a), 2.481 * math.sin(a), 0))
    return m


def alanine():
    m = Molecule("L-alanine zwitterion")
    m.atom("C", (0, 0, 0), "CA")
    m.atom("N", mul(TETRA[0], 1.49), "N")
    m.atom("C", mul(TETRA[1], 1.53), "C", hybrid="sp2")
    cb, ha = mul(TETRA[2], 1.53), mul(TETRA[3], 1.09)
    # L-alanine is S: N > carboxylate C > methyl C > H.
    if chirality((0, 0, 0), m.pos("N"), m.pos("C"), cb) != 1:
        cb, ha = mul(TETRA[3], 1.53), mul(TETRA[2], 1.09)
    m.atom("C", cb, "CB")
    m.atom("H", ha, "HA")
    m.atom("O", place(m.pos("N"), m.pos("CA"), m.pos("C"), 1.25, 117.0, -30.0), "O1")
    m.atom("O", place(m.pos("N"), m.pos("CA"), m.pos("C"), 1.25, 117.0, 150.0), "O2")
    for a, b, d in (("CA", "N", 1.49), ("CA", "C", 1.53), ("CA", "CB", 1.53), ("CA", "HA", 1.09),
                    ("C", "O1", 1.25), ("C", "O2", 1.25)):
        m.bond(a, b, d)
    add_hydrogens(m, "N", 3, reference="C")
    add_hydrogens(m, "CB", 3, reference="N")
    relax(m, 1500)
    assert chirality(m.pos("CA"), m.pos("N"), m.pos("C"), m.pos("CB")) == 1
    return m


def polygon_on_edge(a, b, n, away):
    """The n vertices of a regular polygon with edge a-b, starting a, b,
    lying in the plane z = 0 on the side of a-b away from `away`."""
    edge = sub(b, a)
    side = norm(edge)
    normal = unit((-edge[1], edge[0], 0.0))
    mid = mul(add(a, b), 0.5)
    if dot(sub(away, mid), normal) > 0:
        normal = mul(normal, -1.0)
    centre = add(mid, mul(normal, side / (2 * math.tan(math.pi / n))))
    turn = 2 * math.pi / n
    # The direction of travel a -> b fixes the sense of rotation.
    sense = 1.0 if cross(sub(a, centre), sub(b, centre))[2] > 0 else -1.0
    out = [a, b]
    r = sub(b, centre)
    for k in range(1, n - 1):
        t = sense * turn * k
        out.append(add(centre, (r[0] * math.cos(t) - r[1] * math.sin(t),
                                r[0] * math.sin(t) + r[1] * math.cos(t), 0.0)))
    return out


def hexagon(side):
    return [(side * math.cos(math.radians(90 + 60 * k)), side * math.sin(math.radians(90 + 60 * k)),
             0.0) for k in range(6)]


def outward(m, label, length):
    """The position bonded to a ring atom, on the bisector outside the ring."""
    i = m[label]
    c = m.positions[i]
    vs = [unit(sub(m.positions[n], c)) for n in m.neighbours(i)]
    return add(c, mul(unit(mul(add(vs[0], vs[1]), -1.0)), length))


RING_BOND = 1.38  # between the C-N, C=N and C-C bonds of purine and pyrimidine rings


def ring_atoms(m, names, points):
    for name, p in zip(names, points):
        if name not in m.labels:
            m.atom(name.rstrip("0123456789'"), p, name, hybrid="sp2")
    for k in range(len(names)):
        m.bond(names[k], names[(k + 1) % len(names)], RING_BOND)


def substituent(m, ring_atom, element, label, length, hybrid="sp2"):
    m.atom(element, outward(m, ring_atom, length), label, hybrid=hybrid)
    m.bond(ring_atom, label, length)


def purine(m):
    six = ["N1", "C2", "N3", "C4", "C5", "C6"]
    ring_atoms(m, six, hexagon(RING_BOND))
    five = polygon_on_edge(m.pos("C4"), m.pos("C5"), 5, (0.0, 0.0, 0.0))
    ring_atoms(m, ["C4", "C5", "N7", "C8", "N9"], five)


def caffeine():
    m = Molecule("caffeine")
    purine(m)
    substituent(m, "C2", "O", "O2", 1.23)
    substituent(m, "C6", "O", "O6", 1.23)
    for n, c in (("N1", "C1'"), ("N3", "C3'"), ("N7", "C7'")):
        substituent(m, n, "C", c, 1.47, hybrid="sp3")
    add_hydrogens(m, "C8", 1)
    add_hydrogens(m, "C1'", 3, reference="C2")
    add_hydrogens(m, "C3'", 3, reference="C2")
    add_hydrogens(m, "C7'", 3, reference="C8")
    return m


def guanine():
    m = Molecule("guanine")
    purine(m)
    substituent(m, "C6", "O", "O6", 1.23)
    substituent(m, "C2", "N", "N2", 1.34)
    add_hydrogens(m, "N2", 2, reference="N1")
    for a in ("N1", "C8", "N9"):
        add_hydrogens(m, a, 1)
    return m


def cytosine():
    m = Molecule("cytosine")
    ring_atoms(m, ["N1", "C2", "N3", "C4", "C5", "C6"], hexagon(RING_BOND))
    substituent(m, "C2", "O", "O2", 1.23)
    substituent(m, "C4", "N", "N4", 1.34)
    add_hydrogens(m, "N4", 2, reference="N3")
    for a in ("N1", "C5", "C6"):
        add_hydrogens(m, a, 1)
    return m


def base_pair():
    """Guanine and cytosine paired by the three Watson-Crick hydrogen bonds,
    at the donor-acceptor distances of the classic fibre and crystal
    studies: O6..N4 2.91, N1..N3 2.95, N2..O2 2.86."""
    g, c = guanine(), cytosine()
    pairs = (("O6", "N4", 2.91), ("N1", "N3", 2.95), ("N2", "O2", 2.86))

    def placed(params, mirrored):
        t, x, y = params
        out = []
        for p in c.positions:
            px = -p[0] if mirrored else p[0]
            out.append((px * math.cos(t) - p[1] * math.sin(t) + x,
                        px * math.sin(t) + p[1] * math.cos(t) + y, 0.0))
        return out

    def score(params, mirrored):
        pos = placed(params, mirrored)
        s = sum((dist(g.pos(a), pos[c[b]]) - d) ** 2 for a, b, d in pairs)
        for p, e in zip(g.positions, g.elements):
            for q, f in zip(pos, c.elements):
                # Hydrogens of neighbouring donors must not touch.
                limit = 2.1 if e == f == "H" else 1.8
                r = dist(p, q)
                if r < limit:
                    s += (limit - r) ** 2 * 10
        return s

    rng = random.Random(1953)
    best = None
    for mirrored in (False, True):
        for _ in range(12):
            params = [rng.uniform(0, 2 * math.pi), rng.uniform(-12, 12), rng.uniform(-12, 12)]
            s = score(params, mirrored)
            stepsize = 1.0
            while stepsize > 1e-7:
                improved = False
                for k in range(3):
                    for sign in (1, -1):
                        trial = params[:]
                        trial[k] += sign * stepsize
                        ts = score(trial, mirrored)
                        if ts < s:
                            params, s, improved = trial, ts, True
                if not improved:
                    stepsize /= 2
            if best is None or s < best[0]:
                best = (s, params, mirrored)
    s, params, mirrored = best
    for a, b, d in pairs:
        assert abs(dist(g.pos(a), placed(params, mirrored)[c[b]]) - d) < 0.15, (a, b)
    m = Molecule("guanine-cytosine Watson-Crick pair")
    m.elements = g.elements + c.elements
    m.positions = g.positions + placed(params, mirrored)
    m.hybrid = g.hybrid + c.hybrid
    return m


# The diamond lattice in units of a quarter of the cubic cell. Within one
# (111) layer every six-ring is a chair and every fusion trans; A sites bond
# in the layer along IN_LAYER and upwards along AXIAL, B sites the opposite.
IN_LAYER = ((1, -1, -1), (-1, 1, -1), (-1, -1, 1))
AXIAL = (1, 1, 1)


def is_a_site(s):
    return (s[0] + s[1] + s[2]) % 4 == 0


def layer_neighbours(s):
    k = 1 if is_a_site(s) else -1
    return [tuple(s[i] + k * v[i] for i in range(3)) for v in IN_LAYER]


def axial_site(s):
    k = 1 if is_a_site(s) else -1
    return tuple(s[i] + k * AXIAL[i] for i in range(3))


def embed_rings(names, bonds):
    """Puts a fused ring system on one puckered layer of the diamond lattice
    (all chairs, all trans) by a depth-first search."""
    adjacent = {n: set() for n in names}
    for a, b in bonds:
        adjacent[a].add(b)
        adjacent[b].add(a)
    order = [names[0]]
    for n in order:
        for k in sorted(adjacent[n], key=names.index):
            if k not in order:
                order.append(k)
    sites = {order[0]: (0, 0, 0)}

    def search(i):
        if i == len(order):
            return True
        name = order[i]
        parent = next(p for p in order[:i] if p in adjacent[name])
        for s in layer_neighbours(sites[parent]):
            if s in sites.values():
                continue
            ok = True
            for other, t in sites.items():
                bonded = other in adjacent[name]
                touching = t in layer_neighbours(s) or t == axial_site(s)
                if bonded != touching:
                    ok = False
                    break
            if ok:
                sites[name] = s
                if search(i + 1):
                    return True
                del sites[name]
        return False

    assert search(1)
    return sites


def free_layer_site(sites, name):
    taken = set(sites.values())
    free = [s for s in layer_neighbours(sites[name]) if s not in taken]
    assert len(free) == 1
    return free[0]


def lattice_point(s, bond):
    scale = bond / math.sqrt(3.0)
    return (s[0] * scale, s[1] * scale, s[2] * scale)


def glucose():
    """beta-D-glucopyranose: 4C1 chair, every OH and the CH2OH equatorial."""
    m = Molecule("beta-D-glucopyranose")
    ring = ["C1", "C2", "C3", "C4", "C5", "O5"]
    sites = embed_rings(ring, [(ring[k], ring[(k + 1) % 6]) for k in range(6)])
    for name in ring:
        m.atom(name[0], lattice_point(sites[name], 1.50), name)
    for k in range(6):
        a, b = ring[k], ring[(k + 1) % 6]
        m.bond(a, b, 1.43 if "O5" in (a, b) else 1.52)
    for c, o in (("C1", "O1"), ("C2", "O2"), ("C3", "O3"), ("C4", "O4"), ("C5", "C6")):
        m.atom(o[0], lattice_point(free_layer_site(sites, c), 1.50), o)
        m.bond(c, o, 1.52 if o == "C6" else (1.40 if c == "C1" else 1.42))
    # D-glucose: C5 is R (O5 > C4 > C6 > H).
    if chirality(m.pos("C5"), m.pos("O5"), m.pos("C4"), m.pos("C6")) != -1:
        m.mirror()
    # The gt rotamer of the hydroxymethyl group, as in the crystal.
    m.atom("O", place(m.pos("C4"), m.pos("C5"), m.pos("C6"), 1.42, TETRAHEDRAL, 180.0), "O6")
    m.bond("C6", "O6", 1.42)
    relax(m, 3000)
    for c in ("C1", "C2", "C3", "C4", "C5"):
        add_hydrogens(m, c, 1)
    add_hydrogens(m, "C6", 2)
    for o, ref, t in (("O1", "C2", 180.0), ("O2", "C3", 180.0), ("O3", "C4", 180.0),
                      ("O4", "C5", 180.0), ("O6", "C5", 180.0)):
        add_hydrogens(m, o, 1, torsions=(t,), reference=ref)
    relax(m, 3000)
    # beta-D-glucopyranose is (2R,3R,4S,5S,6R) as an oxane: C1 R, C2 R, C5 R.
    assert chirality(m.pos("C1"), m.pos("O5"), m.pos("O1"), m.pos("C2")) == -1
    assert chirality(m.pos("C2"), m.pos("O2"), m.pos("C1"), m.pos("C3")) == -1
    assert chirality(m.pos("C5"), m.pos("O5"), m.pos("C4"), m.pos("C6")) == -1
    return m


def cholesterol():
    """Cholest-5-en-3beta-ol: rings A-C as trans-fused chairs on the diamond
    lattice, ring D closed from a chair, the side chain fully extended."""
    m = Molecule("cholesterol")
    names = ["C%d" % k for k in range(1, 18)] + ["X"]
    ring_bonds = [("C1", "C2"), ("C2", "C3"), ("C3", "C4"), ("C4", "C5"), ("C5", "C10"),
                  ("C10", "C1"), ("C5", "C6"), ("C6", "C7"), ("C7", "C8"), ("C8", "C9"),
                  ("C9", "C10"), ("C8", "C14"), ("C14", "C13"), ("C13", "C12"), ("C12", "C11"),
                  ("C11", "C9"), ("C13", "C17"), ("C17", "C16"), ("C16", "X"), ("X", "C15"),
                  ("C15", "C14")]
    sites = embed_rings(names, ring_bonds)
    for name in names:
        sp2 = name in ("C5", "C6")
        m.atom("C", lattice_point(sites[name], 1.53), name, hybrid="sp2" if sp2 else "sp3")
    for a, b in ring_bonds:
        if "X" not in (a, b):
            m.bond(a, b, 1.34 if {a, b} == {"C5", "C6"} else
                   (1.51 if a in ("C5", "C6") or b in ("C5", "C6") else 1.53))
    m.bond("C15", "C16", 1.53)
    m.atom("C", lattice_point(axial_site(sites["C10"]), 1.53), "C19")
    m.atom("C", lattice_point(axial_site(sites["C13"]), 1.53), "C18")
    m.atom("O", lattice_point(free_layer_site(sites, "C3"), 1.53), "O3")
    m.atom("C", lattice_point(free_layer_site(sites, "C17"), 1.53), "C20")
    for a, b, d in (("C10", "C19", 1.54), ("C13", "C18", 1.54), ("C3", "O3", 1.43),
                    ("C17", "C20", 1.54)):
        m.bond(a, b, d)
    m.remove("X")
    # Natural cholesterol has C10 R: C5 > C9 > C1 > C19.
    if chirality(m.pos("C10"), m.pos("C5"), m.pos("C9"), m.pos("C1")) != -1:
        m.mirror()
    p = m.pos
    m.atom("C", place(p("C13"), p("C17"), p("C20"), 1.53, TETRAHEDRAL, 180.0), "C22")
    c21 = place(p("C13"), p("C17"), p("C20"), 1.53, TETRAHEDRAL, 60.0)
    # C20 is R: C17 > C22 > C21 > H.
    if chirality(p("C20"), p("C17"), p("C22"), c21) != -1:
        c21 = place(p("C13"), p("C17"), p("C20"), 1.53, TETRAHEDRAL, -60.0)
    m.atom("C", c21, "C21")
    m.atom("C", place(p("C17"), p("C20"), p("C22"), 1.53, TETRAHEDRAL, 180.0), "C23")
    m.atom("C", place(p("C20"), p("C22"), p("C23"), 1.53, TETRAHEDRAL, 180.0), "C24")
    m.atom("C", place(p("C22"), p("C23"), p("C24"), 1.53, TETRAHEDRAL, 180.0), "C25")
    m.atom("C", place(p("C23"), p("C24"), p("C25"), 1.53, TETRAHEDRAL, 60.0), "C26")
    m.atom("C", place(p("C23"), p("C24"), p("C25"), 1.53, TETRAHEDRAL, -60.0), "C27")
    for a, b in (("C20", "C21"), ("C20", "C22"), ("C22", "C23"), ("C23", "C24"), ("C24", "C25"),
                 ("C25", "C26"), ("C25", "C27")):
        m.bond(a, b, 1.53)
    ring_d = [("C13", "C14", "C15", "C16", "C17")]
    flat = [("C4", "C10", "C5", "C6", "C7")]
    relax(m, 4000, ring_d, flat)
    hydrogens = {"C1": 2, "C2": 2, "C3": 1, "C4": 2, "C6": 1, "C7": 2, "C8": 1, "C9": 1,
                 "C11": 2, "C12": 2, "C14": 1, "C15": 2, "C16": 2, "C17": 1, "C20": 1, "C22": 2,
                 "C23": 2, "C24": 2, "C25": 1}
    for c, k in hydrogens.items():
        add_hydrogens(m, c, k)
    add_hydrogens(m, "C18", 3, reference="C12")
    add_hydrogens(m, "C19", 3, reference="C1")
    add_hydrogens(m, "C21", 3, reference="C22")
    add_hydrogens(m, "C26", 3, reference="C24")
    add_hydrogens(m, "C27", 3, reference="C24")
    add_hydrogens(m, "O3", 1, torsions=(180.0,), reference="C2")
    relax(m, 3000, ring_d, [flat[0] + ("HC6",)])
    assert chirality(p("C10"), p("C5"), p("C9"), p("C1")) == -1  # 10R
    assert chirality(p("C3"), p("O3"), p("C4"), p("C2")) == 1  # 3S
    assert chirality(p("C20"), p("C17"), p("C22"), p("C21")) == -1  # 20R
    return m


def c60():
    """Buckminsterfullerene: a truncated icosahedron with the bond lengths
    of the gas-phase electron diffraction study (Hedberg et al. 1991):
    1.458 between a pentagon and a hexagon, 1.401 between two hexagons."""
    phi = (1 + math.sqrt(5)) / 2
    ico = []
    for s1 in (1, -1):
        for s2 in (1, -1):
            for v in ((0, s1, s2 * phi), (s1, s2 * phi, 0), (s2 * phi, 0, s1)):
                ico.append(v)
    long_bond, short_bond = 1.458, 1.401
    edge = 2 * long_bond + short_bond
    scale = edge / 2.0  # the icosahedron above has edges of 2
    t = long_bond / edge
    m = Molecule("C60 fullerene")
    for i, a in enumerate(ico):
        for j, b in enumerate(ico):
            if i != j and abs(dist(a, b) - 2.0) < 1e-9:
                m.atom("C", mul(add(a, mul(sub(b, a), t)), scale))
    return m


def sodium_chloride():
    """A 4 x 4 x 4 block of rock salt, a = 5.640."""
    m = Molecule("sodium chloride, 4x4x4 ions of the rock-salt lattice")
    half = 5.640 / 2
    for i in range(4):
        for j in range(4):
            for k in range(4):
                m.atom("Na" if (i + j + k) % 2 == 0 else "Cl", (i * half, j * half, k * half))
    return m


def diamond():
    """A ball cut from the diamond lattice (a = 3.5668), centred on a bond."""
    a = 3.5668
    basis = [(0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0)]
    points = []
    for i in range(-4, 5):
        for j in range(-4, 5):
            for k in range(-4, 5):
                for b in basis:
                    for off in ((0, 0, 0), (0.25, 0.25, 0.25)):
                        points.append(((i + b[0] + off[0] - 0.125) * a,
                                       (j + b[1] + off[1] - 0.125) * a,
                                       (k + b[2] + off[2] - 0.125) * a))
    points.sort(key=lambda p: (round(norm(p), 6), p))
    radius = max(r for r in (norm(p) for p in points)
                 if sum(1 for q in points if norm(q) <= r + 1e-6) <= 200)
    m = Molecule("diamond, a ball of %d atoms" % 0)
    for p in points:
        if norm(p) <= radius + 1e-6:
            m.atom("C", p)
    m.name = "diamond, a ball of %d carbon atoms cut from the crystal" % len(m.elements)
    return m


SAMPLES_TO_BUILD = [
    ("WATER", water, True),
    ("METHANE", methane, True),
    ("ETHANOL", ethanol, True),
    ("BENZENE", benzene, True),
    ("ALANINE", alanine, True),
    ("ASPIRIN", None, True),
    ("CAFFEINE", caffeine, True),
    ("GLUCOSE", glucose, True),
    ("BASEPAIR", base_pair, True),
    ("CHOLEST", cholesterol, True),
    ("C60", c60, False),
    ("NACL", sodium_chloride, False),
    ("DIAMOND", diamond, False),
]


def aspirin():
    """Acetylsalicylic acid: the ring and carboxyl group in one plane, the
    acetoxy group turned across it as in the crystal."""
    m = Molecule("aspirin (acetylsalicylic acid)")
    ring = ["C1", "C2", "C3", "C4", "C5", "C6"]
    for name, p in zip(ring, hexagon(1.39)):
        m.atom("C", p, name, hybrid="sp2")
    for k in range(6):
        m.bond(ring[k], ring[(k + 1) % 6], 1.39)
    substituent(m, "C1", "C", "C7", 1.48)
    substituent(m, "C2", "O", "O3", 1.40)
    p = m.pos
    m.atom("O", place(p("C6"), p("C1"), p("C7"), 1.23, 122.0, 180.0), "O1")
    m.atom("O", place(p("C6"), p("C1"), p("C7"), 1.31, 115.0, 0.0), "O2", hybrid="sp2")
    m.atom("C", place(p("C1"), p("C2"), p("O3"), 1.36, 117.0, 90.0), "C8", hybrid="sp2")
    m.atom("O", place(p("C2"), p("O3"), p("C8"), 1.20, 123.0, 0.0), "O4")
    m.atom("C", place(p("C2"), p("O3"), p("C8"), 1.49, 111.0, 180.0), "C9")
    for a, b, d in (("C7", "O1", 1.23), ("C7", "O2", 1.31), ("O3", "C8", 1.36), ("C8", "O4", 1.20),
                    ("C8", "C9", 1.49)):
        m.bond(a, b, d)
    for c in ("C3", "C4", "C5", "C6"):
        add_hydrogens(m, c, 1)
    add_hydrogens(m, "C9", 3, reference="O3")
    m.atom("H", place(p("O1"), p("C7"), p("O2"), 0.97, 106.0, 0.0), "HO2")
    m.bond("O2", "HO2", 0.97)
    return m


def check(name, mol, positions):
    """Fails loudly when two atoms come too close or a bond has drifted."""
    n = len(positions)
    closest = min(dist(positions[i], positions[j]) for i in range(n) for j in range(i + 1, n))
    assert closest >= 0.9, (name, closest)
    worst = 0.0
    for (i, j), target in mol.bonds.items():
        worst = max(worst, abs(dist(positions[i], positions[j]) - target))
    assert worst < 0.06, (name, worst)
    return closest, worst


def write_xyz(path, mol, positions):
    with open(path, "w", newline="\n") as out:
        out.write("%d\n%s\n" % (len(positions), mol.name))
        for element, (x, y, z) in zip(mol.elements, positions):
            out.write("%-2s %10.4f %10.4f %10.4f\n" % (element, x, y, z))


def main():
    mol2dat = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "mol2dat")
    builders = dict((n, f) for n, f, _ in SAMPLES_TO_BUILD)
    builders["ASPIRIN"] = aspirin
    for name, _, turn in SAMPLES_TO_BUILD:
        mol = builders[name]()
        positions = orient(mol.positions) if turn else list(mol.positions)
        positions = [tuple(round(v, 4) + 0.0 for v in p) for p in positions]
        closest, worst = check(name, mol, positions)
        xyz = os.path.join(SAMPLES, "xyz", name.lower() + ".xyz")
        write_xyz(xyz, mol, positions)
        subprocess.run([mol2dat, xyz, "-o", os.path.join(SAMPLES, name + ".DAT")], check=True,
                       stdout=subprocess.DEVNULL)
        print("%-9s %3d atoms, closest pair %.3f, worst bond off by %.3f" %
              (name, len(positions), closest, worst))


if __name__ == "__main__":
    main()
