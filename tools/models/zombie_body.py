"""Writes the skinned zombie, content/meshes/zombie_body.skin.json (docs/figures.md).

The figure is sculpted as signed-distance shapes blended smoothly, each tied to a
bone; the field is meshed with surface nets, piece by piece so the head and the
hands get finer cells than the body. Skin weights come from how close a surface
point is to the shapes of each bone, colours from the nearest shapes and from
paint (blood, bruises, torn skin) laid on afterwards.

    python3 tools/models/zombie_body.py            rewrite the committed file
    python3 tools/models/zombie_body.py --check    exit 1 if the committed file differs
Standard library only: the output must be the same on every machine.
"""
import json, math, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "meshes", "zombie_body.skin.json")

# ---------------------------------------------------------------- skeleton
# Joint positions in the figure's frame (x right, y up, z forward), metres. The
# names are the joint objects of content/prefabs/ZombieFigure.json, whose local
# positions are these minus the parent's.
BONES = [
    ("body", None, (0.0, 0.0, 0.0)),
    ("spine", "body", (0.0, 0.95, 0.0)),
    ("head", "spine", (0.0, 1.61, 0.0)),
    ("jaw", "head", (0.0, 1.735, 0.0)),
    ("leftArm", "spine", (-0.27, 1.52, 0.0)),
    ("leftForearm", "leftArm", (-0.27, 1.19, 0.01)),
    ("rightArm", "spine", (0.27, 1.52, 0.0)),
    ("rightForearm", "rightArm", (0.27, 1.19, 0.01)),
    ("leftLeg", "body", (-0.11, 0.95, 0.0)),
    ("leftShin", "leftLeg", (-0.11, 0.48, 0.02)),
    ("rightLeg", "body", (0.11, 0.95, 0.0)),
    ("rightShin", "rightLeg", (0.11, 0.48, 0.02)),
]
BONE_INDEX = {b[0]: i for i, b in enumerate(BONES)}

# ---------------------------------------------------------------- colours (sRGB 0..1)
def hexc(h): return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
SKIN = hexc("#7a806a"); SKIN_PALE = hexc("#8b8f78"); SKIN_DARK = hexc("#565d4a"); BRUISE = hexc("#48413f")
BONE = hexc("#b3a888"); SOCKET = hexc("#0a0606"); EYE = hexc("#d9d3a8"); MOUTH = hexc("#1d0605")
SHIRT = hexc("#433d31"); SHIRT_DARK = hexc("#2f2b24"); TROUSERS = hexc("#2b2e33"); SHOE = hexc("#1b1916")
BLOOD = hexc("#4a0a07"); BLOOD_DRY = hexc("#2a0805"); FLESH = hexc("#6e1c16"); HAIR = hexc("#1a1812"); NAIL = hexc("#4a4636")

# ---------------------------------------------------------------- vectors
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))
def norm(a):
    l = length(a)
    return mul(a, 1.0 / l) if l > 1e-12 else (0.0, 1.0, 0.0)
def mirror(p): return (-p[0], p[1], p[2])

def rot_euler(x, y, z):
    """Rows of the rotation by Euler degrees, z then x then y (the engine's order)."""
    cx, sx = math.cos(math.radians(x)), math.sin(math.radians(x))
    cy, sy = math.cos(math.radians(y)), math.sin(math.radians(y))
    cz, sz = math.cos(math.radians(z)), math.sin(math.radians(z))
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    def mm(a, b): return tuple(tuple(sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)) for r in range(3))
    return mm(ry, mm(rx, rz))

