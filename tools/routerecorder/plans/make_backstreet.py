#!/usr/bin/env python3
"""The BackStreet levels and their route plans, from one table. Each level is an alley the car
starts up (facing +z) between walls, with its places along it, in the order the car meets
them:

  "L"/"R"   a bay at 90 degrees on the left (the car reverses in and faces +x) or right (faces
            -x), between parked cars, a wall behind it and a wall across the alley;
  "AL"/"AR" the same bay at the end of a walled side alley the car reverses down;
  "F"       a bay straight ahead at the alley's end, driven into forwards (last place only);
  "PL"/"PR" a parallel gap on the left or right between parked cars, against a wall (last);
  "T"       a dead-end court: the car turns in it and backs into the bay at its far end, to
            face out (last);
  "K"       a dead end too narrow for any car to turn round in one sweep: the car turns in
            three moves (forwards, back, forwards) and drives into the bay in the corner
            beside the alley's mouth (last).

Leaving a side bay brings the car back to the alley 2 m towards the bay it left, as on
NightCity (the geometry of those places is the same). Writes assets/levels/backstreet/
levelNN.json, the catalogue, and the route recorder's plans backstreet_levelNN.plan (the path
of the rear axle of the car a new player drives, 1.18 m behind its centre).

    python3 make_backstreet.py
"""
import json
import math
import os

from make_nightcity import REACH, REAR, SPACING, SWING, Plan, arc, line, obj, prop

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "..", "..", "..", "assets", "levels", "backstreet")
START_Z = -36.0
ALLEY_REACH = 11.0   # alley centre line to the centre of a bay down a side alley
FLANK = 2.0          # a side alley's walls from its centre line (their faces 1.85 m)
OPPOSITE_LAST = 3.1  # the wall across the alley from the level's last side bay
OPPOSITE = 4.7       # ... from a side bay the car leaves again (its nose swings wide)
WALL = 0.3
COURT_IN = 8.5       # a dead-end court's bay ahead of where the car starts to turn
COURT_LEFT = 9.0     # the court's walls left and right of the alley's centre line
COURT_RIGHT = 2.6
K_RADIUS = 3.8       # the three-point turn's arcs (rear axle)
K_SHIFT = 0.8        # how far right of the alley's centre line the car enters the dead end
K_FORWARD = 90.0     # degrees the plan turns on the first move: until the car faces -x
K_REVERSE = 30.0     # degrees the car turns while backing
K_LEFT = 6.5         # the dead end's walls left and right of the alley's centre line: 8.4 m
K_RIGHT = 2.2        # between their faces, less than any car needs to turn round in one sweep
K_LOOK = 1.0         # the recorder's look-ahead on the turn's legs: it follows the tight arcs closely
K_DEPTH = 7.3        # the far wall beyond the alley's mouth
HEIGHT = 2.6         # the walls that make the alleys: garden and yard walls


def wall(a, b, height=HEIGHT):
    """A wall from point a to point b on the ground."""
    cx, cz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    length = math.dist(a, b)
    yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) - 90.0
    return prop("wall", (cx, cz), round(yaw % 360, 3), size=[round(length, 3), height, WALL])


def parallel_reverse(x0, bay_x, rear_z, radius):
    """Rear-axle S-curve backing from the alley at x0 into a gap at bay_x (car faces +z)."""
    shift = abs(bay_x - x0)
    sign = 1 if bay_x > x0 else -1
    th = math.degrees(math.acos(1 - shift / (2 * radius)))
    z0 = rear_z + 2 * radius * math.sin(math.radians(th))
    a = arc((x0 + radius, z0), radius, -90, -90 - th)
    b = arc((x0 + shift - radius, rear_z), radius, 90 - th, 90)
    pts = a + b[1:]
    return z0, [(x0 + sign * (x - x0), z) for x, z in pts]


