#!/usr/bin/python3
"""The trainer's exercises: names, descriptions, pictures and calorie factors.

Run it to rewrite resources/database/exercises.sql, resources/database/list.sql and
resources/database/README.md from the table below. generate_pictures.py reads the same table for the
picture names.

Calorie factor: the trainer estimates one result's calories as factor x pounds x achieved / 10000.
With kcal per minute = MET x 3.5 x kg / 200 and kg = pounds / 2.20462, that gives
factor = 10000 x 3.5 / (200 x 2.20462) x MET x minutes per repetition = 79.38 x MET x minutes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import poses  # noqa: E402

KCAL_CONSTANT = 79.38  # 10000 x 3.5 / (200 x 2.20462), rounded as documented

# Compendium of Physical Activities (2011), conditioning exercise codes used below.
COMPENDIUM = {
    "02020": ("calisthenics (e.g. push-ups, sit-ups, pull-ups, jumping jacks), vigorous effort", 8.0),
    "02022": ("calisthenics (e.g. push-ups, sit-ups, pull-ups, lunges), moderate effort", 3.8),
    "02024": ("calisthenics (e.g. sit-ups, abdominal crunches), light effort", 2.8),
    "02030": ("calisthenics, light or moderate effort, general (e.g. back exercises), going up and down from the floor", 3.5),
    "02040": ("circuit training, including some aerobic movement with minimal rest, vigorous", 8.0),
    "02052": ("resistance training, squats, slow or explosive effort", 5.0),
    "02101": ("stretching, mild", 2.3),
    "02105": ("pilates, general", 3.0),
}

# id, name, picture stem, Compendium code, seconds per repetition (per second of hold for id 0),
# what one repetition is, note on the code choice (empty when the code names the exercise), description.
EXERCISES = [
    (0, "Plank", "plank", "02022", None, "one second of hold",
     "No code names isometric holds; the moderate calisthenics code is the closest.",
     "Rest on your forearms and toes with your elbows under your shoulders, then lift your knees so your body forms one straight line from head to heels. "
     "Tighten your stomach and buttocks so your hips neither sag nor pike up, and keep breathing steadily. "
     "If your lower back starts to ache, lower your knees to the floor and rest before you try again."),
    (1, "Push-up", "pushup", "02020", 2.0, "one push-up",
     "",
     "Place your hands a little wider than your shoulders and straighten your body from head to heels, resting on your toes. "
     "Bend your elbows to lower your chest towards the floor, keeping the elbows about 45 degrees from your body, then press back up. "
     "Keep your stomach tight so your hips stay in line; switch to knee push-ups when your form starts to break."),
    (2, "Squat", "squat", "02052", 2.5, "one squat",
     "",
     "Stand with your feet shoulder-width apart and your toes turned slightly out. "
     "Push your hips back and bend your knees as if sitting on a chair until your thighs are about level with the floor, reaching your arms forward for balance. "
     "Keep your heels down, your chest up and your knees in line with your toes, then stand up by pushing through your whole foot."),
    (3, "Crunch", "crunch", "02024", 2.0, "one crunch",
     "",
     "Lie on your back with your knees bent and your feet flat on the floor. "
     "Breathe out and curl your head and shoulders a few centimetres off the floor, reaching your hands towards your knees. "
     "Keep a fist's space between chin and chest and lower yourself slowly; the movement is small and comes from your stomach, not your neck."),
    (4, "Jumping Jack", "jumpingjack", "02020", 1.0, "one jack (out and back in)",
     "",
     "Stand tall with your feet together and your arms by your sides. "
     "Jump your feet out to slightly wider than your shoulders while swinging your arms up overhead, then jump back to the start. "
     "Land softly on the balls of your feet with your knees slightly bent; step the movement out instead of jumping if you need less impact."),
    (5, "Forward Lunge", "lunge", "02022", 3.0, "one lunge, legs alternating",
     "",
     "Stand tall with your hands on your hips. "
     "Take a long step forward and lower your back knee towards the floor until both knees are bent at about 90 degrees, with your front knee above your ankle. "
     "Push off the front foot to return to standing and alternate legs; keep your upper body upright throughout."),
    (6, "Sit-up", "situp", "02022", 3.0, "one sit-up",
     "",
     "Lie on your back with your knees bent, your feet flat and your arms crossed over your chest. "
     "Tighten your stomach and roll up one vertebra at a time until you are sitting upright, then roll back down under control. "
     "Do not pull on your neck or swing your arms for momentum; anchor your feet under a sofa if they lift off the floor."),
    (7, "Glute Bridge", "bridge", "02030", 3.0, "one bridge",
     "Bridges are floor-based hip and back work, which the light-to-moderate calisthenics code describes best.",
     "Lie on your back with your knees bent, your feet flat and hip-width apart, and your arms by your sides. "
     "Squeeze your buttocks and lift your hips until your body forms a straight line from shoulders to knees. "
     "Pause for a moment at the top without arching your lower back, then lower slowly."),
    (8, "Mountain Climber", "climber", "02040", 1.0, "one pair of knee drives (left and right)",
     "",
     "Start in a push-up position with your hands under your shoulders and your body straight. "
     "Drive one knee towards your chest, then switch legs in a quick running rhythm. "
     "Keep your hips low and your shoulders above your hands; slow the pace down whenever your form suffers."),
    (9, "Burpee", "burpee", "02040", 4.0, "one burpee",
     "",
     "From standing, squat down and place your hands on the floor in front of your feet. "
     "Jump or step your feet back into a push-up position, bring them back towards your hands and jump up with your arms overhead. "
     "Land softly with bent knees; leave out the jump or step instead of jumping while you build up your fitness."),
    (10, "High Knees", "highknees", "02020", 1.0, "one pair of knee lifts (left and right)",
     "Running on the spot is not among the conditioning codes; vigorous calisthenics is the closest.",
     "Run on the spot, lifting each knee to about hip height. "
     "Pump your arms in rhythm with your legs and stay on the balls of your feet. "
     "Keep your upper body tall and land softly; march instead of running if you need a lower-impact version."),
    (11, "Superman", "superman", "02030", 3.0, "one lift",
     "A back extension on the floor, the example that the code itself gives.",
     "Lie face down with your arms stretched out in front of you and your legs straight. "
     "Gently lift your arms, chest and legs a few centimetres off the floor, keeping your gaze on the floor so your neck stays long. "
     "Hold for a moment, then lower with control; the lift should be small and never painful for your lower back."),
    (12, "Bicycle Crunch", "bicycle", "02022", 2.0, "one pair of twists (left and right)",
     "A harder crunch variation, so the moderate code rather than the light one.",
     "Lie on your back with your hands lightly behind your head and your shoulders lifted off the floor. "
     "Bring one knee towards your chest while straightening the other leg, and turn your upper body so the opposite elbow moves towards the bent knee. "
     "Switch sides in a slow, controlled pedalling motion and do not pull on your head."),
    (13, "Leg Raise", "legraise", "02024", 3.0, "one raise",
     "",
     "Lie on your back with your legs straight and your hands flat on the floor beside your hips. "
     "Keeping your lower back pressed into the floor, lift both legs until they point towards the ceiling. "
     "Lower them slowly and stop just above the floor; bend your knees a little if your back starts to arch."),
    (14, "Knee Push-up", "kneepushup", "02022", 2.0, "one push-up",
     "A lighter push-up, so the moderate code rather than the vigorous one.",
     "Kneel on the floor, place your hands a little wider than your shoulders and lean forward until your body forms a straight line from knees to head. "
     "Bend your elbows to lower your chest towards the floor, then press back up. "
     "Keep your hips in line with your back; this is the best way to build strength for full push-ups."),
    (15, "Side Plank Hip Dip", "sideplank", "02105", 2.5, "one dip",
     "A side-lying core exercise typical of pilates classes.",
     "Lie on your side and prop yourself up on your forearm with your elbow under your shoulder and your legs stacked. "
     "Lift your hips so your body forms a straight line, then lower them a few centimetres towards the floor and lift them again. "
     "Do half of your repetitions on each side, and rest your lower knee on the floor to make it easier."),
    (16, "Calf Raise", "calfraise", "02030", 2.0, "one raise",
     "A light standing exercise; the light-to-moderate calisthenics code fits best.",
     "Stand tall with your feet hip-width apart and your hands on your hips or lightly on a wall for balance. "
     "Rise slowly onto the balls of your feet as high as you can, pause, then lower your heels back to the floor. "
     "Keep your knees straight but not locked and your weight over the big toes."),
    (17, "Sumo Squat", "sumosquat", "02052", 2.5, "one squat",
     "",
     "Stand with your feet wide apart and your toes turned out, hands together in front of your chest. "
     "Bend your knees and lower your hips straight down, pressing your knees out over your toes. "
     "Keep your back upright and your heels down, then stand up by squeezing your inner thighs and buttocks."),
    (18, "Jump Squat", "jumpsquat", "02020", 2.5, "one jump",
     "Explosive jumping work, so vigorous calisthenics rather than the squat code.",
     "Lower into a squat with your arms reaching back. "
     "Swing your arms forward and jump straight up, extending your hips, knees and ankles. "
     "Land softly on the balls of your feet, roll through to your heels and sink straight into the next squat; do plain squats if jumping hurts your knees."),
    (19, "Reverse Lunge", "reverselunge", "02022", 3.0, "one lunge, legs alternating",
     "",
     "Stand tall with your hands on your hips. "
     "Step one foot back and lower your back knee towards the floor until both knees are bent at about 90 degrees. "
     "Push through the front heel to return to standing and alternate legs; stepping back is kinder to the knees than stepping forward."),
    (20, "Side Lunge", "sidelunge", "02022", 3.0, "one lunge, sides alternating",
     "",
     "Stand with your feet wide apart and your toes pointing forward. "
     "Shift your weight to one side, bending that knee and pushing your hips back while the other leg stays straight. "
     "Keep both heels down and your chest up, push back to the middle and alternate sides."),
    (21, "Bird Dog", "birddog", "02105", 3.0, "one reach, sides alternating",
     "A slow balance and core exercise typical of pilates.",
     "Kneel on all fours with your hands under your shoulders and your knees under your hips. "
     "Reach one arm forward and the opposite leg back until both are level with your body, without letting your hips tilt. "
     "Hold for a breath, return to the start and switch sides."),
    (22, "Donkey Kick", "donkeykick", "02105", 2.0, "one kick, legs alternating",
     "A slow glute exercise on all fours, as done in pilates.",
     "Kneel on all fours with your hands under your shoulders and your knees under your hips. "
     "Keeping the knee bent at 90 degrees, lift one leg behind you until the thigh is level with your back, sole of the foot facing the ceiling. "
     "Squeeze your buttocks at the top, lower with control and alternate legs; do not arch your lower back."),
    (23, "Inchworm", "inchworm", "02030", 8.0, "one walk out and back",
     "The exercise goes down to the floor and back up, which this code names.",
     "Stand with your feet hip-width apart, bend forward and place your hands on the floor, bending your knees as much as you need. "
     "Walk your hands forward until you are in a push-up position with your body straight. "
     "Walk your hands back towards your feet and stand up slowly."),
    (24, "Pike Push-up", "pikepushup", "02020", 2.5, "one push-up",
     "",
     "Start in a push-up position, then walk your feet towards your hands and lift your hips high so your body forms an upside-down V. "
     "Bend your elbows to lower the top of your head towards the floor between your hands, then press back up. "
     "This works your shoulders; keep the movement slow and stop well before your head touches the floor."),
    (25, "Skater Hop", "skater", "02040", 1.5, "one hop",
     "Quick lateral jumping as done in circuit classes.",
     "Stand on one leg with a slight bend in the knee. "
     "Hop sideways onto the other foot, letting the first leg swing behind you and your arms swing across your body like a speed skater. "
     "Land softly and under control before hopping back; make smaller hops or step instead if you need less impact."),
    (26, "Reverse Crunch", "reversecrunch", "02024", 2.5, "one crunch",
     "",
     "Lie on your back with your arms by your sides and your knees bent at 90 degrees, lifted above your hips. "
     "Tighten your stomach and curl your hips off the floor, drawing your knees towards your chest. "
     "Lower your hips slowly without swinging your legs."),
    (27, "Plank Shoulder Tap", "shouldertap", "02022", 1.5, "one tap",
     "",
     "Start in a push-up position with your hands under your shoulders and your feet a little apart. "
     "Lift one hand and tap the opposite shoulder, then put it back down and switch hands. "
     "Keep your hips as still as possible; widen your feet to make it easier to balance."),
    (28, "Dead Bug", "deadbug", "02105", 3.0, "one reach, sides alternating",
     "A slow core-control exercise typical of pilates.",
     "Lie on your back with your arms pointing to the ceiling and your knees bent at 90 degrees above your hips. "
     "Press your lower back into the floor and slowly lower one arm behind your head while straightening the opposite leg just above the floor. "
     "Return to the start and switch sides, moving slowly and breathing out as you reach."),
    (29, "Good Morning", "goodmorning", "02030", 3.0, "one bow",
     "Standing back exercise; the code's own example is back exercises.",
     "Stand with your feet hip-width apart and your hands lightly touching the back of your head. "
     "With a slight bend in your knees, push your hips back and lower your chest until your back is nearly level with the floor, keeping your back straight. "
     "Squeeze your buttocks to stand tall again; go only as low as you can keep a flat back."),
    (30, "Star Jump", "starjump", "02020", 2.0, "one jump",
     "",
     "Crouch down with your knees bent and your hands near your shins. "
     "Jump up explosively, spreading your arms and legs wide into a star shape. "
     "Bring your limbs back together before you land softly with bent knees, and reset before the next jump."),
    (31, "Flutter Kicks", "flutterkicks", "02024", 1.0, "one pair of kicks (left and right)",
     "",
     "Lie on your back with your hands under your hips and lift both legs a little off the floor. "
     "Kick your straight legs up and down in small, quick alternating movements. "
     "Keep your lower back pressed into the floor; raise your legs higher if your back begins to arch."),
]


def unit(ex_id):
    return "sec" if ex_id == 0 else "reps"


def minutes_per_unit(ex_id, pace):
    return 1.0 / 60.0 if ex_id == 0 else pace / 60.0


def factor(code, ex_id, pace):
    return round(KCAL_CONSTANT * COMPENDIUM[code][1] * minutes_per_unit(ex_id, pace), 3)


def pictures(stem):
    """Names of the start, end and middle pictures and the list picture of an exercise; a hold has no
    middle position, so its third name repeats the end picture, which then shows twice as long."""
    third = f"{stem}_3.png" if poses.has_own_middle(stem) else f"{stem}_2.png"
    return f"{stem}_1.png", f"{stem}_2.png", third, f"{stem}_list.png"


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def write_exercises(path):
    lines = []
    for ex_id, name, stem, code, pace, _rep, _note, desc in EXERCISES:
        p1, p2, p3, _icon = pictures(stem)
        lines.append(
            "INSERT INTO exercise VALUES ({}, {}, {}, {}, {}, {}, {}, {:.3f});".format(
                ex_id, sql_text(name), sql_text(desc), sql_text(p1), sql_text(p2), sql_text(unit(ex_id)),
                sql_text(p3), factor(code, ex_id, pace)))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_list(path):
    lines = ["INSERT INTO List VALUES ({}, {});".format(ex_id, sql_text(pictures(stem)[3]))
             for ex_id, _n, stem, *_rest in EXERCISES]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


README_HEAD = """# The resource database