# ---------------------------------------------------------------- shapes
class Shape:
    """A distance field tied to a bone. kind: cone (a capsule whose radius runs
    from ra to rb), ellipsoid, box (rounded). cut shapes carve instead of add."""
    def __init__(self, kind, bone, color, blend=0.03, cut=False, **kw):
        self.kind, self.bone, self.color, self.blend, self.cut = kind, bone, color, blend, cut
        self.__dict__.update(kw)
        if kind == "cone":
            self.ab = sub(self.b, self.a); self.ab2 = max(dot(self.ab, self.ab), 1e-12)
            r = max(self.ra, self.rb)
            self.lo = tuple(min(self.a[i], self.b[i]) - r for i in range(3))
            self.hi = tuple(max(self.a[i], self.b[i]) + r for i in range(3))
        else:
            self.m = rot_euler(*getattr(self, "euler", (0, 0, 0)))
            ext = max(self.r) * (1.8 if kind == "box" else 1.0)
            self.lo = tuple(self.c[i] - ext for i in range(3)); self.hi = tuple(self.c[i] + ext for i in range(3))

    def dist(self, p):
        if self.kind == "cone":
            ap = sub(p, self.a)
            t = min(1.0, max(0.0, dot(ap, self.ab) / self.ab2))
            q = sub(ap, mul(self.ab, t))
            return length(q) - (self.ra + (self.rb - self.ra) * t)
        d = sub(p, self.c); m = self.m
        # into the shape's own axes: the transpose of its rotation
        l = (m[0][0] * d[0] + m[1][0] * d[1] + m[2][0] * d[2], m[0][1] * d[0] + m[1][1] * d[1] + m[2][1] * d[2],
             m[0][2] * d[0] + m[1][2] * d[1] + m[2][2] * d[2])
        r = self.r
        if self.kind == "ellipsoid":
            k0 = math.sqrt((l[0] / r[0]) ** 2 + (l[1] / r[1]) ** 2 + (l[2] / r[2]) ** 2)
            k1 = math.sqrt((l[0] / (r[0] * r[0])) ** 2 + (l[1] / (r[1] * r[1])) ** 2 + (l[2] / (r[2] * r[2])) ** 2)
            return k0 * (k0 - 1.0) / max(k1, 1e-9)
        rr = getattr(self, "round", 0.01)
        q = (abs(l[0]) - r[0] + rr, abs(l[1]) - r[1] + rr, abs(l[2]) - r[2] + rr)
        out = length((max(q[0], 0.0), max(q[1], 0.0), max(q[2], 0.0)))
        return out + min(max(q[0], q[1], q[2]), 0.0) - rr

def cone(bone, a, b, ra, rb, color, blend=0.03): return Shape("cone", bone, color, blend, a=a, b=b, ra=ra, rb=rb)
def ellip(bone, c, r, color, euler=(0, 0, 0), blend=0.03, cut=False):
    return Shape("ellipsoid", bone, color, blend, cut, c=c, r=r, euler=euler)
def box(bone, c, r, color, euler=(0, 0, 0), blend=0.02, rnd=0.008):
    return Shape("box", bone, color, blend, c=c, r=r, euler=euler, round=rnd)

def sided(fn):
    """Builds a left and a right copy of a limb; fn(side, s, X) with s = -1 on
    the left and X(p) putting a right-side point on that side."""
    out = []
    for side, s in (("left", -1), ("right", 1)):
        out += fn(side, s, (lambda p: p) if s > 0 else mirror)
    return out

