"""Writes content/scenes/Level_6.json: B4, the plant at the bottom of the shaft. See docs/levels/Level_6.md."""
import sys, os
sys.path.insert(0, os.path.dirname(__file__))
from lift_common import *

CAR = "Objects/LiftRig/Arrive/Car"

mats = {
    "concrete": {"color": "#5a5852", "texture": "concrete", "textureScale": 0.35},
    "wet": {"color": "#3e4142", "texture": "concrete", "textureScale": 0.5, "specular": 0.6},
    "brick": {"color": "#5c4638", "texture": "tiles", "textureScale": 0.6},
    "ceiling": {"color": "#4a4a46", "texture": "concrete", "textureScale": 0.25},
    "steel": {"color": "#6a6e6a", "texture": "metal", "textureScale": 0.6, "specular": 0.5},
    "rust": {"color": "#6a4430", "texture": "metal", "textureScale": 0.5, "specular": 0.3},
    "wood": {"color": "#5a4030", "texture": "planks", "textureScale": 0.8},
    "lino": {"color": "#4b4a40", "texture": "noise", "textureScale": 0.3},
}

# ---- the lift comes down the last 3 units: 2.4 in 1 s, then braking, 0.6 in 1.6 s.
car_parts = car(lamp_on=True)
lift = {"name": "LiftRig", "position": [0, 0, CAR_Z],
        "components": [{"type": "NavMeshModifier"}],
        "children": [{"name": "Arrive", "position": [0, 2.4, 0],
                      "components": [{"type": "MoveTo", "_TargetPosition": [0, 0, 0], "time": 1.0}],
                      "children": [{"name": "Car", "position": [0, 0.6, 0],
                                    "components": [{"type": "MoveTo", "_TargetPosition": [0, 0, 0], "time": 1.6}],
                                    "children": car_parts}]}]}

arrive_start = trigger("LiftRideIn", [0, 3.9, CAR_Z], [1.6, 1.6, 1.6], actions=[
    call("Objects/LiftRig/Arrive", "MoveTo", "MoveToTargetPosition"),
    call(CAR, "MoveTo", "MoveToTargetPosition")])
arrive_end = trigger("LiftLanded", [0, -0.3, CAR_Z], [2.0, 1.2, 2.2], actions=[
    call(CAR + "/Gate", "MoveTo", "MoveToTargetPosition"),
    say("The bottom. The cable won't take it any further.")], audio=("LiftGateOpen", 0.8))

# Stage 23: into the boiler hall; the lights give out and the drains open.
hall_hunt = trigger("DrainsOpen", [0, 1.0, 8.2], [5.0, 2.0, 1.2], at_stage=22, next_stage=True, actions=[
    call("Level/BoilerHall/LampWest", "SceneObject", "SetActive", False),
    call("Objects/Enable/FireGlowWest", "SceneObject", "SetActive", True),
    call("Objects/Enable/FireGlowEast", "SceneObject", "SetActive", True),
    call("Objects/Enable/Zombie_Drain1", "SceneObject", "SetActive", True),
    call("Objects/Enable/Zombie_Drain2", "SceneObject", "SetActive", True),
    call("Objects/Enable/DrainGrateOpen", "SceneObject", "SetActive", True),
    call("Objects/Enable/DrainGlow", "SceneObject", "SetActive", True),
    call("Level/BoilerHall/DrainGrate", "SceneObject", "SetActive", False),
    say("The grate at the far end is open. They are climbing out of the drain.")], audio=("StingerScare", 1.0))

# Stage 24: up the yard stairs, out.
way_out = trigger("YardStairsTop", [-6, 3.0, 27.3], [3.6, 2.0, 1.2], at_stage=23, next_stage=True, actions=[
    say("Cold air. The yard.")], audio=("Wind", 0.6))

door_office = {"prefab": "Door", "name": "Door_Office", "position": [4, 0, 4.52], "rotation": [0, 90, 0],
               "components": [{"type": "Interactable", "_Name": "Foreman's door"}],
               "children": [hint([0.86, 1.3, -0.12])]}
door_yard = {"prefab": "Door", "name": "Door_Yard", "position": [-6.52, 0, 22],
             "components": [{"type": "Interactable", "_Name": "Yard door", "itemName": "Key_Yard", "_UseUpItem": True},
                            {"type": "Interactable_Audio", "_UnlockClip": "DoorUnlock", "_LockedClip": "DryClick"}],
             "overrides": {"Leaf": {"components": [{"type": "MeshRenderer", "color": "#5e4a3a", "texture": "metal", "textureScale": 0.5}]}},
             "children": [hint([0.86, 1.3, -0.12])]}