`Exercise.sql` is built at build time from the SQL text in this folder, in this order:
`schema.sql` (tables), `exercises.sql` (the exercise catalogue), `sessions.sql` (the male plan
`session` and the female plan `sessionf`) and `list.sql` (the illustrated exercise list).
`exercises.sql` and `list.sql` are written by `tools/exercise_catalogue.py`; edit the table there
and run the script rather than editing them by hand. Pictures are made by
`tools/generate_pictures.py`.

## Columns of `exercise`

The program reads `exercise` with `select *` and takes columns by position: `exercise_id`, `name`,
`description`, `picture1` (start position), `picture2` (end position), `unit` ("sec" for the plank,
id 0, which the rest page records in seconds; "reps" for every other exercise), `picture3` (a
middle position that the detail screens add to the animation; for the plank, a hold, it repeats the
end picture) and `Calories`, read by name.

## Calorie factors

A saved result's calories are estimated as `Calories x body weight in pounds x achieved / 10000`.
The energy cost of an activity is `kcal per minute = MET x 3.5 x kg / 200` (MET values from the
2011 Compendium of Physical Activities, Ainsworth et al.). With `kg = pounds / 2.20462`:

    factor = 10000 x 3.5 / (200 x 2.20462) x MET x minutes per unit
           = 79.38 x MET x minutes per repetition (per second for the plank)

