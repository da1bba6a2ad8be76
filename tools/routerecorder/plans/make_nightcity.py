#!/usr/bin/env python3
"""The NightCity levels and their route plans, from one table: each level is a street the car
starts up (facing +z) with its places along it. A place is a bay at 90 degrees to the street
on its left ("L", the car reverses in and faces +x) or right ("R", faces -x), between parked
cars 2.7 m apart and in front of a back wall, a bay straight ahead ("F", driven into
forwards), a kerbside gap between two parked cars on the street's left ("P", reversed into
in an S and squared up forwards) or a bay at 45 degrees off the street's left in a row of
angled bays ("A", driven into forwards); F, P and A are a level's last place. Leaving a side bay brings the car back to the street 2 m towards
the bay it left. Writes assets/levels/nightcity/levelNN.json and the route recorder's plans
nightcity_levelNN.plan (the path of the rear axle of the car a new player drives, 1.18 m
behind its centre).

    python3 make_nightcity.py
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUTS = os.path.join(HERE, "..", "..", "..", "assets", "levels", "nightcity")
REAR = 1.18      # rear axle behind the car's centre
SWING = 4.5      # radius of the reversing arc into a side bay and of the arc out of it
REACH = 8.0      # street centre line to a side bay's centre
SPACING = 2.7    # bay centre to the parked cars beside it
START_Z = -32.0
KERB_ROW = 3.0   # street centre line to the kerbside row of parked cars
S_RADIUS = 5.0   # radius of each of the two arcs reversing into a kerbside gap
GAP_CARS = 5.45
GAP_MODELS = (0, 3)  # the parked cars either side of a kerbside gap
GAP_DEPTH = 1.0  # how far behind the gap's middle the reverse ends, the front clear of the car ahead  # a kerbside gap's centre to the parked cars before and behind it
A_RADIUS = 6.0   # the turn off the street into an angled bay
A_STRAIGHT = 2.5 # straight in after the turn
A_PITCH = 3.82   # angled bays' centres along the street: 2.7 m apart across them


def line(a, b, step=0.25):
    n = max(1, int(math.dist(a, b) / step))
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]


def arc(c, r, a0, a1, step=0.25):
    # angles like a heading: point = c + r*(sin a, cos a)
    n = max(2, int(abs(math.radians(a1 - a0)) * r / step))
    return [(c[0] + r * math.sin(math.radians(a0 + (a1 - a0) * i / n)),
             c[1] + r * math.cos(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


class Plan:
    def __init__(self):
        self.legs = []

    def leg(self, gear, vmax, look):
        self.legs.append([gear, vmax, look, [], False])

    def add(self, pts):
        cur = self.legs[-1][3]
        if cur and math.dist(cur[-1], pts[0]) < 1e-6:
            pts = pts[1:]
        cur.extend(pts)

    def park(self):
        self.legs[-1][4] = True

    def write(self, f):
        with open(f, "w") as o:
            for g, v, l, pts, p in self.legs:
                o.write(f"leg {g} {v} {l}\n")
                for x, z in pts:
                    o.write(f"{x:.3f} {z:.3f}\n")
                if p:
                    o.write("park\n")


def obj(kind, pos, yaw=0.0, **extra):
    o = {"type": kind, "pos": [round(pos[0], 3), 0, round(pos[1], 3)], "rot": [0, yaw, 0]}
    o.update(extra)
    return o


def prop(name, pos, yaw=0.0, size=None, variant=None):
    o = obj("prop", pos, yaw, prop=name)
    if size:
        o["size"] = size
    if variant is not None:
        o["variant"] = variant
    return o


def level(number, lane, places, gate=False, pillars=False, neighbours=2, cones=False):
    """places: list of (kind, bay z); returns the layout objects and the plan."""
    objects = [obj("start", (lane, START_Z))]
    plan = Plan()
    plan.leg("D", 3.0, 2.5)
    pos = (lane, START_Z - REAR)
    car = 0
    if gate:
        gz = START_Z + 9.0
        objects.append(obj("gate", (lane, gz), width=4.5))
        objects.append(prop("fence", (lane - 9.5, gz), size=[14.5, 1.8, 0.1]))
        objects.append(prop("fence", (lane + 9.5, gz), size=[14.5, 1.8, 0.1]))
    arrows = []
    lamps = []  # one lamp over the back of each place: the level's lights
    for index, (kind, bz) in enumerate(places):
        if kind == "P":
            # A kerbside gap on the street's left between two parked cars, reversed into with
            # an S of two arcs; the last place of its level.
            row = lane - KERB_ROW
            bay = (row, bz)
            objects.append(obj("bay", bay, 0))
            # Two of the compact parked cars, so every gap is as tight as the next.
            for dz, model in ((-GAP_CARS, GAP_MODELS[number % 2]), (GAP_CARS, GAP_MODELS[1 - number % 2])):
                objects.append(obj("parkedCar", (row, bz + dz), 0, car=model))
            objects.append(prop("kerb", (row - 1.75, bz), 0, size=[0.3, 0.15, 4 * GAP_CARS]))
            lamps.append(prop("lampPost", (row - 2.4, bz), 90))
            half = math.degrees(math.acos(1.0 - KERB_ROW / (2.0 * S_RADIUS)))
            run = 2.0 * S_RADIUS * math.sin(math.radians(half))
            end = bz - REAR - GAP_DEPTH
            start = end + run
            arrows.append(obj("arrow", (lane, start + 4.0), 0))
            plan.add(line(pos, (lane, start + 1.0)))
            plan.leg("R", 0.8, 1.6)
            plan.add(line((lane, start + 1.0), (lane, start)))
            plan.add(arc((lane - S_RADIUS, start), S_RADIUS, 90, 90 + half))
            plan.add(arc((row + S_RADIUS, end), S_RADIUS, -90 + half, -90))
            plan.add(line((row, end), (row, end - 0.2)))
            # Forwards to the gap's middle, square to the kerb.
            plan.leg("D", 0.6, 1.5)
            plan.add(line((row, end - 0.2), (row, bz - REAR)))
            plan.park()
            pos = None
            continue
        if kind == "A":
            # A bay at 45 degrees off the street's left in a row of angled bays, driven into
            # forwards; the last place of its level.
            h = (-math.sqrt(0.5), math.sqrt(0.5))
            bay = (lane - A_RADIUS * (1 - math.sqrt(0.5)) + (REAR + A_STRAIGHT) * h[0], bz)
            objects.append(obj("bay", bay, -45))
            for k in range(1, neighbours + 1):
                for dz in (-A_PITCH * k, A_PITCH * k):
                    objects.append(obj("parkedCar", (bay[0], bz + dz), -45, car=car % 10))
                    car += 7
            objects.append(prop("wall", (bay[0] - 4.4, bz), 0, size=[0.3, 2.2, 2 * A_PITCH * neighbours + 6]))
            lamps.append(prop("lampPost", (bay[0] - 3.9, bz + 1.6), 90))
            z0 = bz - (REAR + A_STRAIGHT) * h[1] - A_RADIUS * math.sqrt(0.5)
            arrows.append(obj("arrow", (lane, z0 - 5.0), 0))
            plan.add(line(pos, (lane, z0)))
            plan.leg("D", 1.2, 2.0)
            plan.add(arc((lane - A_RADIUS, z0), A_RADIUS, 90, 45))
            arc_end = plan.legs[-1][3][-1]
            final = (bay[0] - REAR * h[0], bz - REAR * h[1])
            plan.add(line(arc_end, final))
            plan.park()
            pos = None
            continue
        if kind == "F":
            bay = (lane, bz)
            objects.append(obj("bay", bay, 0))
            for side in (-1, 1):
                for k in range(1, neighbours + 1):
                    objects.append(obj("parkedCar", (lane + side * SPACING * k, bz), 0, car=car % 10))
                    car += 3
            objects.append(prop("wall", (lane, bz + 4.2), size=[6 + 2 * SPACING * neighbours, 2.2, 0.3]))
            arrows.append(obj("arrow", (lane, bz - 6.0), 0))
            lamps.append(prop("lampPost", (lane, bz + 3.6), 180))
            plan.add(line(pos, (lane, bz - REAR)))
            plan.park()
            pos = None
            continue
        side = -1 if kind == "L" else 1
        bay = (lane + side * REACH, bz)
        yaw = 90 if kind == "L" else -90
        objects.append(obj("bay", bay, yaw))
        for k in list(range(1, neighbours + 1)):
            for dz in (-SPACING * k, SPACING * k):
                objects.append(obj("parkedCar", (bay[0], bz + dz), yaw, car=car % 10))
                car += 7
        back = bay[0] + side * 5.0
        objects.append(prop("wall", (back, bz), 90, size=[2 * SPACING * neighbours + 6, 2.2, 0.3]))
        if pillars:
            for dz in (-SPACING * 0.5, SPACING * 0.5):
                objects.append(prop("wall", (bay[0] + side * 3.4, bz + dz), 0, size=[0.5, 2.6, 0.5], variant=1))
        arrows.append(obj("arrow", (lane + side * 3.5, bz), -yaw))
        lamps.append(prop("lampPost", (bay[0] + side * 3.8, bz), -side * 90))
        entry = (lane, bz + SWING)
        plan.add(line(pos, entry))
        plan.leg("R", 0.9, 1.5)
        centre = (lane + side * SWING, bz + SWING)
        plan.add(arc(centre, SWING, -side * 90, -side * 180))
        rear = (bay[0] + side * REAR, bz)
        plan.add(line((lane + side * SWING, bz), rear))
        plan.park()
        if index + 1 < len(places):
            plan.leg("D", 1.5, 2.0)
            out = (bay[0] - side * 5.5, bz)
            plan.add(line(rear, out))
            plan.add(arc((out[0], bz + SWING), SWING, side * -180, side * -90))
            lane = bay[0] - side * 10.0
            pos = (lane, bz + SWING)
    objects.extend(arrows)
    objects.extend(lamps)
    return objects, plan


# number: (start lane x, places, options); places rise from one to three, the later levels
# behind a barrier gate and with pillars at the back corners of the bays; kerbside gaps end
# levels 3, 12, 15, 18 and 21, angled bays levels 5, 6, 14, 17 and 22.
LEVELS = {
    1: (-4, [("L", -14)], {}),
    2: (4, [("R", -12)], {}),
    3: (0, [("P", 0)], {}),
    4: (-4, [("L", -6)], {"pillars": True}),
    5: (-6, [("L", -18), ("A", 14)], {}),
    6: (6, [("R", -16), ("A", 16)], {}),
    7: (-8, [("L", -18), ("R", 4)], {}),
    8: (8, [("R", -18), ("L", 4)], {}),
    9: (-4, [("L", -18), ("L", 2)], {}),
    10: (-8, [("L", -14), ("R", 10)], {"gate": True, "pillars": True}),
    11: (4, [("R", -18), ("R", 2)], {"pillars": True}),
    12: (-6, [("L", -14), ("P", 18)], {"gate": True}),
    13: (8, [("R", -16), ("L", 6)], {"pillars": True}),
    14: (-10, [("L", -20), ("R", -4), ("A", 22)], {}),
    15: (10, [("R", -20), ("L", -4), ("P", 22)], {}),
    16: (-6, [("L", -14), ("R", 6)], {"gate": True, "pillars": True, "neighbours": 3}),
    17: (-8, [("L", -20), ("L", -4), ("A", 24)], {"pillars": True}),
    18: (8, [("R", -20), ("R", -4), ("P", 24)], {"pillars": True}),
    19: (-10, [("L", -14), ("R", 2), ("L", 20)], {"gate": True}),
    20: (10, [("R", -14), ("L", 2), ("R", 20)], {"gate": True}),
    21: (-10, [("L", -14), ("R", 2), ("P", 26)], {"gate": True, "pillars": True}),
    22: (10, [("R", -14), ("L", 2), ("A", 26)], {"gate": True, "pillars": True}),
    23: (-8, [("L", -14), ("L", 2), ("R", 20)], {"gate": True, "pillars": True}),
    24: (8, [("R", -14), ("R", 2), ("L", 20)], {"gate": True, "pillars": True}),
    25: (-10, [("L", -14), ("R", 2), ("L", 20)], {"gate": True, "pillars": True, "neighbours": 3}),
}

def main():
    for number, (lane, places, options) in LEVELS.items():
        objects, plan = level(number, lane, places, **options)
        with open(os.path.join(LAYOUTS, f"level{number:02d}.json"), "w") as out:
            out.write('{\n "objects": [\n')
            out.write(",\n".join("  " + json.dumps(o) for o in objects))
            out.write("\n ]\n}\n")
        plan.write(os.path.join(HERE, f"nightcity_level{number:02d}.plan"))


if __name__ == "__main__":
    main()
