"""Writes content/scenes/Level_5.json: B2, the pathology floor. See docs/levels/Level_5.md."""
import sys, os
sys.path.insert(0, os.path.dirname(__file__))
from lift_common import *

CAR = "Objects/LiftRig/Arrive/Car"

mats = {
    "tiles": {"color": "#6c6f68", "texture": "tiles", "textureScale": 0.5},
    "whiteTiles": {"color": "#8e918a", "texture": "tiles", "textureScale": 0.35},
    "paint": {"color": "#56604f", "texture": "concrete", "textureScale": 0.3},
    "lino": {"color": "#4b4a40", "texture": "noise", "textureScale": 0.3},
    "ceiling": {"color": "#5e5e58", "texture": "concrete", "textureScale": 0.25},
    "steel": {"color": "#777b78", "texture": "metal", "textureScale": 0.6, "specular": 0.5},
    "wood": {"color": "#5a4030", "texture": "planks", "textureScale": 0.8},
}

# ---- the lift: arrives from 1.2 above (fast 0.9 in 0.5 s, then 0.3 in 1.3 s), leaves 8.8 down in 11 s.
lever_calls = [
    call("Management", "Management", "GoToStage", 21),
    call(CAR + "/Gate", "MoveTo", "MoveToOriginalPosition"),
    call("Objects/LiftSill", "SceneObject", "SetActive", False),
    call("Objects/LiftRig", "MoveTo", "MoveToTargetPosition"),
    say("Down. Further down."),
]
car_parts = car(lamp_on=True)
car_parts.append(lever("Lever", [-1.12, 1.25, -0.7], 20, lever_calls))
lift = {"name": "LiftRig", "position": [0, 0, CAR_Z],
        "components": [{"type": "NavMeshModifier"}, {"type": "MoveTo", "_TargetPosition": [0, -8.8, CAR_Z], "time": 11}],
        "children": [{"name": "Arrive", "position": [0, 0.9, 0],
                      "components": [{"type": "MoveTo", "_TargetPosition": [0, 0, 0], "time": 0.5}],
                      "children": [{"name": "Car", "position": [0, 0.3, 0],
                                    "components": [{"type": "MoveTo", "_TargetPosition": [0, 0, 0], "time": 1.3}],
                                    "children": car_parts}]}]}

arrive_start = trigger("LiftRideIn", [0, 2.1, CAR_Z], [1.6, 1.6, 1.6], actions=[
    call("Objects/LiftRig/Arrive", "MoveTo", "MoveToTargetPosition"),
    call(CAR, "MoveTo", "MoveToTargetPosition")])
arrive_end = trigger("LiftLanded", [0, -0.3, CAR_Z], [2.0, 1.2, 2.2], actions=[
    call(CAR + "/Gate", "MoveTo", "MoveToTargetPosition")], audio=("LiftGateOpen", 0.8))

# Stage 19: out of the lift, the gate slams and the car goes dark.
out_of_lift = trigger("GateSlams", [0, 1.0, 2.4], [7.6, 2.0, 1.4], at_stage=18, next_stage=True, actions=[
    call(CAR + "/Gate", "MoveTo", "MoveToOriginalPosition"),
    call(CAR + "/CarLamp", "SceneObject", "SetActive", False),
    say("The gate slammed down behind me. The lift is dead.")], audio=("LiftGateSlam", 1.0))

panel = {"name": "LiftPanel", "position": [1.55, 1.35, 0.13],
         "components": [{"type": "Interactable", "_Name": "Lift call panel", "itemName": "LiftKey", "_UseUpItem": True,
                         "actionEvent": [call(CAR + "/Gate", "MoveTo", "MoveToTargetPosition"),
                                         call(CAR + "/CarLamp", "SceneObject", "SetActive", True),
                                         say("The key turns. Somewhere above, the motor wakes.")]},
                        {"type": "AudioSource", "volume": 0.9},
                        {"type": "Interactable_Audio", "_UnlockClip": "LiftBell", "_ActionClip": "LiftGateOpen", "_LockedClip": "DryClick"},
                        {"type": "BoxCollider", "size": [0.3, 0.45, 0.08]}],
         "children": [box("Plate", [0, 0, 0], [0.3, 0.45, 0.04], "#6d6550", "metal", collide=False, spec=0.6),
                      box("Keyhole", [0, -0.08, 0.021], [0.03, 0.06, 0.005], "#111111", collide=False),
                      box("Button", [0, 0.1, 0.025], [0.07, 0.07, 0.02], "#8a2a22", collide=False),
                      hint([0, 0.35, 0.12], 2.2)]}

