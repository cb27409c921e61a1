"""Writes the zombie figure's models, content/meshes/zombie_*.json (docs/enemies.md): capsules from
joint to joint, the hands and the hanging jaw built as small chains so mirrored parts stay in step."""
import json, math, os, sys
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content", "meshes")

def qeuler(x, y, z):
    hx, hy, hz = [math.radians(a) * 0.5 for a in (x, y, z)]
    sx, cx = math.sin(hx), math.cos(hx); sy, cy = math.sin(hy), math.cos(hy); sz, cz = math.sin(hz), math.cos(hz)
    return (cy*sx*cz + sy*cx*sz, sy*cx*cz - cy*sx*sz, cy*cx*sz - sy*sx*cz, cy*cx*cz + sy*sx*sz)
def qmul(a, b):
    ax, ay, az, aw = a; bx, by, bz, bw = b
    return (aw*bx + ax*bw + ay*bz - az*by, aw*by - ax*bz + ay*bw + az*bx, aw*bz + ax*by - ay*bx + az*bw, aw*bw - ax*bx - ay*by - az*bz)
def qrot(q, v):
    x, y, z, w = q; vx, vy, vz = v
    # v' = q v q*
    tx = 2*(y*vz - z*vy); ty = 2*(z*vx - x*vz); tz = 2*(x*vy - y*vx)
    return (vx + w*tx + (y*tz - z*ty), vy + w*ty + (z*tx - x*tz), vz + w*tz + (x*ty - y*tx))
def mat(q):
    cols = [qrot(q, e) for e in ((1,0,0),(0,1,0),(0,0,1))]
    return [[cols[c][r] for c in range(3)] for r in range(3)]
def toeuler(q):
    m = mat(q)
    a = math.asin(max(-1, min(1, -m[1][2])))
    b = math.atan2(m[0][2], m[2][2]); c = math.atan2(m[1][0], m[1][1])
    e = tuple(round(math.degrees(t), 1) for t in (a, b, c))
    q2 = qeuler(*e)
    assert abs(sum(p*r for p, r in zip(q, q2))) > 0.999, (q, q2, e)
    return e
def add(a, b): return tuple(p + r for p, r in zip(a, b))
def sub(a, b): return tuple(p - r for p, r in zip(a, b))
def mulv(a, s): return tuple(p * s for p in a)
def length(a): return math.sqrt(sum(p*p for p in a))

class Frame:
    def __init__(self, pos=(0,0,0), rot=(0,0,0,1)): self.pos, self.rot = pos, rot
    def child(self, pos, euler=(0,0,0)):
        return Frame(add(self.pos, qrot(self.rot, pos)), qmul(self.rot, qeuler(*euler)))

R = lambda v: [round(p, 4) for p in v]
class Model:
    def __init__(self, name): self.name, self.parts = name, []
    def part(self, name, shape, pos, scale, color, euler=(0,0,0), frame=None, **kw):
        f = frame or Frame()
        p = {"name": name, "shape": shape, "position": R(add(f.pos, qrot(f.rot, pos)))}
        e = toeuler(qmul(f.rot, qeuler(*euler)))
        if any(abs(t) > 0.05 for t in e): p["rotation"] = list(e)
        p["scale"] = R(scale); p["color"] = color
        p.update(kw)
        if color in (CLOTH, CLOTH_DARK, TROUSERS) and "texture" not in p: p["texture"] = "concrete"
        self.parts.append(p)
    def seg(self, name, a, b, rx, rz, color, shape="capsule", **kw):
        # a capsule from a to b (ends included), cross-section rx by rz
        d = sub(b, a); L = length(d); u = mulv(d, 1 / L)
        phi = -math.degrees(math.asin(u[0])); theta = math.degrees(math.atan2(u[2], u[1]))
        p = {"name": name, "shape": shape, "position": R(mulv(add(a, b), 0.5))}
        e = toeuler(qmul(qeuler(theta, 0, 0), qeuler(0, 0, phi)))
        if any(abs(t) > 0.05 for t in e): p["rotation"] = list(e)
        p["scale"] = R((rx, L / 2 if shape == "capsule" else L / 2, rz)); p["color"] = color
        p.update(kw)
        if color in (CLOTH, CLOTH_DARK, TROUSERS) and "texture" not in p: p["texture"] = "concrete"
        self.parts.append(p)
    def write(self):
        lines = ['{', '  "name": "%s",' % self.name, '  "parts": [']
        body = [json.dumps(p, separators=(", ", ": ")) for p in self.parts]
        lines.append(",\n".join("    " + b for b in body)); lines += ['  ]', '}']
        open(os.path.join(OUT, self.name + ".json"), "w").write("\n".join(lines) + "\n")
        return len(self.parts)