key_yard = {"name": "Key_Yard", "position": [0, 0.085, 0.2], "rotation": [0, 30, 0],
            "components": [{"type": "Interactable", "_Name": "Yard key",
                            "actionEvent": [call("Objects/Drawer_Desk/Model/Key_Yard", "objItem", "Action")]},
                           {"type": "AudioSource", "volume": 0.8},
                           {"type": "Interactable_Audio", "_ActionClip": "Pickup"},
                           {"type": "objItem"},
                           {"type": "FlyToPos", "_TargetPosition": [0, 0, 0], "_TargetRotation": [10, 70, 0]},
                           {"type": "BoxCollider", "size": [0.24, 0.05, 0.1]}],
            "children": [box("Mesh", [0, 0, 0], [0.2, 0.03, 0.06], "#7a6a50", "metal", collide=False, spec=0.6),
                         box("Tag", [-0.14, 0, 0], [0.07, 0.01, 0.05], "#c03a20", collide=False)]}
drawer_desk = {"prefab": "Drawer", "name": "Drawer_Desk", "position": [8.35, 0.7, 2.0], "rotation": [0, 90, 0],
               "components": [{"type": "Interactable", "_Name": "Foreman's drawer"}],
               "overrides": {"Model": {"children": [key_yard]}},
               "children": [hint([0, 0.42, 0])]}

logbook = {"name": "ShiftLog", "position": [6.2, 0.83, 5.2], "rotation": [0, -20, 0],
           "components": [{"type": "Interactable", "_Name": "Shift log",
                           "actionEvent": [say("'They come up through the drains at night. Yard key in my drawer. Don't wait for me.'")]},
                          {"type": "BoxCollider", "size": [0.3, 0.05, 0.22]},
                          {"type": "objWatchable", "rotateOnPickup": False}],
           "children": [box("Cover", [0, 0, 0], [0.3, 0.04, 0.22], "#3a2a20", "planks", collide=False),
                        box("Pages", [0.005, 0.001, 0], [0.28, 0.03, 0.2], "#cfc6a8", collide=False),
                        hint([0, 0.3, 0], 2.2)]}

def boiler(name, x, z):
    return group(name, [x, 0, z], [
        box("Shell", [0, 2.0, 0], [2.6, 4.0, 2.6], "#4a3a30", "metal", mesh_name="cylinder", spec=0.4, collide=False),
        box("Band1", [0, 1.0, 0], [2.7, 0.12, 2.7], "#2a2622", "metal", mesh_name="cylinder", collide=False),
        box("Band2", [0, 3.0, 0], [2.7, 0.12, 2.7], "#2a2622", "metal", mesh_name="cylinder", collide=False),
        box("Firebox", [0, 0.55, -1.32], [0.8, 0.6, 0.06], "#1a1210", "metal", collide=False),
        box("Glow", [0, 0.55, -1.36], [0.6, 0.4, 0.01], "#ff5a1a", collide=False),
        box("Flue", [0, 4.6, 0], [0.5, 1.2, 0.5], "#2e2a26", "metal", mesh_name="cylinder", collide=False),
        {"name": "Solid", "position": [0, 2.0, 0], "components": [{"type": "BoxCollider", "size": [2.3, 4.0, 2.3]}]},
    ])

objects = {"name": "Objects", "tag": "Objects", "children": [
    {"name": "Enable", "children": [
        lamp("FireGlowWest", [-4.5, 0.8, 12.2], color="#ff5a1a", intensity=3.2, range_=9, hanging=False,
             flicker={"minimum": 0.5, "speed": 4, "dropoutsPerSecond": 0.1}, active=False),
        lamp("FireGlowEast", [4.5, 0.8, 12.2], color="#ff5a1a", intensity=3.2, range_=9, hanging=False,
             flicker={"minimum": 0.5, "speed": 4.5, "dropoutsPerSecond": 0.1}, active=False),
        lamp("DrainGlow", [2.6, 0.6, 20.6], color="#7fd08a", intensity=2.2, range_=9, hanging=False,
             flicker={"minimum": 0.4, "speed": 2.5, "dropoutsPerSecond": 0.3}, active=False),
        zombie("Zombie_Drain1", [-1.0, 0, 20.2], yaw=180, follow=20, active=False),
        zombie("Zombie_Drain2", [1.6, 0, 20.8], yaw=200, follow=20, active=False),
        box("DrainGrateOpen", [3.0, 0.02, 21.0], [1.2, 0.04, 0.7], "#2a2824", "metal", collide=False, rot=[0, 25, 0]) | {"active": False},
    ]},
    lift, sill(), door_office, door_yard, drawer_desk, logbook,
    ammo("Ammo_Office", [7.2, 0.83, 5.3], 8, rot=[0, 15, 0]),
    ammo("Ammo_Bench", [7.6, 0.95, 16.0], 6, rot=[0, -80, 0]),
    zombie("Zombie_Office", [8.0, 0, 4.8], yaw=20, follow=6),
    zombie("Zombie_Boiler", [-7.3, 0, 16.5], yaw=90, follow=8),
]}

