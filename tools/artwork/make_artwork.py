#!/usr/bin/python3
"""Draws the pedal's seven images into effect/img/.

    tools/artwork/make_artwork.py [output-folder]

The output is reproducible byte for byte on a machine bootstrapped with
scripts/bootstrap.sh: fonts come from one Debian font folder only, the noise
is a seeded xorshift, and the PNG files are written here without timestamps
or other ancillary chunks.

Positions are editor pixels; they follow the controls the effect lays out
(effect/CorvalentEditorLayout.cpp), so every legend sits beside its control.
"""

import atexit
import math
import os
import shutil
import struct
import sys
import tempfile
import zlib

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_FILES = ("DejaVuSansCondensed-Bold.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf")


def pin_fonts():
    """Lets fontconfig see the DejaVu folder and nothing else (no user fonts,
    no local configuration), so the same family always means the same file."""
    for name in FONT_FILES:
        if not os.path.isfile(os.path.join(FONT_DIR, name)):
            sys.exit(f"make_artwork: {FONT_DIR}/{name} is missing (scripts/bootstrap.sh installs it)")
    conf_dir = tempfile.mkdtemp(prefix="corvalent-fonts-")
    atexit.register(shutil.rmtree, conf_dir, ignore_errors=True)
    conf = os.path.join(conf_dir, "fonts.conf")
    with open(conf, "w") as f:
        f.write(f'<?xml version="1.0"?>\n<fontconfig><dir>{FONT_DIR}</dir>'
                f'<cachedir>{conf_dir}</cachedir></fontconfig>\n')
    os.environ["FONTCONFIG_FILE"] = conf
    os.environ.pop("FONTCONFIG_PATH", None)


pin_fonts()
import cairo  # noqa: E402  (after the fonts are pinned)

SANS_CONDENSED = "DejaVu Sans Condensed"
SANS = "DejaVu Sans"
SERIF = "DejaVu Serif"

EDITOR_W, EDITOR_H = 363, 334

# Controls the artwork must line up with (left, top of each control).
KNOBS = (("LEVEL", 188, 37), ("TONE", 244, 37), ("DRIVE", 301, 37))
MODE_KNOB = (244, 102)
SWITCHES = (("PITCH", 205, 244, 221), ("DRIVE", 289, 244, 305))  # legend, left, top, light left
SWITCH_LIGHT_TOP = 229
PEDAL_ORIGIN = (-5, 1)
BADGE = (8, 154, 88, 184)  # the information panel's hot spot
OVERLAY = (183, 78, 345, 185)

# The fourteen modes in mode order, with the top-left of their lights: the
# left column holds modes 0 to 6, the right column 7 to 13. Each legend reads
# from the interval at the pedal's heel to the one at its toe.
MODES = (
    ("\u2212OCT \u25b8 +OCT", 189, 98),    # octave down to octave up
    ("\u22125TH \u25b8 \u22124TH", 189, 110),  # fifth down to fourth down
    ("\u22124TH \u25b8 \u2212m3", 189, 122),   # fourth down to minor third down
    ("+4TH \u25b8 +m7", 189, 134),          # fourth up to minor seventh up
    ("+5TH \u25b8 +M6", 189, 146),          # fifth up to major sixth up
    ("+4TH \u25b8 +5TH", 189, 158),         # fourth up to fifth up
    ("+M3 \u25b8 +4TH", 189, 170),          # major third up to fourth up
    ("+m3 \u25b8 +M3", 284, 98),            # minor third up to major third up
    ("+M2 \u25b8 +M3", 284, 110),           # major second up to major third up
    ("UNI \u25b8 +2 OCT", 284, 126),        # unison to two octaves up
    ("UNI \u25b8 +OCT", 284, 137),          # unison to octave up
    ("UNI \u25b8 \u22122 OCT", 284, 148),   # unison to two octaves down
    ("UNI \u25b8 \u2212OCT", 284, 159),     # unison to octave down
    ("UNI \u25b8 \u2212M2", 284, 170),      # unison to a whole tone down
)

# Image name, frame width, frame height, frame count.
STRIPS = {
    "background.png": (363, 334, 1),
    "corvalent_button_01.png": (40, 40, 2),
    "corv_pedal.png": (200, 331, 8),
    "corvalent_knob_01.png": (40, 40, 65),
    "corvalent_knob_02.png": (40, 40, 65),
    "corvalent_about.png": (162, 107, 1),
    "corvalent_led_01.png": (8, 8, 2),
}

