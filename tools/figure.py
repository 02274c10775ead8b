"""A flat, illustrated figure built from a pose description and drawn with Pillow.

A pose gives absolute segment angles in degrees: 0 points down, 90 forward (the way a side-view
figure faces, to the right), 180 up, -90 backward. The figure is measured in body units (standing
height is about 0.95) with y pointing up; the floor is y = 0.

Pose keys:
  view        "side" (default) or "front"
  torso       direction from hip to shoulders (180 = upright)
  head        head tilt relative to the torso (default 0)
  arms        ((upper, fore) near, (upper, fore) far); in front view near = viewer's right
  legs        ((thigh, shin, foot) near, (thigh, shin, foot) far)
  arm_frame,
  leg_frame   "world": the angles as seen in the picture, also after levelling (default for arms);
              "body": as written, then turned with the body by the levelling (default for legs);
              "torso": as if the torso were upright, so the limbs turn with it
  level       (a, b): turn the body about the hip until the contact points a and b are equally low
              (e.g. hands and toes in a push-up); "world" limbs keep their angles
  lift        height of the lowest point above the floor (jumps)
"""

import math

# Segment lengths and half-thicknesses in body units.
TORSO = 0.29          # hip to shoulder joint
NECK = 0.035          # shoulder joint to top of torso
HEAD_OFFSET = 0.085   # top of torso to head centre
HEAD_R = 0.062
UPPER_ARM, FOREARM = 0.15, 0.14
THIGH, SHIN, FOOT, FRONT_FOOT = 0.24, 0.23, 0.075, 0.04
R_UPPER_ARM, R_FOREARM, R_HAND = 0.029, 0.025, 0.029
R_THIGH, R_SHIN, R_FOOT = 0.042, 0.034, 0.024
TORSO_HALF_HIP, TORSO_HALF_CHEST, TORSO_ROUND = 0.042, 0.052, 0.02
FRONT_SHOULDER, FRONT_HIP = 0.085, 0.05

# Contact points and how far their outline reaches below the point.
CONTACT_RADIUS = {
    "hand": R_HAND, "elbow": R_FOREARM, "knee": R_THIGH, "toe": R_FOOT, "ankle": R_FOOT + 0.004,
    "hip": TORSO_HALF_HIP + TORSO_ROUND, "shoulder": TORSO_HALF_CHEST + TORSO_ROUND, "head": HEAD_R,
}

PALETTE = {
    "skin": ((241, 194, 158), (214, 162, 126)),
    "shirt": ((242, 107, 79), (201, 82, 60)),
    "legs": ((52, 82, 138), (34, 56, 99)),
    "shoe": ((250, 250, 252), (196, 205, 218)),
    "hair": ((70, 48, 36), (70, 48, 36)),
}


def direction(angle):
    a = math.radians(angle)
    return (math.sin(a), -math.cos(a))


def add(p, q, k=1.0):
    return (p[0] + q[0] * k, p[1] + q[1] * k)


def rotate(p, angle, centre=(0.0, 0.0)):
    a = math.radians(angle)
    x, y = p[0] - centre[0], p[1] - centre[1]
    return (centre[0] + x * math.cos(a) - y * math.sin(a), centre[1] + x * math.sin(a) + y * math.cos(a))


def angle_lerp(a, b, t):
    d = (b - a + 180.0) % 360.0 - 180.0
    return a + d * t


def lerp_pose(p, q, t):
    """A pose between p and q (angles turn the short way)."""
    out = dict(p)
    for key in ("torso", "head"):
        out[key] = angle_lerp(p.get(key, 180 if key == "torso" else 0), q.get(key, 180 if key == "torso" else 0), t)
    for key in ("arms", "legs"):
        out[key] = tuple(tuple(angle_lerp(a, b, t) for a, b in zip(la, lb)) for la, lb in zip(p[key], q[key]))
    out["lift"] = p.get("lift", 0.0) + (q.get("lift", 0.0) - p.get("lift", 0.0)) * t
    if p.get("level") != q.get("level"):
        out["level"] = p.get("level") if t < 0.5 else q.get("level")
    return out


