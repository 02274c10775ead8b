#!/usr/bin/python3
"""Generates every picture of the trainer's bundle into resources/images/, and the contact sheet
docs/contact-sheet.png.

Exercise pictures are drawn from the poses in poses.py (start, end and middle position); the list
pictures, menu icons, buttons, logo, pop-up and other-applications pictures from the drawings in
icons.py. Needs Python 3 with Pillow (Debian: python3-pil). Run from anywhere:

    tools/generate_pictures.py [--only STEM ...]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

import exercise_catalogue  # noqa: E402
import figure  # noqa: E402
import icons  # noqa: E402
import poses  # noqa: E402
import render  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
IMAGES = os.path.join(ROOT, "resources", "images")
DOCS = os.path.join(ROOT, "docs")

HICOLOR = os.path.join(ROOT, "resources", "icons", "hicolor")
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
APP_ID = "org.workouttrainer.WorkoutTrainer"

SCENE_W, SCENE_H = 480, 360
FLOOR_Y = 318
BASE_SCALE = 272.0
MARGIN = 16
ICON = 120


def exercise_figures(stem):
    """The figures of an exercise's pictures, placed so that its anchor joint stays put."""
    entry = poses.POSES[stem]
    start, end = entry["start"], entry["end"]
    middle = entry.get("middle", "lerp")
    frames = [start, end]
    if middle == "lerp":
        frames.append(figure.lerp_pose(start, end, 0.5))
    elif isinstance(middle, dict):
        frames.append(middle)
    anchor = entry.get("anchor", "hip")
    anchors = anchor if isinstance(anchor, tuple) else (anchor,) * len(frames)
    figs = []
    for pose, name in zip(frames, anchors):
        fig = figure.Figure(pose)
        fig.translate(-fig.points[name][0], 0.0)
        figs.append(fig)
    return figs


def union_bounds(figs):
    b = [f.bounds() for f in figs]
    return min(x[0] for x in b), min(x[1] for x in b), max(x[2] for x in b), max(x[3] for x in b)


def scene_view(figs, width, height, floor, base_scale, margin):
    x0, _y0, x1, y1 = union_bounds(figs)
    scale = min(base_scale, (width - 2 * margin) / (x1 - x0), (floor - margin) / y1)
    ox = width / 2.0 - (x0 + x1) / 2.0 * scale
    return render.FigureView(scale, ox, floor)


def draw_exercise_scene(fig, view, mat_span, width, height):
    canvas = render.Canvas(width, height)
    render.draw_scene_background(canvas, view, mat_span)
    render.draw_shadow(canvas, fig.bounds(), view, fig.pose.get("lift", 0.0) > 0.01)
    render.draw_figure(canvas, fig, view)
    return canvas.result()


def exercise_pictures(stem):
    """The exercise's pictures (start, end, optional middle) and its list picture."""
    figs = exercise_figures(stem)
    view = scene_view(figs, SCENE_W, SCENE_H, FLOOR_Y, BASE_SCALE, MARGIN)
    x0, _y0, x1, _y1 = union_bounds(figs)
    pad = view.r(0.1)
    mat_span = (max(8, view.p((x0, 0))[0] - pad), min(SCENE_W - 8, view.p((x1, 0))[0] + pad))
    scenes = [draw_exercise_scene(f, view, mat_span, SCENE_W, SCENE_H) for f in figs]
    return scenes, list_picture(figs[1])


def list_picture(fig):
    """A rounded tile with the end position, for the illustrated exercise list."""
    size = ICON * 2
    margin = 20
    x0, _y0, x1, y1 = fig.bounds()
    scale = min(BASE_SCALE * 0.8, (size - 2 * margin) / (x1 - x0), (size - 2 * margin - 16) / y1)
    # Stand the figure so that it sits in the middle of the tile, whatever its height.
    floor = min(size - margin, (size + y1 * scale) / 2.0 + 10)
    ox = size / 2.0 - (x0 + x1) / 2.0 * scale
    view = render.FigureView(scale, ox, floor)
    mat_span = (view.p((x0, 0))[0] - view.r(0.06), view.p((x1, 0))[0] + view.r(0.06))
    tile = draw_exercise_scene(fig, view, mat_span, size, size).resize(
        (ICON * render.SCALE, ICON * render.SCALE), Image.LANCZOS)
    tile.putalpha(render.rounded_mask((ICON, ICON), 22))
    return tile