KNOB_SWEEP_DEG = 270.0  # about seven o'clock to about five o'clock
PEDAL_TILT_DEG = 11.0   # toe up at value 0, toe down at value 1

CREAM = (0.96, 0.93, 0.84)
RED_LIGHT = (0.86, 0.16, 0.12)
RED_DARK = (0.45, 0.05, 0.04)


# --- drawing helpers -------------------------------------------------------

def rgb(ctx, c, a=1.0):
    ctx.set_source_rgba(c[0], c[1], c[2], a)


def gradient(pattern, stops):
    """Colour stops as rows: (offset, r, g, b) or (offset, r, g, b, a)."""
    for stop in stops:
        (pattern.add_color_stop_rgb if len(stop) == 4 else pattern.add_color_stop_rgba)(*stop)
    return pattern


def linear_gradient(line, stops):
    return gradient(cairo.LinearGradient(*line), stops)


def radial_gradient(circles, stops):
    return gradient(cairo.RadialGradient(*circles), stops)


def fill_and_outline(ctx, source, outline_alpha, outline_width):
    """Fills the current path and draws its edge in translucent black."""
    ctx.set_source(source)
    ctx.fill_preserve()
    ctx.set_source_rgba(0, 0, 0, outline_alpha)
    ctx.set_line_width(outline_width)
    ctx.stroke()


def rounded_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def set_font(ctx, family, size, bold=True):
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)


def text(ctx, s, x, y, align=0, tracking=0.0):
    """Draws s with its baseline at y; align 0 left, 0.5 centre, 1 right of x.
    Tracking adds space between letters, as printed legends have."""
    width = sum(ctx.text_extents(ch).x_advance for ch in s) + tracking * (len(s) - 1)
    pen = x - width * align
    for ch in s:
        ctx.move_to(pen, y)
        ctx.show_text(ch)
        pen += ctx.text_extents(ch).x_advance + tracking
    ctx.new_path()  # show_text leaves a current point that the next arc would join
    return width


def embossed_text(ctx, s, x, y, colour, align=0, tracking=0.0, shadow=0.55):
    """Print on a painted surface: a faint dark edge below the ink."""
    ctx.set_source_rgba(0, 0, 0, shadow)
    text(ctx, s, x + 0.4, y + 0.8, align, tracking)
    rgb(ctx, colour)
    text(ctx, s, x, y, align, tracking)