# ---------------------------------------------------------------- the sculpt
def body_shapes():
    S = []
    # pelvis and a shrunken belly under a hunched, starved chest
    S.append(ellip("body", (0, 0.92, -0.01), (0.165, 0.11, 0.115), TROUSERS))
    S.append(cone("spine", (0, 0.98, 0.0), (0, 1.18, 0.01), 0.125, 0.135, SKIN_DARK, blend=0.05))
    S.append(ellip("spine", (0, 1.32, 0.0), (0.168, 0.17, 0.112), SHIRT, blend=0.05))
    S.append(ellip("spine", (0, 1.43, -0.045), (0.15, 0.09, 0.095), SHIRT, blend=0.05))
    S.append(cone("spine", (-0.22, 1.5, -0.015), (0.22, 1.5, -0.015), 0.058, 0.058, SHIRT, blend=0.05))
    # the ribs under the torn shirt, standing out of the skin
    for i in range(4):
        y = 1.36 - 0.052 * i
        S.append(cone("spine", (-0.02, y, 0.108), (-0.13 + 0.01 * i, y - 0.05, 0.075), 0.012, 0.011, BONE, blend=0.012))
        S.append(cone("spine", (0.02, y, 0.108), (0.12 - 0.01 * i, y - 0.05, 0.078), 0.011, 0.01, BONE, blend=0.012))
    S.append(cone("spine", (0, 1.4, 0.108), (0, 1.22, 0.1), 0.013, 0.012, BONE, blend=0.015))
    # the shirt's tails and rags hanging over the trousers
    S.append(ellip("body", (0.06, 0.86, 0.085), (0.08, 0.1, 0.022), SHIRT_DARK, euler=(8, 15, 10), blend=0.02))
    S.append(ellip("body", (-0.09, 0.84, -0.095), (0.07, 0.12, 0.02), SHIRT, euler=(-8, -10, -8), blend=0.02))
    S.append(ellip("spine", (0.14, 1.03, 0.06), (0.05, 0.11, 0.018), SHIRT_DARK, euler=(4, 30, -12), blend=0.015))

    def leg(side, s, X):
        hip, knee = BONES[BONE_INDEX[side + "Leg"]][2], BONES[BONE_INDEX[side + "Shin"]][2]
        L = [cone(side + "Leg", add(hip, (0, 0.02, 0)), knee, 0.085, 0.062, TROUSERS, blend=0.04)]
        if side == "left":
            L.append(cone(side + "Shin", knee, X((0.11, 0.07, 0.0)), 0.06, 0.048, TROUSERS))
            L.append(box(side + "Shin", X((0.11, 0.045, 0.07)), (0.05, 0.04, 0.12), SHOE, rnd=0.03))
        else:
            # the trouser leg torn off below the knee: a bare, wasted shin and foot
            L.append(cone(side + "Shin", add(knee, (0, 0.05, 0)), add(knee, (0, -0.09, 0)), 0.064, 0.06, TROUSERS, blend=0.02))
            L.append(cone(side + "Shin", knee, X((0.11, 0.06, 0.0)), 0.042, 0.032, SKIN_DARK))
            L.append(cone(side + "Shin", X((0.11, 0.04, -0.02)), X((0.115, 0.02, 0.15)), 0.034, 0.022, BRUISE, blend=0.03))
        return L
    S += sided(leg)

    def arm(side, s, X):
        sh, el = BONES[BONE_INDEX[side + "Arm"]][2], BONES[BONE_INDEX[side + "Forearm"]][2]
        wrist = X((0.27, 0.93, 0.07))
        A = [ellip(side + "Arm", X((0.255, 1.5, -0.01)), (0.065, 0.06, 0.07), SHIRT, blend=0.04),
             cone(side + "Arm", sh, el, 0.052, 0.04, SHIRT, blend=0.03),
             # the sleeve torn off above the elbow
             ellip(side + "Arm", X((0.275, 1.27, 0.01)), (0.058, 0.05, 0.058), SHIRT_DARK, blend=0.015),
             cone(side + "Forearm", el, wrist, 0.034, 0.025, SKIN, blend=0.02),
             cone(side + "Forearm", add(el, X((0.012, -0.03, 0.02))), add(wrist, X((0.006, 0.03, 0.012))), 0.012, 0.01, SKIN_DARK, blend=0.012)]
        return A
    S += sided(arm)
    return S

def hand_shapes(side, s, X):
    """A long limp hand hanging from the wrist, fingers hooked toward the palm."""
    b = side + "Forearm"
    wrist = X((0.27, 0.93, 0.07))
    H = [cone(b, add(wrist, (0, 0.03, -0.004)), add(wrist, (0, -0.02, 0)), 0.024, 0.022, SKIN, blend=0.012),
         box(b, add(wrist, (0, -0.06, 0.0)), (0.012, 0.05, 0.038), SKIN, euler=(-8, 0, 0), blend=0.012, rnd=0.011)]
    for i, (dz, l) in enumerate(((-0.027, 0.085), (-0.009, 0.1), (0.009, 0.095), (0.026, 0.078))):
        base = add(wrist, (0.0, -0.105, dz))
        mid = add(base, (0.004, -l * 0.55, 0.012 + 0.004 * i))
        tip = add(mid, (-0.004, -l * 0.4, 0.03))
        H.append(cone(b, base, mid, 0.0105, 0.009, SKIN, blend=0.006))
        H.append(cone(b, mid, tip, 0.009, 0.0065, SKIN_DARK, blend=0.005))
        H.append(ellip(b, add(base, (0.004, 0.002, 0)), (0.012, 0.011, 0.011), SKIN_PALE, blend=0.006))
    thumb0 = add(wrist, (-0.004, -0.045, 0.04)); thumb1 = add(thumb0, (0.006, -0.045, 0.028))
    H.append(cone(b, thumb0, thumb1, 0.012, 0.009, SKIN, blend=0.008))
    H.append(cone(b, add(wrist, (0, 0.05, 0)), add(wrist, (0, -0.01, 0)), 0.025, 0.022, SKIN, blend=0.01))
    return [Shape(sh.kind, sh.bone, sh.color, sh.blend, sh.cut, **{k: (X(v) if k in ("a", "b", "c") else v)
            for k, v in sh.__dict__.items() if k in ("a", "b", "c", "ra", "rb", "r", "euler", "round")}) for sh in H]

