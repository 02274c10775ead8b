"""Start, end and (optional) middle poses of every exercise, by picture stem.

Angles follow figure.py: 0 down, 90 forward (the figure faces right), 180 up, -90 backward.
Front-view poses use positive angles for the viewer's right limbs (near) and negative ones for the
left (far). "anchor" names the joint that stays in place between the pictures of one exercise.
"middle" is "lerp" (half-way between start and end), "end" (the third picture repeats the end
position, for holds) or a pose of its own.
"""

STAND_LEGS = ((0, 0, 90), (-2, -2, 90))
ARMS_DOWN = ((0, 0), (5, 7))
HANDS_ON_HIPS = ((-30, 28), (-34, 24))
HANDS_AT_CHEST = ((20, 150), (24, 154))          # hands together in front of the chest
HANDS_BEHIND_HEAD = ((150, -74), (146, -78))     # in the torso frame
FRONT_HANDS_AT_CHEST = ((30, -135), (-30, 135))

HIGH_PLANK = dict(torso=100, arms=((0, 0), (2, 2)), legs=((-80, -80, 10), (-82, -82, 8)),
                  level=("hand_n", "toe_n"))
TABLETOP = dict(torso=90, arms=((0, 0), (2, 2)), legs=((0, -90, -90), (2, -88, -90)),
                level=("hand_n", "knee_n"))
SUPINE_KNEES_BENT = ((140, 30, 90), (137, 27, 90))


def mirror(pose):
    """The front-view pose seen in a mirror: left and right swap."""
    out = dict(pose)
    out["torso"] = 360 - pose.get("torso", 180)
    out["head"] = -pose.get("head", 0)
    out["arms"] = tuple(tuple(-a for a in arm) for arm in reversed(pose["arms"]))
    out["legs"] = tuple(tuple(-a for a in leg) for leg in reversed(pose["legs"]))
    return out