def level(lane, places, gate=None, alley=2.4, neighbours=1):
    """places: list of (kind, z); returns the layout objects and the plan.

    gate: a barrier gate of that width across the start alley; alley: half the start alley's
    width between its walls' centres."""
    objects = [obj("start", (lane, START_Z))]
    plan = Plan()
    plan.leg("D", 2.5, 2.5)
    pos = (lane, START_Z - REAR)
    car = 0
    first_z = places[0][1]
    first_kind = places[0][0]
    # The start alley: walls either side from behind the start to where the first place opens.
    ends = {"L": SWING - 8.5, "R": SWING - 8.5, "AL": SWING - 8.5, "AR": SWING - 8.5, "F": -9.0,
            "PL": -12.0, "PR": -12.0, "T": -COURT_IN - 2.0, "K": 3.2}
    alley_end = max(first_z + ends[first_kind], START_Z + 10.0)
    for side in (-1, 1):
        objects.append(wall((lane + side * alley, START_Z - 12.0), (lane + side * alley, alley_end)))
    if first_kind in ("PL", "PR", "T"):
        # The start alley opens into the place's walls: close the corners between them.
        sign = -1 if first_kind == "PL" else 1
        reach = {"PL": (3.0, 5.8), "PR": (3.0, 5.8), "T": (COURT_LEFT, COURT_RIGHT)}[first_kind]
        for side, far in ((sign, reach[1]), (-sign, reach[0])):
            objects.append(wall((lane + side * alley, alley_end), (lane + side * far, alley_end)))
    objects.append(wall((lane - alley, START_Z - 12.0), (lane + alley, START_Z - 12.0)))
    if gate:
        objects.append(obj("gate", (lane, START_Z + 8.0), width=gate))
    arrows = []
    for index, (kind, bz) in enumerate(places):
        last = index + 1 == len(places)
        if kind == "F":
            bay = (lane, bz)
            objects.append(obj("bay", bay, 0))
            for side in (-1, 1):
                for k in range(1, neighbours + 1):
                    objects.append(obj("parkedCar", (lane + side * SPACING * k, bz), 0, car=car % 10))
                    car += 3
            w = SPACING * neighbours + 2.0
            objects.append(wall((lane - w, bz + 4.2), (lane + w, bz + 4.2)))
            for side in (-1, 1):
                objects.append(wall((lane + side * w, bz - 3.5), (lane + side * w, bz + 4.2)))
            arrows.append(obj("arrow", (lane, bz - 6.0), 0))
            plan.add(line(pos, (lane, bz - REAR)))
            plan.park()
            continue
        if kind in ("PL", "PR"):
            side = -1 if kind == "PL" else 1
            bay = (lane + side * 3.5, bz)
            objects.append(obj("bay", bay, 0))
            objects.append(obj("parkedCar", (bay[0], bz - 6.0), 0, car=car % 10))
            objects.append(obj("parkedCar", (bay[0], bz + 5.9), 0, car=(car + 4) % 10))
            car += 5
            objects.append(wall((bay[0] + side * 2.3, bz - 12.0), (bay[0] + side * 2.3, bz + 10.0)))
            objects.append(wall((lane - side * 3.0, bz - 12.0), (lane - side * 3.0, bz + 10.0)))
            objects.append(wall((lane - side * 3.0, bz + 10.0), (bay[0] + side * 2.3, bz + 10.0)))
            arrows.append(obj("arrow", (bay[0], bz - 3.0), 0))
            rear_z = bz - REAR - 0.8
            z0, s_curve = parallel_reverse(lane, bay[0], rear_z, 4.0)
            plan.add(line(pos, (lane, z0)))
            plan.leg("R", 0.8, 1.5)
            plan.add(s_curve)
            plan.add(line(s_curve[-1], (bay[0], s_curve[-1][1] - 0.3)))
            plan.leg("D", 0.6, 1.5)
            plan.add(line((bay[0], s_curve[-1][1]), (bay[0], bz - REAR)))
            plan.park()
            continue
        if kind == "K":
            # bz: the bay's centre, its nose to the wall 3.2 m short of the alley's mouth.
            mouth = bz + 3.2
            left, right = lane - K_LEFT, lane + K_RIGHT
            bay_x = lane - 3.95
            far = mouth + K_DEPTH
            objects.append(obj("bay", (bay_x, bz), 180))
            objects.append(wall((left, bz - 3.2), (left, far)))
            objects.append(wall((right, mouth), (right, far)))
            objects.append(wall((left, far), (right, far)))
            objects.append(wall((left, bz - 3.2), (lane - alley, bz - 3.2)))
            arrows.append(obj("arrow", (bay_x, bz + 1.0), 180))
            r = K_RADIUS
            x0, z0 = lane + K_SHIFT, mouth + 1.2
            plan.add(line(pos, (x0, z0 - 8.0)))
            plan.add(line((x0, z0 - 8.0), (x0, z0)))
            # Forwards on full left lock across the dead end ...
            c1 = (x0 - r, z0)
            plan.add(arc(c1, r, 90, 90 - K_FORWARD))
            h = -K_FORWARD
            p1 = (c1[0] + r * math.sin(math.radians(h + 90)), c1[1] + r * math.cos(math.radians(h + 90)))
            # ... back on right lock a little way ...
            plan.leg("R", 0.8, K_LOOK)
            c2 = (p1[0] + r * math.sin(math.radians(h + 90)), p1[1] + r * math.cos(math.radians(h + 90)))
            plan.add(arc(c2, r, h - 90, h - 90 - K_REVERSE))
            h -= K_REVERSE
            p2 = (c2[0] + r * math.sin(math.radians(h - 90)), c2[1] + r * math.cos(math.radians(h - 90)))
            # ... and forwards on left lock round to face out, into the bay.
            plan.leg("D", 0.8, K_LOOK)
            c3 = (p2[0] + r * math.sin(math.radians(h - 90)), p2[1] + r * math.cos(math.radians(h - 90)))
            turn = arc(c3, r, h + 90, -90)
            plan.add(turn)
            plan.add(line(turn[-1], (bay_x, bz + REAR)))
            plan.park()
            print(f"three-point turn: reverse from {p1[0]:.2f},{p1[1]:.2f} to {p2[0]:.2f},{p2[1]:.2f}; "
                  f"faces out at {turn[-1][0]:.2f},{turn[-1][1]:.2f}; bay at {bay_x:.2f},{bz:.2f}")
            continue
        if kind == "T":
            # The court: the car comes in along the alley, swings left into the court's mouth
            # and backs round into the bay at the far end, facing out down the alley.
            c = bz - COURT_IN  # where the forward swing starts
            left, right = lane - COURT_LEFT, lane + COURT_RIGHT
            back = bz + 3.3  # behind the bay
            objects.append(obj("bay", (lane, bz), 180))
            objects.append(wall((left, c - 2.0), (left, back)))
            objects.append(wall((right, c - 2.0), (right, back)))
            objects.append(wall((left, back), (right, back)))
            arrows.append(obj("arrow", (lane, bz - 4.0), 180))
            plan.add(line(pos, (lane, c)))
            plan.add(arc((lane - SWING, c), SWING, 90, 0))
            # Heading -x at (lane - SWING, c + SWING); now back round to face -z.
            plan.leg("R", 0.9, 1.5)
            plan.add(arc((lane - SWING, c + 2 * SWING), SWING, 180, 90))
            plan.add(line((lane, c + 2 * SWING), (lane, bz + REAR)))
            plan.park()
            continue
        side = -1 if kind in ("L", "AL") else 1
        yaw = 90 if side < 0 else -90
        in_alley = kind in ("AL", "AR")
        reach = ALLEY_REACH if in_alley else REACH
        bay = (lane + side * reach, bz)
        objects.append(obj("bay", bay, yaw))
        back = bay[0] + side * 4.0
        if in_alley:
            for dz in (-FLANK, FLANK):
                objects.append(wall((lane + side * 6.4, bz + dz), (back, bz + dz)))
            objects.append(wall((back, bz - FLANK - 0.15), (back, bz + FLANK + 0.15)))
        else:
            for k in range(1, neighbours + 1):
                for dz in (-SPACING * k, SPACING * k):
                    objects.append(obj("parkedCar", (bay[0], bz + dz), yaw, car=car % 10))
                    car += 7
            span = SPACING * neighbours + 2.0
            objects.append(wall((back, bz - span), (back, bz + span)))
        across = lane - side * (OPPOSITE_LAST if last else OPPOSITE)
        objects.append(wall((across, bz - 3.0), (across, bz + 9.5)))
        arrows.append(obj("arrow", (lane + side * 3.5, bz), -yaw))
        entry = (lane, bz + SWING)
        plan.add(line(pos, entry))
        plan.leg("R", 0.9, 1.5)
        centre = (lane + side * SWING, bz + SWING)
        plan.add(arc(centre, SWING, -side * 90, -side * 180))
        rear = (bay[0] + side * REAR, bz)
        plan.add(line((lane + side * SWING, bz), rear))
        plan.park()
        if not last:
            plan.leg("D", 1.5, 2.0)
            out = (bay[0] - side * (reach - 2.5), bz)
            plan.add(line(rear, out))
            plan.add(arc((out[0], bz + SWING), SWING, side * -180, side * -90))
            lane = out[0] - side * SWING
            pos = (lane, bz + SWING)
    objects.extend(arrows)
    return objects, plan