# The morgue door and the office door, in the corridor's walls.
door_morgue = {"prefab": "Door", "name": "Door_Morgue", "position": [-8.52, 0, 9.2],
               "components": [{"type": "Interactable", "_Name": "Mortuary door", "itemName": "Key_Morgue", "_UseUpItem": True},
                              {"type": "Interactable_Audio", "_UnlockClip": "DoorUnlock", "_LockedClip": "DryClick"}],
               "overrides": {"Leaf": {"components": [{"type": "MeshRenderer", "color": "#7d8480", "texture": "metal", "textureScale": 0.5}]}},
               "children": [hint([0.86, 1.3, -0.12])]}
door_office = {"prefab": "Door", "name": "Door_Office", "position": [6.48, 0, 6],
               "components": [{"type": "Interactable", "_Name": "Office door"}],
               "children": [hint([0.86, 1.3, 0.12])]}

key_morgue = {"name": "Key_Morgue", "position": [0, 0.085, 0.2], "rotation": [0, 30, 0],
              "components": [{"type": "Interactable", "_Name": "Mortuary key",
                              "actionEvent": [call("Objects/Drawer_Office/Model/Key_Morgue", "objItem", "Action")]},
                             {"type": "AudioSource", "volume": 0.8},
                             {"type": "Interactable_Audio", "_ActionClip": "Pickup"},
                             {"type": "objItem"},
                             {"type": "FlyToPos", "_TargetPosition": [0, 0, 0], "_TargetRotation": [10, 70, 0]},
                             {"type": "BoxCollider", "size": [0.22, 0.05, 0.09]}],
              "children": [box("Mesh", [0, 0, 0], [0.18, 0.03, 0.05], "#9a9a94", "metal", collide=False, spec=0.8),
                           box("Tag", [-0.13, 0, 0], [0.06, 0.01, 0.04], "#c9b070", collide=False)]}
drawer_office = {"prefab": "Drawer", "name": "Drawer_Office", "position": [9.35, 0.7, 2.3], "rotation": [0, 90, 0],
                 "components": [{"type": "Interactable", "_Name": "Desk drawer"}],
                 "overrides": {"Model": {"children": [key_morgue]}},
                 "children": [hint([0, 0.42, 0])]}

def chamber(n, x, content=None, name_extra=None):
    d = {"prefab": "Drawer", "name": f"Drawer_Cold{n}", "position": [x, 0.7, 16.35],
         "components": [{"type": "Interactable", "_Name": f"Cabinet {n}"}],
         "overrides": {"Model/Front": {"components": [{"type": "MeshRenderer", "color": "#8c9090", "texture": "metal"}]}},
         "children": [hint([0, 0.42, 0])]}
    if content: d["overrides"]["Model"] = {"children": [content]}
    return d

lift_key = {"name": "LiftKey", "position": [0.05, 0.085, 0.2], "rotation": [0, -20, 0],
            "components": [{"type": "Interactable", "_Name": "Lift key",
                            "actionEvent": [call("Objects/Drawer_Cold3/Model/LiftKey", "objItem", "Action"),
                                            call("Level/Morgue/Lamp", "SceneObject", "SetActive", False),
                                            call("Objects/Enable/MorgueRed", "SceneObject", "SetActive", True),
                                            call("Objects/Enable/Zombie_Back", "SceneObject", "SetActive", True),
                                            call("Audio/Stinger", "AudioSource", "Play"),
                                            say("The lights died. Something is moving out in the corridor.")]},
                           {"type": "AudioSource", "volume": 0.8},
                           {"type": "Interactable_Audio", "_ActionClip": "Pickup"},
                           {"type": "objItem"},
                           {"type": "FlyToPos", "_TargetPosition": [0, 0, 0], "_TargetRotation": [10, 70, 0]},
                           {"type": "BoxCollider", "size": [0.24, 0.05, 0.1]}],
            "children": [box("Mesh", [0, 0, 0], [0.2, 0.03, 0.06], "#b08d3c", "metal", collide=False, spec=0.8),
                         box("Bow", [-0.12, 0, 0], [0.08, 0.015, 0.08], "#b08d3c", "metal", collide=False, mesh_name="cylinder"),
                         box("Fob", [-0.19, 0, 0], [0.06, 0.012, 0.04], "#8a2a22", collide=False)]}

