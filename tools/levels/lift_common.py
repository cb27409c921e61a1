"""Shared pieces of the lift levels (Level_5, Level_6): props, lamps, hints, the lift car and its shaft.

The scenes are written by level5.py and level6.py; run them from the repository root to rewrite
content/scenes/Level_5.json and Level_6.json. Edit these scripts, not the JSON.
"""
import json

def r(v):
    return [round(x, 3) for x in v]

def mesh(color, texture=None, mesh_name=None, spec=None, tscale=None, fog=None):
    c = {"type": "MeshRenderer", "color": color}
    if mesh_name: c["mesh"] = mesh_name
    if texture: c["texture"] = texture
    if spec is not None: c["specular"] = spec
    if tscale is not None: c["textureScale"] = tscale
    return c

def box(name, pos, scale, color, texture=None, collide=True, mesh_name=None, spec=None, tscale=None, rot=None, children=None, tag=None):
    o = {"name": name, "position": r(pos), "scale": r(scale),
         "components": [mesh(color, texture, mesh_name, spec, tscale)]}
    if collide: o["components"].append({"type": "BoxCollider"})
    if rot: o["rotation"] = r(rot)
    if children: o["children"] = children
    if tag: o["tag"] = tag
    return o

def group(name, pos, children, rot=None, components=None, active=None):
    o = {"name": name, "position": r(pos), "children": children}
    if rot: o["rotation"] = r(rot)
    if components: o["components"] = components
    if active is not None: o["active"] = active
    return o

def lamp(name, pos, color="#ffc98a", intensity=2.0, range_=6.5, flicker=None, halo=0.2, active=None, hanging=True):
    if hanging:
        o = {"prefab": "HangingLamp", "name": name, "position": r(pos),
             "overrides": {"Glow": {"components": [
                 {"type": "Light", "color": color, "intensity": intensity, "range": range_, "halo": halo}]}}}
        if flicker:
            o["overrides"]["Glow"]["components"].append(dict({"type": "LightFlicker"}, **flicker))
    else:
        comps = [{"type": "Light", "lightType": "Point", "color": color, "intensity": intensity, "range": range_, "halo": halo}]
        if flicker: comps.append(dict({"type": "LightFlicker"}, **flicker))
        o = {"name": name, "position": r(pos), "components": comps}
    if active is not None: o["active"] = active
    return o

def bulb(name, pos, color="#ffd9a0", intensity=1.6, range_=4.5, flicker=None, active=None):
    """A caged wall lamp: a small glowing box with a point light."""
    comps = [{"type": "Light", "lightType": "Point", "color": color, "intensity": intensity, "range": range_, "halo": 0.3}]
    if flicker: comps.append(dict({"type": "LightFlicker"}, **flicker))
    o = {"name": name, "position": r(pos), "components": comps,
         "children": [box("Cage", [0, 0, 0], [0.14, 0.2, 0.14], "#2b2b28", "metal", collide=False)]}
    if active is not None: o["active"] = active
    return o

def hint(pos, radius=None):
    h = {"prefab": "Hint", "position": r(pos)}
    if radius: h["components"] = [{"type": "SphereCollider", "radius": radius}]
    return h

def emitter(name, clip, volume=0.8, loop=False, spatial=False, pos=None, play=False):
    c = {"type": "AudioSource", "clip": clip, "volume": volume}
    if loop: c["loop"] = True
    if spatial: c["spatial"] = True
    if play: c["playOnAwake"] = True
    o = {"name": name, "components": [c]}
    if pos: o["position"] = r(pos)
    return o

def text(name, pos, words, size=0.2, color="#d8d6cc", rot=None):
    o = {"name": name, "position": r(pos), "components": [{"type": "TextMesh", "text": words, "size": size, "color": color}]}
    if rot: o["rotation"] = r(rot)
    return o

def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "op": op}
    if arg is not None: c["arg"] = arg
    return c

SUBTITLE = "Player/Body/UpperBody/Head/Camera/SubtitleCanvas/SubtitlePlate/Subtitle"

def say(line):
    return call(SUBTITLE, "Subtitle", "NewSubtitle", line)

