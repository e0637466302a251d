# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Vector helpers and the small tool kit the sample builders share.

Molecules are built from standard bond lengths and angles: atoms placed by
internal coordinates, rings on the diamond lattice or as regular polygons,
hydrogens added from the geometry of their heavy atom, and then, where
rings must close with unequal bonds, a short relaxation towards the target
bond lengths and angles.
"""

import math

TETRAHEDRAL = math.degrees(math.acos(-1.0 / 3.0))  # 109.47


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    return math.sqrt(dot(a, a))


def unit(a):
    return mul(a, 1.0 / norm(a))


def dist(a, b):
    return norm(sub(a, b))


def angle(a, b, c):
    """Angle a-b-c in degrees."""
    u, v = unit(sub(a, b)), unit(sub(c, b))
    return math.degrees(math.acos(max(-1.0, min(1.0, dot(u, v)))))


def place(a, b, c, bond, bend, torsion):
    """The atom d bonded to c with |cd| = bond, angle b-c-d = bend and
    dihedral a-b-c-d = torsion (degrees)."""
    bend, torsion = math.radians(bend), math.radians(torsion)
    bc = unit(sub(c, b))
    n = unit(cross(sub(b, a), bc))
    m = cross(n, bc)
    d = (-bond * math.cos(bend), bond * math.sin(bend) * math.cos(torsion),
         bond * math.sin(bend) * math.sin(torsion))
    return add(c, add(mul(bc, d[0]), add(mul(m, d[1]), mul(n, d[2]))))


def chirality(centre, a, b, c):
    """+1 when a, b, c (CIP priorities 1, 2, 3) run anticlockwise seen from
    the side away from the lowest-priority group (S), -1 for R."""
    v = dot(sub(a, centre), cross(sub(b, centre), sub(c, centre)))
    return 1 if v > 0 else -1


class Molecule:
    """Atoms (element, position, hybridisation) and bonds with target lengths."""

    def __init__(self, name):
        self.name = name
        self.elements = []
        self.positions = []
        self.hybrid = []
        self.labels = {}
        self.bonds = {}  # (i, j) with i < j -> target length

    def atom(self, element, position, label=None, hybrid="sp3"):
        self.elements.append(element)
        self.positions.append(tuple(position))
        self.hybrid.append(hybrid)
        index = len(self.elements) - 1
        if label:
            self.labels[label] = index
        return index

    def __getitem__(self, label):
        return self.labels[label]

    def pos(self, label_or_index):
        i = self.labels[label_or_index] if isinstance(label_or_index, str) else label_or_index
        return self.positions[i]

    def bond(self, i, j, length):
        i = self.labels[i] if isinstance(i, str) else i
        j = self.labels[j] if isinstance(j, str) else j
        self.bonds[(min(i, j), max(i, j))] = length

    def neighbours(self, i):
        out = []
        for (a, b) in self.bonds:
            if a == i:
                out.append(b)
            elif b == i:
                out.append(a)
        return sorted(out)

    def remove(self, label):
        """Drops an atom (a construction helper) and its bonds."""
        i = self.labels.pop(label)
        keep = [k for k in range(len(self.elements)) if k != i]
        new_index = {old: new for new, old in enumerate(keep)}
        self.elements = [self.elements[k] for k in keep]
        self.positions = [self.positions[k] for k in keep]
        self.hybrid = [self.hybrid[k] for k in keep]
        self.labels = {name: new_index[k] for name, k in self.labels.items()}
        self.bonds = {(new_index[a], new_index[b]): d for (a, b), d in self.bonds.items()
                      if a != i and b != i}

    def mirror(self):
        self.positions = [(-p[0], p[1], p[2]) for p in self.positions]


H_BOND = {"C": 1.09, "N": 1.01, "O": 0.96}
H_BOND_SP2 = {"C": 1.08, "N": 1.01, "O": 0.97}


def add_hydrogens(mol, label, count, torsions=(180.0,), reference=None):
    """Adds `count` hydrogens to an atom from the positions of its heavy
    neighbours: one opposite three neighbours, a tetrahedral pair beside
    two, a staggered set (or an OH at the given torsion) beside one, and in
    the plane for sp2 atoms."""
    i = mol[label]
    centre = mol.positions[i]
    element = mol.elements[i]
    sp2 = mol.hybrid[i] == "sp2"
    length = (H_BOND_SP2 if sp2 else H_BOND)[element]
    heavy = mol.neighbours(i)
    vectors = [unit(sub(mol.positions[n], centre)) for n in heavy]
    spots = []
    if len(heavy) == 3 or (len(heavy) == 2 and sp2):
        spots = [add(centre, mul(unit(mul(add_all(vectors), -1.0)), length))]
    elif len(heavy) == 2:
        out = unit(mul(add_all(vectors), -1.0))
        side = unit(cross(vectors[0], vectors[1]))
        half = math.radians(TETRAHEDRAL / 2.0)
        spots = [add(centre, mul(add(mul(out, math.cos(half)), mul(side, s * math.sin(half))),
                                 length)) for s in (1.0, -1.0)]
    elif len(heavy) == 1:
        n = heavy[0]
        if reference is None:
            others = [k for k in mol.neighbours(n) if k != i]
            reference = others[0]
        ref = mol.pos(reference)
        bend = 120.0 if sp2 else (TETRAHEDRAL if element != "O" else 108.5)
        if count == 3:
            torsions = (60.0, 180.0, 300.0) if torsions == (180.0,) else torsions
        elif count == 2 and sp2:
            torsions = (0.0, 180.0)
        spots = [place(ref, mol.positions[n], centre, length, bend, t) for t in torsions]
    if len(spots) < count:
        raise ValueError("cannot place %d hydrogens on %s" % (count, label))
    for k in range(count):
        h = mol.atom("H", spots[k], "H%s%s" % (label, "" if count == 1 else chr(ord("a") + k)))
        mol.bond(i, h, length)


def add_all(vectors):
    total = (0.0, 0.0, 0.0)
    for v in vectors:
        total = add(total, v)
    return total


def angle_targets(mol, five_rings=()):
    """1-3 distance targets from ideal angles: tetrahedral at sp3 atoms, 120
    at sp2 ones; inside a five-membered ring 104 (sp3) or 108 (sp2)."""
    targets = {}
    for c in range(len(mol.elements)):
        nbrs = mol.neighbours(c)
        for x in range(len(nbrs)):
            for y in range(x + 1, len(nbrs)):
                a, b = nbrs[x], nbrs[y]
                ideal = 120.0 if mol.hybrid[c] == "sp2" else TETRAHEDRAL
                in_ring = [r for r in five_rings if c in r and a in r and b in r]
                if in_ring:
                    ideal = 108.0 if mol.hybrid[c] == "sp2" else 104.0
                elif mol.hybrid[c] == "sp2" and len(nbrs) == 3 and any(
                        c in r and (a in r) != (b in r) for r in five_rings):
                    ideal = 126.0
                da = mol.bonds[(min(a, c), max(a, c))]
                db = mol.bonds[(min(b, c), max(b, c))]
                t = math.sqrt(da * da + db * db - 2 * da * db * math.cos(math.radians(ideal)))
                targets[(min(a, b), max(a, b))] = t
    return targets


def relax(mol, iterations=4000, five_rings=(), planes=()):
    """Moves the atoms towards their bond lengths and angles while keeping
    atoms three or more bonds apart from crowding each other. Each group of
    atoms in `planes` (such as a double bond and the four atoms on it) is
    drawn into one plane at every step."""
    n = len(mol.elements)
    rings = [set(mol[l] for l in ring) for ring in five_rings]
    bonds = dict(mol.bonds)
    angles = angle_targets(mol, rings)
    near = set(bonds) | set(angles)
    one_four = set()
    for (a, b) in angles:
        for c in mol.neighbours(b):
            one_four.add((min(a, c), max(a, c)))
        for c in mol.neighbours(a):
            one_four.add((min(b, c), max(b, c)))
    terms = [(i, j, d, 1.0) for (i, j), d in bonds.items()]
    terms += [(i, j, d, 0.3) for (i, j), d in angles.items()]
    apart = []
    for i in range(n):
        for j in range(i + 1, n):
            if (i, j) in near:
                continue
            hh = (mol.elements[i] == "H") + (mol.elements[j] == "H")
            if (i, j) in one_four:
                limit = (2.5, 2.3, 2.0)[hh]
            else:
                limit = (2.8, 2.5, 2.1)[hh]
            apart.append((i, j, limit))
    pos = [list(p) for p in mol.positions]
    step = 0.1
    for _ in range(iterations):
        force = [[0.0, 0.0, 0.0] for _ in range(n)]

        def pull(i, j, target, k):
            d = [pos[j][0] - pos[i][0], pos[j][1] - pos[i][1], pos[j][2] - pos[i][2]]
            r = math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
            f = k * (r - target) / r
            for a in range(3):
                force[i][a] += f * d[a]
                force[j][a] -= f * d[a]

        for i, j, target, k in terms:
            pull(i, j, target, k)
        for i, j, limit in apart:
            d2 = sum((pos[j][a] - pos[i][a]) ** 2 for a in range(3))
            if d2 < limit * limit:
                pull(i, j, limit, 0.1)
        for i in range(n):
            for a in range(3):
                pos[i][a] += step * force[i][a]
        for group in planes:
            flatten(pos, [mol[label] for label in group])
    mol.positions = [tuple(p) for p in pos]


def flatten(pos, members):
    """Moves the atoms half-way onto the plane that fits them best."""
    points = [tuple(pos[i]) for i in members]
    c = mul(add_all(points), 1.0 / len(points))
    m = [[sum((p[a] - c[a]) * (p[b] - c[b]) for p in points) for b in range(3)] for a in range(3)]
    values, vectors = jacobi(m)
    k = min(range(3), key=lambda k: values[k])
    normal = tuple(vectors[r][k] for r in range(3))
    for i in members:
        off = dot(sub(tuple(pos[i]), c), normal) * 0.5
        for a in range(3):
            pos[i][a] -= off * normal[a]


def orient(positions):
    """Centres the atoms and turns them (a rotation, never a mirror) so that
    the longest extent is vertical (z), the next across (x) and the
    thinnest in depth (y)."""
    n = len(positions)
    c = mul(add_all(positions), 1.0 / n)
    p = [sub(q, c) for q in positions]
    m = [[sum(q[a] * q[b] for q in p) / n for b in range(3)] for a in range(3)]
    values, vectors = jacobi(m)
    order = sorted(range(3), key=lambda k: -values[k])
    longest, middle, thinnest = (tuple(vectors[r][k] for r in range(3)) for k in order)
    if dot(cross(middle, thinnest), longest) < 0:
        thinnest = mul(thinnest, -1.0)
    return [(dot(q, middle), dot(q, thinnest), dot(q, longest)) for q in p]


def jacobi(m):
    """Eigenvalues and eigenvectors (columns) of a symmetric 3x3 matrix."""
    a = [row[:] for row in m]
    v = [[1.0 if r == c else 0.0 for c in range(3)] for r in range(3)]
    for _ in range(50):
        off = max(abs(a[0][1]), abs(a[0][2]), abs(a[1][2]))
        if off < 1e-14:
            break
        for p, q in ((0, 1), (0, 2), (1, 2)):
            if abs(a[p][q]) < 1e-300:
                continue
            theta = (a[q][q] - a[p][p]) / (2 * a[p][q])
            t = (1.0 if theta >= 0 else -1.0) / (abs(theta) + math.sqrt(theta * theta + 1))
            cs = 1 / math.sqrt(t * t + 1)
            sn = t * cs
            for k in range(3):
                akp, akq = a[k][p], a[k][q]
                a[k][p], a[k][q] = cs * akp - sn * akq, sn * akp + cs * akq
            for k in range(3):
                apk, aqk = a[p][k], a[q][k]
                a[p][k], a[q][k] = cs * apk - sn * aqk, sn * apk + cs * aqk
            for k in range(3):
                vkp, vkq = v[k][p], v[k][q]
                v[k][p], v[k][q] = cs * vkp - sn * vkq, sn * vkp + cs * vkq
    return [a[k][k] for k in range(3)], v
