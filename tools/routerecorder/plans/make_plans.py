#!/usr/bin/env python3
"""Plans of the Industrial routes: the path of the rear axle of the car a new player drives
(4.05 m long, rear axle 1.18 m behind its centre) for every leg of every level, written as
industrial_levelNN.plan for the route recorder (tools/routerecorder), and the e2e tests' extra
drives as industrial_levelNN_<what>.plan. Geometry: x right, z
forward; arcs go round a centre, at angles measured like a heading (0 = +z, 90 = +x).

    python3 make_plans.py            writes all plans next to this file
"""
import math
import os
import sys

REAR = -1.18  # rear axle of the new player's car, metres along z from its centre
def line(a, b, step=0.25):
    n = max(1, int(math.dist(a, b) / step))
    return [(a[0] + (b[0]-a[0])*i/n, a[1] + (b[1]-a[1])*i/n) for i in range(n+1)]
def arc(c, r, a0, a1, step=0.25):
    # angles in degrees, measured as heading-style: point = c + r*(sin a, cos a)
    n = max(2, int(abs(math.radians(a1-a0))*r/step))
    return [(c[0] + r*math.sin(math.radians(a0+(a1-a0)*i/n)), c[1] + r*math.cos(math.radians(a0+(a1-a0)*i/n))) for i in range(n+1)]
def rear_of(x, z, yaw):
    y = math.radians(yaw); return (x + REAR*math.sin(y), z + REAR*math.cos(y))
class Route:
    def __init__(self): self.legs = []
    def leg(self, gear, vmax=2.5, look=2.0, park=False):
        self.legs.append([gear, vmax, look, park, [], False]); return self
    def add(self, pts):
        cur = self.legs[-1][4]
        if cur and math.dist(cur[-1], pts[0]) < 1e-6: pts = pts[1:]
        cur.extend(pts); return self
    def park(self): self.legs[-1][3] = True; return self
    def refused(self): self.legs[-1][5] = True; return self
    def write(self, f):
        with open(f, 'w') as o:
            for g, v, l, p, pts, refused in self.legs:
                o.write(f"leg {g} {v} {l}\n")
                for x, z in pts: o.write(f"{x:.3f} {z:.3f}\n")
                if p: o.write("park\n")
                if refused: o.write("refused\n")
def parallel_rev(x0, bayx, bayz_rear, R):
    """Rear-axle S-curve backing from the lane at x0 into a kerbside gap on the +x side (car faces +z)."""
    shift = bayx - x0
    th = math.degrees(math.acos(1 - shift / (2 * R)))
    z0 = bayz_rear + 2 * R * math.sin(math.radians(th))
    a = arc((x0 + R, z0), R, -90, -90 - th)
    b = arc((bayx - R, bayz_rear), R, 90 - th, 90)
    return z0, a + b[1:]