ammo_in_drawer = ammo("Ammo_Cabinet", [0, 0.045, 0.2], 8, size=(0.26, 0.1, 0.16))
ammo_in_drawer["children"] = [c for c in ammo_in_drawer["children"] if c.get("prefab") != "Hint"]

clipboard = {"name": "NightLog", "position": [5.8, 0.87, 0.7], "rotation": [0, 15, 0],
             "components": [{"type": "Interactable", "_Name": "Night log",
                             "actionEvent": [say("Last entry: 'Lift key locked in cabinet 3. Do not let them up.'")]},
                            {"type": "BoxCollider", "size": [0.24, 0.03, 0.32]},
                            {"type": "objWatchable", "rotateOnPickup": False}],
             "children": [box("Board", [0, 0, 0], [0.24, 0.015, 0.32], "#6b4a32", "planks", collide=False),
                          box("Paper", [0, 0.009, -0.01], [0.21, 0.004, 0.27], "#d8d2bc", collide=False),
                          box("Clip", [0, 0.015, 0.14], [0.09, 0.02, 0.03], "#8d8a80", "metal", collide=False),
                          hint([0, 0.3, 0], 2.2)]}

objects = {"name": "Objects", "tag": "Objects", "children": [
    {"name": "Enable", "children": [
        lamp("MorgueRed", [-8, 2.7, 13], color="#ff2a1a", intensity=2.4, range_=8, hanging=False,
             flicker={"minimum": 0.4, "speed": 3, "dropoutsPerSecond": 0.4}, active=False),
        zombie("Zombie_Back", [6.5, 0, 7.6], yaw=270, follow=14, active=False),
    ]},
    lift, sill_obj := None,
    panel, door_morgue, door_office, drawer_office,
    chamber(1, -10, ammo_in_drawer), chamber(2, -8), chamber(3, -6, lift_key),
    clipboard,
    ammo("Ammo_Office", [6.6, 0.9, 0.75], 6, rot=[0, -10, 0]),
    zombie("Zombie_Corridor", [-11.0, 0, 7.6], yaw=90, follow=9),
    zombie("Zombie_Morgue", [-8.6, 0, 15.0], yaw=180, follow=7),
]}
objects["children"] = [c for c in objects["children"] if c is not None]
s = sill(); s["name"] = "LiftSill"
objects["children"].insert(2, s)

triggers = {"name": "Triggers", "children": [arrive_start, arrive_end, out_of_lift,
    trigger("MorgueChill", [-8, 1.0, 10.6], [2.4, 2.0, 1.2], audio=("StingerReveal", 0.6),
            actions=[say("Cold in here. The cabinets are numbered.")])]}

lobby = {"name": "Lobby", "x": [-4, 4], "z": [0, 6], "height": 3.2, "floor": "tiles", "walls": "paint", "open": ["north"],
         "doors": [{"wall": "south", "at": 0, "width": 2.0, "height": 2.4}],
         "blocks": [{"name": "Bench", "x": [-3.8, -3.3], "y": [0, 0.45], "z": [2, 4.5], "material": "wood"},
                    {"name": "BenchBack", "x": [-3.9, -3.8], "y": [0.45, 0.95], "z": [2, 4.5], "material": "wood"},
                    {"name": "Pot", "x": [3.2, 3.7], "y": [0, 0.6], "z": [5.0, 5.5], "material": "paint"},
                    {"name": "Frame", "x": [-1.25, -1.0], "y": [0, 2.6], "z": [0.1, 0.25], "material": "steel"},
                    {"name": "Frame2", "x": [1.0, 1.25], "y": [0, 2.6], "z": [0.1, 0.25], "material": "steel"},
                    {"name": "Lintel", "x": [-1.25, 1.25], "y": [2.4, 2.6], "z": [0.1, 0.25], "material": "steel"}],
         "objects": [lamp("Lamp", [0, 3.2, 3.2], intensity=1.6, range_=6.5, flicker={"minimum": 0.35, "speed": 6, "dropoutsPerSecond": 0.5}),
                     text("Sign", [-2.3, 2.3, 5.88], "B2  PATHOLOGY\nMORTUARY  <", size=0.2, color="#c8c2a8"),
                     box("Plant", [3.45, 0.9, 5.25], [0.5, 0.6, 0.5], "#3a3a28", "noise", collide=False, mesh_name="sphere"),
                     box("Stain", [1.2, 0.005, 3.6], [1.6, 0.004, 1.1], "#2a1d18", "noise", collide=False)]}