def trigger(name, pos, size, at_stage=0, next_stage=False, actions=None, extra=None, audio=None, children=None):
    """An event trigger: a volume the player's body walks into."""
    e = {"type": "Eventer", "atStage": at_stage}
    if next_stage: e["goToNextStage"] = True
    if actions: e["_Action"] = actions
    comps = [e, {"type": "EventerCollision"}, {"type": "BoxCollider", "isTrigger": True, "size": r(size)}]
    if audio:
        comps.append({"type": "AudioSource", "volume": audio[1]})
        comps.append({"type": "Event_Audio", "_AudioClip": audio[0], "_Volume": audio[1]})
    if extra: comps.extend(extra)
    o = {"name": name, "position": r(pos), "components": comps}
    if children: o["children"] = children
    return o

def ammo(name, pos, amount, rot=None, size=(0.3, 0.16, 0.2)):
    o = {"name": name, "position": r(pos),
         "components": [{"type": "Interactable", "_Name": "Ammunition", "_DestroyAfter": True},
                        {"type": "BoxCollider", "size": list(size)},
                        {"type": "AudioSource"},
                        {"type": "Interactable_Audio", "_ActionClip": "Reload"},
                        {"type": "objAmmo", "_AmmunitionAmount": amount}],
         "children": [box("Mesh", [0, 0, 0], list(size), "#556b2f", "metal", collide=False),
                      box("Label", [0, 0.02 * size[1] / 0.16, -size[2] / 2 - 0.001], [size[0] * 0.55, size[1] * 0.4, 0.005], "#c8b878", collide=False),
                      hint([0, 0.3, 0], 2.2)]}
    if rot: o["rotation"] = r(rot)
    return o

def zombie(name, pos, yaw=180, hp=3, follow=9, active=None, extra=None):
    comp = {"type": "Enemy", "HP": hp, "followDistance": follow}
    if extra: comp.update(extra)
    o = {"prefab": "Zombie", "name": name, "position": r(pos), "rotation": [0, yaw, 0], "components": [comp]}
    if active is not None:
        o["active"] = active
        # Switched on later: its loops get their clips now, so the scene reads as complete.
        o["overrides"] = {"IdleAudio": {"components": [{"type": "AudioSource", "clip": "ZombieGroan1"}]},
                          "WalkAudio": {"components": [{"type": "AudioSource", "clip": "ZombieGroan2"}]}}
    return o

def figure(name, pos, yaw=0, color="#4a4f44"):
    """A still figure for a glimpse (no AI): boxes in a zombie's shape, slumped."""
    skin = "#6f7a66"
    return group(name, pos, [
        box("Legs", [0, 0.45, 0], [0.38, 0.9, 0.22], "#2a2824", "noise", collide=False),
        box("Torso", [0, 1.2, 0.03], [0.46, 0.62, 0.26], color, "noise", collide=False, rot=[8, 0, 0]),
        box("Head", [0.03, 1.66, 0.1], [0.22, 0.26, 0.24], skin, "noise", collide=False, rot=[20, 0, 12]),
        box("ArmL", [-0.3, 1.1, 0.1], [0.11, 0.62, 0.12], skin, "noise", collide=False, rot=[-20, 0, 6]),
        box("ArmR", [0.3, 1.1, 0.1], [0.11, 0.62, 0.12], skin, "noise", collide=False, rot=[-35, 0, -6]),
    ], rot=[0, yaw, 0])

# ----------------------------------------------------------------------------------------------
# The lift. The shaft stands south of the landing's south wall (z = 0), x -1.5..1.5, z -3.2..0;
# the car's floor top rests at y = 0 there. The car is a freight cage whose barred gate rises into
# its roof. Its parts are static boxes that ride with their parents; the car is left out of the walk
# mesh (NavMeshModifier), and a sill slab under its resting floor stands in for it there.

CAR_Z = -1.6