P = {}
r = Route(); r.leg('D', 2.5, 2.5).add(line(rear_of(-2,-22,0), (-2,-12))).add(line((-2,-12),(3,-1))).add(line((3,-1),rear_of(3,8,0))).park(); P[2] = r
r = Route(); r.leg('D', 2.5, 2.5).add(line(rear_of(0,-18,0), rear_of(0,10,0))).park(); P[3] = r
R=4.5; r = Route(); r.leg('D', 2.5, 2.0).add(line(rear_of(-5,-20,0), (-5.5,-10))).add(line((-5.5,-10),(-5.5,6-R))).add(arc((-5.5+R,6-R),R,-90,0)).add(line((-5.5+R,6),(1.42,6))).park(); P[4] = r
r = Route(); r.leg('D',2.0,2.0).add(line(rear_of(-3,-22,0),(-3,-3.1))).add(arc((2,-3.1),5,-90,-45)).add(line((2-5*0.7071,-3.1+5*0.7071),(3.5-0.834,6-0.834))).park(); P[6] = r
R=4.5; r = Route(); r.leg('D',2.0,2.0).add(line(rear_of(-10,-24,0),(-10,7-R))).add(arc((-10+R,7-R),R,-90,0)).add(line((-10+R,7),(8-R,7))).add(arc((8-R,7+R),R,180,90)).add(line((8,7+R),(8,12.82))).park(); P[7] = r
R=4.5; r = Route(); r.leg('D',2.5,2.5).add(line(rear_of(-3,-16,0),(-5,-6))).add(line((-5,-6),(-5,2+R))); r.leg('R',0.9,1.5).add(arc((-5+R,2+R),R,-90,-180)).add(line((-5+R,2),(4.38,2))).park(); P[8] = r
R=4.0; r = Route(); r.leg('D',2.0,2.0).add(line(rear_of(3,-20,0),(3.4,-10))).add(line((3.4,-10),(3.4,6-R))).add(arc((3.4-R,6-R),R,90,0)).add(line((3.4-R,6),(-2.02,6))).park(); P[9] = r
r = Route(); r.leg('D',2.5,2.5).add(line(rear_of(0,-24,0),(0,-2))).add(line((0,-2),(4.5,4))).add(line((4.5,4),(4.5,8.82))).park(); P[11] = r
r = Route(); r.leg('D',2.5,2.5).add(line(rear_of(-4,-15.5,0),(-4,2.82))).park()
r.leg('R',1.2,1.5).add(line((-4,2.82),(-4,-5)))
r.leg('D',1.5,1.8).add(arc((0,-5),4,-90,0)).add(line((0,-1),(0.5,-1))).add(arc((0.5,3),4,180,90)).add(line((4.5,3),(4.5,5.5)))
r.leg('R',1.5,2.0).add(line((4.5,5.5),(4.5,-7.18))).park(); P[12] = r
r = Route(); r.leg('D',2.0,2.0).add(line(rear_of(0,-26,0),(0,-10))).add(line((0,-10),(-0.95,-4))).add(line((-0.95,-4),(-0.95,1))).add(line((-0.95,1),(2,7))).add(line((2,7),(2,14.82))).park(); P[13] = r
R=4.2; r = Route(); r.leg('D',2.0,2.0).add(line(rear_of(-10,0,90),(-9,0))).add(line((-9,0),(-4,-2.8))).add(line((-4,-2.8),(R,-2.8)))
r.leg('R',0.9,1.5).add(arc((R,-2.8+R),R,180,270)).add(line((0,-2.8+R),(0,5.38))).park(); P[14] = r

