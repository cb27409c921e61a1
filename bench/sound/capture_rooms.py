#!/usr/bin/env python3
"""Captures the game's own mix with OpenAL Soft's wave writer and measures it.

The same noise burst is played, looping every 2 s, in copies of three rooms of
the levels (Level_5's corridor, Level_4's cellar, Level_7's yard: same size,
walls and floor) and behind a doorway with and without its door. The game runs
windowed on the offscreen video driver, so its clocks are real time like the
writer's. Standard library only.

    python3 bench/sound/capture_rooms.py build/dev/src/app/nightward [out-dir]

Prints, per capture: RT60 (Schroeder's backward integral, -5 to -25 dB fitted
and doubled to 60), the level above 2 kHz, the spectral centroid and the
overall level. Nothing here is heard: the numbers are the judgement.
"""
import json, math, os, shutil, struct, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
BURST = {"name": "SoundCheckBurst", "seed": 77, "length": 2.0,
         "layers": [{"type": "noise", "color": "white", "length": 0.05, "gain": 1.0,
                     "envelope": {"attack": 0.001, "decay": 0.05}}], "peak": 0.9}


def level_room(level, room_name):
    scene = json.load(open(os.path.join(CONTENT, "scenes", level + ".json")))
    for o in scene["objects"]:
        if "building" in o:
            b = o["building"]
            for r in b.get("rooms", []):
                if r["name"] == room_name:
                    keep = {k: v for k, v in r.items() if k in ("name", "x", "z", "height", "walls", "floor", "ceiling", "open", "sound")}
                    return b.get("materials", {}), b.get("defaults", {}), keep
    raise SystemExit(f"{level} has no room {room_name}")


def scene(materials, defaults, rooms, ear, source):
    return {"objects": [
        {"name": "Level", "building": {"materials": materials, "defaults": defaults, "rooms": rooms}},
        {"name": "Ear", "tag": "MainCamera", "position": ear, "components": [{"type": "Camera"}]},
        {"name": "Source", "position": source,
         "components": [{"type": "AudioSource", "clip": "SoundCheckBurst", "loop": True, "playOnAwake": True,
                         "spatial": True}]}]}


def read_wav(path):
    data = open(path, "rb").read()
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, _, _, bits = fmt
    n = len(samples) // (bits // 8)
    if tag == 3 or (tag == 0xFFFE and bits == 32):
        vals = struct.unpack("<%df" % n, samples[:n * 4])
    else:
        vals = [v / 32768.0 for v in struct.unpack("<%dh" % n, samples[:n * 2])]
    # Both ears together: a source off to one side is quiet in the other.
    mono = [sum(vals[i:i + channels]) / channels for i in range(0, len(vals) - channels + 1, channels)]
    return rate, mono