def head_shapes():
    H = []
    H.append(cone("head", (0, 1.5, -0.012), (0, 1.7, 0.01), 0.046, 0.042, SKIN_DARK, blend=0.03))
    H.append(cone("head", (0.022, 1.56, 0.025), (0.014, 1.69, 0.04), 0.012, 0.01, SKIN_DARK, blend=0.012))
    H.append(ellip("head", (0, 1.845, -0.015), (0.093, 0.108, 0.112), SKIN, blend=0.03))
    H.append(ellip("head", (0, 1.79, 0.04), (0.078, 0.088, 0.072), SKIN, blend=0.03))
    H.append(cone("head", (-0.05, 1.856, 0.082), (0.05, 1.856, 0.082), 0.016, 0.016, SKIN_DARK, blend=0.02))
    H.append(ellip("head", (-0.055, 1.775, 0.07), (0.026, 0.02, 0.026), SKIN_DARK, blend=0.02))
    H.append(ellip("head", (0.055, 1.775, 0.07), (0.026, 0.02, 0.026), SKIN_DARK, blend=0.02))
    H.append(cone("head", (0, 1.83, 0.1), (0, 1.785, 0.115), 0.009, 0.013, SKIN_DARK, blend=0.012))
    H.append(ellip("head", (-0.093, 1.82, -0.01), (0.012, 0.03, 0.022), SKIN_DARK, blend=0.01))
    H.append(ellip("head", (0.093, 1.82, -0.01), (0.012, 0.03, 0.022), SKIN_DARK, blend=0.01))
    H.append(ellip("head", (0, 1.755, 0.05), (0.06, 0.028, 0.06), SKIN_DARK, blend=0.02))
    # the jaw hangs open from its hinge, pulled down and a little to one side
    H.append(cone("jaw", (-0.055, 1.735, 0.005), (-0.012, 1.665, 0.085), 0.017, 0.014, SKIN_DARK, blend=0.015))
    H.append(cone("jaw", (0.055, 1.735, 0.005), (0.016, 1.668, 0.085), 0.017, 0.014, SKIN_DARK, blend=0.015))
    H.append(ellip("jaw", (0.002, 1.668, 0.078), (0.036, 0.016, 0.03), SKIN_DARK, blend=0.015))
    # sockets sunk deep, the mouth a black hole between the jaws
    H.append(ellip("head", (-0.036, 1.818, 0.1), (0.026, 0.023, 0.032), SOCKET, cut=True, blend=0.01))
    H.append(ellip("head", (0.036, 1.818, 0.1), (0.026, 0.023, 0.032), SOCKET, cut=True, blend=0.01))
    H.append(ellip("head", (0, 1.718, 0.095), (0.03, 0.036, 0.04), MOUTH, cut=True, blend=0.01))
    # what is left of the hair, lank at the back
    H.append(ellip("head", (0.01, 1.86, -0.075), (0.085, 0.075, 0.055), HAIR, euler=(-20, 0, 4), blend=0.012))
    return H

