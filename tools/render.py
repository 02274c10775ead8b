"""Drawing helpers shared by the picture generator: supersampled canvases, the figure's shapes, the
scene background and compact PNG output."""

import math

from PIL import Image, ImageDraw, ImageFilter, ImageFont

import figure

SUPERSAMPLE = 3
# Pixels per unit of the pictures written: 1 for the plain files, 2 for the "@2x" ones that stay sharp
# on dense screens and when a picture is shown larger than its plain size.
SCALE = 1

BACKGROUND = (238, 244, 250)
BACKDROP = (223, 235, 247)
FLOOR = (211, 225, 239)
MAT = (120, 172, 212)
MAT_EDGE = (98, 150, 192)
SHADOW = (40, 64, 96)
INK = (31, 42, 68)        # the "DarkText" colour
ACCENT = (242, 107, 79)   # the figure's shirt
BLUE = (51, 107, 188)
LIGHT_BLUE = (110, 153, 216)
GREEN = (46, 170, 110)
RED = (222, 68, 68)

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def font(size, bold=True):
    try:
        return ImageFont.truetype(FONT_BOLD if bold else FONT_REGULAR, size)
    except OSError:
        return ImageFont.load_default()


class Canvas:
    """An RGBA picture drawn at SUPERSAMPLE times its size and scaled down when saved."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.k = SUPERSAMPLE * SCALE
        self.image = Image.new("RGBA", (width * self.k, height * self.k), fill)
        self.draw = ImageDraw.Draw(self.image)

    def s(self, v):
        return v * self.k

    def xy(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def rect(self, box, fill, radius=0):
        x0, y0, x1, y1 = (v * self.k for v in box)
        self.draw.rounded_rectangle((x0, y0, x1, y1), radius=radius * self.k, fill=fill)

    def ellipse(self, box, fill=None, outline=None, width=0):
        self.draw.ellipse([v * self.k for v in box], fill=fill, outline=outline, width=int(width * self.k))

    def circle(self, c, r, fill):
        self.ellipse((c[0] - r, c[1] - r, c[0] + r, c[1] + r), fill)

    def line(self, pts, fill, width, round_ends=True):
        self.draw.line(self.xy(pts), fill=fill, width=max(1, int(round(width * self.k))), joint="curve")
        if round_ends:
            for p in (pts[0], pts[-1]):
                self.circle(p, width / 2.0, fill)

    def polygon(self, pts, fill):
        self.draw.polygon(self.xy(pts), fill=fill)

    def arc(self, box, start, end, fill, width):
        self.draw.arc([v * self.k for v in box], start, end, fill=fill, width=int(width * self.k))

    def text(self, xy, text, size, fill, anchor="mm", bold=True):
        self.draw.text((xy[0] * self.k, xy[1] * self.k), text, font=font(size * self.k, bold), fill=fill,
                       anchor=anchor)

    def paste(self, other, xy):
        """Draws another canvas (same supersampling) onto this one at xy."""
        self.image.alpha_composite(other.image, (int(xy[0] * self.k), int(xy[1] * self.k)))

    def blurred(self, draw_fn, radius, colour, alpha):
        """Draws a soft shape: draw_fn(mask_draw, k) paints a mask that is blurred and tinted."""
        mask = Image.new("L", self.image.size, 0)
        draw_fn(ImageDraw.Draw(mask), self.k)
        mask = mask.filter(ImageFilter.GaussianBlur(radius * self.k))
        mask = mask.point(lambda v: v * alpha // 255)
        layer = Image.new("RGBA", self.image.size, colour + (0,))
        layer.putalpha(mask)
        self.image.alpha_composite(layer)

    def result(self):
        return self.image.resize((self.width * SCALE, self.height * SCALE), Image.LANCZOS)


def save_png(image, path, colours=None):
    """Writes a compact PNG: flat pictures quantise to a small palette with no visible loss."""
    if colours:
        if image.mode == "RGBA" and image.getextrema()[3][0] == 255:
            image = image.convert("RGB")
        if image.mode == "RGB":
            image = image.quantize(colors=colours, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        else:
            image = image.quantize(colors=colours, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    image.save(path, optimize=True)


class FigureView:
    """Maps body units to canvas pixels: x_px = ox + x * scale, y_px = floor - y * scale."""

    def __init__(self, scale, ox, floor):
        self.scale, self.ox, self.floor = scale, ox, floor

    def p(self, pt):
        return (self.ox + pt[0] * self.scale, self.floor - pt[1] * self.scale)

    def r(self, v):
        return v * self.scale


def draw_figure(canvas, fig, view, palette=None):
    colours = palette or figure.PALETTE
    for _layer, kind, data, colour, shade in fig.shapes:
        fill = colours[colour][shade]
        if kind == "capsule":
            p, q, r = data
            canvas.line([view.p(p), view.p(q)], fill, 2 * view.r(r))
        elif kind == "circle":
            c, r = data
            canvas.circle(view.p(c), view.r(r), fill)
        elif kind == "poly":
            pts, r = data
            px = [view.p(p) for p in pts]
            canvas.polygon(px, fill)
            for i, a in enumerate(px):
                canvas.line([a, px[(i + 1) % len(px)]], fill, 2 * view.r(r))
        elif kind == "hair":
            c, r = data
            pts = figure.hair_polygon(c, r, fig.points["head_axis"], fig.view == "front")
            canvas.polygon([view.p(p) for p in pts], fill)


def draw_shadow(canvas, figs_bounds, view, lifted):
    x0, _y0, x1, _y1 = figs_bounds
    cx = (view.p((x0, 0))[0] + view.p((x1, 0))[0]) / 2.0
    half = (view.p((x1, 0))[0] - view.p((x0, 0))[0]) / 2.0 * (0.55 if lifted else 0.95)
    half = max(half, view.r(0.12))
    y = view.floor
    h = view.r(0.035)

    def paint(d, k):
        d.ellipse(((cx - half) * k, (y - h) * k, (cx + half) * k, (y + h) * k), fill=255)

    canvas.blurred(paint, view.r(0.012), SHADOW, 70 if lifted else 95)


def draw_scene_background(canvas, view, mat_span):
    w, h = canvas.width, canvas.height
    canvas.rect((0, 0, w, h), BACKGROUND)
    r = h * 0.42
    canvas.circle((w * 0.5, view.floor - h * 0.30), r, BACKDROP)
    canvas.rect((0, view.floor, w, h), FLOOR)
    m0, m1 = mat_span
    thick = view.r(0.03)
    canvas.rect((m0, view.floor - 1, m1, view.floor + thick), MAT_EDGE, radius=thick / 2)
    canvas.rect((m0, view.floor - 1, m1, view.floor + thick * 0.55), MAT, radius=thick / 3)


def rounded_mask(size, radius):
    """A rounded-corner mask of size (in units) at the current SCALE."""
    k = SUPERSAMPLE * SCALE
    m = Image.new("L", (size[0] * k, size[1] * k), 0)
    ImageDraw.Draw(m).rounded_rectangle((0, 0, size[0] * k - 1, size[1] * k - 1), radius=radius * k, fill=255)
    return m.resize((size[0] * SCALE, size[1] * SCALE), Image.LANCZOS)


def polar(c, r, deg):
    a = math.radians(deg)
    return (c[0] + r * math.cos(a), c[1] + r * math.sin(a))