class Noise:
    """xorshift32: the same grain on every machine and Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s

    def surface(self, w, h, light, dark):
        """A grain layer: each pixel lightens or darkens by up to the given
        alpha (0..255), as powder-coated metal does."""
        data = bytearray(w * h * 4)
        for i in range(w * h):
            v = self.next()
            if v & 1:
                a = (v >> 8) % (light + 1)
                data[4 * i:4 * i + 4] = bytes((a, a, a, a))  # premultiplied white
            else:
                a = (v >> 8) % (dark + 1)
                data[4 * i + 3] = a
        return cairo.ImageSurface.create_for_data(data, cairo.FORMAT_ARGB32, w, h, w * 4)


def soft_shadow(ctx, cx, cy, r, spread, alpha):
    g = radial_gradient((cx, cy, max(r - spread * 0.3, 0), cx, cy, r + spread), [
        (0, 0, 0, 0, alpha),
        (1, 0, 0, 0, 0),
    ])
    ctx.set_source(g)
    ctx.arc(cx, cy, r + spread, 0, 2 * math.pi)
    ctx.fill()


def screw(ctx, x, y, r, slot_deg):
    soft_shadow(ctx, x + 0.6, y + 1.0, r, 1.6, 0.6)
    g = radial_gradient((x - r * 0.4, y - r * 0.5, r * 0.1, x, y, r), [
        (0, 0.97, 0.97, 0.97),
        (0.6, 0.66, 0.66, 0.68),
        (1, 0.35, 0.35, 0.37),
    ])
    ctx.set_source(g)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.fill()
    a = math.radians(slot_deg)
    dx, dy = math.cos(a) * r * 0.75, math.sin(a) * r * 0.75
    ctx.set_line_width(max(r * 0.28, 0.8))
    ctx.set_source_rgba(0.12, 0.12, 0.13, 0.9)
    ctx.move_to(x - dx, y - dy)
    ctx.line_to(x + dx, y + dy)
    ctx.stroke()


def chrome_ring(ctx, cx, cy, r, width):
    g = linear_gradient((cx - r, cy - r, cx + r, cy + r), [
        (0, 0.98, 0.98, 0.98),
        (0.45, 0.55, 0.55, 0.58),
        (0.55, 0.8, 0.8, 0.82),
        (1, 0.3, 0.3, 0.32),
    ])
    ctx.set_source(g)
    ctx.set_line_width(width)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.stroke()


def black_panel(ctx, x, y, w, h, r):
    """A screen-printed black plate set into the enclosure."""
    rounded_rect(ctx, x - 1, y - 1, w + 2, h + 2, r + 1)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.fill()
    rounded_rect(ctx, x, y, w, h, r)
    g = linear_gradient((0, y, 0, y + h), [
        (0, 0.13, 0.13, 0.14),
        (1, 0.06, 0.06, 0.065),
    ])
    fill_and_outline(ctx, g, 0.8, 1)


# --- background ------------------------------------------------------------

def enclosure(ctx):
    ctx.set_source_rgb(0.09, 0.09, 0.1)
    ctx.paint()
    rounded_rect(ctx, 0.5, 0.5, EDITOR_W - 1, EDITOR_H - 1, 12)
    g = linear_gradient((0, 0, EDITOR_W * 0.35, EDITOR_H), [
        (0, 0.84, 0.15, 0.11),
        (0.55, 0.72, 0.1, 0.08),
        (1, 0.5, 0.06, 0.05),
    ])
    ctx.set_source(g)
    ctx.fill()

    # Light falling from the top left onto the casting.
    g = radial_gradient((250, 20, 10, 250, 40, 330), [
        (0, 1, 0.85, 0.8, 0.22),
        (1, 1, 0.85, 0.8, 0),
    ])
    rounded_rect(ctx, 0.5, 0.5, EDITOR_W - 1, EDITOR_H - 1, 12)
    ctx.set_source(g)
    ctx.fill()

    ctx.save()
    rounded_rect(ctx, 0.5, 0.5, EDITOR_W - 1, EDITOR_H - 1, 12)
    ctx.clip()
    ctx.set_source_surface(Noise(0xC0FFEE).surface(EDITOR_W, EDITOR_H, 22, 30), 0, 0)
    ctx.paint()
    ctx.restore()

    # Bevelled rim: lit along the top and left, in shade along the bottom.
    ctx.set_line_width(2)
    rounded_rect(ctx, 2, 2, EDITOR_W - 4, EDITOR_H - 4, 11)
    g = linear_gradient((0, 0, 0, EDITOR_H), [
        (0, 1, 0.8, 0.75, 0.55),
        (0.5, 1, 0.8, 0.75, 0.1),
        (1, 0, 0, 0, 0.55),
    ])
    ctx.set_source(g)
    ctx.stroke()
    rounded_rect(ctx, 0.5, 0.5, EDITOR_W - 1, EDITOR_H - 1, 12)
    ctx.set_source_rgba(0, 0, 0, 0.85)
    ctx.set_line_width(1)
    ctx.stroke()


def treadle_well(ctx):
    """The slot the treadle rocks in; its ends show as the treadle tilts."""
    ox, oy = PEDAL_ORIGIN
    x0, x1 = ox + 6, ox + 182
    rounded_rect(ctx, x0, oy + 4, x1 - x0, 323, 9)
    g = linear_gradient((0, 0, 0, EDITOR_H), [
        (0, 0.05, 0.05, 0.05),
        (0.5, 0.12, 0.12, 0.12),
        (1, 0.04, 0.04, 0.04),
    ])
    ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, x0, oy + 4, x1 - x0, 323, 9)
    ctx.set_source_rgba(1, 0.8, 0.75, 0.25)
    ctx.set_line_width(1)
    ctx.stroke()


def knob_panel(ctx):
    black_panel(ctx, 184, 9, 168, 74, 6)
    set_font(ctx, SANS_CONDENSED, 9)
    for legend, left, top in KNOBS:
        cx = left + 20
        embossed_text(ctx, legend, cx, top - 6, CREAM, align=0.5, tracking=0.9, shadow=0)
        # Scale dots around the knob's sweep.
        for k in range(11):
            a = math.radians(-KNOB_SWEEP_DEG / 2 + KNOB_SWEEP_DEG * k / 10 - 90)
            r = 22.5
            rgb(ctx, CREAM, 0.85 if k in (0, 5, 10) else 0.5)
            ctx.arc(cx + r * math.cos(a), top + 20 + r * math.sin(a),
                    0.95 if k in (0, 5, 10) else 0.6, 0, 2 * math.pi)
            ctx.fill()


def pitch_panel(ctx):
    black_panel(ctx, 184, 87, 174, 99, 6)
    set_font(ctx, SANS_CONDENSED, 8)
    embossed_text(ctx, "INTERVAL", MODE_KNOB[0] + 20, 96, CREAM, align=0.5, tracking=0.8, shadow=0)
    set_font(ctx, SANS_CONDENSED, 7)
    for legend, left, top in MODES:
        chrome_ring(ctx, left + 4, top + 4, 4.6, 1.1)
        rgb(ctx, CREAM)
        text(ctx, legend, left + 10, top + 7, tracking=0.15)


def logo(ctx, cx, baseline, size):
    set_font(ctx, SERIF, size)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    text(ctx, "CORVALENT", cx + 0.6, baseline + 1.2, align=0.5, tracking=1.2)
    g = linear_gradient((0, baseline - size, 0, baseline), [
        (0, 1.0, 0.98, 0.93),
        (0.55, 0.9, 0.86, 0.76),
        (1, 0.72, 0.68, 0.6),
    ])
    ctx.set_source(g)
    text(ctx, "CORVALENT", cx, baseline, align=0.5, tracking=1.2)


def switch_section(ctx):
    logo(ctx, 270, 210, 19)
    set_font(ctx, SANS_CONDENSED, 6.5)
    rgb(ctx, CREAM, 0.9)
    text(ctx, "PITCH SHIFTER  \u00b7  DRIVE", 270, 221, align=0.5, tracking=0.9)
    for legend, left, top, light in SWITCHES:
        chrome_ring(ctx, light + 4, SWITCH_LIGHT_TOP + 4, 4.6, 1.1)
        cx, cy = left + 20, top + 20
        # The recess the switch's nut sits in.
        soft_shadow(ctx, cx, cy + 1, 19, 3, 0.55)
        set_font(ctx, SANS_CONDENSED, 8.5)
        embossed_text(ctx, legend, cx, top + 53, CREAM, align=0.5, tracking=1.0)
        set_font(ctx, SANS_CONDENSED, 6)
        embossed_text(ctx, "ON", light + 12, SWITCH_LIGHT_TOP + 7, CREAM, tracking=0.5)
    set_font(ctx, SANS, 6.5, bold=False)
    embossed_text(ctx, "VELORBIT", 270, 321, CREAM, align=0.5, tracking=2.2, shadow=0.4)
    for x, y, a in ((193, 322, 20), (347, 322, 75), (193, 238, 110), (347, 238, 160)):
        screw(ctx, x, y, 3.6, a)


def background():
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, EDITOR_W, EDITOR_H)
    ctx = cairo.Context(s)
    enclosure(ctx)
    treadle_well(ctx)
    knob_panel(ctx)
    pitch_panel(ctx)
    switch_section(ctx)
    return s


# --- the treadle -------------------------------------------------------------

PEDAL_W, PEDAL_H = 200, 331
TREADLE_CX = 93.0      # frame x of the treadle's centre line
PIVOT_Y = 168.0        # frame y of the axle, through the badge's middle
TREADLE_HALF_W = 84.0
TREADLE_HALF_L = 146.0
TREADLE_THICK = 12.0
CAMERA_Z = 560.0       # height of the eye above the axle


def project(x, y, z):
    """Frame pixel of a treadle point given relative to the axle (x across,
    y toward the heel, z up); the eye looks straight down on the axle."""
    s = CAMERA_Z / (CAMERA_Z - z)
    return TREADLE_CX + x * s, PIVOT_Y + y * s


def treadle_point(u, v, tilt, depth=0.0):
    """Point on the treadle at u across (-1..1), v along (-1 toe .. 1 heel),
    depth below its top face; tilt > 0 lifts the toe."""
    c, s = math.cos(tilt), math.sin(tilt)
    y_along = v * TREADLE_HALF_L
    x = u * TREADLE_HALF_W
    # Rotate about the axle: along-axis (0, c, -s), normal (0, s, c).
    y = y_along * c - depth * s
    z = -y_along * s - depth * c
    return project(x, y, z)


def quad(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def treadle_outline(ctx, tilt, inset_u=0.0, v0=-1.0, v1=1.0, corner=0.08, depth=0.0):
    """The top face (or a region of it) as a polygon with cut corners."""
    u = 1 - inset_u
    pts = [(-u + corner, v0), (u - corner, v0), (u, v0 + corner), (u, v1 - corner),
           (u - corner, v1), (-u + corner, v1), (-u, v1 - corner), (-u, v0 + corner)]
    quad(ctx, [treadle_point(a, b, tilt, depth) for a, b in pts])


def badge(ctx):
    """The name plate across the treadle's middle; it lies on the axle line so
    it stands still while the treadle rocks, over the panel's hot spot."""
    ox, oy = PEDAL_ORIGIN
    x0, y0, x1, y1 = BADGE[0] - ox, BADGE[1] - oy, BADGE[2] - ox, BADGE[3] - oy
    w, h = x1 - x0, y1 - y0
    rounded_rect(ctx, x0 + 0.5, y0 + 1.5, w - 1, h - 1, 4)
    ctx.set_source_rgba(0, 0, 0, 0.6)
    ctx.fill()
    rounded_rect(ctx, x0 + 0.5, y0 + 0.5, w - 1, h - 1, 4)
    g = linear_gradient((x0, y0, x0 + w * 0.3, y1), [
        (0, 0.98, 0.98, 0.98),
        (0.5, 0.6, 0.6, 0.63),
        (1, 0.85, 0.85, 0.87),
    ])
    ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, x0 + 2.5, y0 + 2.5, w - 5, h - 5, 2.5)
    g = linear_gradient((0, y0, 0, y1), [
        (0, 0.2, 0.02, 0.02),
        (1, 0.42, 0.05, 0.04),
    ])
    ctx.set_source(g)
    ctx.fill()
    set_font(ctx, SERIF, 10)
    ctx.set_source_rgba(0, 0, 0, 0.6)
    text(ctx, "CORVALENT", x0 + w / 2 + 0.4, y0 + 16.6, align=0.5, tracking=0.3)
    rgb(ctx, (0.95, 0.9, 0.78))
    text(ctx, "CORVALENT", x0 + w / 2, y0 + 16, align=0.5, tracking=0.3)
    set_font(ctx, SANS_CONDENSED, 5.5)
    rgb(ctx, (0.95, 0.9, 0.78), 0.8)
    text(ctx, "PITCH PEDAL", x0 + w / 2, y0 + 24.5, align=0.5, tracking=1.4)