# number: (start alley x, places, options). The first levels teach the new places one at a
# time; then two places, and three from level 15, the later ones behind a tight gate and up
# narrower alleys.
LEVELS = {
    1: (-4, [("L", -16)], {}),
    2: (4, [("R", -14)], {"alley": 2.2}),
    3: (-2, [("AL", -16)], {}),
    4: (2, [("PR", -12)], {}),
    5: (0, [("K", -4)], {"alley": 2.2}),
    6: (4, [("AR", -16)], {"gate": 3.6}),
    7: (-6, [("L", -18), ("F", 14)], {}),
    8: (6, [("R", -18), ("PL", 10)], {"alley": 2.1}),
    9: (-4, [("AL", -18), ("T", 12)], {}),
    10: (6, [("AR", -18), ("R", 4)], {"gate": 3.4}),
    11: (-8, [("L", -18), ("AR", 2)], {"alley": 2.1}),
    12: (4, [("R", -16), ("PL", 8)], {"gate": 3.4, "neighbours": 2}),
    13: (-6, [("AL", -16), ("AL", 4)], {"alley": 2.0}),
    14: (8, [("AR", -18), ("T", 12)], {"gate": 3.3}),
    15: (-10, [("L", -20), ("R", -2), ("F", 22)], {"alley": 2.0}),
    16: (10, [("R", -20), ("AL", -2), ("PR", 18)], {"gate": 3.3}),
    17: (-8, [("AL", -20), ("R", -2), ("T", 18)], {"alley": 2.0}),
    18: (8, [("AR", -20), ("L", -2), ("PL", 18)], {"gate": 3.2, "neighbours": 2}),
    19: (-10, [("L", -20), ("AR", -2), ("T", 18)], {"gate": 3.2, "alley": 2.0}),
    20: (10, [("AR", -20), ("AL", -2), ("PR", 18)], {"gate": 3.2, "alley": 2.0}),
}

