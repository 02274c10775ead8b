"""The trainer's interface pictures, drawn from simple shapes: menu icons, buttons, the logo and the
application icon, the gender buttons, the missing-picture placeholder, pop-up pictures and the
pictures of the other-applications list. all_pictures() lists them as (file name, image, palette
size) for generate_pictures.py."""

import math

import figure
import poses
import render
from render import BLUE, GREEN, LIGHT_BLUE, RED, Canvas

WHITE = (255, 255, 255)
MENU = 96

TILE_COLOURS = {
    "BodyWeight.png": (76, 139, 214),
    "sessions.png": (51, 107, 188),
    "reminders.png": (240, 163, 46),
    "Gender.png": (155, 110, 205),
    "level.png": (46, 170, 110),
    "music.png": (214, 84, 140),
    "ExerciseList.png": (242, 107, 79),
    "Feedback.png": (38, 166, 170),
    "GeneralInfo.png": (51, 107, 188),
    "Miscellaneous.png": (110, 122, 145),
    "ResultExercise.png": (46, 170, 110),
    "ResultCalories.png": (232, 96, 58),
}

WHITE_FIGURE = {key: (WHITE, (226, 234, 246)) for key in figure.PALETTE}
WHITE_FIGURE["hair"] = ((226, 234, 246), (226, 234, 246))


def tile(size, colour, radius_ratio=0.22):
    c = Canvas(size, size)
    r = size * radius_ratio
    c.rect((0, 0, size, size), colour, radius=r)
    # A soft highlight across the top half gives the flat tile a little depth.
    light = tuple(min(255, v + 18) for v in colour)
    c.rect((0, 0, size, size * 0.5), light, radius=r)
    c.rect((0, size * 0.3, size, size * 0.5), light)
    c.rect((0, size * 0.5, size, size), colour, radius=r)
    c.rect((0, size * 0.5, size, size * 0.7), colour)
    return c


# Glyphs: each draws in white on a tile canvas of the given size.

def glyph_scale(c, s):
    u = s / 96.0
    c.rect((24 * u, 22 * u, 72 * u, 76 * u), WHITE, radius=10 * u)
    c.arc((33 * u, 30 * u, 63 * u, 60 * u), 200, 340, (76, 139, 214), 5 * u)
    x, y = 48 * u, 45 * u
    c.line([(x, y), (x + 8 * u, y - 11 * u)], (76, 139, 214), 3.5 * u)
    c.circle((x, y), 3.5 * u, (76, 139, 214))
    c.rect((33 * u, 64 * u, 63 * u, 68 * u), (205, 220, 240), radius=2 * u)


def glyph_calendar(c, s):
    u = s / 96.0
    c.rect((20 * u, 24 * u, 76 * u, 76 * u), WHITE, radius=8 * u)
    c.rect((20 * u, 24 * u, 76 * u, 38 * u), (205, 220, 240), radius=8 * u)
    c.rect((20 * u, 32 * u, 76 * u, 38 * u), (205, 220, 240))
    for x in (34, 62):
        c.rect(((x - 3) * u, 16 * u, (x + 3) * u, 30 * u), WHITE, radius=3 * u)
    colour = TILE_COLOURS["sessions.png"]
    for row in range(3):
        for col in range(4):
            cx, cy = (29 + col * 12.5) * u, (46 + row * 10) * u
            fill = render.ACCENT if (row, col) == (1, 2) else colour
            c.circle((cx, cy), 3.2 * u, fill)


def glyph_bell(c, s):
    u = s / 96.0
    body = [(30 * u, 64 * u), (33 * u, 44 * u), (40 * u, 31 * u), (48 * u, 28 * u), (56 * u, 31 * u),
            (63 * u, 44 * u), (66 * u, 64 * u)]
    c.polygon(body + [(66 * u, 64 * u), (30 * u, 64 * u)], WHITE)
    c.circle((48 * u, 42 * u), 15 * u, WHITE)
    c.rect((24 * u, 62 * u, 72 * u, 69 * u), WHITE, radius=3.5 * u)
    c.circle((48 * u, 74 * u), 6 * u, WHITE)
    c.circle((48 * u, 25 * u), 4 * u, WHITE)