def treadle(ctx, tilt):
    lift = math.sin(tilt) / math.sin(math.radians(PEDAL_TILT_DEG))  # -1 toe down .. 1 toe up

    # Shadow on the floor of the well, offset toward the light's far side.
    ctx.save()
    ctx.translate(2.5, 4)
    treadle_outline(ctx, tilt, depth=TREADLE_THICK)
    ctx.set_source_rgba(0, 0, 0, 0.55)
    ctx.fill()
    ctx.restore()

    # The end face the eye can see: the toe's when it is up, the heel's when down.
    end_v = -1.0 if tilt > 0 else 1.0
    top = [treadle_point(-0.92, end_v, tilt), treadle_point(0.92, end_v, tilt)]
    bottom = [treadle_point(0.92, end_v, tilt, TREADLE_THICK),
              treadle_point(-0.92, end_v, tilt, TREADLE_THICK)]
    quad(ctx, top + bottom)
    ctx.set_source_rgb(0.32, 0.04, 0.03)
    ctx.fill()

    # Cast red frame, lighter when the toe faces the light.
    treadle_outline(ctx, tilt)
    shade = 1.0 + 0.12 * lift
    g = linear_gradient((0, 0, PEDAL_W, PEDAL_H), [
        (0, min(0.86 * shade, 1), 0.15 * shade, 0.11 * shade),
        (1, 0.52 * shade, 0.06 * shade, 0.05 * shade),
    ])
    ctx.set_source(g)
    ctx.fill()
    treadle_outline(ctx, tilt)
    ctx.set_source_rgba(1, 0.8, 0.75, 0.35)
    ctx.set_line_width(1)
    ctx.stroke()

    # Rubber grip pads toe and heel side of the badge band, with ridges.
    band = 20.0 / TREADLE_HALF_L
    for v0, v1 in ((-0.93, -band), (band, 0.93)):
        treadle_outline(ctx, tilt, inset_u=0.08, v0=v0, v1=v1, corner=0.05)
        g = linear_gradient((0, 0, 0, PEDAL_H), [
            (0, 0.1 + 0.025 * lift, 0.1 + 0.025 * lift, 0.105 + 0.025 * lift),
            (1, 0.07, 0.07, 0.075),
        ])
        ctx.set_source(g)
        ctx.fill()
        steps = int(round((v1 - v0) * TREADLE_HALF_L / 7.0))
        for k in range(1, steps):
            v = v0 + (v1 - v0) * k / steps
            a = treadle_point(-0.86, v, tilt)
            b = treadle_point(0.86, v, tilt)
            ctx.set_line_width(2.2)
            ctx.set_source_rgba(0, 0, 0, 0.7)
            ctx.move_to(a[0], a[1] + 0.9)
            ctx.line_to(b[0], b[1] + 0.9)
            ctx.stroke()
            ctx.set_line_width(1.0)
            ctx.set_source_rgba(1, 1, 1, 0.09 + 0.03 * lift)
            ctx.move_to(*a)
            ctx.line_to(*b)
            ctx.stroke()
        treadle_outline(ctx, tilt, inset_u=0.08, v0=v0, v1=v1, corner=0.05)
        ctx.set_source_rgba(0, 0, 0, 0.8)
        ctx.set_line_width(1.2)
        ctx.stroke()

    # The hinge bar over the axle, carrying the badge.
    bar = 0.8 * band
    treadle_outline(ctx, tilt, inset_u=0.02, v0=-bar, v1=bar, corner=0.0)
    g = linear_gradient((0, PIVOT_Y - 16, 0, PIVOT_Y + 16), [
        (0, 0.9, 0.9, 0.92),
        (0.45, 0.62, 0.62, 0.65),
        (0.55, 0.5, 0.5, 0.53),
        (1, 0.3, 0.3, 0.32),
    ])
    fill_and_outline(ctx, g, 0.7, 1)
    for u in (0.62, 0.86):
        x, y = treadle_point(u, 0.0, tilt)
        screw(ctx, x, y, 3.2, 60 + 40 * u)

    # Toe and heel screws.
    for v in (-0.965, 0.965):
        for u in (-0.9, 0.9):
            x, y = treadle_point(u, v, tilt)
            screw(ctx, x, y, 2.3, 45)
    badge(ctx)