triggers = {"name": "Triggers", "children": [arrive_start, arrive_end, hall_hunt, way_out]}

pipes = [box(f"Pipe{i}", [x, 2.75, 3.0], [0.16, 6.0, 0.16], "#4b4038", "metal", collide=False, spec=0.4, mesh_name="cylinder", rot=[90, 0, 0])
         for i, x in enumerate([-3.3, -2.9, 3.4])]
landing = {"name": "Landing", "x": [-4, 4], "z": [0, 6], "height": 3.0, "floor": "wet", "walls": "brick", "open": ["north"],
           "doors": [{"wall": "south", "at": 0, "width": 2.0, "height": 2.4}, {"wall": "east", "at": 4, "width": 1.1}],
           "blocks": [{"name": "Frame", "x": [-1.25, -1.0], "y": [0, 2.6], "z": [0.1, 0.25], "material": "steel"},
                      {"name": "Frame2", "x": [1.0, 1.25], "y": [0, 2.6], "z": [0.1, 0.25], "material": "steel"},
                      {"name": "Lintel", "x": [-1.25, 1.25], "y": [2.4, 2.6], "z": [0.1, 0.25], "material": "steel"},
                      {"name": "Crates", "x": [-3.8, -2.6], "y": [0, 1.0], "z": [3.8, 5.6], "material": "wood"},
                      {"name": "Crate2", "x": [-3.7, -3.0], "y": [1.0, 1.6], "z": [4.2, 5.0], "material": "wood"}],
           "objects": pipes + [
               bulb("Lamp", [2.6, 2.4, 5.85], intensity=1.5, range_=5.5, flicker={"minimum": 0.3, "speed": 9, "dropoutsPerSecond": 0.7}),
               text("Sign", [-1.8, 2.2, 0.12], "B4  PLANT\nNO ENTRY", size=0.2, color="#b0aa90", rot=[0, 180, 0]),
               box("Puddle", [0.6, 0.004, 3.2], [2.2, 0.004, 1.6], "#1c2224", collide=False, spec=0.9),
               box("Puddle2", [-1.8, 0.004, 1.4], [1.0, 0.004, 0.8], "#1c2224", collide=False, spec=0.9)]}
office = {"name": "Office", "x": [4, 9], "z": [0, 6], "height": 3.0, "floor": "lino", "walls": "concrete", "open": ["north"],
          "blocks": [{"name": "Table", "x": [5.6, 7.8], "y": [0, 0.8], "z": [4.8, 5.8], "material": "wood"},
                     {"name": "Locker", "x": [4.3, 5.0], "y": [0, 2.0], "z": [0.3, 1.9], "material": "steel"},
                     {"name": "Stool", "x": [6.4, 6.9], "y": [0, 0.5], "z": [3.9, 4.4], "material": "wood"}],
          "objects": [lamp("Lamp", [6.5, 3.0, 3.0], color="#e8d8a8", intensity=1.4, range_=5.5,
                           flicker={"minimum": 0.25, "speed": 10, "dropoutsPerSecond": 0.8}),
                      text("Rota", [6.2, 1.7, 5.88], "NIGHT SHIFT\nHALE  -  GONE\nMORROW  -  GONE\nCRANE  -", size=0.09, color="#2a2620")]}
