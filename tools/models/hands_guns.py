"""Writes the player's hands and guns, content/meshes/{hand_left,hand_right,pistol,
pistol_slide,revolver,revolver_hammer}.json (docs/figures.md): composite models of
built-in shapes. The right hand grips the pistol (fingers stacked down its grip,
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
    def __init__(self, name, mirror=False): self.name, self.parts, self.mirror = name, [], mirror
    def part(self, name, shape, pos, scale, color, rot=None, **kw):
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
    def text(self):
        body = ",\n".join("    " + json.dumps(p, separators=(", ", ": ")) for p in self.parts)
        return '{\n  "name": "%s",\n  "parts": [\n%s\n  ]\n}\n' % (self.name, body)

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

def revolver():
    m = Model("revolver")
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
    m = Model("revolver_hammer")
    m.part("hammer", "box", (0, 0.072, -0.04), (0.008, 0.03, 0.014), BLUED, rot=(-30, 0, 0))
    m.part("spur", "box", (0, 0.09, -0.054), (0.01, 0.006, 0.016), STEEL_DARK, rot=(-50, 0, 0))
    return m

def main():
    models = [hand("right"), hand("left"), pistol(), pistol_slide(), revolver(), revolver_hammer()]
    stale = []
    for m in models:
        path = os.path.join(OUT, m.name + ".json")
        text = m.text()
        if "--check" in sys.argv:
            if not os.path.exists(path) or open(path).read() != text: stale.append(m.name)
        else:
            open(path, "w").write(text)
        print(m.name, len(m.parts), file=sys.stderr)
    if "--check" in sys.argv:
        print("stale: " + ", ".join(stale) if stale else "hands and guns up to date")
        sys.exit(1 if stale else 0)

if __name__ == "__main__":
    main()