# eyes, teeth, blood: colour laid on the surface, (centre, radius, colour, glow, hardness)
PAINT = [
    ((-0.036, 1.815, 0.078), 0.016, EYE, 0.25, 0.7), ((0.036, 1.815, 0.078), 0.016, EYE, 0.25, 0.7),
    ((0, 1.738, 0.118), 0.03, BONE, 0, 0.8), ((0, 1.68, 0.1), 0.022, BONE, 0, 0.7),
    ((0.06, 1.76, 0.075), 0.03, BLOOD_DRY, 0, 0.4), ((0.01, 1.66, 0.1), 0.05, BLOOD, 0, 0.5),
    ((0.02, 1.58, 0.04), 0.05, BLOOD_DRY, 0, 0.4),
    # the shirt torn open down the chest: skin and ribs showing, soaked in old blood
    ((0.0, 1.3, 0.1), 0.085, SKIN_PALE, 0, 0.5), ((0.06, 1.42, 0.1), 0.09, BLOOD_DRY, 0, 0.35),
    ((0.1, 1.22, 0.1), 0.06, BLOOD, 0, 0.4), ((0.07, 1.08, 0.11), 0.06, FLESH, 0, 0.7),
    ((0.08, 1.08, 0.12), 0.03, BLOOD, 0, 0.7), ((-0.12, 1.4, -0.1), 0.08, BLOOD_DRY, 0, 0.3),
    ((0.29, 1.05, 0.09), 0.035, FLESH, 0, 0.6), ((-0.285, 0.97, 0.08), 0.04, BLOOD_DRY, 0, 0.4),
    ((0.29, 0.82, 0.09), 0.06, BLOOD_DRY, 0, 0.3), ((0.12, 0.35, 0.06), 0.05, BRUISE, 0, 0.3),
    ((-0.1, 0.7, 0.07), 0.07, BLOOD_DRY, 0, 0.25), ((-0.07, 1.87, 0.07), 0.05, BRUISE, 0, 0.3),
]
TIPS = [(-0.27, 0.78, 0.1), (0.27, 0.78, 0.1)]  # the fingertips: darker, dirt under the nails

# ---------------------------------------------------------------- meshing
def mesh_piece(shapes, lo, hi, cell):
    """Surface nets over the box lo..hi: one vertex per cell the surface crosses,
    one quad per grid edge it crosses. Returns (positions, triangles)."""
    n = [int(math.ceil((hi[i] - lo[i]) / cell)) + 1 for i in range(3)]
    nx, ny, nz = n
    BIG = 1e3
    field = [BIG] * (nx * ny * nz)
    def idx(i, j, k): return (k * ny + j) * nx + i
    adds = [s for s in shapes if not s.cut]; cuts = [s for s in shapes if s.cut]
    for s in adds + cuts:
        k = s.blend
        r0 = [max(0, int((s.lo[a] - k - lo[a]) / cell)) for a in range(3)]
        r1 = [min(n[a] - 1, int((s.hi[a] + k - lo[a]) / cell) + 1) for a in range(3)]
        for kk in range(r0[2], r1[2] + 1):
            z = lo[2] + kk * cell
            for jj in range(r0[1], r1[1] + 1):
                y = lo[1] + jj * cell
                base = (kk * ny + jj) * nx
                for ii in range(r0[0], r1[0] + 1):
                    d = s.dist((lo[0] + ii * cell, y, z))
                    f = field[base + ii]
                    if s.cut:
                        d = -d
                        h = max(k - abs(f - d), 0.0) / k
                        field[base + ii] = max(f, d) + h * h * k * 0.25
                    else:
                        h = max(k - abs(f - d), 0.0) / k
                        field[base + ii] = min(f, d) - h * h * k * 0.25
    verts, cellvert = [], {}
    corners = [(a, b, c) for c in (0, 1) for b in (0, 1) for a in (0, 1)]
    edges = [(0, 1), (2, 3), (4, 5), (6, 7), (0, 2), (1, 3), (4, 6), (5, 7), (0, 4), (1, 5), (2, 6), (3, 7)]
    for k in range(nz - 1):
        for j in range(ny - 1):
            for i in range(nx - 1):
                v = [field[idx(i + a, j + b, k + c)] for a, b, c in corners]
                inside = [x < 0 for x in v]
                if all(inside) or not any(inside): continue
                acc, cnt = [0.0, 0.0, 0.0], 0
                for e0, e1 in edges:
                    if inside[e0] == inside[e1]: continue
                    t = v[e0] / (v[e0] - v[e1])
                    p0, p1 = corners[e0], corners[e1]
                    for a in range(3): acc[a] += p0[a] + (p1[a] - p0[a]) * t
                    cnt += 1
                cellvert[(i, j, k)] = len(verts)
                verts.append((lo[0] + (i + acc[0] / cnt) * cell, lo[1] + (j + acc[1] / cnt) * cell, lo[2] + (k + acc[2] / cnt) * cell))
    tris = []
    for k in range(1, nz - 1):
        for j in range(1, ny - 1):
            for i in range(1, nx - 1):
                f0 = field[idx(i, j, k)] < 0
                for axis, (di, dj, dk) in enumerate(((1, 0, 0), (0, 1, 0), (0, 0, 1))):
                    if i + di >= nx or j + dj >= ny or k + dk >= nz: continue
                    if f0 == (field[idx(i + di, j + dj, k + dk)] < 0): continue
                    # the four cells around this edge
                    if axis == 0: q = [(i, j - 1, k - 1), (i, j, k - 1), (i, j, k), (i, j - 1, k)]
                    elif axis == 1: q = [(i - 1, j, k - 1), (i, j, k - 1), (i, j, k), (i - 1, j, k)]
                    else: q = [(i - 1, j - 1, k), (i, j - 1, k), (i, j, k), (i - 1, j, k)]
                    if not all(c in cellvert for c in q): continue
                    a, b, c, d = [cellvert[c] for c in q]
                    out = [0.0, 0.0, 0.0]; out[axis] = 1.0 if f0 else -1.0
                    for t in ((a, b, c), (a, c, d)):
                        nrm = cross(sub(verts[t[1]], verts[t[0]]), sub(verts[t[2]], verts[t[0]]))
                        tris.append(t if dot(nrm, out) > 0 else (t[0], t[2], t[1]))
    return verts, tris