corridor = {"name": "Corridor", "x": [-12, 10], "z": [6, 9.2], "height": 3.0, "floor": "lino", "walls": "paint",
            "doors": [{"wall": "south", "at": 0, "width": 1.4}, {"wall": "south", "at": 7, "width": 1.1},
                      {"wall": "north", "at": -8, "width": 1.1}],
            "blocks": [{"name": "Gurney", "x": [2.0, 4.0], "y": [0.6, 0.75], "z": [8.2, 8.9], "material": "steel"},
                       {"name": "GurneyLegs", "x": [2.1, 3.9], "y": [0, 0.6], "z": [8.3, 8.8], "material": "steel"},
                       {"name": "Sheet", "x": [2.2, 3.8], "y": [0.75, 0.95], "z": [8.25, 8.85], "material": {"color": "#a8a79c", "texture": "noise"}},
                       {"name": "Chair", "x": [-5.4, -4.8], "y": [0, 0.5], "z": [8.2, 8.8], "material": "steel"},
                       {"name": "Barrier", "x": [8.2, 9.8], "y": [0, 1.1], "z": [6.2, 9.0], "material": "wood"}],
            "objects": [bulb("LampWest", [-9, 2.7, 9.0], flicker={"minimum": 0.3, "speed": 9, "dropoutsPerSecond": 0.8}),
                        bulb("LampEast", [5, 2.7, 9.0], intensity=1.3, flicker={"minimum": 0.6, "speed": 5, "dropoutsPerSecond": 0.2}),
                        text("Arrow", [-7.9, 2.45, 9.08], "MORTUARY", size=0.16, color="#b8b29a"),
                        text("OfficeSign", [7.0, 2.45, 6.12], "STATION", size=0.14, color="#b8b29a", rot=[0, 180, 0]),
                        box("Smear", [-10.5, 1.1, 9.08], [0.8, 0.5, 0.01], "#3a1410", "noise", collide=False)]}
office = {"name": "Office", "x": [4, 10], "z": [0, 6], "height": 3.0, "floor": "lino", "walls": "paint", "open": ["north"],
          "blocks": [{"name": "Counter", "x": [4.3, 7.5], "y": [0, 0.82], "z": [0.2, 1.2], "material": "wood"},
                     {"name": "Cabinet", "x": [9.2, 9.85], "y": [0, 1.9], "z": [4.0, 5.6], "material": "steel"},
                     {"name": "Chair", "x": [5.5, 6.0], "y": [0, 0.45], "z": [1.6, 2.1], "material": "wood"}],
          "objects": [lamp("Lamp", [6.5, 3.0, 3.0], color="#d8e8c0", intensity=1.5, range_=5.5,
                           flicker={"minimum": 0.2, "speed": 12, "dropoutsPerSecond": 1.0}),
                      box("Papers", [4.9, 0.83, 0.6], [0.4, 0.01, 0.3], "#cfc8b0", collide=False, rot=[0, 25, 0]),
                      box("Mug", [7.1, 0.88, 0.5], [0.08, 0.11, 0.08], "#8a8070", collide=False, mesh_name="cylinder")]}
