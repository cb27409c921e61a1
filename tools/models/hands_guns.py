"""Writes the player's hands and guns, content/meshes/{hand_left,hand_right,pistol,
pistol_slide,revolver,revolver_hammer}.skin.json (docs/figures.md): each piece
put together from boxes, spheres, capsules and cylinders like a composite model,
then merged into one mesh of its own with the colours in its vertices, so each
moving piece is one draw call. The shapes are the built-in ones at fewer
segments: a fingertip half a metre from the eye needs ten, not twenty-four. The right hand grips the pistol (fingers stacked down its grip,
the index finger on the trigger, the thumb along the frame), the left holds the
torch the same way; the slide and the hammer are models of their own so they
can move on each shot (ShotKick).

    python3 tools/models/hands_guns.py            rewrite the committed files
    python3 tools/models/hands_guns.py --check    exit 1 if a committed file differs
"""
import json, math, os, sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "meshes")
R = lambda v: [round(p + 0.0, 4) + 0.0 for p in v]

def seg(a, b):
    """Position, Euler rotation and half length of a capsule or cylinder from a to b."""
    d = [b[i] - a[i] for i in range(3)]; L = math.sqrt(sum(x * x for x in d)); u = [x / L for x in d]
    # the shape's +y onto u: pitch about x, then yaw about y
    pitch = math.degrees(math.acos(max(-1.0, min(1.0, u[1]))))
    yaw = math.degrees(math.atan2(u[0], u[2])) if abs(u[1]) < 0.9999 else 0.0
    return [(a[i] + b[i]) / 2 for i in range(3)], [round(pitch, 1), round(yaw, 1), 0.0], L / 2

class Model:
    def __init__(self, name, mirror=False, shift=(0.0, 0.0, 0.0)): self.name, self.parts, self.mirror, self.shift = name, [], mirror, shift
    def part(self, name, shape, pos, scale, color, rot=None, **kw):
        pos = tuple(pos[i] + self.shift[i] for i in range(3))
        if self.mirror:
            pos = (-pos[0], pos[1], pos[2])
            if rot: rot = (rot[0], -rot[1], -rot[2])
        p = {"name": name, "shape": shape, "position": R(pos)}
        if rot and any(abs(r) > 0.05 for r in rot): p["rotation"] = R(rot)
        p["scale"] = R(scale); p["color"] = color; p.update(kw)
        self.parts.append(p)
    def bone(self, name, a, b, r, color, shape="capsule", **kw):
        c, rot, h = seg(a, b)
        self.part(name, shape, c, (r * 2, h + (0 if shape == "cylinder" else r), r * 2), color, rot, **kw)
    def text(self, bone):
        """A skinned mesh of one bone, the renderer's own object (SkinnedMesh.h)."""
        P, N, C, I = [], [], [], []
        for p in self.parts: shape_into(p, P, N, C, I)
        f = lambda vals, k: "\\n".join(" ".join(fmt(x) for x in vals[i:i + k]) for i in range(0, len(vals), k))
        n = len(P) // 3
        lod = '{"maxDistance":0,"positions":"%s","normals":"%s","colors":"%s","joints":"%s","weights":"%s","indices":"%s"}' % (
            f(P, 3), f(N, 3), f(C, 4), f([0] * 4 * n, 4), f([1, 0, 0, 0] * n, 4), f(I, 3))
        return '{\n "name": "%s",\n "bones": [{"name":"%s","parent":"","position":[0.0,0.0,0.0]}],\n "lods": [%s]\n}\n' % (self.name, bone, lod)

def fmt(x):
    if isinstance(x, int): return str(x)
    x = round(x, 4) + 0.0
    return "0" if x == 0 else ("%.4f" % x).rstrip("0").rstrip(".")

def rgb(hexcolor):
    h = hexcolor.lstrip("#")
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]