def glyph_gender(c, s, colour=WHITE, width=6.5):
    u = s / 96.0
    c.ellipse((20 * u, 34 * u, 46 * u, 60 * u), outline=colour, width=width * u)
    c.line([(24 * u, 60 * u), (24 * u, 76 * u)], colour, width * u)
    c.line([(16 * u, 69 * u), (32 * u, 69 * u)], colour, width * u)
    c.ellipse((50 * u, 36 * u, 76 * u, 62 * u), outline=colour, width=width * u)
    c.line([(72 * u, 40 * u), (80 * u, 24 * u)], colour, width * u)
    c.line([(70 * u, 23 * u), (81 * u, 23 * u), (81 * u, 34 * u)], colour, width * u)


def glyph_male(c, s, colour, width=9):
    u = s / 96.0
    c.ellipse((22 * u, 34 * u, 62 * u, 74 * u), outline=colour, width=width * u)
    c.line([(56 * u, 40 * u), (74 * u, 22 * u)], colour, width * u)
    c.line([(56 * u, 21 * u), (75 * u, 21 * u), (75 * u, 40 * u)], colour, width * u)


def glyph_female(c, s, colour, width=9):
    u = s / 96.0
    c.ellipse((28 * u, 16 * u, 68 * u, 56 * u), outline=colour, width=width * u)
    c.line([(48 * u, 56 * u), (48 * u, 82 * u)], colour, width * u)
    c.line([(36 * u, 70 * u), (60 * u, 70 * u)], colour, width * u)


def glyph_bars(c, s):
    u = s / 96.0
    for i, h in enumerate((18, 32, 46)):
        x = (24 + i * 18) * u
        c.rect((x, (72 - h) * u, x + 12 * u, 72 * u), WHITE, radius=3 * u)
    c.rect((20 * u, 74 * u, 76 * u, 78 * u), (220, 245, 232), radius=2 * u)


def glyph_note(c, s, colour=WHITE):
    u = s / 96.0
    c.ellipse((22 * u, 58 * u, 42 * u, 74 * u), fill=colour)
    c.ellipse((54 * u, 52 * u, 74 * u, 68 * u), fill=colour)
    c.rect((37 * u, 26 * u, 43 * u, 67 * u), colour)
    c.rect((69 * u, 20 * u, 75 * u, 61 * u), colour)
    c.polygon([(37 * u, 26 * u), (75 * u, 18 * u), (75 * u, 30 * u), (37 * u, 38 * u)], colour)


def glyph_list(c, s):
    u = s / 96.0
    for i in range(3):
        y = (30 + i * 18) * u
        c.circle((28 * u, y), 5 * u, WHITE)
        c.rect((39 * u, y - 4 * u, 74 * u, y + 4 * u), WHITE, radius=4 * u)


def glyph_bubble(c, s):
    u = s / 96.0
    c.rect((18 * u, 22 * u, 78 * u, 64 * u), WHITE, radius=14 * u)
    c.polygon([(30 * u, 60 * u), (44 * u, 62 * u), (28 * u, 78 * u)], WHITE)
    for x in (34, 48, 62):
        c.circle((x * u, 43 * u), 4.5 * u, TILE_COLOURS["Feedback.png"])


def glyph_info(c, s):
    u = s / 96.0
    c.ellipse((18 * u, 18 * u, 78 * u, 78 * u), outline=WHITE, width=6 * u)
    c.circle((48 * u, 33 * u), 5 * u, WHITE)
    c.rect((43 * u, 42 * u, 53 * u, 66 * u), WHITE, radius=3 * u)