morgue = {"name": "Morgue", "x": [-12, -4], "z": [9.2, 17], "height": 3.0, "floor": "whiteTiles", "walls": "whiteTiles",
          "blocks": [{"name": "SlabWest", "x": [-10.6, -9.6], "y": [0.8, 0.95], "z": [11.2, 13.4], "material": "steel"},
                     {"name": "SlabWestLeg", "x": [-10.3, -9.9], "y": [0, 0.8], "z": [11.8, 12.8], "material": "steel"},
                     {"name": "SlabEast", "x": [-6.4, -5.4], "y": [0.8, 0.95], "z": [11.2, 13.4], "material": "steel"},
                     {"name": "SlabEastLeg", "x": [-6.1, -5.7], "y": [0, 0.8], "z": [11.8, 12.8], "material": "steel"},
                     {"name": "Body", "x": [-6.3, -5.5], "y": [0.95, 1.2], "z": [11.4, 13.2], "material": {"color": "#b4b2a6", "texture": "noise"}},
                     {"name": "Sink", "x": [-4.6, -4.2], "y": [0, 0.9], "z": [14.0, 15.2], "material": "steel"}],
          "objects": [lamp("Lamp", [-8, 3.0, 12.3], color="#dfe8ff", intensity=1.9, range_=7,
                           flicker={"minimum": 0.5, "speed": 14, "dropoutsPerSecond": 0.6}),
                      text("N1", [-10, 1.2, 16.85], "1", size=0.22, color="#20201c"),
                      text("N2", [-8, 1.2, 16.85], "2", size=0.22, color="#20201c"),
                      text("N3", [-6, 1.2, 16.85], "3", size=0.22, color="#20201c"),
                      box("Drain", [-8, 0.004, 14.2], [0.4, 0.004, 0.4], "#1a1a18", "metal", collide=False),
                      box("Blood", [-7.6, 0.005, 13.8], [1.2, 0.004, 0.7], "#3a0e0a", "noise", collide=False, rot=[0, 30, 0])]}

# The shaft below the lobby, with a glimpse of B3 on the way down.
B3 = -4.6
alcove_floor = {"name": "B3Floor", "x": [-1.2, 1.2], "y": [B3 - 0.2, B3], "z": [0.1, 2.6], "material": "tiles"}
alcove = [alcove_floor,
          {"name": "B3West", "x": [-1.4, -1.2], "y": [B3, B3 + 2.4], "z": [0.1, 2.6], "material": "paint"},
          {"name": "B3East", "x": [1.2, 1.4], "y": [B3, B3 + 2.4], "z": [0.1, 2.6], "material": "paint"},
          {"name": "B3Back", "x": [-1.4, 1.4], "y": [B3, B3 + 2.4], "z": [2.6, 2.8], "material": "paint"},
          {"name": "B3Roof", "x": [-1.4, 1.4], "y": [B3 + 2.2, B3 + 2.4], "z": [0.1, 2.8], "material": "paint"}]

level = {"name": "Level", "building": {
    "materials": mats,
    "defaults": {"height": 3.0, "floor": "tiles", "walls": "paint", "ceiling": "ceiling", "doorWidth": 1.1},
    "rooms": [lobby, corridor, office, morgue],
    "blocks": shaft(-10.0, 3.6, openings=[(B3, B3 + 2.2)]) + alcove,
    "objects": shaft_lamps(-10.0, 3.6) + shaft_marks(-10.0, 3.0, [("B3", B3 + 2.6), ("B4", -8.6)]) + [
        figure("B3Figure", [0.25, B3, 1.5], yaw=180),
        lamp("B3Red", [0, B3 + 2.0, 1.6], color="#ff3020", intensity=1.6, range_=4, hanging=False,
             flicker={"minimum": 0.3, "speed": 4, "dropoutsPerSecond": 0.5}),
        text("B3Sign", [-0.6, B3 + 1.9, 2.58], "B3", size=0.3, color="#9a9480")]}}

audio = {"name": "Audio", "children": [
    emitter("Music1", "MusicPathology", volume=0.7, loop=True),
    emitter("ElevatorStop", "LiftBrake", volume=0.9),
    emitter("ElevatorStart", "LiftDepart", volume=0.9),
    emitter("Losing", "Losing", volume=0.9),
    emitter("Stinger", "StingerScare", volume=0.9),
    emitter("Drone", "ShaftDrone", volume=0.45, loop=True, play=True),
    emitter("Drips", "Drips", volume=0.5, loop=True, spatial=True, pos=[-8, 1.5, 14], play=True),
]}

scene = {"scene": "Level_5",
         "settings": {"render": {"ambient": "#0a0b0d", "ambientIntensity": 1.0,
                                 "fog": {"mode": "Exponential", "color": "#030404", "density": 0.075}, "grain": 0.04},
                      "nav": {"agentRadius": 0.3}},
         "objects": [
             {"prefab": "GameManager", "components": [{"type": "Management", "Stage": 18, "loadableStage": True}]},
             player([0, 2.1, CAR_Z]),
             objects, triggers, audio, level,
             {"name": "Loose", "tag": "Pickupables"}]}

write("content/scenes/Level_5.json", scene)