# 16: parallel gap first, then ahead into a bay
z0, sp = parallel_rev(-0.3, 3.2, -6-1.18-0.6, 4.0)
r = Route(); r.leg('D',2.5,2.5).add(line(rear_of(-0.5,-26,0),(-0.3,-18))).add(line((-0.3,-18),(-0.3,z0)))
r.leg('R',0.8,1.5).add(sp).add(line(sp[-1],(3.2,sp[-1][1]-0.3)))
r.leg('D',0.6,1.5).add(line((3.2,sp[-1][1]),(3.2,-7.18))).park()
r.leg('R',0.5,1.0).add(line((3.2,-7.18),(3.2,-7.9)))
R1, R2 = 3.6, 4.5
th = math.degrees(math.acos(1 - 3.2 / (R1 + R2)))
c1 = (3.2 - R1, -7.9)
Pp = (c1[0] + R1 * math.cos(math.radians(th)), c1[1] + R1 * math.sin(math.radians(th)))
c2 = (Pp[0] + R2 * math.cos(math.radians(th)), Pp[1] + R2 * math.sin(math.radians(th)))
a0 = math.degrees(math.atan2(Pp[0] - c2[0], Pp[1] - c2[1])) % 360
r.leg('D',1.2,1.6).add(arc(c1, R1, 90, 90 - th)).add(arc(c2, R2, a0, 270)).add(line((c2[0] - R2, c2[1]), (0, 16.82))).park()
P[16] = r
# 17
R=4.5; r = Route(); r.leg('D',2.0,2.0).add(line(rear_of(-12,-24,0),(-12,-4.5))).add(arc((-7.5,-4.5),R,-90,0)).add(line((-7.5,0),(9.5,0))).add(arc((9.5,4.5),R,180,90)).add(line((14,4.5),(14,8.82))).park(); P[17] = r
# 18
r = Route(); r.leg('D',2.5,2.5).add(line(rear_of(-4,-26,0),rear_of(-4,-10,0))).park()
r.leg('R',1.2,1.5).add(line(rear_of(-4,-10,0),(-4,-20)))
r.leg('D',1.5,1.8).add(arc((-8.5,-20),4.5,90,0)).add(arc((-8.5,-11),4.5,180,270)).add(line((-13,-11),(-13,-3))).add(arc((-8.5,-3),4.5,-90,0)).add(line((-8.5,1.5),(7.5,1.5))).add(arc((7.5,6),4.5,180,90)).add(line((12,6),(12,10.82))).park(); P[18] = r
# 19
r = Route(); r.leg('R',1.5,2.0).add(line(rear_of(0,14,0),rear_of(0,-16,0))).park(); P[19] = r
# 21
z0, sp = parallel_rev(-0.3, 3.2, 4-1.18-0.6, 4.0)
r = Route(); r.leg('D',2.5,2.5).add(line(rear_of(-0.5,-28,0),(-0.5,-10))).add(line((-0.5,-10),(-0.3,-4))).add(line((-0.3,-4),(-0.3,z0)))
r.leg('R',0.8,1.5).add(sp).add(line(sp[-1],(3.2,sp[-1][1]-0.3)))
r.leg('D',0.6,1.5).add(line((3.2,sp[-1][1]),(3.2,2.82))).park(); P[21] = r
# 22
r = Route(); r.leg('D',2.5,2.5).add(line(rear_of(-14,-26,0),rear_of(-14,-6,0))).park()
r.leg('R',1.2,1.5).add(line(rear_of(-14,-6,0),(-14,-17)))
r.leg('D',1.5,1.8).add(line((-14,-17),(-14,-16))).add(line((-14,-16),(-8,-9))).add(line((-8,-9),(-8,3.5))).add(arc((-3.5,3.5),4.5,-90,0)).add(line((-3.5,8),(-1.18,8))).park()
r.leg('R',1.2,1.5).add(line((-1.18,8),(-10,8)))
r.leg('D',1.5,1.8).add(arc((-10,3.5),4.5,0,90)).add(arc((-1,3.5),4.5,270,180)).add(line((-1,-1),(9.5,-1))).add(arc((9.5,-5.5),4.5,0,90)).add(line((14,-5.5),(14,-10.82))).park(); P[22] = r
# 23
z0, sp = parallel_rev(0, 5.5, 0, 4.0)
r = Route(); r.leg('D',1.5,2.0).add(line(rear_of(0,-6,0),(0,-2.0)))
ss = [(-x, z) for (x, z) in parallel_rev(0, 5.5, -10.5, 4.0)[1]]
r.leg('R',0.9,1.5).add([(0,-2.0)] + ss).add(line(ss[-1],(-5.5,-13.18))).park(); P[23] = r
# 24
r = Route(); r.leg('D',2.0,2.0).add(line(rear_of(-16,-26,0),(-16,-24))).add(line((-16,-24),(-8,-17))).add(line((-8,-17),(-8,-12.08))).add(arc((-13,-12.08),5,90,45)).add(line((-13+3.54,-12.08+3.54),(-11.17,-6.83))).park()
r.leg('R',1.0,1.5).add(line((-11.17,-6.83),(-7.32,-10.68)))
r.leg('D',1.5,1.8).add(arc((-4.14,-7.5),4.5,225,360)).add(line((-4.14,-3),(20.5,-3)))
r.leg('R',0.9,1.5).add(arc((20.5,-7.5),4.5,0,-90)).add(line((16,-7.5),(16,-11.18))).park()
z0, sp = parallel_rev(-0.3, 3.2, 10-1.18-0.8, 4.0)
r.leg('D',1.5,1.8).add(line((16,-11.18),(16,-8))).add(arc((11.5,-8),4.5,90,0)).add(line((11.5,-3.5),(4.2,-3.5))).add(arc((4.2,1.0),4.5,180,270)).add(line((-0.3,1.0),(-0.3,z0)))
r.leg('R',0.8,1.5).add(sp).add(line(sp[-1],(3.2,sp[-1][1]-0.3)))
r.leg('D',0.6,1.5).add(line((3.2,sp[-1][1]),(3.2,8.82))).park(); P[24] = r