# The prizes rise from above NightCity's last to the highest of the game.
PRIZES = [0, 6500, 6800, 7100, 7400, 7700, 8000, 8400, 8800, 9200, 9600,
          10000, 10500, 11000, 11500, 12000, 12500, 13000, 13600, 14200, 15000]
PARKED_CARS = ["car01", "car02", "car05", "car07", "car08", "car12", "car15", "car16", "car18", "car19"]


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for number, (lane, places, options) in LEVELS.items():
        objects, plan = level(lane, places, **options)
        with open(os.path.join(FOLDER, f"level{number:02d}.json"), "w") as out:
            out.write('{\n "objects": [\n')
            out.write(",\n".join("  " + json.dumps(o) for o in objects))
            out.write("\n ]\n}\n")
        plan.write(os.path.join(HERE, f"backstreet_level{number:02d}.plan"))
    levels = [{"name": "0", "prize": 0, "layout": "level01.json"}]
    levels += [{"name": str(n), "prize": PRIZES[n], "layout": f"level{n:02d}.json"} for n in LEVELS]
    with open(os.path.join(FOLDER, "catalogue.json"), "w") as out:
        json.dump({"parkedCars": PARKED_CARS, "levels": levels}, out, indent=2)
        out.write("\n")


if __name__ == "__main__":
    main()