POSES = {
    "plank": dict(
        anchor="elbow_n", middle="end",
        start=dict(torso=100, arms=((0, 90), (2, 92)), legs=((-80, -96, -100), (-82, -98, -102)),
                   level=("elbow_n", "knee_n")),
        end=dict(torso=100, arms=((0, 90), (2, 92)), legs=((-80, -80, 10), (-82, -82, 8)),
                 level=("elbow_n", "toe_n"))),
    "pushup": dict(
        anchor="toe_n",
        start=HIGH_PLANK,
        end=dict(HIGH_PLANK, torso=96, arms=((-100, 10), (-98, 12)))),
    "squat": dict(
        anchor="ankle_n",
        start=dict(arms=ARMS_DOWN, legs=STAND_LEGS),
        end=dict(torso=140, head=25, arms=((85, 88), (82, 85)), legs=((80, -25, 90), (78, -27, 90)))),
    "crunch": dict(
        anchor="ankle_n",
        start=dict(torso=-90, arms=((92, 90), (94, 92)), legs=SUPINE_KNEES_BENT, level=("hip", "ankle_n")),
        end=dict(torso=-125, head=-20, arms=((100, 100), (102, 102)), legs=SUPINE_KNEES_BENT,
                 level=("hip", "ankle_n"))),
    "jumpingjack": dict(
        anchor="hip",
        start=dict(view="front", arms=((4, 2), (-4, -2)), legs=((3, 2, 90), (-3, -2, -90))),
        end=dict(view="front", arms=((145, 165), (-145, -165)), legs=((17, 17, 90), (-17, -17, -90)))),
    "lunge": dict(
        anchor="ankle_f",
        start=dict(arms=HANDS_ON_HIPS, legs=STAND_LEGS),
        end=dict(arms=HANDS_ON_HIPS, legs=((80, 0, 90), (-40, -80, 45)))),
    "situp": dict(
        anchor="ankle_n",
        start=dict(torso=-90, arms=HANDS_AT_CHEST, arm_frame="torso", legs=SUPINE_KNEES_BENT,
                   level=("hip", "ankle_n")),
        end=dict(torso=-170, head=10, arms=HANDS_AT_CHEST, arm_frame="torso", legs=SUPINE_KNEES_BENT,
                 level=("hip", "ankle_n"))),
    "bridge": dict(
        anchor="ankle_n",
        start=dict(torso=-90, arms=((92, 92), (94, 94)), legs=SUPINE_KNEES_BENT,
                   level=("shoulder", "ankle_n")),
        end=dict(torso=-70, head=-20, arms=((95, 95), (97, 97)), legs=((110, 5, 90), (108, 3, 90)),
                 level=("shoulder", "ankle_n"))),
    "climber": dict(
        anchor="hand_n",
        start=dict(HIGH_PLANK, legs=((35, -60, 20), (-82, -82, 8)), level=("hand_n", "toe_f")),
        end=dict(HIGH_PLANK, legs=((-80, -80, 10), (35, -60, 20)), level=("hand_n", "toe_n"))),
    "burpee": dict(
        anchor=("hand_n", "hand_n", "ankle_n"),
        start=dict(torso=120, head=20, arms=((40, 40), (42, 42)), legs=((105, -40, 90), (103, -42, 90)),
                   level=("hand_n", "toe_n")),
        end=HIGH_PLANK,
        middle=dict(arms=((165, 170), (160, 168)), legs=((0, 0, 30), (-5, -5, 25)), lift=0.10)),
    "highknees": dict(
        anchor="hip",
        start=dict(arms=((-40, 40), (55, 140)), legs=((90, 0, 50), (0, 0, 80))),
        end=dict(arms=((55, 140), (-40, 40)), legs=((0, 0, 80), (90, 0, 50)))),
    "superman": dict(
        anchor="hip",
        start=dict(torso=90, arms=((90, 90), (92, 92)), legs=((-90, -90, -90), (-91, -91, -91))),
        end=dict(torso=72, head=-5, arms=((62, 62), (64, 64)), legs=((-70, -70, -74), (-71, -71, -75)))),
    "bicycle": dict(
        anchor="hip",
        start=dict(torso=-120, head=-15, arms=HANDS_BEHIND_HEAD, arm_frame="torso",
                   legs=((175, 95, 90), (105, 105, 170))),
        end=dict(torso=-120, head=-15, arms=HANDS_BEHIND_HEAD, arm_frame="torso",
                 legs=((105, 105, 170), (175, 95, 90)))),
    "legraise": dict(
        anchor="hip",
        start=dict(torso=-90, arms=((92, 92), (94, 94)), legs=((96, 96, 175), (97, 97, 176))),
        end=dict(torso=-90, arms=((92, 92), (94, 94)), legs=((178, 178, 95), (176, 176, 93)))),
    "kneepushup": dict(
        anchor="knee_n",
        start=dict(torso=105, arms=((0, 0), (2, 2)), legs=((-75, -140, -150), (-77, -135, -145)),
                   level=("hand_n", "knee_n")),
        end=dict(torso=100, arms=((-100, 10), (-98, 12)), legs=((-75, -140, -150), (-77, -135, -145)),
                 level=("hand_n", "knee_n"))),
    "sideplank": dict(
        anchor="elbow_n",
        start=dict(view="front", torso=100, arms=((0, 90), (180, 180)),
                   legs=((-80, -80, -80), (-80, -80, -80)), level=("elbow_n", "toe_n")),
        end=dict(view="front", torso=108, arms=((0, 90), (180, 180)),
                 legs=((-112, -112, -112), (-112, -112, -112)), level=("elbow_n", "toe_n"))),
    "calfraise": dict(
        anchor="toe_n",
        start=dict(arms=HANDS_ON_HIPS, legs=STAND_LEGS),
        end=dict(arms=HANDS_ON_HIPS, legs=((0, 0, 35), (-2, -2, 35)))),
    "sumosquat": dict(
        anchor="hip",
        start=dict(view="front", arms=FRONT_HANDS_AT_CHEST, legs=((24, 24, 90), (-24, -24, -90))),
        end=dict(view="front", arms=FRONT_HANDS_AT_CHEST, legs=((72, 12, 90), (-72, -12, -90)))),
    "jumpsquat": dict(
        anchor="ankle_n",
        start=dict(torso=140, head=25, arms=((-30, -25), (-34, -28)), legs=((80, -25, 90), (78, -27, 90))),
        end=dict(arms=((160, 165), (155, 160)), legs=((0, 0, 30), (-4, -4, 25)), lift=0.12)),
    "reverselunge": dict(
        anchor="ankle_n",
        start=dict(arms=HANDS_AT_CHEST, legs=STAND_LEGS),
        end=dict(arms=HANDS_AT_CHEST, legs=((80, 0, 90), (-40, -80, 45)))),
    "sidelunge": dict(
        anchor="ankle_f",
        start=dict(view="front", arms=FRONT_HANDS_AT_CHEST, legs=((28, 28, 90), (-28, -28, -90))),
        end=dict(view="front", torso=170, arms=FRONT_HANDS_AT_CHEST, legs=((62, -8, 90), (-45, -45, -90)))),
    "birddog": dict(
        anchor="knee_n",
        start=TABLETOP,
        end=dict(TABLETOP, arms=((0, 0), (88, 90)), legs=((-90, -90, -90), (2, -88, -90)),
                 level=("hand_n", "knee_f"))),
    "donkeykick": dict(
        anchor="knee_f",
        start=TABLETOP,
        end=dict(TABLETOP, legs=((-95, 175, -95), (2, -88, -90)), level=("hand_n", "knee_f"))),
    "inchworm": dict(
        anchor="toe_n",
        start=dict(torso=30, arms=((40, 40), (42, 42)), legs=STAND_LEGS, level=("hand_n", "toe_n")),
        end=HIGH_PLANK),
    "pikepushup": dict(
        anchor="toe_n",
        start=dict(torso=45, arms=((45, 45), (47, 47)), legs=((-40, -40, 10), (-42, -42, 8)),
                   level=("hand_n", "toe_n")),
        end=dict(torso=30, head=10, arms=((-60, 25), (-58, 27)), legs=((-40, -40, 10), (-42, -42, 8)),
                 level=("hand_n", "toe_n"))),
    "skater": dict(
        anchor="hip",
        start=dict(view="front", torso=174, arms=((-25, -50), (-45, -60)), legs=((14, -10, 90), (22, 75, 90))),
        end=mirror(dict(view="front", torso=174, arms=((-25, -50), (-45, -60)),
                        legs=((14, -10, 90), (22, 75, 90))))),
    "reversecrunch": dict(
        anchor="hip",
        start=dict(torso=-90, arms=((92, 92), (94, 94)), legs=((180, 90, 90), (178, 88, 90))),
        end=dict(torso=-80, arms=((92, 92), (94, 94)), legs=((-150, 160, 90), (-152, 158, 90)))),
    "shouldertap": dict(
        anchor="toe_n",
        start=HIGH_PLANK,
        end=dict(HIGH_PLANK, arms=((60, -120), (2, 2)), level=("hand_f", "toe_n"))),
    "deadbug": dict(
        anchor="hip",
        start=dict(torso=-90, arms=((180, 180), (178, 178)), legs=((180, 90, 90), (178, 88, 90))),
        end=dict(torso=-90, arms=((-98, -98), (178, 178)), legs=((180, 90, 90), (96, 96, 170)))),
    "goodmorning": dict(
        anchor="ankle_n",
        start=dict(arms=HANDS_BEHIND_HEAD, arm_frame="torso", legs=STAND_LEGS),
        end=dict(torso=95, head=12, arms=HANDS_BEHIND_HEAD, arm_frame="torso",
                 legs=((8, -8, 90), (6, -10, 90)))),
    "starjump": dict(
        anchor="hip",
        start=dict(view="front", arms=((-8, -5), (8, 5)), legs=((40, -15, 90), (-40, 15, -90))),
        end=dict(view="front", arms=((135, 135), (-135, -135)), legs=((30, 30, 90), (-30, -30, -90)),
                 lift=0.12)),
    "flutterkicks": dict(
        anchor="hip",
        start=dict(torso=-90, head=-8, arms=((92, 92), (94, 94)), legs=((106, 106, 176), (95, 95, 170))),
        end=dict(torso=-90, head=-8, arms=((92, 92), (94, 94)), legs=((95, 95, 170), (106, 106, 176)))),
}


def has_own_middle(stem):
    """Whether the exercise has a third picture of its own (otherwise the end picture repeats)."""
    return POSES[stem].get("middle", "lerp") != "end"