hall = {"name": "BoilerHall", "x": [-9, 9], "z": [6, 22], "height": 5.0, "floor": "wet", "walls": "brick",
        "doors": [{"wall": "south", "at": 0, "width": 2.0, "height": 2.4}, {"wall": "north", "at": -6, "width": 1.1}],
        "blocks": [{"name": "Bench", "x": [7.2, 8.8], "y": [0, 0.88], "z": [14.5, 17.5], "material": "wood"},
                   {"name": "Tank", "x": [6.0, 8.6], "y": [0, 2.4], "z": [19.0, 21.6], "material": "rust"},
                   {"name": "Valves", "x": [-8.8, -8.5], "y": [0.8, 2.0], "z": [9.0, 12.0], "material": "steel"},
                   {"name": "Coal", "x": [-3.0, -1.2], "y": [0, 0.7], "z": [17.6, 19.4], "material": {"color": "#1e1c1a", "texture": "noise"}}],
        "objects": [boiler("BoilerWest", -4.5, 13.5), boiler("BoilerEast", 4.5, 13.5),
                    lamp("LampWest", [-4.5, 5.0, 9.0], intensity=2.0, range_=8, flicker={"minimum": 0.4, "speed": 7, "dropoutsPerSecond": 0.4}),
                    lamp("LampEast", [2.0, 5.0, 19.0], intensity=2.0, range_=9, flicker={"minimum": 0.2, "speed": 8, "dropoutsPerSecond": 0.9}),
                    bulb("ExitLamp", [-6.0, 2.6, 21.85], color="#ff4030", intensity=1.2, range_=3.5),
                    text("ExitSign", [-6.0, 2.95, 21.88], "YARD", size=0.16, color="#d04030"),
                    box("DrainGrate", [2.6, 0.02, 20.8], [1.2, 0.04, 1.2], "#2a2824", "metal", collide=False),
                    box("DrainHole", [2.6, 0.012, 20.8], [1.1, 0.02, 1.1], "#050505", collide=False),
                    box("Overhead", [0, 4.4, 14], [0.25, 17.6, 0.25], "#3a342e", "metal", collide=False, mesh_name="cylinder", rot=[0, 0, 90]),
                    box("Overhead2", [0, 4.0, 9.5], [0.18, 17.6, 0.18], "#3a342e", "metal", collide=False, mesh_name="cylinder", rot=[0, 0, 90])]}
stairwell = {"name": "YardStairs", "x": [-9, -3], "z": [22, 28.2], "height": 5.0, "floor": "concrete", "walls": "concrete",
             "stairs": [{"name": "Stairs", "x": [-7.2, -4.8], "z": [22.6, 26.6], "rise": 2.1, "up": "north", "material": "steel"}],
             "blocks": [{"name": "Top", "x": [-8.9, -3.1], "y": [0, 2.1], "z": [26.6, 28.1], "material": "concrete"},
                        {"name": "Hatch", "x": [-7.0, -5.0], "y": [2.1, 4.3], "z": [28.0, 28.1], "material": "rust"}],
             "objects": [bulb("Lamp", [-4.0, 4.2, 27.6], color="#c8d8ff", intensity=1.1, range_=6,
                              flicker={"minimum": 0.6, "speed": 3, "dropoutsPerSecond": 0.1}),
                         box("Daylight", [-6.0, 4.35, 28.04], [2.0, 0.04, 0.02], "#dfe8ff", collide=False)]}

level = {"name": "Level", "building": {
    "materials": mats,
    "defaults": {"height": 3.0, "floor": "concrete", "walls": "brick", "ceiling": "ceiling", "doorWidth": 1.1},
    "rooms": [landing, office, hall, stairwell],
    "blocks": shaft(-0.6, 7.6),
    "objects": shaft_lamps(0.5, 7.6) + shaft_marks(0.0, 7.6, [("B3", 5.4)])}}

audio = {"name": "Audio", "children": [
    emitter("Music1", "MusicPlant", volume=0.7, loop=True),
    emitter("Music2", "MusicPlantHunt", volume=0.75, loop=True),
    emitter("ElevatorStop", "LiftBrake", volume=0.9),
    emitter("Losing", "Losing", volume=0.9),
    emitter("Rumble", "BoilerRumble", volume=0.6, loop=True, spatial=True, pos=[0, 1.5, 13.5], play=True),
    emitter("Drips", "Drips", volume=0.5, loop=True, spatial=True, pos=[0, 1.5, 3], play=True),
    emitter("Drone", "ShaftDrone", volume=0.3, loop=True, play=True),
]}

scene = {"scene": "Level_6",
         "settings": {"render": {"ambient": "#0b0a09", "ambientIntensity": 1.0,
                                 "fog": {"mode": "Exponential", "color": "#050403", "density": 0.07}, "grain": 0.045},
                      "nav": {"agentRadius": 0.3}},
         "objects": [
             {"prefab": "GameManager", "components": [{"type": "Management", "Stage": 22, "loadableStage": True}]},
             player([0, 3.9, CAR_Z]),
             objects, triggers, audio, level,
             {"name": "Loose", "tag": "Pickupables"}]}

write("content/scenes/Level_6.json", scene)