def euler(rot):
    """The engine's Quat::Euler as a matrix: yaw about y after pitch about x after roll about z."""
    x, y, z = (math.radians(a) for a in rot)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    Rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]; Ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]; Rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    mul = lambda A, B: [[sum(A[i][k] * B[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(Ry, mul(Rx, Rz))

def unit_shape(shape, segs):
    """Vertices (position, normal) and triangles of a built-in shape (MeshData.h) at `segs` segments."""
    V, T = [], []
    if shape == "box":
        for n, u, v in (((0, 0, -1), (1, 0, 0), (0, 1, 0)), ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((1, 0, 0), (0, 0, 1), (0, 1, 0)),
                        ((-1, 0, 0), (0, 0, 1), (0, 1, 0)), ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1))):
            b = len(V)
            for a, c in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                V.append(([0.5 * (n[i] + a * u[i] + c * v[i]) for i in range(3)], n))
            T += [(b, b + 1, b + 2), (b, b + 2, b + 3)]
    elif shape == "cylinder":
        for y in (-1.0, 1.0):
            for s in range(segs + 1):
                a = 2 * math.pi * s / segs
                V.append(([0.5 * math.sin(a), y, 0.5 * math.cos(a)], (math.sin(a), 0, math.cos(a))))
        for s in range(segs): T += [(s, s + 1, s + segs + 2), (s, s + segs + 2, s + segs + 1)]
        for y in (-1.0, 1.0):
            c = len(V); V.append(([0, y, 0], (0, y, 0)))
            for s in range(segs):
                a = 2 * math.pi * s / segs
                V.append(([0.5 * math.sin(a), y, 0.5 * math.cos(a)], (0, y, 0)))
            for s in range(segs): T.append((c, c + 1 + s, c + 1 + (s + 1) % segs))
    else:  # sphere, or a capsule: the sphere split at the equator, the halves 0.5 apart
        stretch = 0.5 if shape == "capsule" else 0.0
        half_rings = max(2, segs // 4)
        rows = 0
        for half in (0, 1):
            for r in range(half_rings + 1):
                if half == 1 and r == 0 and stretch == 0: continue
                lat = ((half * half_rings + r) / (2 * half_rings) - 0.5) * math.pi
                y = math.sin(lat) * 0.5 + (-stretch if half == 0 else stretch)
                for s in range(segs + 1):
                    a = 2 * math.pi * s / segs
                    V.append(([math.sin(a) * math.cos(lat) * 0.5, y, math.cos(a) * math.cos(lat) * 0.5],
                              (math.sin(a) * math.cos(lat), math.sin(lat), math.cos(a) * math.cos(lat))))
                rows += 1
        w = segs + 1
        for r in range(rows - 1):
            for s in range(segs):
                i0 = r * w + s; T += [(i0, i0 + 1, i0 + w + 1), (i0, i0 + w + 1, i0 + w)]
    return V, T

def shape_into(p, P, N, C, I):
    """One part, placed, coloured and appended to the mesh's arrays."""
    sc = p["scale"]; pos = p["position"]; M = euler(p.get("rotation", (0, 0, 0)))
    size = max(sc[0], sc[2]) if p["shape"] != "box" else 0
    segs = 24 if size > 0.07 else 16 if size > 0.05 else 12 if size > 0.03 else 10 if size > 0.012 else 8
    V, T = unit_shape(p["shape"], segs)
    col = rgb(p["color"]); glow = 0.0
    if "emission" in p: glow = round(max(rgb(p["emission"])) / max(max(col), 1e-3), 2)
    base = len(P) // 3; placed = []
    for v, n in V:
        q = [pos[i] + sum(M[i][k] * v[k] * sc[k] for k in range(3)) for i in range(3)]
        m = [sum(M[i][k] * n[k] / max(sc[k], 1e-6) for k in range(3)) for i in range(3)]
        L = math.sqrt(sum(x * x for x in m)) or 1.0
        placed.append((q, [x / L for x in m]))
    for q, m in placed: P.extend(q); N.extend(m); C.extend(col + [glow])
    for a, b, c in T:
        pa, pb, pc = placed[a][0], placed[b][0], placed[c][0]
        e1 = [pb[i] - pa[i] for i in range(3)]; e2 = [pc[i] - pa[i] for i in range(3)]
        cr = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if sum(x * x for x in cr) < 1e-16: continue  # the poles' slivers
        want = [placed[a][1][i] + placed[b][1][i] + placed[c][1][i] for i in range(3)]
        if sum(cr[i] * want[i] for i in range(3)) < 0: b, c = c, b  # counter-clockwise seen from outside
        I += [base + a, base + b, base + c]

SKIN = "#c49a80"; SKIN_DARK = "#a87e66"; KNUCKLE = "#d1a98f"; NAIL = "#d8b8a6"
SLEEVE = "#3d434c"; SLEEVE_DARK = "#2c3138"; CUFF = "#262a30"; BUTTON = "#15171a"
STEEL = "#3b3d42"; STEEL_DARK = "#222326"; BLUED = "#2a2c31"; GRIP = "#1c1b1a"; WOOD = "#4a2e1c"; BRASS = "#8a7440"

def hand(side):
    m = Model("hand_" + side, mirror=(side == "left"))
    # a jacket sleeve with a fold or two, the shirt cuff showing
    m.bone("sleeve", (0.01, -0.03, -0.3), (0.008, -0.025, -0.06), 0.04, SLEEVE, texture="concrete", textureScale=6)
    for i, z in enumerate((-0.2, -0.12)):
        m.bone("fold%d" % i, (0.01, -0.027, z - 0.008), (0.01, -0.027, z + 0.008), 0.043, SLEEVE_DARK, shape="cylinder")
    m.bone("cuff", (0.006, -0.022, -0.07), (0.006, -0.02, -0.035), 0.036, CUFF, shape="cylinder")
    m.part("button", "box", (0.035, -0.03, -0.05), (0.008, 0.008, 0.004), BUTTON)
    m.bone("wrist", (0.005, -0.017, -0.04), (0.006, -0.012, 0.0), 0.026, SKIN)
    # the palm: a rounded block, the heel of the hand and the ball of the thumb
    m.part("palm", "box", (0.008, -0.012, 0.026), (0.026, 0.08, 0.062), SKIN, textureScale=0)
    m.part("heel", "sphere", (0.012, -0.045, 0.0), (0.034, 0.04, 0.045), SKIN_DARK)
    m.part("ball", "sphere", (-0.014, 0.004, 0.012), (0.03, 0.05, 0.05), SKIN)
    m.part("back", "sphere", (0.02, -0.01, 0.03), (0.026, 0.085, 0.07), SKIN)
    # four fingers wrapped round the grip, stacked down it: along the outside, across the front, back inside
    for i, (y, r) in enumerate(((0.012, 0.0095), (-0.01, 0.0098), (-0.031, 0.0094), (-0.05, 0.0086))):
        k0 = (0.026, y, 0.052); k1 = (0.02, y - 0.002, 0.082); k2 = (-0.012, y - 0.003, 0.086); tip = (-0.024, y - 0.003, 0.066)
        if i == 0:  # the index finger reaches down onto the trigger
            k1 = (0.022, y + 0.002, 0.085); k2 = (0.0, y - 0.006, 0.1); tip = (-0.01, y - 0.012, 0.094)
        m.part("knuckle%d" % i, "sphere", k0, (r * 2.3, r * 2.3, r * 2.3), KNUCKLE)
        m.bone("proximal%d" % i, k0, k1, r, SKIN)
        m.bone("middle%d" % i, k1, k2, r * 0.92, SKIN)
        m.bone("distal%d" % i, k2, tip, r * 0.82, SKIN_DARK)
        m.part("nail%d" % i, "box", tip, (r * 1.3, r * 0.9, r * 1.3), NAIL)  # a sphere is 60 times the triangles for a fingernail
    # the thumb along the far side of the frame
    t0, t1, t2 = (-0.02, 0.012, 0.02), (-0.03, 0.022, 0.05), (-0.028, 0.026, 0.078)
    m.bone("thumb0", t0, t1, 0.0125, SKIN)
    m.part("thumbJoint", "sphere", t1, (0.024, 0.024, 0.024), KNUCKLE)
    m.bone("thumb1", t1, t2, 0.011, SKIN)
    m.part("thumbNail", "box", t2, (0.015, 0.011, 0.015), NAIL)
    return m

def pistol():
    m = Model("pistol")
    m.part("frame", "box", (0, 0.041, 0.03), (0.028, 0.02, 0.16), STEEL_DARK, texture="metal", textureScale=4)
    m.part("dust", "box", (0, 0.034, 0.11), (0.026, 0.012, 0.05), STEEL_DARK)
    m.part("grip", "box", (0, -0.005, -0.028), (0.03, 0.1, 0.046), GRIP, rot=(-16, 0, 0), texture="concrete", textureScale=14)
    for i in range(5):  # chequering on the grip panels
        m.part("check%d" % i, "box", (0, 0.03 - 0.018 * i, -0.03 + 0.0052 * i), (0.032, 0.004, 0.038), "#141312", rot=(-16, 0, 0))
    m.part("magazine", "box", (0, -0.058, -0.043), (0.032, 0.01, 0.05), "#101010", rot=(-16, 0, 0))
    m.part("guard", "box", (0, 0.014, 0.05), (0.012, 0.006, 0.05), STEEL_DARK)
    m.part("guardFront", "box", (0, 0.026, 0.074), (0.012, 0.026, 0.006), STEEL_DARK)
    m.part("trigger", "box", (0, 0.024, 0.045), (0.006, 0.02, 0.006), "#18181a", rot=(12, 0, 0))
    m.part("slideStop", "box", (-0.015, 0.048, 0.02), (0.004, 0.006, 0.02), "#18181a")
    return m

def pistol_slide():
    # the slide in its own frame: the Gun's origin, so it sits where the old one did
    m = Model("pistol_slide")
    m.part("slide", "box", (0, 0.066, 0.045), (0.031, 0.033, 0.2), STEEL, texture="metal", textureScale=4)
    m.part("top", "box", (0, 0.083, 0.045), (0.024, 0.004, 0.19), "#45474c")
    m.part("port", "box", (0.013, 0.072, 0.06), (0.008, 0.014, 0.04), "#0c0c0d")
    for i in range(6):  # grip serrations at the back
        m.part("serration%d" % i, "box", (0, 0.066, -0.04 + 0.007 * i), (0.033, 0.028, 0.003), "#2a2b2f")
    m.part("muzzle", "cylinder", (0, 0.066, 0.146), (0.016, 0.004, 0.016), "#070708", rot=(90, 0, 0))
    m.part("sight", "box", (0, 0.087, 0.13), (0.006, 0.008, 0.008), "#202124")
    m.part("dot", "sphere", (0, 0.089, 0.126), (0.003, 0.003, 0.002), "#d8d0a0", emission="#302a10")
    m.part("rear", "box", (0, 0.087, -0.045), (0.02, 0.008, 0.008), "#202124")
    return m

# The revolver sits in the hand where the pistol does: its grip moved onto the pistol's.
REVOLVER_SHIFT = (0.0, 0.005, 0.022)
# The hammer turns about its pin at the top of the frame, its object's origin (Gun/Hammer in PlayerRigRevolver.json).
HAMMER_PIN = (0.0, 0.065, -0.03)

def revolver():
    m = Model("revolver", shift=REVOLVER_SHIFT)
    m.part("frame", "box", (0, 0.045, 0.0), (0.026, 0.05, 0.07), BLUED, texture="metal", textureScale=4)
    m.bone("barrel", (0, 0.06, 0.03), (0, 0.06, 0.2), 0.011, BLUED, shape="cylinder")
    m.part("rib", "box", (0, 0.073, 0.11), (0.008, 0.006, 0.17), BLUED)
    m.part("sight", "box", (0, 0.08, 0.19), (0.004, 0.01, 0.012), BLUED)
    m.bone("ejector", (0, 0.042, 0.045), (0, 0.042, 0.15), 0.006, STEEL_DARK, shape="cylinder")
    m.bone("cylinder", (0, 0.05, -0.01), (0, 0.05, 0.04), 0.022, STEEL, shape="cylinder")
    for i in range(6):
        a = math.radians(60 * i + 30)
        m.part("flute%d" % i, "box", (0.021 * math.cos(a), 0.05 + 0.021 * math.sin(a), 0.015), (0.006, 0.006, 0.04), STEEL_DARK, rot=(0, 0, 60 * i + 30))
    m.part("grip", "box", (0, -0.01, -0.05), (0.028, 0.09, 0.038), WOOD, rot=(-22, 0, 0), texture="planks", textureScale=10)
    m.part("guard", "box", (0, 0.004, 0.012), (0.01, 0.006, 0.05), BLUED)
    m.part("trigger", "box", (0, 0.014, 0.004), (0.005, 0.022, 0.006), BLUED, rot=(14, 0, 0))
    m.part("cap", "sphere", (0, -0.05, -0.066), (0.03, 0.014, 0.03), BRASS)
    return m

def revolver_hammer():
    m = Model("revolver_hammer", shift=tuple(REVOLVER_SHIFT[i] - HAMMER_PIN[i] for i in range(3)))
    m.part("hammer", "box", (0, 0.072, -0.04), (0.008, 0.03, 0.014), BLUED, rot=(-30, 0, 0))
    m.part("spur", "box", (0, 0.09, -0.054), (0.01, 0.006, 0.016), STEEL_DARK, rot=(-50, 0, 0))
    return m

def main():
    # each piece with the object its renderer sits on in PlayerRig.json, its one bone
    models = [(hand("right"), "Model"), (hand("left"), "Model"), (pistol(), "Gun"), (pistol_slide(), "Slide"),
              (revolver(), "Gun"), (revolver_hammer(), "Hammer")]
    stale = []
    for m, bone in models:
        path = os.path.join(OUT, m.name + ".skin.json")
        text = m.text(bone)
        if "--check" in sys.argv:
            if not os.path.exists(path) or open(path).read() != text: stale.append(m.name)
        else:
            open(path, "w").write(text)
        print(m.name, len(m.parts), "parts,", text.count("\\n", text.index('"indices"')) + 1, "triangles", file=sys.stderr)
    if "--check" in sys.argv:
        print("stale: " + ", ".join(stale) if stale else "hands and guns up to date")
        sys.exit(1 if stale else 0)

if __name__ == "__main__":
    main()