def glyph_dots(c, s):
    u = s / 96.0
    for x in (28, 48, 68):
        c.circle((x * u, 48 * u), 7.5 * u, WHITE)


def glyph_chart(c, s):
    u = s / 96.0
    c.line([(20 * u, 20 * u), (20 * u, 76 * u), (78 * u, 76 * u)], WHITE, 5 * u)
    for i, h in enumerate((16, 26, 22, 38)):
        x = (30 + i * 12) * u
        c.rect((x, (70 - h) * u, x + 8 * u, 70 * u), (215, 245, 228), radius=2 * u)
    c.line([(30 * u, 50 * u), (44 * u, 40 * u), (56 * u, 44 * u), (72 * u, 24 * u)], WHITE, 4.5 * u)
    c.circle((72 * u, 24 * u), 5 * u, WHITE)


def teardrop(c, cx, cy, r, tip, fill):
    """A flame-like drop: a circle of radius r centred at (cx, cy) drawn up to a point at height tip."""
    c.circle((cx, cy), r, fill)
    left = [(cx - r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a in range(0, 60, 10)]
    pts = left + [(cx + r * 0.15, tip)]
    pts += [(cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a in range(50, -10, -10)]
    c.polygon(pts, fill)


def glyph_flame(c, s):
    u = s / 96.0
    teardrop(c, 34 * u, 64 * u, 12 * u, 36 * u, WHITE)
    teardrop(c, 62 * u, 64 * u, 12 * u, 36 * u, WHITE)
    teardrop(c, 48 * u, 58 * u, 20 * u, 14 * u, WHITE)
    teardrop(c, 48 * u, 65 * u, 11 * u, 42 * u, (255, 206, 160))


MENU_GLYPHS = {
    "BodyWeight.png": glyph_scale,
    "sessions.png": glyph_calendar,
    "reminders.png": glyph_bell,
    "Gender.png": glyph_gender,
    "level.png": glyph_bars,
    "music.png": glyph_note,
    "ExerciseList.png": glyph_list,
    "Feedback.png": glyph_bubble,
    "GeneralInfo.png": glyph_info,
    "Miscellaneous.png": glyph_dots,
    "ResultExercise.png": glyph_chart,
    "ResultCalories.png": glyph_flame,
}


def menu_icon(name):
    c = tile(MENU, TILE_COLOURS[name])
    MENU_GLYPHS[name](c, MENU)
    return c.result()


def pill_button(width, height, colour, symbol):
    """A round-ended button background; the title is drawn over it by the button."""
    c = Canvas(width, height)
    dark = tuple(max(0, v - 40) for v in colour)
    c.rect((0, 3, width, height), dark, radius=(height - 3) / 2)
    c.rect((0, 0, width, height - 4), colour, radius=(height - 4) / 2)
    light = tuple(min(255, v + 30) for v in colour)
    c.rect((height * 0.3, 4, width - height * 0.3, height * 0.36), light, radius=height * 0.16)
    cy = (height - 4) / 2
    cx = height * 0.55
    r = height * 0.22
    if symbol == "play":
        c.polygon([(cx - r * 0.6, cy - r), (cx - r * 0.6, cy + r), (cx + r, cy)], WHITE)
    else:
        c.rect((cx - r * 0.8, cy - r * 0.8, cx + r * 0.8, cy + r * 0.8), WHITE, radius=r * 0.2)
    return c.result()


def plain_button(width, height, colour):
    c = Canvas(width, height)
    dark = tuple(max(0, v - 40) for v in colour)
    c.rect((0, 3, width, height), dark, radius=12)
    c.rect((0, 0, width, height - 3), colour, radius=12)
    return c.result()


def figure_on(canvas, pose, box, palette=None):
    """Draws a figure in a pose, fitted into box (x0, y0, x1, y1) standing on its bottom edge."""
    fig = figure.Figure(pose)
    x0, _y0, x1, y1 = fig.bounds()
    bw, bh = box[2] - box[0], box[3] - box[1]
    scale = min(bw / (x1 - x0), bh / y1)
    ox = (box[0] + box[2]) / 2.0 - (x0 + x1) / 2.0 * scale
    render.draw_figure(canvas, fig, render.FigureView(scale, ox, box[3]), palette)


def app_icon(size=256):
    c = Canvas(size, size)
    u = size / 256.0
    c.rect((8 * u, 8 * u, 248 * u, 248 * u), (40, 88, 165), radius=56 * u)
    c.rect((8 * u, 8 * u, 248 * u, 236 * u), BLUE, radius=56 * u)
    c.circle((128 * u, 118 * u), 86 * u, LIGHT_BLUE)
    c.arc((42 * u, 32 * u, 214 * u, 204 * u), 200, 340, (255, 255, 255), 8 * u)
    figure_on(c, poses.POSES["jumpingjack"]["end"], (60 * u, 44 * u, 196 * u, 196 * u), WHITE_FIGURE)
    c.rect((70 * u, 200 * u, 186 * u, 210 * u), (255, 255, 255), radius=5 * u)
    return c.result()


def home_logo():
    w, h = 480, 240
    c = Canvas(w, h)
    c.circle((w / 2, h / 2 + 4), 104, (223, 235, 247))
    c.circle((w / 2, h / 2 + 4), 86, BLUE)
    c.arc((w / 2 - 104, h / 2 + 4 - 104, w / 2 + 104, h / 2 + 4 + 104), 195, 345, render.ACCENT, 9)
    c.arc((w / 2 - 104, h / 2 + 4 - 104, w / 2 + 104, h / 2 + 4 + 104), 15, 165, LIGHT_BLUE, 9)
    figure_on(c, poses.POSES["jumpingjack"]["end"], (w / 2 - 62, h / 2 - 64, w / 2 + 62, h / 2 + 62), WHITE_FIGURE)
    # Motion marks either side of the figure.
    for side in (-1, 1):
        for i, (dy, length) in enumerate(((-30, 34), (0, 46), (30, 34))):
            x = w / 2 + side * (122 + i % 2 * 8)
            c.line([(x, h / 2 + dy), (x + side * length, h / 2 + dy)], BLUE if i == 1 else LIGHT_BLUE, 10)
    return c.result()


def image_error():
    s = 120
    c = tile(s, (214, 221, 232), 0.16)
    u = s / 96.0
    grey = (150, 160, 178)
    c.rect((20 * u, 24 * u, 76 * u, 70 * u), WHITE, radius=6 * u)
    c.polygon([(24 * u, 66 * u), (40 * u, 44 * u), (52 * u, 58 * u), (60 * u, 50 * u), (72 * u, 66 * u)], grey)
    c.circle((62 * u, 36 * u), 5 * u, grey)
    c.line([(64 * u, 66 * u), (84 * u, 86 * u)], RED, 7 * u)
    c.line([(84 * u, 66 * u), (64 * u, 86 * u)], RED, 7 * u)
    return c.result()


def gender_button(male, selected):
    s = 160
    c = Canvas(s, s)
    colour = BLUE if male else render.ACCENT
    if selected:
        c.circle((s / 2, s / 2), s / 2 - 2, colour)
        glyph_colour = WHITE
    else:
        c.circle((s / 2, s / 2), s / 2 - 2, (205, 214, 228))
        c.circle((s / 2, s / 2), s / 2 - 8, (242, 245, 250))
        glyph_colour = (150, 160, 178)
    inner = Canvas(120, 120)
    (glyph_male if male else glyph_female)(inner, 120, glyph_colour, 10)
    c.paste(inner, (20, 20))
    if selected:
        c.circle((s - 30, s - 30), 22, WHITE)
        c.circle((s - 30, s - 30), 18, GREEN)
        c.line([(s - 40, s - 30), (s - 33, s - 23), (s - 20, s - 38)], WHITE, 5)
    return c.result()


def banner(w, h, colour, glyph):
    """A wide picture with a large glyph on a soft tinted background."""
    c = Canvas(w, h)
    light = tuple(int(v + (255 - v) * 0.82) for v in colour)
    c.rect((0, 0, w, h), light)
    for i, (x, y, r) in enumerate(((0.12, 0.2, 0.18), (0.88, 0.85, 0.26), (0.78, 0.12, 0.1))):
        tint = tuple(int(v + (255 - v) * (0.7 if i % 2 else 0.62)) for v in colour)
        c.circle((x * w, y * h), r * h * 1.6, tint)
    size = int(h * 0.62)
    t = tile(size, colour, 0.24)
    glyph(t, size)
    c.paste(t, ((w - size) / 2, (h - size) / 2))
    return c.result()


def glyph_bulb(c, s):
    u = s / 96.0
    c.circle((48 * u, 40 * u), 20 * u, WHITE)
    c.polygon([(36 * u, 50 * u), (60 * u, 50 * u), (56 * u, 64 * u), (40 * u, 64 * u)], WHITE)
    c.rect((38 * u, 66 * u, 58 * u, 71 * u), WHITE, radius=2 * u)
    c.rect((40 * u, 73 * u, 56 * u, 78 * u), WHITE, radius=2 * u)
    for deg in (200, 240, 270, 300, 340):
        p = render.polar((48 * u, 40 * u), 27 * u, deg)
        q = render.polar((48 * u, 40 * u), 34 * u, deg)
        c.line([p, q], WHITE, 4 * u)


def glyph_envelope(c, s):
    u = s / 96.0
    c.rect((16 * u, 28 * u, 80 * u, 70 * u), WHITE, radius=6 * u)
    fold = (205, 220, 240)
    c.line([(20 * u, 32 * u), (48 * u, 52 * u), (76 * u, 32 * u)], fold, 5 * u)


def glyph_heart(c, s):
    u = s / 96.0
    c.circle((36 * u, 40 * u), 15 * u, WHITE)
    c.circle((60 * u, 40 * u), 15 * u, WHITE)
    c.polygon([(22 * u, 46 * u), (74 * u, 46 * u), (48 * u, 76 * u)], WHITE)
    pulse = [(18, 50), (34, 50), (40, 40), (48, 62), (55, 46), (60, 50), (78, 50)]
    c.line([(x * u, y * u) for x, y in pulse], RED, 4 * u)


def glyph_trophy(c, s):
    u = s / 96.0
    c.polygon([(30 * u, 20 * u), (66 * u, 20 * u), (62 * u, 46 * u), (34 * u, 46 * u)], WHITE)
    c.circle((48 * u, 44 * u), 14 * u, WHITE)
    c.arc((20 * u, 22 * u, 40 * u, 44 * u), 90, 270, WHITE, 5 * u)
    c.arc((56 * u, 22 * u, 76 * u, 44 * u), 270, 90, WHITE, 5 * u)
    c.rect((44 * u, 56 * u, 52 * u, 66 * u), WHITE)
    c.rect((34 * u, 66 * u, 62 * u, 74 * u), WHITE, radius=3 * u)


def glyph_clock(c, s):
    u = s / 96.0
    c.ellipse((20 * u, 22 * u, 76 * u, 78 * u), outline=WHITE, width=6 * u)
    c.rect((44 * u, 12 * u, 52 * u, 20 * u), WHITE, radius=2 * u)
    c.line([(48 * u, 50 * u), (48 * u, 34 * u)], WHITE, 5 * u)
    c.line([(48 * u, 50 * u), (60 * u, 56 * u)], WHITE, 5 * u)


def glyph_pulse(c, s):
    u = s / 96.0
    pts = [(16, 52), (32, 52), (40, 32), (50, 70), (58, 44), (64, 52), (80, 52)]
    c.line([(x * u, y * u) for x, y in pts], WHITE, 6 * u)


def letter_tile(letter, colour, glyph):
    c = tile(MENU, colour)
    c.text((40, 50), letter, 44, WHITE)
    small = Canvas(40, 40)
    glyph(small, 40)
    c.paste(small, (54, 52))
    return c.result()


POPUP_W, POPUP_H = 480, 240
GROUPS = {
    "music": ((155, 95, 200), glyph_note),
    "timers": ((38, 150, 160), glyph_clock),
    "tracking": ((222, 78, 88), glyph_pulse),
}

# Other applications: picture stem, initial, group.
OTHER_APPS = [
    ("amberol", "A", "music"), ("elisa", "E", "music"), ("strawberry", "S", "music"),
    ("gnomeclocks", "C", "timers"), ("kclock", "K", "timers"), ("stretchly", "S", "timers"),
    ("workrave", "W", "timers"), ("safeeyes", "S", "timers"),
    ("health", "H", "tracking"), ("pytrainer", "P", "tracking"), ("goldencheetah", "G", "tracking"),
]


def all_pictures():
    out = []
    for name in MENU_GLYPHS:
        out.append((name, menu_icon(name), 64))
    out.append(("Start.png", pill_button(240, 76, GREEN, "play"), 64))
    out.append(("Stop.png", pill_button(240, 76, RED, "stop"), 64))
    out.append(("buttonbg.png", plain_button(280, 56, BLUE), 32))
    out.append(("Home Logo.png", home_logo(), 96))
    out.append(("ImageError.png", image_error(), 48))
    out.append(("AppIcon.png", app_icon(256), 128))
    for male in (True, False):
        for selected in (True, False):
            name = f"{'Male' if male else 'Female'}_{'Selected' if selected else 'UnSelected'}.png"
            out.append((name, gender_button(male, selected), 64))
    popups = {
        "popup_tip.png": ((240, 163, 46), glyph_bulb),
        "popup_feedback.png": ((38, 166, 170), glyph_envelope),
        "popup_health.png": ((222, 78, 88), glyph_heart),
        "popup_trophy.png": ((46, 170, 110), glyph_trophy),
    }
    for name, (colour, glyph) in popups.items():
        out.append((name, banner(POPUP_W, POPUP_H, colour, glyph), 64))
    for group, (colour, glyph) in GROUPS.items():
        t = tile(MENU, colour)
        glyph(t, MENU)
        out.append((f"group_{group}.png", t.result(), 64))
        out.append((f"apps_{group}.png", banner(POPUP_W, POPUP_H, colour, glyph), 64))
    for stem, letter, group in OTHER_APPS:
        colour, glyph = GROUPS[group]
        out.append((f"app_{stem}.png", letter_tile(letter, colour, glyph), 64))
    return out


def app_icon_svg():
    """The application icon as vector art, for any size: the same tile, disc, arc, figure and floor."""
    def rgb(c):
        return "#%02x%02x%02x" % c

    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="56" fill="{rgb((40, 88, 165))}"/>
  <rect x="8" y="8" width="240" height="228" rx="56" fill="{rgb(BLUE)}"/>
  <circle cx="128" cy="118" r="86" fill="{rgb(LIGHT_BLUE)}"/>
  <path d="M 47.2 88.6 A 86 86 0 0 1 208.8 88.6" fill="none" stroke="#ffffff" stroke-width="8"
        stroke-linecap="round"/>
  <g stroke="#ffffff" stroke-linecap="round" stroke-linejoin="round" fill="none">
    <path d="M 116 86 L 104 48 M 140 86 L 152 48" stroke-width="12"/>
    <path d="M 128 80 L 128 132" stroke-width="26"/>
    <path d="M 121 134 L 106 190 M 135 134 L 150 190" stroke-width="13"/>
  </g>
  <circle cx="128" cy="62" r="12" fill="#ffffff"/>
  <rect x="70" y="200" width="116" height="10" rx="5" fill="#ffffff"/>
</svg>
"""