def highpass(x, rate, fc=2000.0):
    w = 2 * math.pi * fc / rate
    alpha = math.sin(w) / (2 * 0.7071)
    c, a0 = math.cos(w), 1 + alpha
    b0, b1, b2 = (1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0
    a1, a2 = -2 * c / a0, (1 - alpha) / a0
    for _ in range(2):
        y, x1, x2, y1, y2 = [], 0.0, 0.0, 0.0, 0.0
        for v in x:
            o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, o
            y.append(o)
        x = y
    return x


def db(e):
    return 10 * math.log10(max(e, 1e-30))


def centroid(x, rate):
    n = 4096
    start = max(range(len(x) - n), key=lambda i: 0) if len(x) > n else 0
    seg = x[start:start + n]
    num = den = 0.0
    for k in range(4, n // 2, 16):  # every 16th bin: a coarse but fair centroid
        f = k * rate / n
        re = im = 0.0
        w = 2 * math.pi * k / n
        for i, v in enumerate(seg):
            re += v * math.cos(w * i)
            im -= v * math.sin(w * i)
        m = math.hypot(re, im)
        num += f * m
        den += m
    return num / den if den else 0.0


def rt60(x, rate, onset):
    # The burst's response from its onset to the next burst (2 s later).
    seg = x[onset:onset + int(1.9 * rate)]
    energy = [v * v for v in seg]
    total = sum(energy)
    if total <= 0:
        return float("nan")
    edc, acc = [0.0] * len(energy), 0.0
    for i in range(len(energy) - 1, -1, -1):
        acc += energy[i]
        edc[i] = db(acc / total)
    t5 = next((i for i, e in enumerate(edc) if e <= -5), None)
    t25 = next((i for i, e in enumerate(edc) if e <= -25), None)
    if t5 is None or t25 is None or t25 <= t5:
        return float("nan")
    return 3.0 * (t25 - t5) / rate


def onsets(x, rate):
    found, i = [], 0
    while i < len(x):
        if abs(x[i]) > 0.003:
            found.append(i)
            i += int(1.5 * rate)
        else:
            i += 1
    return found


def main():
    binary = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="nw-capture-")
    os.makedirs(out, exist_ok=True)
    content = os.path.join(out, "content")
    shutil.rmtree(content, ignore_errors=True)
    os.makedirs(os.path.join(content, "scenes"))
    os.makedirs(os.path.join(content, "audio"))
    for entry in os.listdir(CONTENT):
        if entry not in ("scenes", "audio"):
            os.symlink(os.path.join(CONTENT, entry), os.path.join(content, entry))
    for f in os.listdir(os.path.join(CONTENT, "audio")):
        os.symlink(os.path.join(CONTENT, "audio", f), os.path.join(content, "audio", f))
    json.dump({"clips": [BURST]}, open(os.path.join(content, "audio", "zz_soundcheck.json"), "w"))

    cases = {}
    m, d, r = level_room("Level_5", "Corridor")   # x -12..10, z 6..9.2
    cases["corridor"] = scene(m, d, [r], [-6, 1.6, 7.6], [2, 1.6, 7.6])
    m, d, r = level_room("Level_4", "Cellar")     # x 3..12, z 11..19
    cases["cellar"] = scene(m, d, [r], [5, 1.6, 13], [10, 1.6, 17])
    m, d, r = level_room("Level_7", "Yard")       # x -10..10, z 0..18
    cases["yard"] = scene(m, d, [r], [-4, 1.6, 5], [4, 1.6, 12])
    # Two rooms sharing a wall with a doorway; the door shut or no door.
    near = {"name": "Near", "x": [0, 5], "z": [0, 5], "walls": "walls", "floor": "floor",
            "doors": [{"wall": "north", "at": 2.5, "width": 1.0, "hinge": "left",
                       "object": {"prefab": "Door", "name": "Door"}}]}
    far = {"name": "Far", "x": [0, 5], "z": [5, 10]}
    open_near = json.loads(json.dumps(near))
    del open_near["doors"][0]["object"]
    cases["door-closed"] = scene({}, {}, [near, far], [2.5, 1.6, 3.0], [2.5, 1.6, 7.0])
    cases["door-open"] = scene({}, {}, [open_near, far], [2.5, 1.6, 3.0], [2.5, 1.6, 7.0])

    # Round a corner: the line from ear to source crosses the wall, the doorway
    # is off to the side. A walker makes the scene build its walk mesh.
    side = json.loads(json.dumps(near))
    side["doors"][0]["at"] = 4.0
    side_open = json.loads(json.dumps(side))
    del side_open["doors"][0]["object"]
    walker = {"name": "Walker", "position": [4.5, 0, 9.5], "components": [{"type": "NavMeshAgent"}]}
    for name, rooms in (("corner-closed", [side, far]), ("corner-open", [side_open, far])):
        cases[name] = scene({}, {}, rooms, [1.0, 1.6, 2.0], [1.0, 1.6, 8.0])
        cases[name]["objects"].append(walker)
        cases[name]["settings"] = {"nav": {"agentRadius": 0.3}}  # as the levels have it

    results = {}
    for name, sc in cases.items():
        json.dump(sc, open(os.path.join(content, "scenes", "Capture_" + name + ".json"), "w"))
        wav = os.path.join(out, name + ".wav")
        conf = os.path.join(out, name + ".conf")
        open(conf, "w").write(f"[general]\ndrivers = wave\nfrequency = 44100\n[wave]\nfile = {wav}\n")
        env = dict(os.environ, ALSOFT_CONF=conf, SDL_VIDEODRIVER="offscreen", NW_SOUND_CACHE=os.path.join(out, "cache"))
        env.pop("ALSOFT_DRIVERS", None)
        data = os.path.join(out, "data-" + name)
        shutil.rmtree(data, ignore_errors=True)
        run = subprocess.run([binary, "--scene", "Capture_" + name, "--seconds", "7", "--content-dir", content,
                              "--data-dir", data], env=env, capture_output=True, text=True)
        if run.returncode != 0:
            print(name, "run failed:", run.stdout[-800:], run.stderr[-800:])
            continue
        rate, x = read_wav(wav)
        starts = onsets(x, rate)[1:3]  # the first may begin before the room's reverb is set
        hp = highpass(x, rate)
        rts = [rt60(x, rate, s) for s in starts]
        span = [(s, s + int(1.9 * rate)) for s in starts]
        hf = db(sum(sum(v * v for v in hp[a:b]) for a, b in span))
        allb = db(sum(sum(v * v for v in x[a:b]) for a, b in span))
        cen = centroid(x[starts[0]:starts[0] + int(0.3 * rate)], rate) if starts else 0
        results[name] = (rts, hf, allb, cen)
        print(f"{name:12s} RT60 {' '.join('%.2f s' % v for v in rts)}   >2kHz {hf:7.1f} dB   all {allb:7.1f} dB"
              f"   centroid {cen:6.0f} Hz   ({len(x) / rate:.1f} s captured)")
    if "door-closed" in results and "door-open" in results:
        c, o = results["door-closed"], results["door-open"]
        print(f"door shut vs open: {o[1] - c[1]:.1f} dB less above 2 kHz, {o[2] - c[2]:.1f} dB less overall")
    if "corner-closed" in results and "corner-open" in results:
        c, o = results["corner-closed"], results["corner-open"]
        print(f"round the corner, door shut vs open: {o[1] - c[1]:.1f} dB less above 2 kHz, "
              f"{o[2] - c[2]:.1f} dB less overall")


if __name__ == "__main__":
    main()