def strip(name, draw_frame):
    """A vertical strip of the image's frames, each drawn clipped to its own
    place by draw_frame(ctx, index, count)."""
    w, h, frames = STRIPS[name]
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h * frames)
    ctx = cairo.Context(s)
    for k in range(frames):
        ctx.save()
        ctx.translate(0, h * k)
        ctx.rectangle(0, 0, w, h)
        ctx.clip()
        draw_frame(ctx, k, frames)
        ctx.restore()
    return s


def pedal_strip():
    return strip("corv_pedal.png", lambda ctx, k, n: treadle(
        ctx, math.radians(PEDAL_TILT_DEG * (1 - 2 * k / (n - 1)))))


# --- knobs, switch, light, credits -----------------------------------------

def knurled_skirt(ctx, cx, cy, r, angle, colour_hi, colour_lo):
    g = linear_gradient((cx - r, cy - r, cx + r, cy + r), [
        (0, *colour_hi),
        (1, *colour_lo),
    ])
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_line_width(0.7)
    for k in range(36):
        a = angle + 2 * math.pi * k / 36
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.move_to(cx + (r - 2.2) * math.cos(a), cy + (r - 2.2) * math.sin(a))
        ctx.line_to(cx + (r - 0.2) * math.cos(a), cy + (r - 0.2) * math.sin(a))
        ctx.stroke()
    ctx.set_source_rgba(0, 0, 0, 0.9)
    ctx.set_line_width(0.8)
    ctx.arc(cx, cy, r - 0.4, 0, 2 * math.pi)
    ctx.stroke()