def contact_sheet(entries):
    """One sheet: every exercise's start and end picture under its id and name."""
    thumb_w, thumb_h = 240, 180
    label_h = 30
    cols = 4  # two exercises per row, two pictures each
    per_row = cols // 2
    rows = (len(entries) + per_row - 1) // per_row
    gap = 10
    title_h = 56
    width = cols * thumb_w + (cols + 1) * gap + (per_row - 1) * gap
    height = title_h + rows * (thumb_h + label_h + gap) + gap
    sheet = render.Canvas(width, height, (255, 255, 255, 255))
    sheet.text((gap, 28), "Workout Trainer: exercise pictures (start and end position)", 24, render.INK,
               anchor="lm")
    for i, (ex_id, name, first, second) in enumerate(entries):
        r, c = divmod(i, per_row)
        x = gap + c * (2 * thumb_w + 2 * gap)
        y = title_h + r * (thumb_h + label_h + gap)
        sheet.text((x + 4, y + label_h / 2), f"{ex_id}. {name}", 16, render.INK, anchor="lm")
        for j, pic in enumerate((first, second)):
            thumb = render.Canvas(thumb_w, thumb_h)
            thumb.image = pic.convert("RGBA").resize((thumb_w * thumb.k, thumb_h * thumb.k), Image.LANCZOS)
            sheet.paste(thumb, (x + j * (thumb_w + gap), y + label_h))
    return sheet.result()


def write_pictures(only, icons_too, suffix):
    """Writes the exercise, list and interface pictures at render.SCALE, named <stem><suffix>.png;
    returns the exercises' start and end pictures for the contact sheet."""
    entries = []
    for ex_id, name, stem, *_rest in exercise_catalogue.EXERCISES:
        if only and stem not in only:
            continue
        scenes, tile = exercise_pictures(stem)
        for i, scene in enumerate(scenes, 1):
            render.save_png(scene, os.path.join(IMAGES, f"{stem}_{i}{suffix}.png"), colours=96)
        render.save_png(tile, os.path.join(IMAGES, f"{stem}_list{suffix}.png"), colours=96)
        entries.append((ex_id, name, scenes[0], scenes[1]))
    if icons_too:
        for name, image, colours in icons.all_pictures():
            stem, ext = os.path.splitext(name)
            render.save_png(image, os.path.join(IMAGES, f"{stem}{suffix}{ext}"), colours=colours)
    return entries


def write_desktop_icons():
    """The application's icon for the desktop: hicolor PNGs at the usual sizes, each drawn at its own
    size, and the scalable drawing."""
    for size in HICOLOR_SIZES:
        folder = os.path.join(HICOLOR, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        render.save_png(icons.app_icon(size), os.path.join(folder, f"{APP_ID}.png"), colours=None)
    folder = os.path.join(HICOLOR, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"{APP_ID}.svg"), "w", encoding="utf-8") as out:
        out.write(icons.app_icon_svg())


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", nargs="*", help="picture stems to redraw (exercises only)")
    parser.add_argument("--no-icons", action="store_true", help="skip the interface pictures")
    args = parser.parse_args(argv)
    os.makedirs(IMAGES, exist_ok=True)
    os.makedirs(DOCS, exist_ok=True)

    entries = write_pictures(args.only, not args.no_icons and not args.only, "")
    if not args.only:
        render.save_png(contact_sheet(entries), os.path.join(DOCS, "contact-sheet.png"), colours=128)
    # The same drawings at twice the pixels, which the trainer takes where it finds them.
    render.SCALE = 2
    write_pictures(args.only, not args.no_icons and not args.only, "@2x")
    render.SCALE = 1
    if not args.no_icons and not args.only:
        write_desktop_icons()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