The minutes per repetition come from an assumed steady pace, written below. Example: 20 push-ups
by a 150 lb (68 kg) person: 21.168 x 150 x 20 / 10000 = 6.35 kcal, the same as
8.0 x 3.5 x 68 / 200 = 9.5 kcal per minute for the 40 seconds they take.

Where the Compendium has no code for the exercise itself, the closest conditioning code is taken
and the note says why.

| id | exercise | code | Compendium activity | MET | assumed pace | one unit | factor | note |
|---:|---|---|---|---:|---|---|---:|---|
"""


def write_readme(path):
    rows = []
    for ex_id, name, _stem, code, pace, rep, note, _desc in EXERCISES:
        activity, met = COMPENDIUM[code]
        pace_text = "held, per second" if ex_id == 0 else f"{pace:g} s per repetition"
        rows.append(f"| {ex_id} | {name} | {code} | {activity} | {met:.1f} | {pace_text} | {rep} | "
                    f"{factor(code, ex_id, pace):.3f} | {note} |")
    with open(path, "w", encoding="utf-8") as f:
        f.write(README_HEAD + "\n".join(rows) + "\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "database")
    write_exercises(os.path.join(root, "exercises.sql"))
    write_list(os.path.join(root, "list.sql"))
    write_readme(os.path.join(root, "README.md"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