def knob(ctx, angle, metal):
    cx, cy = 20.0, 19.5
    soft_shadow(ctx, cx + 1.0, cy + 1.5, 16.5, 2.5, 0.7)
    pointer = angle - math.pi / 2
    if metal:
        knurled_skirt(ctx, cx, cy, 16.5, pointer, (0.3, 0.3, 0.32), (0.05, 0.05, 0.06))
        g = radial_gradient((cx - 4, cy - 5, 1, cx, cy, 12), [
            (0, 0.98, 0.98, 0.98),
            (0.55, 0.74, 0.74, 0.76),
            (1, 0.45, 0.45, 0.48),
        ])
        ctx.set_source(g)
        ctx.arc(cx, cy, 11.5, 0, 2 * math.pi)
        ctx.fill()
        # Machined rings in the cap.
        ctx.set_line_width(0.4)
        for r in (3.5, 6.0, 8.5, 10.5):
            ctx.set_source_rgba(1, 1, 1, 0.25)
            ctx.arc(cx, cy, r, 0, 2 * math.pi)
            ctx.stroke()
        ctx.set_source_rgba(0, 0, 0, 0.55)
        ctx.set_line_width(0.8)
        ctx.arc(cx, cy, 11.5, 0, 2 * math.pi)
        ctx.stroke()
        colour, inner, outer, width = (0.88, 0.1, 0.07), 3.0, 11.0, 2.2
    else:
        knurled_skirt(ctx, cx, cy, 16.5, pointer, (0.22, 0.22, 0.23), (0.02, 0.02, 0.02))
        g = radial_gradient((cx - 4, cy - 5, 1, cx, cy, 13), [
            (0, 0.28, 0.28, 0.29),
            (1, 0.04, 0.04, 0.045),
        ])
        ctx.set_source(g)
        ctx.arc(cx, cy, 12.5, 0, 2 * math.pi)
        ctx.fill()
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.set_line_width(0.8)
        ctx.arc(cx, cy, 12.2, math.pi * 1.05, math.pi * 1.7)
        ctx.stroke()
        colour, inner, outer, width = (0.97, 0.95, 0.9), 4.0, 15.5, 2.0
    dx, dy = math.cos(pointer), math.sin(pointer)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(width + 1.0)
    ctx.set_source_rgba(0, 0, 0, 0.45)
    ctx.move_to(cx + inner * dx + 0.3, cy + inner * dy + 0.6)
    ctx.line_to(cx + outer * dx + 0.3, cy + outer * dy + 0.6)
    ctx.stroke()
    ctx.set_line_width(width)
    rgb(ctx, colour)
    ctx.move_to(cx + inner * dx, cy + inner * dy)
    ctx.line_to(cx + outer * dx, cy + outer * dy)
    ctx.stroke()
    ctx.set_line_cap(cairo.LINE_CAP_BUTT)