SKIN = "#6d7660"; SKIN_DARK = "#515a46"; SKIN_BRUISE = "#454c3e"; BONE = "#9c9070"; SOCKET = "#070505"
CLOTH = "#545146"; CLOTH_DARK = "#3e3b33"; TROUSERS = "#2a2d31"; SHOE = "#1c1a17"
BLOOD = "#3e0906"; BLOOD_DRY = "#240604"; GORE = "#6a1510"; HAIR = "#17150f"

def head():
    m = Model("zombie_head")
    m.seg("neck", (0, 0.0, -0.02), (0, 0.14, 0.0), 0.085, 0.08, SKIN_DARK)
    m.seg("sinew", (0.03, 0.02, 0.02), (0.02, 0.13, 0.04), 0.02, 0.02, SKIN_BRUISE)
    m.part("cranium", "sphere", (0, 0.228, -0.02), (0.2, 0.21, 0.235), SKIN)
    m.part("face", "sphere", (0, 0.19, 0.035), (0.18, 0.17, 0.14), SKIN)
    m.part("brow", "capsule", (0, 0.245, 0.092), (0.028, 0.068, 0.032), SKIN, euler=(0, 0, 90))
    m.part("cheekL", "sphere", (-0.056, 0.165, 0.072), (0.055, 0.045, 0.06), SKIN_DARK)
    m.part("cheekR", "sphere", (0.056, 0.165, 0.072), (0.055, 0.045, 0.06), SKIN_DARK)
    # deep sockets with a glint far down in them
    m.part("socketL", "sphere", (-0.047, 0.205, 0.07), (0.056, 0.056, 0.06), SOCKET)
    m.part("socketR", "sphere", (0.047, 0.205, 0.07), (0.056, 0.056, 0.06), SOCKET)
    m.part("eyeL", "sphere", (-0.045, 0.2, 0.099), (0.016, 0.014, 0.016), "#d8cf98", emission="#8a7420")
    m.part("eyeR", "sphere", (0.049, 0.198, 0.099), (0.016, 0.014, 0.016), "#d8cf98", emission="#8a7420")
    m.part("nose", "box", (0, 0.157, 0.118), (0.026, 0.026, 0.02), SOCKET, euler=(0, 0, 45))
    m.part("maxilla", "sphere", (0, 0.13, 0.062), (0.12, 0.07, 0.1), SKIN_DARK)
    m.part("mouth", "sphere", (0, 0.1, 0.075), (0.085, 0.055, 0.085), "#160404")
    for i, x in enumerate((-0.027, -0.009, 0.009, 0.027)):
        m.part("tooth%d" % i, "box", (x, 0.112 - 0.004 * (i % 2), 0.108 - abs(x) * 0.5), (0.014, 0.026, 0.022), BONE)
    # the jaw hangs open from its hinge below the ears
    jaw = Frame((0, 0.125, 0.0), (0, 0, 0, 1)).child((0, 0, 0), (24, 0, 3))
    m.part("jaw", "sphere", (0, -0.03, 0.06), (0.1, 0.045, 0.12), SKIN_DARK, frame=jaw)
    for i, x in enumerate((-0.02, 0.0, 0.021)):
        m.part("lowTooth%d" % i, "box", (x, -0.004, 0.098 - abs(x) * 0.5), (0.015, 0.022, 0.02), BONE, frame=jaw)
    m.part("drool", "box", (0.018, -0.07, 0.11), (0.018, 0.08, 0.008), BLOOD, euler=(-24, 0, 0), frame=jaw)
    m.part("earL", "sphere", (-0.1, 0.2, -0.01), (0.02, 0.05, 0.035), SKIN_DARK)
    # what hair is left, lank at the back of a bald scalp
    m.part("hairBack", "sphere", (0.02, 0.24, -0.09), (0.17, 0.15, 0.1), HAIR, euler=(-20, 0, 4))
    m.part("cheekBite", "sphere", (0.074, 0.15, 0.05), (0.03, 0.045, 0.05), BLOOD_DRY)
    return m