def field_at(p, shapes):
    """The blended field at one point, as mesh_piece builds it on the grid."""
    f = 1e3
    for sh in [x for x in shapes if not x.cut] + [x for x in shapes if x.cut]:
        d, k = sh.dist(p), sh.blend
        if sh.cut:
            d = -d; h = max(k - abs(f - d), 0.0) / k; f = max(f, d) + h * h * k * 0.25
        else:
            h = max(k - abs(f - d), 0.0) / k; f = min(f, d) - h * h * k * 0.25
    return f

def onto_surface(p, shapes, steps=2):
    e = 1e-4
    for _ in range(steps):
        f = field_at(p, shapes)
        g = ((field_at(add(p, (e, 0, 0)), shapes) - f) / e, (field_at(add(p, (0, e, 0)), shapes) - f) / e,
             (field_at(add(p, (0, 0, e)), shapes) - f) / e)
        gg = dot(g, g)
        if gg < 1e-12: break
        p = sub(p, mul(g, f / gg))
    return p

def decimate(verts, tris, target, shapes):
    """Collapses the shortest edges, the new point put back on the sculpt's
    surface, until `target` triangles are left. A collapse that would fold a
    face over, pinch the surface or leave a sliver is skipped."""
    import heapq
    verts = [tuple(v) for v in verts]; tris = [list(t) for t in tris]
    alive = [True] * len(tris); gone = [False] * len(verts)
    vt = [set() for _ in verts]
    for i, t in enumerate(tris):
        for v in t: vt[v].add(i)
    def d2(a, b): q = sub(verts[a], verts[b]); return dot(q, q)
    def ring(v): return {w for t in vt[v] for w in tris[t]} - {v}
    heap = []
    for t in tris:
        for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
            if a < b: heap.append((d2(a, b), a, b))
    heapq.heapify(heap)
    count = len(tris)
    while count > target and heap:
        d, a, b = heapq.heappop(heap)
        if gone[a] or gone[b] or b not in ring(a): continue
        if abs(d2(a, b) - d) > 1e-12:
            heapq.heappush(heap, (d2(a, b), a, b)); continue
        shared = vt[a] & vt[b]
        if len(shared) != 2 or len(ring(a) & ring(b)) != 2: continue
        mid = onto_surface(mul(add(verts[a], verts[b]), 0.5), shapes)
        ok = True
        for t in (vt[a] | vt[b]) - shared:
            tri = tris[t]
            before = cross(sub(verts[tri[1]], verts[tri[0]]), sub(verts[tri[2]], verts[tri[0]]))
            moved = [mid if v in (a, b) else verts[v] for v in tri]
            after = cross(sub(moved[1], moved[0]), sub(moved[2], moved[0]))
            la, lb = length(after), length(before)
            if la < 1e-12 or dot(before, after) < 0.5 * la * lb:
                ok = False; break
            # no slivers: the smallest angle's worth, area against the longest side squared
            longest = max(dot(sub(moved[i], moved[(i + 1) % 3]), sub(moved[i], moved[(i + 1) % 3])) for i in range(3))
            if la / longest < 0.12: ok = False; break
        if not ok: continue
        verts[a] = mid
        for t in shared:
            alive[t] = False; count -= 1
            for v in tris[t]: vt[v].discard(t)
        for t in vt[b]:
            tris[t] = [a if v == b else v for v in tris[t]]; vt[a].add(t)
        vt[b] = set(); gone[b] = True
        for w in ring(a): heapq.heappush(heap, (d2(a, w), min(a, w), max(a, w)))
    remap, out_v = {}, []
    for i, v in enumerate(verts):
        if not gone[i] and vt[i]: remap[i] = len(out_v); out_v.append(v)
    return out_v, [tuple(remap[v] for v in t) for t, live in zip(tris, alive) if live]