def knob_strip(name, metal):
    return strip(name, lambda ctx, k, n: knob(
        ctx, math.radians(-KNOB_SWEEP_DEG / 2 + KNOB_SWEEP_DEG * k / (n - 1)), metal))


def foot_switch(ctx, pressed):
    cx, cy = 20.0, 20.0
    soft_shadow(ctx, cx + 0.8, cy + 1.5, 17.0, 2.5, 0.7)
    # Hex nut.
    ctx.new_path()
    for k in range(6):
        a = math.pi / 6 + k * math.pi / 3
        ctx.line_to(cx + 17.0 * math.cos(a), cy + 17.0 * math.sin(a))
    ctx.close_path()
    g = linear_gradient((cx - 17, cy - 17, cx + 17, cy + 17), [
        (0, 0.95, 0.95, 0.96),
        (0.5, 0.55, 0.55, 0.58),
        (1, 0.28, 0.28, 0.3),
    ])
    fill_and_outline(ctx, g, 0.6, 0.8)
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.arc(cx, cy, 12.6, 0, 2 * math.pi)
    ctx.fill()
    # The button: a chrome dome that sinks and darkens when pressed.
    r = 10.3 if pressed else 11.5
    ox, oy = (0.5, 1.0) if pressed else (0.0, 0.0)
    soft_shadow(ctx, cx + ox + 0.5, cy + oy + 1.0, r, 1.5 if pressed else 2.5, 0.6)
    g = cairo.RadialGradient(cx + ox - r * 0.35, cy + oy - r * 0.4, 0.5, cx + ox, cy + oy, r)
    bright = 0.8 if pressed else 1.0
    g.add_color_stop_rgb(0, bright, bright, bright)
    g.add_color_stop_rgb(0.35, 0.75 * bright, 0.75 * bright, 0.78 * bright)
    g.add_color_stop_rgb(0.75, 0.38 * bright, 0.38 * bright, 0.4 * bright)
    g.add_color_stop_rgb(1, 0.7 * bright, 0.7 * bright, 0.72 * bright)
    ctx.set_source(g)
    ctx.arc(cx + ox, cy + oy, r, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.set_line_width(0.7)
    ctx.arc(cx + ox, cy + oy, r, 0, 2 * math.pi)
    ctx.stroke()


def button_strip():
    return strip("corvalent_button_01.png", lambda ctx, k, n: foot_switch(ctx, pressed=k == 1))


def led(ctx, lit):
    cx, cy, r = 4.0, 4.0, 3.7
    if lit:
        g = radial_gradient((cx - 0.6, cy - 0.7, 0.2, cx, cy, r), [
            (0, 1.0, 1.0, 0.85),
            (0.4, 1.0, 0.93, 0.25),
            (1, 0.9, 0.6, 0.0),
        ])
    else:
        g = radial_gradient((cx - 0.8, cy - 1.0, 0.2, cx, cy, r), [
            (0, 0.62, 0.55, 0.3),
            (0.5, 0.36, 0.3, 0.08),
            (1, 0.2, 0.16, 0.03),
        ])
    ctx.set_source(g)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.75 if lit else 0.45)
    ctx.arc(cx - 1.2, cy - 1.3, 0.8, 0, 2 * math.pi)
    ctx.fill()