def torso():
    m = Model("zombie_torso")
    m.part("belly", "capsule", (0, 0.17, 0.0), (0.25, 0.2, 0.175), SKIN_BRUISE)
    m.part("ribcage", "sphere", (0, 0.41, 0.0), (0.355, 0.35, 0.235), CLOTH)
    m.part("hump", "sphere", (0, 0.52, -0.07), (0.29, 0.2, 0.19), CLOTH)
    m.part("yoke", "capsule", (0, 0.59, -0.02), (0.1, 0.14, 0.09), CLOTH, euler=(0, 0, 90))
    # the shirt torn open down the front: bare ribs under the left breast
    m.part("chestSkin", "sphere", (-0.03, 0.35, 0.05), (0.2, 0.26, 0.16), SKIN)
    for i, y in enumerate((0.42, 0.37, 0.32, 0.27)):
        w = 0.075 - 0.006 * i
        m.seg("rib%dL" % i, (-0.01, y, 0.135), (-0.01 - w, y - 0.035, 0.113), 0.018, 0.014, "#98a283")
        m.seg("rib%dR" % i, (0.006, y, 0.133), (0.006 + w * 0.55, y - 0.02, 0.124), 0.016, 0.012, "#8e987a")
    m.part("sternum", "box", (0, 0.36, 0.128), (0.018, 0.18, 0.012), SKIN_BRUISE)
    # blood soaked down the shirt from the mouth, in blotches
    m.part("stain", "sphere", (0.08, 0.44, 0.098), (0.13, 0.17, 0.04), BLOOD_DRY, euler=(-12, 18, 25))
    m.part("stain2", "sphere", (0.03, 0.54, 0.085), (0.12, 0.08, 0.04), BLOOD_DRY, euler=(-30, 0, -15))
    m.part("streak", "sphere", (0.11, 0.3, 0.112), (0.05, 0.2, 0.03), BLOOD, euler=(-16, 10, 9))
    m.part("wound", "box", (0.08, 0.13, 0.085), (0.07, 0.1, 0.05), BLOOD_DRY, euler=(0, 20, 12))
    # torn shirt hanging
    m.part("flapL", "box", (-0.15, 0.17, 0.09), (0.13, 0.2, 0.012), CLOTH, euler=(10, -20, 14))
    m.part("flapR", "box", (0.16, 0.14, 0.07), (0.1, 0.24, 0.012), CLOTH_DARK, euler=(6, 22, -10))
    m.part("tail", "box", (0.02, 0.05, -0.11), (0.3, 0.22, 0.012), CLOTH, euler=(-12, 0, 4))
    m.part("shred", "box", (-0.08, -0.02, -0.1), (0.06, 0.16, 0.01), CLOTH_DARK, euler=(-8, 0, -9))
    return m