def weights_and_color(p, shapes):
    """Bone weights from the shapes within a few centimetres of the point, the
    colour from the nearest ones."""
    ds = [(s.dist(p), s) for s in shapes if not s.cut]
    dmin = min(d for d, _ in ds)
    wb, wc, col = {}, 0.0, [0.0, 0.0, 0.0]
    for d, s in ds:
        x = (d - dmin) / 0.045
        if x < 1.0: wb[s.bone] = wb.get(s.bone, 0.0) + (1.0 - x) ** 3
        y = (d - dmin) / 0.006
        if y < 1.0:
            w = (1.0 - y) ** 2; wc += w
            for a in range(3): col[a] += s.color[a] * w
    col = [c / wc for c in col]
    for s in shapes:
        if s.cut and s.dist(p) > -0.012 and s.dist(p) < 0.006: col = list(s.color)
    return wb, col

def paint(p, col):
    glow = 0.0
    for c, r, color, g, hard in PAINT:
        d = length(sub(p, c)) / r
        # a ragged edge: the radius wobbles with the direction
        u = norm(sub(p, c)); d *= 1.0 + 0.25 * math.sin(17 * u[0] + 11 * u[1]) * math.sin(13 * u[2] + 7 * u[0])
        if d < 1.0:
            w = min(1.0, (1.0 - d) / max(1e-3, 1.0 - hard))
            col = [col[a] + (color[a] - col[a]) * w for a in range(3)]
            glow = max(glow, g * w)
    # ribs in the tear: bone ridges with dark flesh between them
    c = (0.0, 1.29, 0.1); d = length(sub(p, c))
    if d < 0.085 and p[2] > 0.05:
        band = math.sin((p[1] + 0.3 * abs(p[0])) * 2 * math.pi / 0.05)
        edge = min(1.0, (0.085 - d) / 0.02)
        target = BONE if band > 0.15 else (BLOOD_DRY if band < -0.35 else FLESH)
        col = [col[a] + (target[a] - col[a]) * edge * 0.9 for a in range(3)]
        if abs(p[0]) < 0.012: col = [col[a] + (BONE[a] - col[a]) * edge for a in range(3)]
    for t in TIPS:
        if p[1] < t[1] + 0.03 and abs(p[0] - t[0]) < 0.06:
            w = min(1.0, (t[1] + 0.03 - p[1]) / 0.03)
            col = [col[a] + (NAIL[a] - col[a]) * w for a in range(3)]
    # mottled, unevenly dead skin and cloth: a fixed pattern, no randomness
    n = 0.06 * math.sin(p[0] * 41 + p[1] * 23) * math.sin(p[1] * 37 - p[2] * 29) + 0.04 * math.sin(p[2] * 61 + p[0] * 53)
    return [min(1.0, max(0.0, c * (1.0 + n))) for c in col], glow