def led_strip():
    return strip("corvalent_led_01.png", lambda ctx, k, n: led(ctx, lit=k == 1))


def about_panel():
    w, h, _ = STRIPS["corvalent_about.png"]
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(s)
    rounded_rect(ctx, 0.5, 0.5, w - 1, h - 1, 7)
    g = linear_gradient((0, 0, 0, h), [
        (0, 0.17, 0.17, 0.18),
        (1, 0.05, 0.05, 0.055),
    ])
    ctx.set_source(g)
    ctx.fill()
    rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 6)
    chrome = linear_gradient((0, 0, w, h), [
        (0, 0.95, 0.95, 0.96),
        (0.5, 0.5, 0.5, 0.53),
        (1, 0.85, 0.85, 0.87),
    ])
    ctx.set_source(chrome)
    ctx.set_line_width(2)
    ctx.stroke()
    logo(ctx, w / 2, 26, 17)
    rgb(ctx, RED_LIGHT)
    ctx.rectangle(20, 32, w - 40, 1.2)
    ctx.fill()
    set_font(ctx, SANS_CONDENSED, 8)
    rgb(ctx, CREAM)
    text(ctx, "PITCH PEDAL & DRIVE", w / 2, 46, align=0.5, tracking=1.0)
    set_font(ctx, SANS, 7.5, bold=False)
    rgb(ctx, CREAM, 0.85)
    text(ctx, "fourteen intervals, two foot switches", w / 2, 60, align=0.5)
    text(ctx, "Version 2.1.0", w / 2, 73, align=0.5)
    text(ctx, "\u00a9 Velorbit", w / 2, 85, align=0.5)
    set_font(ctx, SANS_CONDENSED, 6)
    rgb(ctx, CREAM, 0.55)
    text(ctx, "CLICK TO CLOSE", w / 2, 99, align=0.5, tracking=1.2)
    return s


# --- PNG output --------------------------------------------------------------

def png_bytes(surface):
    """RGBA, 8 bits, no ancillary chunks, so the bytes depend on the pixels
    alone. Cairo keeps premultiplied native-endian ARGB; PNG wants straight
    RGBA. Rows unfiltered and stored without compression: every instance of
    the module decodes these at start-up, and inflating compressed rows cost
    eight times as much as copying stored ones, for a module 3 MB larger."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = surface.get_data()
    raw = bytearray()
    little = sys.byteorder == "little"
    for y in range(h):
        raw.append(0)
        row = data[y * stride:y * stride + w * 4]
        for x in range(w):
            px = row[4 * x:4 * x + 4]
            b, g, r, a = px if little else px[::-1]
            if a == 0:
                raw += b"\0\0\0\0"
            elif a == 255:
                raw += bytes((r, g, b, 255))
            else:
                raw += bytes(((r * 255 + a // 2) // a, (g * 255 + a // 2) // a,
                              (b * 255 + a // 2) // a, a))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 0)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "effect", "img")
    os.makedirs(out, exist_ok=True)
    images = {
        "background.png": background(),
        "corvalent_button_01.png": button_strip(),
        "corv_pedal.png": pedal_strip(),
        "corvalent_knob_01.png": knob_strip("corvalent_knob_01.png", metal=True),
        "corvalent_knob_02.png": knob_strip("corvalent_knob_02.png", metal=False),
        "corvalent_about.png": about_panel(),
        "corvalent_led_01.png": led_strip(),
    }
    for name, surface in images.items():
        w, h, frames = STRIPS[name]
        assert (surface.get_width(), surface.get_height()) == (w, h * frames), name
        with open(os.path.join(out, name), "wb") as f:
            f.write(png_bytes(surface))


if __name__ == "__main__":
    main()