def car(lever_calls=None, lamp_on=True, gate_open=False):
    steel = "#444845"
    dark = "#2a2c30"
    parts = [
        box("Floor", [0, -0.05, 0], [2.5, 0.1, 2.7], "#4a4c48", "metal", tscale=0.8),
        box("Tread", [0, 0.004, 1.2], [2.0, 0.01, 0.12], "#b89a3a", "metal", collide=False),
        box("WallWest", [-1.22, 1.3, 0], [0.08, 2.6, 2.7], steel, "metal", tscale=0.5),
        box("WallEast", [1.22, 1.3, 0], [0.08, 2.6, 2.7], steel, "metal", tscale=0.5),
        box("WallSouth", [0, 1.3, -1.32], [2.5, 2.6, 0.08], steel, "metal", tscale=0.5),
        box("Roof", [0, 2.66, 0], [2.5, 0.1, 2.7], dark, "metal"),
        box("PostWest", [-1.1, 1.3, 1.3], [0.22, 2.6, 0.1], dark, "metal", spec=0.5),
        box("PostEast", [1.1, 1.3, 1.3], [0.22, 2.6, 0.1], dark, "metal", spec=0.5),
        box("Header", [0, 2.48, 1.3], [2.5, 0.36, 0.1], dark, "metal"),
        box("RailWest", [-1.14, 0.95, 0], [0.05, 0.05, 2.2], "#8a8470", "metal", collide=False, spec=0.7),
        box("RailEast", [1.14, 0.95, 0], [0.05, 0.05, 2.2], "#8a8470", "metal", collide=False, spec=0.7),
        box("Grime", [0, 0.01, -0.6], [2.1, 0.004, 1.1], "#2e2a22", "noise", collide=False),
        text("Plate", [0, 2.48, 1.24], "CAPACITY 1500 KG", size=0.07, color="#c9bf9a"),
    ]
    lamp_obj = {"name": "CarLamp", "position": [0, 2.45, -0.2], "active": lamp_on,
                "components": [{"type": "Light", "lightType": "Point", "color": "#ecdcaa", "intensity": 2.6, "range": 5.5, "halo": 0.25},
                               {"type": "LightFlicker", "minimum": 0.6, "speed": 11, "dropoutsPerSecond": 0.3}],
                "children": [box("Bulb", [0, 0.08, 0], [0.22, 0.06, 0.22], "#f4ecd0", collide=False)]}
    parts.append(lamp_obj)
    bars = []
    for i in range(11):
        x = -1.0 + i * 0.2
        bars.append(box(f"Bar{i}", [x, 1.1, 0], [0.025, 2.2, 0.025], "#7a7566", "metal", collide=False, spec=0.6))
    for j, y in enumerate([0.08, 1.0, 2.12]):
        bars.append(box(f"Rail{j}", [0, y, 0], [2.02, 0.06, 0.04], "#6a6558", "metal", collide=False, spec=0.6))
    gate = {"name": "Gate", "position": [0, 2.3 if gate_open else 0, 1.38],
            "components": [{"type": "BoxCollider", "size": [2.0, 2.2, 0.06], "center": [0, 1.1, 0]},
                           {"type": "MoveTo", "_TargetPosition": [0, 0 if gate_open else 2.3, 1.38], "time": 1.2},
                           {"type": "AudioSource", "spatial": True, "volume": 0.9}],
            "children": bars}
    parts.append(gate)
    parts.append({"name": "Ride", "tag": "PlayerPlatform", "position": [0, 1.0, 0],
                  "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.3, 1.9, 2.5]}]})
    return parts

def lever(name, pos, stage, calls, label="Lift lever"):
    return {"name": name, "position": r(pos), "rotation": [0, 90, 0],
            "components": [{"type": "Interactable", "_Name": label, "stageNumber": stage, "_PermanentUnlock": False,
                            "actionEvent": calls},
                           {"type": "AudioSource", "volume": 0.9},
                           {"type": "Interactable_Audio", "_ActionClip": "Reload", "_LockedClip": "DryClick"},
                           {"type": "Interactable_Animation", "_AnimationObject": "Objects/LiftRig/Arrive/Car/" + name + "/Arm",
                            "_AnimationAction": "LeverPull"},
                           {"type": "BoxCollider", "size": [0.24, 0.5, 0.28], "center": [0, 0, -0.1]}],
            "children": [box("Plate", [0, 0, 0], [0.22, 0.46, 0.04], "#3c3c3a", "metal", collide=False),
                         box("Slot", [0, 0, -0.021], [0.05, 0.34, 0.005], "#111111", collide=False),
                         {"name": "Arm", "rotation": [-40, 0, 0], "children": [
                             box("Rod", [0, 0.12, -0.05], [0.04, 0.26, 0.04], "#8a2a22", "metal", collide=False, spec=0.6),
                             box("Knob", [0, 0.26, -0.05], [0.08, 0.06, 0.08], "#1a1a1a", collide=False)]},
                         hint([0, 0.42, -0.15], 2.0)]}

def shaft(bottom, top, openings=()):
    """Walls of the shaft from `bottom` to `top`; the landing's own south wall (z -0.1..0.1, y 0..ceiling)
    belongs to the landing room. `openings` are (y0, y1) spans on the north side cut from x -1..1."""
    concrete = {"color": "#55534e", "texture": "concrete", "textureScale": 0.35}
    b = []
    def blk(name, x, y, z, mat=None):
        b.append({"name": name, "x": r(x), "y": r(y), "z": r(z), "material": mat or concrete})
    blk("ShaftWest", [-1.75, -1.5], [bottom, top], [-3.45, 0.1])
    blk("ShaftEast", [1.5, 1.75], [bottom, top], [-3.45, 0.1])
    blk("ShaftSouth", [-1.75, 1.75], [bottom, top], [-3.45, -3.2])
    blk("ShaftPit", [-1.75, 1.75], [bottom - 0.3, bottom], [-3.45, 0.1])
    blk("ShaftHead", [-1.75, 1.75], [top, top + 0.3], [-3.45, 0.1])
    # North wall below the landing, with the openings of other floors.
    spans = sorted(openings)
    y = bottom
    for i, (y0, y1) in enumerate(spans):
        blk(f"ShaftNorth_{i}", [-1.5, 1.5], [y, y0], [-0.1, 0.1])
        blk(f"ShaftNorthJambW_{i}", [-1.5, -1.0], [y0, y1], [-0.1, 0.1])
        blk(f"ShaftNorthJambE_{i}", [1.0, 1.5], [y0, y1], [-0.1, 0.1])
        y = y1
    blk("ShaftNorthLow", [-1.5, 1.5], [y, -0.32], [-0.1, 0.1])
    return b

def sill():
    """The walk mesh's floor where the car rests (the car itself is left out of it)."""
    return {"name": "LiftSill", "position": [0, -0.21, -1.6], "scale": [2.9, 0.18, 3.0],
            "components": [{"type": "BoxCollider"}]}

def shaft_lamps(bottom, top, step=2.6, x=1.45, z=-2.9):
    out = []
    y = top - 1.2
    i = 0
    while y > bottom + 0.5:
        out.append(bulb(f"ShaftLamp{i}", [x if i % 2 == 0 else -x, y, z if i % 2 == 0 else -0.4], color="#ffcf8a", intensity=1.1, range_=3.0,
                        flicker={"minimum": 0.5, "speed": 8, "dropoutsPerSecond": 0.2}))
        y -= step
        i += 1
    return out

def shaft_marks(bottom, top, labels):
    """Painted stripes and floor numbers on the shaft's north face, seen through the gate going by."""
    out = []
    y = top - 0.6
    i = 0
    while y > bottom:
        out.append(box(f"Stripe{i}", [0, y, -0.115], [2.9, 0.12, 0.01], "#8d7a2e", "noise", collide=False))
        y -= 1.5
        i += 1
    for words, yy in labels:
        out.append(text("Mark" + words, [0.9, yy, -0.12], words, size=0.45, color="#b9ae86"))
    return out

def player(pos, yaw=0, ammo_mag=8, ammo_reserve=8):
    return {"prefab": "PlayerRigRevolver", "position": r(pos), "rotation": [0, yaw, 0],
            "overrides": {
                "Body/UpperBody/RightArm/RightHand": {"components": [{"type": "RightHand", "armed": True}]},
                "Body/UpperBody/RightArm/RightHand/Gun": {"components": [{"type": "Gun", "_Ammo": ammo_mag, "_AmmoBackup": ammo_reserve}]}}}

def write(path, scene):
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