def smooth_normals(verts, tris):
    acc = [[0.0, 0.0, 0.0] for _ in verts]
    for a, b, c in tris:
        nrm = cross(sub(verts[b], verts[a]), sub(verts[c], verts[a]))
        for v in (a, b, c):
            for i in range(3): acc[v][i] += nrm[i]
    return [norm(tuple(n)) for n in acc]

def build_lod(detail):
    body, head = body_shapes(), head_shapes()
    hands = sided(hand_shapes)
    every = body + head + hands
    # (cell size, triangles kept) for the body, the head and each hand
    plan = {"full": ((0.022, 4300), (0.0105, 2100), (0.0075, 520)), "far": ((0.05, 900), (0.028, 300), None)}[detail]
    pieces = [(body, (-0.36, -0.02, -0.16), (0.36, 1.56, 0.24), plan[0]),
              (head, (-0.12, 1.56, -0.14), (0.12, 1.99, 0.15), plan[1])]
    if plan[2]:
        for x in (-0.27, 0.27):
            pieces.append((hands, (x - 0.05, 0.73, 0.0), (x + 0.05, 0.98, 0.15), plan[2]))
    else:
        pieces[0] = (body + hands, pieces[0][1], pieces[0][2], plan[0])
    verts, tris = [], []
    for shapes, lo, hi, (cell, keep) in pieces:
        v, t = mesh_piece(shapes, lo, hi, cell)
        v, t = decimate(v, t, keep, shapes)
        o = len(verts); verts += v; tris += [(a + o, b + o, c + o) for a, b, c in t]
    normals = smooth_normals(verts, tris)
    rows = []
    for p, nrm in zip(verts, normals):
        wb, col = weights_and_color(p, every)
        col, glow = paint(p, col)
        top = sorted(wb.items(), key=lambda kv: (-kv[1], BONE_INDEX[kv[0]]))[:4]
        total = sum(w for _, w in top)
        ws = [round(w / total, 3) for _, w in top]
        ws[0] = round(1.0 - sum(ws[1:]), 3)  # exactly one after rounding
        js = [BONE_INDEX[b] for b, _ in top]
        while len(js) < 4: js.append(0); ws.append(0.0)
        rows.append((p, nrm, col, glow, js, ws))
    return rows, tris

def r4(x): return float("%.4f" % x) + 0.0
def r3(x): return float("%.3f" % x) + 0.0

def numbers(values, per_line):
    """A long array as one string of numbers, a vertex (or triangle) a line: the
    game reads it far quicker than a JSON array."""
    text = ["%g" % v for v in values]
    return "\n".join(" ".join(text[i:i + per_line]) for i in range(0, len(text), per_line))

def lod_json(rows, tris, max_distance):
    return {
        "maxDistance": max_distance,
        "positions": numbers([r4(c) for r in rows for c in r[0]], 3),
        "normals": numbers([r3(c) for r in rows for c in r[1]], 3),
        "colors": numbers([r3(c) for r in rows for c in list(r[2]) + [r[3]]], 4),
        "joints": numbers([j for r in rows for j in r[4]], 4),
        "weights": numbers([r3(w) for r in rows for w in r[5]], 4),
        "indices": numbers([i for t in tris for i in t], 3),
    }

def main():
    lods = []
    for detail, reach in (("full", 9.0), ("far", 0.0)):
        rows, tris = build_lod(detail)
        print("%s: %d vertices, %d triangles" % (detail, len(rows), len(tris)), file=sys.stderr)
        lods.append(lod_json(rows, tris, reach))
    doc = {"name": "zombie_body",
           "bones": [{"name": n, "parent": p or "", "position": [r4(c) for c in pos]} for n, p, pos in BONES],
           "lods": lods}
    text = "{\n" + ",\n".join(' "%s": %s' % (k, json.dumps(v, separators=(",", ":"))) for k, v in doc.items()) + "\n}\n"
    if "--check" in sys.argv:
        with open(OUT) as f: same = f.read() == text
        print("zombie_body.skin.json is %s" % ("up to date" if same else "stale: run tools/models/zombie_body.py"))
        sys.exit(0 if same else 1)
    with open(OUT, "w") as f: f.write(text)

if __name__ == "__main__":
    main()