class Figure:
    """The joints and drawable shapes of one pose, in body units."""

    def __init__(self, pose):
        self.pose = pose
        self.view = pose.get("view", "side")
        self.points = {}
        self.shapes = []  # (layer, kind, data, colour key, shade)
        self.turn = 0.0  # the levelling turn, which "world" limbs undo
        self._build()
        self._level()
        self._drop()

    def _limb_angle(self, value, frame):
        torso = self.pose.get("torso", 180)
        if frame == "torso":
            return torso - 180 + value
        if frame == "world":
            return value - self.turn
        return value

    def _build(self):
        pose = self.pose
        torso = pose.get("torso", 180)
        head_angle = torso + pose.get("head", 0)
        axis = direction(torso)
        perp = direction(torso - 90)
        hip = (0.0, 0.0)
        shoulder = add(hip, axis, TORSO)
        neck = add(shoulder, axis, NECK)
        head = add(neck, direction(head_angle), HEAD_OFFSET)
        pts = self.points
        pts.update(hip=hip, shoulder=shoulder, neck=neck, head=head)
        pts["head_axis"] = direction(head_angle)

        front = self.view == "front"
        arm_frame = pose.get("arm_frame", "world")
        leg_frame = pose.get("leg_frame", "body")
        for i, side in enumerate(("n", "f")):
            sign = 1.0 if side == "n" else -1.0
            s_joint = add(shoulder, perp, sign * FRONT_SHOULDER) if front else shoulder
            h_joint = add(hip, perp, sign * FRONT_HIP) if front else hip
            upper, fore = (self._limb_angle(a, arm_frame) for a in pose["arms"][i])
            elbow = add(s_joint, direction(upper), UPPER_ARM)
            wrist = add(elbow, direction(fore), FOREARM)
            thigh, shin, foot = (self._limb_angle(a, leg_frame) for a in pose["legs"][i])
            knee = add(h_joint, direction(thigh), THIGH)
            ankle = add(knee, direction(shin), SHIN)
            toe = add(ankle, direction(foot), FRONT_FOOT if front else FOOT)
            heel = add(ankle, direction(foot), -0.018) if not front else ankle
            pts.update({f"shoulder_{side}": s_joint, f"elbow_{side}": elbow, f"hand_{side}": wrist,
                        f"hip_{side}": h_joint, f"knee_{side}": knee, f"ankle_{side}": ankle,
                        f"toe_{side}": toe, f"heel_{side}": heel})

    def _level(self):
        level = self.pose.get("level")
        if not level:
            return
        # The turn moves the contact points of "world" limbs too, so settle it in a few rounds.
        for _ in range(8):
            self.points.clear()
            self._build()
            self._rotate_all(self.turn)
            extra = self._level_turn(*level)
            if extra is None or abs(extra) < 1e-4:
                break
            self.turn += extra

    def _level_turn(self, a, b):
        pa, pb = self.points[a], self.points[b]
        ra = CONTACT_RADIUS[a.split("_")[0]]
        rb = CONTACT_RADIUS[b.split("_")[0]]
        dx, dy = pa[0] - pb[0], pa[1] - pb[1]
        r = math.hypot(dx, dy)
        c = ra - rb
        if r < 1e-6 or abs(c) > r:
            return None
        phi = math.atan2(dy, dx)
        base = math.asin(c / r)
        candidates = [math.remainder(t, 2 * math.pi) for t in (base - phi, math.pi - base - phi)]
        return math.degrees(min(candidates, key=abs))

    def _rotate_all(self, angle):
        for k, p in list(self.points.items()):
            self.points[k] = rotate(p, angle)

    def _drop(self):
        self._make_shapes()
        low = min(self._shape_bottom(s) for s in self.shapes)
        shift = self.pose.get("lift", 0.0) - low
        self.translate(0.0, shift)

    def translate(self, dx, dy):
        for k, p in list(self.points.items()):
            if k != "head_axis":
                self.points[k] = (p[0] + dx, p[1] + dy)
        self._make_shapes()

    @staticmethod
    def _shape_bottom(shape):
        _layer, kind, data, _c, _s = shape
        if kind == "capsule":
            p, q, r = data
            return min(p[1], q[1]) - r
        if kind in ("circle", "hair"):
            c, r = data
            return c[1] - r
        pts, r = data
        return min(p[1] for p in pts) - r

    def bounds(self):
        xs0, xs1, ys0, ys1 = [], [], [], []
        for _l, kind, data, _c, _s in self.shapes:
            if kind == "capsule":
                p, q, r = data
                pts = [p, q]
            elif kind in ("circle", "hair"):
                c, r = data
                pts = [c]
            else:
                pts, r = data
            xs0.append(min(p[0] for p in pts) - r)
            xs1.append(max(p[0] for p in pts) + r)
            ys0.append(min(p[1] for p in pts) - r)
            ys1.append(max(p[1] for p in pts) + r)
        return min(xs0), min(ys0), max(xs1), max(ys1)

    def _make_shapes(self):
        pts = self.points
        shapes = []
        front = self.view == "front"
        # Layers: 0 far limbs, 1 torso, 2 near legs, 3 head, 4 near arm. Front view: legs, torso,
        # head, arms.
        for side in ("n", "f"):
            shade = 0 if (side == "n" or front) else 1
            arm_layer = 4 if (side == "n" or front) else 0
            leg_layer = 0 if (front or side == "f") else 2
            s, e, w = pts[f"shoulder_{side}"], pts[f"elbow_{side}"], pts[f"hand_{side}"]
            sleeve = add(s, (e[0] - s[0], e[1] - s[1]), 0.55)
            shapes.append((arm_layer, "capsule", (s, e, R_UPPER_ARM), "skin", shade))
            shapes.append((arm_layer, "capsule", (s, sleeve, R_UPPER_ARM + 0.004), "shirt", shade))
            shapes.append((arm_layer, "capsule", (e, w, R_FOREARM), "skin", shade))
            shapes.append((arm_layer, "circle", (w, R_HAND), "skin", shade))
            h, k, a, t, hl = (pts[f"hip_{side}"], pts[f"knee_{side}"], pts[f"ankle_{side}"],
                              pts[f"toe_{side}"], pts[f"heel_{side}"])
            shapes.append((leg_layer, "capsule", (h, k, R_THIGH), "legs", shade))
            shapes.append((leg_layer, "capsule", (k, a, R_SHIN), "legs", shade))
            shapes.append((leg_layer, "capsule", (hl, t, R_FOOT), "shoe", shade))
        hip, neck = pts["hip"], pts["neck"]
        axis = (neck[0] - hip[0], neck[1] - hip[1])
        length = math.hypot(*axis) or 1.0
        perp = (axis[1] / length, -axis[0] / length)
        if front:
            hw, cw = FRONT_HIP + 0.03, FRONT_SHOULDER + 0.012
        else:
            hw, cw = TORSO_HALF_HIP, TORSO_HALF_CHEST
        chest = add(hip, axis, 0.8)
        poly = [add(hip, perp, hw), add(chest, perp, cw), add(neck, perp, cw * 0.75),
                add(neck, perp, -cw * 0.75), add(chest, perp, -cw), add(hip, perp, -hw)]
        shapes.append((1, "poly", (poly, TORSO_ROUND), "shirt", 0))
        waist = add(hip, axis, 0.18)
        shorts = [add(hip, perp, hw + 0.004), add(waist, perp, hw + 0.006),
                  add(waist, perp, -hw - 0.006), add(hip, perp, -hw - 0.004)]
        shapes.append((1, "poly", (shorts, TORSO_ROUND), "legs", 0))
        shapes.append((3, "circle", (pts["head"], HEAD_R), "skin", 0))
        shapes.append((3, "hair", (pts["head"], HEAD_R), "hair", 0))
        shapes.sort(key=lambda s: s[0])
        self.shapes = shapes


def hair_polygon(centre, radius, head_axis, front, steps=24):
    """The hair cap over the top and back of the head; the face looks a quarter turn clockwise of the
    head axis, so the cap runs from just in front of the crown round the back to the nape."""
    base = math.atan2(head_axis[1], head_axis[0])
    if front:
        start, end = base - math.radians(75), base + math.radians(75)
    else:
        start, end = base - math.radians(35), base + math.radians(115)
    pts = []
    for i in range(steps + 1):
        a = start + (end - start) * i / steps
        pts.append((centre[0] + math.cos(a) * radius * 1.05, centre[1] + math.sin(a) * radius * 1.05))
    inner = radius * (0.35 if front else 0.2)
    pts.append((centre[0] + head_axis[0] * inner, centre[1] + head_axis[1] * inner))
    return pts