r = Route(); r.leg('D', 3.0, 2.5).add(line(rear_of(0,-24,0), rear_of(0,8,0))).park(); P[1] = r
r = Route(); r.leg('R', 2.0, 2.0).add(line(rear_of(0,4,0), rear_of(0,-14,0))).park(); P[5] = r
z0, sp = parallel_rev(-0.3, 3.2, 6-1.18-0.8, 4.0)
r = Route(); r.leg('D',3.0,2.5).add(line(rear_of(-0.5,-22,0),(-0.5,-12))).add(line((-0.5,-12),(-0.3, -4))).add(line((-0.3,-4),(-0.3, z0))); r.leg('R',0.8,1.5).add(sp).add(line(sp[-1],(3.2,sp[-1][1]-0.3))); r.leg('D',0.6,1.5).add(line((3.2,sp[-1][1]),(3.2,4.82))).park(); P[10] = r
xa, R = -4.5, 4.0
r = Route(); r.leg('D',3.0,2.5).add(line(rear_of(-4,-26,0),(-4,-8))).add(line((-4,-8),(xa, 6+R)))
r.leg('R',0.9,1.5).add(arc((xa+R, 6+R), R, -90, -180)).add(line((xa+R,6),(4.38,6))).park(); P[15] = r
R=4.5; zr=-15.18
r=Route()
r.leg('D',3.0,2.5).add(line(rear_of(-10,-26,0), rear_of(-10,-6,0))).park()
r.leg('R',1.2,1.5).add(line(rear_of(-10,-6,0),(-10,zr)))
r.leg('D',1.5,1.8).add(arc((-10+R,zr),R,-90,0)).add(line((-10+R,zr+R),(2-R,zr+R))).add(arc((2-R,zr+2*R),R,180,90)).add(line((2,zr+2*R),(2,-3)))
r.leg('R',1.5,2.0).add(line((2,-3),rear_of(2,-16,0))).park()
r.leg('D',2.0,2.0).add(line(rear_of(2,-16,0),(2,0))).add(line((2,0),(1,4))).add(line((1,4),(1,8))).add(arc((5,8),4,-90,0)).add(line((5,12),(9-1.18,12))).park()
P[20] = r
r=Route()
xa=-10.0; R=4.5
r.leg('D',3.0,2.5).add(line(rear_of(-12,-32,0),(-12,-24))).add(line((-12,-24),(xa,-14))).add(line((xa,-14),(xa,-8+R)))
r.leg('R',0.9,1.5).add(arc((xa-R,-8+R),R,90,180)).add(line((xa-R,-8),(-19.18,-8))).park()
r.leg('D',1.5,2.0).add(line((-19.18,-8),(-8-R,-8))).add(arc((-8-R,-8+R),R,180,90)).add(line((-8,-8+R),(-8,12.82))).park()
r.leg('R',1.5,2.0).add(line((-8,12.82),(-8,-2)))
z0, s = parallel_rev(1.3, 5, 4-1.18-0.8, 4.0)
r.leg('D',1.5,1.8).add(arc((-3.5,-2),4.5,-90,0)).add(line((-3.5,2.5),(-3.2,2.5))).add(arc((-3.2,7),4.5,180,90)).add(line((1.3,7),(1.3,z0)))
r.leg('R',0.8,1.5).add(s).add(line(s[-1],(5,s[-1][1]-0.3)))
r.leg('D',0.6,1.5).add(line((5,s[-1][1]),(5,4-1.18))).park()
P[25] = r

# Extra drives of level 1 (bay centred at (0, 8), 2.9 m wide, z 5..11) for the e2e tests.
E = {}
# Stopped straight, 1.4 m off-centre: the right-hand corners stand beyond the side line.
r = Route(); r.leg('D', 2.5, 2.5).add(line(rear_of(0,-24,0), (0,-14))).add(line((0,-14),(1.4,-6))).add(line((1.4,-6),rear_of(1.4,8,0))).refused()
E["over_side_line"] = r
# Weaving over both side lines, the nose over the front line, backed out over the back line, and
# forward again to stop centred.
r = Route(); r.leg('D', 2.0, 2.0).add(line(rear_of(0,-24,0), (0,-14))).add(line((0,-14),(-1.6,-4))).add(line((-1.6,-4),(1.6,3))).add(line((1.6,3),(0,7))).add(line((0,7),(0,8.6)))
r.leg('R', 1.2, 1.8).add(line((0,8.6),(0,3.6)))
r.leg('D', 1.0, 1.8).add(line((0,3.6),rear_of(0,8,0))).park()
E["messy_approach"] = r

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for n, route in sorted(P.items()):
        route.write(os.path.join(here, "industrial_level%02d.plan" % n))
    for what, route in sorted(E.items()):
        route.write(os.path.join(here, "industrial_level01_%s.plan" % what))