def arm(side):
    s = -1 if side == "left" else 1  # x points away from the body on the left, toward it on the right
    m = Model("zombie_arm_" + side)
    m.part("shoulder", "sphere", (0.01 * -s, -0.02, 0), (0.12, 0.12, 0.125), CLOTH)
    m.seg("sleeve", (0, -0.03, 0), (0, -0.31, 0.01), 0.1, 0.105, CLOTH)
    m.part("rag", "box", (0.035 * s * -1, -0.31, 0.03), (0.06, 0.1, 0.01), CLOTH_DARK, euler=(8, 20 * s, 10 * s))
    m.part("rag2", "box", (0.03 * s, -0.3, -0.045), (0.05, 0.08, 0.01), CLOTH, euler=(-10, -35 * s, -8 * s))
    elbow = (0, -0.33, 0.01)
    wrist = (0, -0.6, 0.075)
    m.part("elbow", "sphere", elbow, (0.068, 0.07, 0.068), SKIN_DARK)
    m.seg("forearm", elbow, wrist, 0.056, 0.05, SKIN)
    m.seg("tendon", add(elbow, (0.012 * s, -0.04, 0.022)), add(wrist, (0.008 * s, 0.04, 0.016)), 0.018, 0.016, SKIN_DARK)
    if side == "right":
        m.part("bite", "box", (0.018, -0.45, 0.05), (0.04, 0.07, 0.04), BLOOD_DRY, euler=(-12, 30, 0))
    # a long limp hand, bent back at the wrist, fingers hooked toward the palm
    hand = Frame(wrist).child((0, 0, 0), (-10, 0, 0))
    m.part("wrist", "sphere", (0, 0, 0), (0.05, 0.045, 0.045), SKIN_DARK, frame=hand)
    m.part("palm", "box", (0, -0.055, 0), (0.075, 0.1, 0.028), SKIN, frame=hand)
    tint = BLOOD if side == "right" else SKIN_DARK
    for i, (x, l) in enumerate(((-0.027, 0.05), (-0.009, 0.058), (0.009, 0.055), (0.026, 0.045))):
        fx = x * s * -1  # the little finger away from the body
        base = Frame(add(hand.pos, qrot(hand.rot, (fx, -0.105, 0))), hand.rot)
        k1 = base.child((0, 0, 0), (28, 0, 0))
        tip = k1.child((0, -l, 0), (35, 0, 0))
        m.part("finger%d" % i, "capsule", (0, -l / 2, 0), (0.016, l / 2 + 0.006, 0.016), SKIN, frame=k1)
        m.part("tip%d" % i, "capsule", (0, -0.022, 0), (0.013, 0.026, 0.013), tint, frame=tip)
    thumb = Frame(add(hand.pos, qrot(hand.rot, (0.04 * s, -0.04, 0.008))), hand.rot).child((0, 0, 0), (20, 0, 30 * s))
    m.part("thumb", "capsule", (0, -0.03, 0), (0.018, 0.034, 0.018), SKIN, frame=thumb)
    return m

def leg(side):
    s = -1 if side == "left" else 1
    m = Model("zombie_leg_" + side)
    m.seg("thigh", (0, 0.0, 0), (0, -0.52, 0.025), 0.15, 0.16, TROUSERS)
    if side == "left":
        m.seg("shin", (0, -0.42, 0.025), (0, -0.88, -0.01), 0.12, 0.13, TROUSERS)
        m.part("shoe", "box", (0, -0.91, 0.05), (0.12, 0.08, 0.25), SHOE)
        m.part("toecap", "sphere", (0, -0.92, 0.15), (0.12, 0.075, 0.09), SHOE)
    else:
        # the trouser leg torn off below the knee: a bare, wasted shin and foot
        m.part("hem", "box", (0, -0.56, 0.0), (0.13, 0.08, 0.14), TROUSERS, euler=(0, 0, 8))
        m.part("rag", "box", (0.04 * s, -0.64, 0.04), (0.05, 0.12, 0.01), TROUSERS, euler=(6, 25, 8))
        m.seg("shin", (0, -0.55, 0.01), (0, -0.87, -0.01), 0.07, 0.075, SKIN_DARK)
        m.part("foot", "capsule", (0, -0.915, 0.055), (0.085, 0.11, 0.06), SKIN_BRUISE, euler=(90, 0, 0))
    return m

def hips():
    m = Model("zombie_hips")
    m.part("pelvis", "sphere", (0, 0, 0), (0.34, 0.22, 0.22), TROUSERS)
    m.part("belt", "box", (0, 0.075, 0), (0.33, 0.045, 0.21), "#22190f")
    return m

total = 0
for mdl in (head(), torso(), arm("left"), arm("right"), leg("left"), leg("right"), hips()):
    n = mdl.write(); total += n; print(mdl.name, n)
print("parts", total)
