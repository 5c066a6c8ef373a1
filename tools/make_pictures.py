#!/usr/bin/env python3
"""Draws every picture of the game from scratch.

    tools/make_pictures.py [--out BUNDLE_DIR] [name ...]

Without names it redraws all of them into bundle/ (Resources, Data/Images and
the area pictures under Data/Areas).  Each picture is sized to the canvas that
shows it, so nothing is scaled at run time except where the game itself asks
for it (the area preview on the airport tab, the small no-weapon icon).
Output is deterministic: same script, same ImageMagick, same bytes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picturelib import Pic, Lin, Rad, shade, ellipse_pts  # noqa: E402

INK = "#1b1b1f"          # outline colour shared by every drawing
PICTURES = {}            # relative output path -> drawing function


def picture(relpath):
    def reg(fn):
        PICTURES[relpath] = fn
        return fn
    return reg


# ======================================================== shared elements

def star_sky(p, w, h, n, seed, colour="#ffffff"):
    """A fixed scatter of stars; a tiny LCG keeps it the same on every run."""
    s = seed
    for _ in range(n):
        s = (s * 1103515245 + 12345) & 0x7fffffff
        x = (s % 1000) / 1000 * w
        s = (s * 1103515245 + 12345) & 0x7fffffff
        y = (s % 1000) / 1000 * h
        s = (s * 1103515245 + 12345) & 0x7fffffff
        r = 0.25 + (s % 100) / 100 * 0.45
        p.circle(x, y, r, fill=colour, op=0.55 + (s % 37) / 90)


def lcg(seed):
    s = seed
    while True:
        s = (s * 1103515245 + 12345) & 0x7fffffff
        yield (s >> 8) / float(1 << 23)


def skyline(p, base, blds, body, lit=None, litp=0.35, seed=7, win=(1.6, 2.2), gap=(1.4, 2.0)):
    """Buildings as (x, width, height); optional lit windows."""
    rnd = lcg(seed)
    for (x, bw, bh) in blds:
        p.rect(x, base - bh, bw, bh, fill=body)
        if lit:
            wx = x + 1.2
            while wx + win[0] < x + bw - 0.8:
                wy = base - bh + 1.5
                while wy + win[1] < base - 1:
                    if next(rnd) < litp:
                        p.rect(wx, wy, win[0], win[1], fill=lit, op=0.9)
                    wy += win[1] + gap[1]
                wx += win[0] + gap[0]


def felt_case(p, w, h, frame=True):
    """Dark green felt of the gun-shop display; weapons lie on it."""
    p.rect(0, 0, w, h, fill=Rad(w * 0.45, h * 0.4, w * 0.75, h * 0.9, "#3d5b47", "#22352a", "#121c16"))
    # a faint weave so the felt does not look like flat paint
    for i in range(0, w + h, 3):
        p.line([(i, 0), (i - h, h)], stroke="#ffffff", sw=0.35, op=0.035)
    if frame:
        p.rect(0.8, 0.8, w - 1.6, h - 1.6, stroke="#6b4a2a", sw=1.6)
        p.rect(2.2, 2.2, w - 4.4, h - 4.4, stroke="#000000", sw=0.6, op=0.5)


def metal(c):
    """Lengthwise gradient stops for gun metal in base colour c."""
    return (shade(c, 0.35), c, shade(c, -0.45))


# ---------------------------------------------------------------- weapons
# Each gun is drawn facing right in a 100 x 50 box with its muzzle near x=96;
# callers place and scale it with push().

def gun_compact(p):
    """Level 1 handgun: compact black polymer pistol."""
    slide = "#2a2d33"
    # slide
    p.poly([(18, 12), (92, 12), (94, 14), (94, 24), (18, 24), (16, 21), (16, 14)],
           fill=Lin(0, 12, 0, 24, *metal(slide)), stroke=INK, sw=0.9)
    # serrations at the back of the slide
    for i in range(6):
        p.line([(22 + i * 2.2, 13.5), (22 + i * 2.2, 22)], stroke="#0c0c0e", sw=0.7)
    # ejection port and sights
    p.rect(50, 13.5, 14, 4, fill="#101114", stroke="#000000", sw=0.3)
    p.rect(88, 10.5, 3, 2, fill=slide)
    p.rect(20, 10.5, 4, 2, fill=slide)
    # frame, trigger guard and grip
    frame = "#1e2024"
    p.poly([(30, 24), (90, 24), (90, 29), (62, 29), (58, 33), (52, 33), (46, 29), (42, 29),
            (36, 49), (22, 49), (18, 46), (24, 24)],
           fill=Lin(0, 24, 0, 49, "#3a3d44", frame, "#0e0f11"), stroke=INK, sw=0.9)
    # trigger guard opening
    p.path([("M", 42, 29), ("L", 58, 29), ("C", 58, 37, 52, 39, 47, 37), ("L", 44, 33)],
           fill=HOLE[0], stroke=INK, sw=0.7)
    p.poly([(50, 29), (52, 29), (50, 35), (48.5, 34)], fill="#4a4d55")
    # grip texture
    for i in range(5):
        p.line([(25 + i * 0.8, 29 + i * 4), (37 - i * 0.6, 29 + i * 4)], stroke="#000000", sw=0.6, op=0.5)
    p.line([(19, 14), (93, 14)], stroke="#ffffff", sw=0.6, op=0.35)


def gun_revolver(p):
    """Level 2 handgun: stainless revolver with a long vented barrel."""
    steel = "#b9bec6"
    # barrel with rib
    p.rect(44, 12, 52, 8, fill=Lin(0, 12, 0, 20, *metal(steel)), stroke=INK, sw=0.9)
    p.rect(46, 10, 50, 2.6, fill=Lin(0, 10, 0, 12.6, "#e8ebef", "#8d939b"), stroke=INK, sw=0.6)
    for i in range(6):
        p.rect(50 + i * 7.5, 10.4, 4, 1.6, fill="#3a3d42")
    # ejector shroud under the barrel
    p.rect(46, 20, 48, 5, fill=Lin(0, 20, 0, 25, "#d0d4da", "#7a8088"), stroke=INK, sw=0.8, r=1.5)
    p.rect(92, 8.2, 3, 2.2, fill="#d33")
    # frame and cylinder
    p.poly([(22, 12), (46, 12), (46, 27), (40, 27), (36, 30), (24, 30), (20, 22)],
           fill=Lin(0, 12, 0, 30, *metal(steel)), stroke=INK, sw=0.9)
    p.rect(26, 11, 18, 15, fill=Lin(0, 11, 0, 26, "#eef0f3", "#a9afb7", "#6b7178"), stroke=INK, sw=0.9, r=3)
    for i in range(3):
        p.line([(28 + i * 5, 12), (28 + i * 5, 25)], stroke="#4b5057", sw=1.0, op=0.8)
    # hammer
    p.poly([(20, 14), (14, 8), (12, 10), (18, 17)], fill="#7d838b", stroke=INK, sw=0.7)
    # trigger guard
    p.path([("M", 26, 29), ("L", 40, 29), ("C", 40, 37, 34, 39, 29, 36), ("L", 27, 31)],
           fill=HOLE[0], stroke=INK, sw=0.8)
    p.poly([(31, 29), (33, 29), (31, 35), (30, 34)], fill="#555")
    # wooden grip
    p.path([("M", 20, 24), ("L", 28, 30), ("C", 24, 38, 22, 44, 22, 49), ("L", 8, 49),
            ("C", 8, 40, 12, 30, 20, 24)],
           fill=Lin(8, 30, 26, 45, "#a0612e", "#6b3b17", "#4a2810"), stroke=INK, sw=0.9)
    for i in range(4):
        p.curve([("M", 12 + i * 2.5, 47), ("C", 13 + i * 2.5, 40, 16 + i * 2, 34, 21 + i, 29)],
                stroke="#2e1808", sw=0.5, op=0.6)
    p.line([(46, 13), (95, 13)], stroke="#ffffff", sw=0.8, op=0.6)


def gun_classic(p):
    """Level 3 handgun: blued steel single-action pistol with walnut grips."""
    blue = "#3c4656"
    p.poly([(16, 11), (94, 11), (95, 13), (95, 22), (16, 22), (14, 20), (14, 13)],
           fill=Lin(0, 11, 0, 22, *metal(blue)), stroke=INK, sw=0.9)
    for i in range(7):
        p.line([(19 + i * 1.8, 12.5), (19 + i * 1.8, 20.5)], stroke="#151a22", sw=0.6)
    p.rect(52, 12.5, 12, 3.5, fill="#111", stroke="#000", sw=0.3)
    p.rect(90, 9.5, 2.5, 1.8, fill=blue)
    p.rect(17, 9.2, 4, 2, fill=blue)
    # recoil spring plug and barrel bushing
    p.ellipse(95, 18, 1.2, 3.4, fill="#1c2330", stroke=INK, sw=0.5)
    # frame
    p.poly([(28, 22), (92, 22), (92, 27), (60, 27), (56, 31), (42, 27), (38, 27)],
           fill=Lin(0, 22, 0, 31, shade(blue, 0.2), shade(blue, -0.5)), stroke=INK, sw=0.8)
    # hammer spur
    p.poly([(14, 13), (8, 9), (7, 12), (12, 17)], fill=shade(blue, 0.1), stroke=INK, sw=0.7)
    # grip safety and walnut grip
    p.poly([(14, 20), (10, 24), (14, 26), (28, 22)], fill=shade(blue, -0.2), stroke=INK, sw=0.7)
    p.poly([(14, 24), (30, 24), (36, 27), (32, 49), (14, 49), (12, 45)],
           fill=Lin(12, 26, 34, 48, "#9a5a28", "#6a3814", "#42200a"), stroke=INK, sw=0.9)
    # diamond checkering
    for i in range(5):
        p.line([(16 + i * 3.2, 28), (14 + i * 3.2, 46)], stroke="#2a1405", sw=0.45, op=0.7)
        p.line([(15, 29 + i * 3.6), (31, 29 + i * 3.6 - 1)], stroke="#2a1405", sw=0.45, op=0.7)
    p.circle(22, 30, 1.1, fill="#c9c9c9", stroke=INK, sw=0.3)
    p.circle(22, 44, 1.1, fill="#c9c9c9", stroke=INK, sw=0.3)
    # trigger guard
    p.path([("M", 40, 27), ("L", 58, 27), ("C", 58, 35, 52, 37, 46, 35), ("L", 42, 31)],
           fill=HOLE[0], stroke=INK, sw=0.8)
    p.poly([(47, 27), (49, 27), (48, 33), (46.5, 32)], fill="#777")
    p.line([(17, 12.3), (94, 12.3)], stroke="#ffffff", sw=0.6, op=0.4)


def rifle_scout(p):
    """Level 1 rifle: bolt-action scout rifle, walnut stock, forward scope."""
    wood = Lin(0, 18, 0, 36, "#b0713a", "#7d4a20", "#4e2a0e")
    # barrel
    p.rect(52, 17, 47, 3.2, fill=Lin(0, 17, 0, 20.2, *metal("#33373d")), stroke=INK, sw=0.6)
    p.rect(96.5, 16.2, 3, 4.8, fill="#222", stroke=INK, sw=0.4)
    # stock: butt, wrist and fore-end in one piece
    p.path([("M", 1, 22), ("L", 20, 19), ("L", 34, 19), ("L", 40, 20), ("L", 80, 20), ("L", 80, 25),
            ("L", 48, 26), ("C", 42, 26, 38, 28, 34, 32), ("L", 22, 33), ("L", 2, 36), ("L", 1, 33)],
           fill=wood, stroke=INK, sw=0.8)
    p.rect(0.5, 21.5, 2.2, 14.5, fill="#1b1b1b", r=0.6)  # recoil pad
    # receiver and bolt
    p.rect(34, 15.5, 20, 5.5, fill=Lin(0, 15.5, 0, 21, *metal("#3a3e45")), stroke=INK, sw=0.7)
    p.line([(40, 18), (38, 24)], stroke="#2b2e33", sw=1.2)
    p.circle(37.6, 24.6, 1.4, fill="#50555d", stroke=INK, sw=0.4)
    # trigger and guard
    p.path([("M", 40, 26), ("L", 48, 26), ("C", 48, 30, 44, 31, 41, 29)], fill=None, stroke="#222", sw=0.8)
    # forward-mounted scope
    p.rect(56, 10.5, 22, 4.4, fill=Lin(0, 10.5, 0, 14.9, "#5b6068", "#1d2024"), stroke=INK, sw=0.6, r=1.5)
    p.poly([(78, 10.5), (84, 9), (84, 16.4), (78, 14.9)], fill="#26292e", stroke=INK, sw=0.5)
    p.poly([(56, 10.5), (53, 11), (53, 14.4), (56, 14.9)], fill="#26292e", stroke=INK, sw=0.5)
    p.rect(60, 14.8, 2, 2.4, fill="#222")
    p.rect(72, 14.8, 2, 2.4, fill="#222")
    p.ellipse(84, 12.7, 0.8, 3.5, fill="#4fa3d8", op=0.9)
    # sling swivels
    p.circle(10, 35, 1.2, stroke="#888", sw=0.5)
    p.circle(74, 26, 1.2, stroke="#888", sw=0.5)
    p.curve([("M", 6, 24), ("C", 14, 22, 24, 22, 30, 22)], stroke="#ffffff", sw=0.7, op=0.25)


def rifle_pump(p):
    """Level 2 rifle: pump shotgun with a pistol grip and magazine tube."""
    black = "#26282c"
    # barrel and magazine tube
    p.rect(40, 15, 58, 3.8, fill=Lin(0, 15, 0, 18.8, *metal("#3b3f46")), stroke=INK, sw=0.6)
    p.rect(40, 19.2, 52, 3.4, fill=Lin(0, 19.2, 0, 22.6, *metal("#2d3036")), stroke=INK, sw=0.6)
    p.rect(95, 13.6, 1.8, 1.6, fill="#ddd")
    # pump fore-end with grooves
    p.rect(56, 18, 22, 7, fill=Lin(0, 18, 0, 25, "#4a4d53", black, "#0f1012"), stroke=INK, sw=0.7, r=1.5)
    for i in range(6):
        p.line([(59 + i * 3.2, 18.8), (59 + i * 3.2, 24.2)], stroke="#000", sw=0.6, op=0.8)
    # receiver
    p.rect(22, 13.5, 20, 10, fill=Lin(0, 13.5, 0, 23.5, *metal("#34373d")), stroke=INK, sw=0.8, r=1)
    p.rect(28, 15.5, 9, 3.5, fill="#111")
    # pistol grip
    p.poly([(24, 23), (31, 23), (26, 38), (17, 38), (20, 28)],
           fill=Lin(16, 25, 30, 38, "#3a3d42", black, "#101113"), stroke=INK, sw=0.8)
    for i in range(4):
        p.line([(20.5 + i * 0.9, 29 + i * 2.4), (27 - i * 1.2, 29 + i * 2.4)], stroke="#000", sw=0.5, op=0.6)
    p.path([("M", 29, 23.5), ("L", 39, 23.5), ("C", 39, 28, 35, 30, 31, 28)], fill=None, stroke=INK, sw=0.9)
    p.poly([(33, 23.5), (34.6, 23.5), (33.4, 27.6), (32.2, 27)], fill="#666")
    # short stub stock (cruiser style)
    p.poly([(22, 14.5), (15, 16.5), (15, 22), (22, 22)], fill=black, stroke=INK, sw=0.7)
    p.line([(41, 15.6), (97, 15.6)], stroke="#ffffff", sw=0.6, op=0.35)


def rifle_smg(p):
    """Level 3 rifle: integrally suppressed submachine gun."""
    black = "#232529"
    # suppressor (the long fat front half)
    p.rect(52, 12.5, 46, 9, fill=Lin(0, 12.5, 0, 21.5, "#5a5e66", "#2a2d32", "#101114"),
           stroke=INK, sw=0.8, r=2.5)
    for i in range(3):
        p.line([(60 + i * 13, 13.2), (60 + i * 13, 20.8)], stroke="#000", sw=0.5, op=0.6)
    # receiver
    p.rect(26, 11.5, 28, 10.5, fill=Lin(0, 11.5, 0, 22, *metal("#3c4048")), stroke=INK, sw=0.8, r=1)
    p.line([(28, 14), (52, 14)], stroke="#111", sw=0.7)
    # cocking tube handle, rear drum sight
    p.poly([(56, 10.5), (62, 10.5), (62, 12.6), (56, 12.6)], fill="#111")
    p.circle(30, 10.2, 1.8, fill="#222", stroke=INK, sw=0.5)
    # curved magazine
    p.path([("M", 44, 22), ("L", 51, 22), ("C", 52, 30, 54, 37, 57, 44), ("L", 50, 46),
            ("C", 47, 38, 45, 30, 44, 22)],
           fill=Lin(44, 30, 56, 30, "#3b3e44", "#15161a"), stroke=INK, sw=0.8)
    # grip and trigger
    p.poly([(27, 22), (35, 22), (32, 38), (23, 38), (25, 28)],
           fill=Lin(22, 25, 35, 38, "#3a3d42", black, "#101113"), stroke=INK, sw=0.8)
    p.path([("M", 34, 22.5), ("L", 43, 22.5), ("C", 43, 27, 39, 29, 35, 27)], fill=None, stroke=INK, sw=0.9)
    # retractable stock: two struts and a butt plate
    p.line([(26, 14), (6, 15)], stroke="#2d3036", sw=1.6, cap="butt")
    p.line([(26, 19.5), (6, 20.5)], stroke="#2d3036", sw=1.6, cap="butt")
    p.rect(3, 12.5, 4, 11.5, fill=Lin(0, 12, 0, 24, "#444", "#111"), stroke=INK, sw=0.6, r=1)
    p.line([(53, 13.6), (97, 13.6)], stroke="#ffffff", sw=0.6, op=0.3)


HOLE = ["#22352a"]  # what shows through a trigger guard


GUNS = {"pistol1": gun_compact, "pistol2": gun_revolver, "pistol3": gun_classic,
        "rifle1": rifle_scout, "rifle2": rifle_pump, "rifle3": rifle_smg}


GUN_BOUNDS = {"pistol": (6, 7, 97, 50), "rifle": (0, 8, 100, 47)}


def place_gun(p, fn, x, y, w, h, shadow=None, hole="#22352a", bounds=None):
    """Draws gun fn fitted and centred in the box (x, y, w, h)."""
    HOLE[0] = hole
    bx0, by0, bx1, by1 = bounds or GUN_BOUNDS["rifle" if fn.__name__.startswith("rifle") else "pistol"]
    k = min(w / float(bx1 - bx0), h / float(by1 - by0))
    ox = x + (w - (bx1 - bx0) * k) / 2 - bx0 * k
    oy = y + (h - (by1 - by0) * k) / 2 - by0 * k
    if shadow:
        p.mono = shadow
        p.push(ox + 2.2 * k, oy + 3.0 * k, sx=k)
        fn(p)
        p.pop()
        p.mono = None
    p.push(ox, oy, sx=k)
    fn(p)
    p.pop()


def gun_plate(p, fn, w, h, margin):
    felt_case(p, w, h)
    place_gun(p, fn, margin, margin, w - 2 * margin, h - 2 * margin, shadow="#0b130e")


def empty_slot(p, w, h, margin, label):
    """The display with nothing in it: a pistol-shaped recess and a brass tag."""
    felt_case(p, w, h)
    box = (margin, margin * 0.8, w - 2 * margin, h - 2.6 * margin)
    # the cut-out: a dark upper wall, a lit lower lip, and the floor between
    p.mono = "#050906"
    place_gun(p, gun_classic, box[0] - 0.5, box[1] - 0.6, box[2], box[3])
    p.mono = "#5f876b"
    place_gun(p, gun_classic, box[0] + 0.6, box[1] + 0.8, box[2], box[3])
    p.mono = "#15231a"
    place_gun(p, gun_classic, *box)
    p.mono = None
    th = h * 0.16
    tw = len(label) * th * 0.72 * 0.72 + 8
    tx, ty = (w - tw) / 2, h - th - h * 0.07
    p.rect(tx, ty, tw, th, fill=Lin(0, ty, 0, ty + th, "#f5dd8a", "#c89a3a", "#8a6418"), stroke="#4a3408", sw=0.6, r=1)
    p.text(w / 2, ty + th * 0.76, label, size=th * 0.72, fill="#3a2804", font="sans-bold", anchor="middle")


def weapon_pictures():
    for name, fn in GUNS.items():
        level = name[-1]
        kind = name[:-1]
        icon = ("PistolIcon" if kind == "pistol" else "RifleIcon") + level
        iw = 70 if kind == "pistol" else 80

        def shop(out, fn=fn):
            p = Pic(150, 90)
            gun_plate(p, fn, 150, 90, 9)
            p.save(out)

        def owned(out, fn=fn, iw=iw):
            p = Pic(iw, 50)
            gun_plate(p, fn, iw, 50, 4)
            p.save(out)

        PICTURES["Data/Images/%s.jpg" % name] = shop
        PICTURES["Data/Images/%s.jpg" % icon] = owned


weapon_pictures()


def no_weapon(out):
    p = Pic(150, 90)
    empty_slot(p, 150, 90, 14, "NO WEAPON")
    p.save(out)


def no_weapon_icon(out):
    p = Pic(80, 50)
    empty_slot(p, 80, 50, 7, "NONE")
    p.save(out)


for _d in ("Resources", "Data/Images"):
    PICTURES[_d + "/NoWeapon.jpg"] = no_weapon
    PICTURES[_d + "/NoWeaponIcon.jpg"] = no_weapon_icon


@picture("Resources/small rifle.gif")
def small_rifle(out):
    p = Pic(99, 25, "#ffffff", keyed=True)
    place_gun(p, rifle_scout, 0.5, 0.5, 98, 24, hole="#ffffff", bounds=(0, 8.5, 100, 36.5))
    p.save(out, gif_white_key=True)


@picture("Resources/small pistol.gif")
def small_pistol(out):
    p = Pic(34, 25, "#ffffff", keyed=True)
    place_gun(p, gun_classic, 0.5, 1, 33, 23, hole="#ffffff")
    p.save(out, gif_white_key=True)


# =================================================== Resources: pictures

@picture("Resources/moneybag.gif")
def moneybag(out):
    p = Pic(77, 89, "#ffffff", keyed=True)
    # shadow on the floor
    p.ellipse(39, 85, 30, 3.4, fill="#000000", op=0.18)
    sack = Rad(30, 50, 44, 44, "#e7c98f", "#c9a264", "#8f6a34")
    p.path([("M", 31, 29), ("C", 18, 36, 6, 50, 7, 66), ("C", 8, 80, 20, 85, 38, 85),
            ("C", 57, 85, 70, 80, 70, 66), ("C", 70, 50, 58, 36, 46, 29)],
           fill=sack, stroke="#4a3214", sw=1.4)
    # folds around the neck
    for dx in (-5, 0, 5):
        p.curve([("M", 38 + dx, 31), ("C", 38 + dx * 1.6, 36, 38 + dx * 2.2, 40, 38 + dx * 2.8, 44)],
                stroke="#7a5626", sw=0.9, op=0.6)
    # top flaps above the tie
    p.path([("M", 31, 27), ("L", 21, 9), ("L", 30, 15), ("L", 35, 4), ("L", 40, 14), ("L", 47, 5),
            ("L", 49, 15), ("L", 58, 10), ("L", 46, 27)],
           fill=Lin(0, 5, 0, 27, "#d9b97c", "#b08a4c"), stroke="#4a3214", sw=1.2)
    # rope tie with a knot and a loose end
    p.rect(29, 25, 19, 5, fill=Lin(0, 25, 0, 30, "#a0452a", "#6c2b17"), stroke="#3a160a", sw=0.9, r=2.4)
    p.circle(44, 28, 2.6, fill="#8a3820", stroke="#3a160a", sw=0.8)
    p.curve([("M", 45, 30), ("C", 50, 36, 47, 40, 53, 44)], stroke="#3a160a", sw=2.6)
    p.curve([("M", 45, 30), ("C", 50, 36, 47, 40, 53, 44)], stroke="#a0452a", sw=1.5)
    # printed dollar sign
    p.text(39, 74, "$", size=30, fill="#1d6b35", font="serif-bold", anchor="middle", stroke="#0d3a1b", sw=0.6)
    # highlight
    p.path([("M", 17, 52), ("C", 19, 44, 24, 39, 29, 37), ("C", 24, 44, 21, 52, 21, 60)],
           fill="#fff6dd", op=0.55)
    # spilled coins
    for (x, y) in ((59, 81), (66, 83), (62, 78)):
        p.ellipse(x, y, 4.6, 2.2, fill=Lin(0, y - 2, 0, y + 2, "#ffe27a", "#c8931c"), stroke="#6a4a08", sw=0.7)
    p.save(out, gif_white_key=True)


@picture("Resources/coat.jpg")
def coat(out):
    p = Pic(66, 80)
    p.rect(0, 0, 66, 80, fill=Lin(0, 0, 0, 80, "#3f5468", "#1c2733", "#10161d"))
    p.rect(0, 74, 66, 6, fill="#0b0f13", op=0.6)
    # hanger hook and bar
    p.curve([("M", 33, 9), ("L", 33, 5), ("C", 33, 2, 37, 2, 37, 5)], stroke="#c9ccd1", sw=1.2)
    p.poly([(33, 8), (14, 15), (52, 15)], fill=None, stroke="#b0b4ba", sw=1.2)
    tan = Lin(8, 0, 58, 0, "#8b6838", "#c89d5e", "#d9b274", "#b88c50", "#7a5a2e")
    # sleeves, hanging behind the body
    p.poly([(14, 14), (7, 22), (4, 62), (11, 63), (15, 30)], fill=tan, stroke=INK, sw=0.9)
    p.poly([(52, 14), (59, 22), (62, 62), (55, 63), (51, 30)], fill=tan, stroke=INK, sw=0.9)
    p.rect(3.6, 58, 7.6, 4.4, fill="#6b4f28", stroke=INK, sw=0.6)
    p.rect(54.8, 58, 7.6, 4.4, fill="#6b4f28", stroke=INK, sw=0.6)
    # body of the coat, flaring towards the hem
    p.poly([(14, 14), (26, 11), (40, 11), (52, 14), (54, 44), (58, 76), (8, 76), (12, 44)],
           fill=tan, stroke=INK, sw=1.0)
    # inner lining seen at the opening
    p.poly([(28, 13), (38, 13), (36, 40), (33, 76), (31, 40)], fill="#6e2430", stroke=INK, sw=0.6)
    # collar and lapels
    p.poly([(24, 10.5), (33, 13), (28, 30), (20, 16)], fill="#b8904f", stroke=INK, sw=0.8)
    p.poly([(42, 10.5), (33, 13), (38, 30), (46, 16)], fill="#a98244", stroke=INK, sw=0.8)
    # the right front overlapping (double-breasted)
    p.poly([(36, 30), (38, 30), (42, 44), (40, 76), (31, 76), (33, 44)], fill="#c49a5a", stroke=INK, sw=0.7)
    # belt with buckle
    p.rect(11.6, 42, 42.8, 4, fill=Lin(0, 42, 0, 46, "#a07840", "#6d4f25"), stroke=INK, sw=0.7)
    p.rect(29, 41.2, 7, 5.6, fill=None, stroke="#e0c070", sw=1.0)
    p.line([(30, 44), (35, 44)], stroke="#e0c070", sw=0.8)
    # buttons
    for y in (33, 38, 52, 60):
        p.circle(31.5, y, 1.1, fill="#3a2a14", stroke="#000", sw=0.3)
        p.circle(40.5, y, 1.1, fill="#3a2a14", stroke="#000", sw=0.3)
    # pockets and seams
    p.line([(15, 56), (23, 53)], stroke=INK, sw=0.8)
    p.line([(51, 56), (43, 53)], stroke=INK, sw=0.8)
    p.curve([("M", 20, 22), ("C", 19, 34, 17, 52, 15, 74)], stroke="#ffffff", sw=0.8, op=0.18)
    p.save(out)


@picture("Resources/money.jpg")
def money(out):
    p = Pic(108, 166)
    p.rect(0, 0, 108, 166, fill=Lin(0, 0, 0, 166, "#2a3b33", "#16221c", "#0a100d"))
    # a faint vault door arc behind the cash
    p.circle(54, 56, 46, fill=None, stroke="#8a9b92", sw=3, op=0.15)
    p.circle(54, 56, 38, fill=None, stroke="#8a9b92", sw=1.2, op=0.12)
    for a in range(0, 360, 45):
        r = math.radians(a)
        p.line([(54 + 12 * math.cos(r), 56 + 12 * math.sin(r)), (54 + 34 * math.cos(r), 56 + 34 * math.sin(r))],
               stroke="#8a9b92", sw=2.2, op=0.12)
    # table top
    p.rect(0, 138, 108, 28, fill=Lin(0, 138, 0, 166, "#5a3a1e", "#2e1c0c"))
    p.line([(0, 138), (108, 138)], stroke="#8a5a30", sw=1)

    def bundle(x, y, w=40, h=13, band="#d8cfa0"):
        p.rect(x + 1.5, y + 2, w, h, fill="#000000", op=0.35)
        p.rect(x, y, w, h, fill=Lin(0, y, 0, y + h, "#b6d6a6", "#8fbc80", "#5c8a50"), stroke="#22391c", sw=0.7)
        # stacked edges of the notes
        for i in range(1, 5):
            p.line([(x + 0.8, y + h - i * 1.3), (x + w - 0.8, y + h - i * 1.3)], stroke="#e8f4e0", sw=0.35, op=0.7)
        p.rect(x + w / 2 - 5, y - 0.3, 10, h + 0.6, fill=band, stroke="#6b5a2a", sw=0.5)
        p.text(x + w / 2, y + h / 2 + 2.2, "$", size=6.5, fill="#6b5a2a", font="serif-bold", anchor="middle")
        p.ellipse(x + 7, y + h / 2 - 1, 3.2, 2.6, fill="#3e6b36", op=0.5)
        p.ellipse(x + w - 7, y + h / 2 - 1, 3.2, 2.6, fill="#3e6b36", op=0.5)

    for (x, y) in ((8, 124), (52, 124), (30, 110), (74, 110), (-14, 110), (19, 96), (61, 96), (40, 82)):
        bundle(x, y)

    # three loose notes fanned above the stack
    def note(cx, cy, rot):
        p.push(cx, cy, rot)
        p.rect(-26, -11, 52, 22, fill=Lin(0, -11, 0, 11, "#d4ecc4", "#a9cf96", "#82b070"),
               stroke="#234a1c", sw=0.7)
        p.rect(-23.5, -8.5, 47, 17, fill=None, stroke="#3e6b36", sw=0.6)
        p.ellipse(0, 0, 7, 7, fill="#cfe6c0", stroke="#3e6b36", sw=0.6)
        # a portrait of nobody in particular
        p.circle(0, -1.8, 2.6, fill="#6d8f62")
        p.path([("M", -5, 6), ("C", -4, 1, 4, 1, 5, 6)], fill="#6d8f62")
        p.text(-18, -2, "100", size=5, fill="#234a1c", font="sans-bold", anchor="middle")
        p.text(18, 7, "100", size=5, fill="#234a1c", font="sans-bold", anchor="middle")
        p.text(0, -9.4, "VANTORRA RESERVE", size=2.6, fill="#234a1c", font="sans-bold", anchor="middle")
        p.pop()

    note(40, 58, -24)
    note(66, 56, 20)
    note(54, 48, -3)
    p.glow(54, 20, 40, 14, "#fff6c0", 0.25)
    p.save(out)


@picture("Resources/loan shark.jpg")
def loan_shark(out):
    p = Pic(108, 125)
    # back-room wall with a single hanging lamp
    p.rect(0, 0, 108, 125, fill=Lin(0, 0, 0, 125, "#4a2e2a", "#2a1917", "#140c0b"))
    p.glow(54, 12, 70, 40, "#ffcf7a", 0.45)
    p.line([(54, 0), (54, 6)], stroke="#111", sw=1)
    p.poly([(46, 10), (62, 10), (58, 5), (50, 5)], fill="#2d3a2d", stroke="#111", sw=0.6)
    # suit: shoulders and lapels, pinstripes
    suit = Lin(0, 70, 0, 125, "#3b3f4c", "#262935", "#15171e")
    p.path([("M", 6, 125), ("C", 6, 100, 14, 88, 34, 82), ("L", 74, 82), ("C", 94, 88, 102, 100, 102, 125)],
           fill=suit, stroke=INK, sw=1)
    for x in range(14, 100, 5):
        p.line([(x, 88), (x + (x - 54) * 0.12, 125)], stroke="#9aa0b0", sw=0.35, op=0.35)
    # shirt, tie and lapels
    p.poly([(42, 82), (66, 82), (54, 118)], fill="#e9e2d0", stroke=INK, sw=0.7)
    p.poly([(51, 86), (57, 86), (59, 90), (56, 114), (54, 118), (52, 114), (49, 90)],
           fill=Lin(0, 86, 0, 118, "#d43a2e", "#8e1b14"), stroke=INK, sw=0.6)
    p.poly([(34, 82), (44, 82), (54, 118), (40, 98)], fill="#2f3340", stroke=INK, sw=0.8)
    p.poly([(74, 82), (64, 82), (54, 118), (68, 98)], fill="#2f3340", stroke=INK, sw=0.8)
    # pocket square and a fan of cash in the breast pocket
    p.poly([(76, 96), (86, 94), (87, 98), (77, 100)], fill="#7fb36a", stroke="#1d3a18", sw=0.5)
    p.poly([(77, 95), (84, 90), (86, 93)], fill="#9ccc86", stroke="#1d3a18", sw=0.5)
    # shark head: grey, pointed snout, white belly, toothy grin
    grey = Lin(30, 20, 30, 80, "#9fb2c0", "#708799", "#4b5f70")
    p.path([("M", 30, 84), ("C", 22, 70, 20, 50, 28, 36), ("C", 36, 22, 50, 16, 60, 18),
            ("C", 74, 20, 86, 30, 88, 44), ("C", 90, 58, 84, 74, 76, 84)],
           fill=grey, stroke=INK, sw=1.2)
    # dorsal fin poking up behind the head
    p.poly([(44, 22), (52, 2), (60, 19)], fill=Lin(0, 2, 0, 22, "#8298a8", "#5d7284"), stroke=INK, sw=1.0)
    # pale underside of the jaw
    p.path([("M", 32, 70), ("C", 40, 80, 68, 82, 80, 70), ("C", 78, 80, 70, 86, 54, 86),
            ("C", 42, 86, 34, 80, 32, 70)], fill="#dfe6ea", stroke=INK, sw=0.8)
    # grinning mouth with teeth
    p.path([("M", 30, 58), ("C", 40, 72, 70, 74, 84, 56), ("C", 74, 64, 42, 66, 30, 58)],
           fill="#5a1c22", stroke=INK, sw=1.0)
    for i in range(10):
        t = i / 9.0
        x = 33 + t * 48
        y = 59.5 + math.sin(t * math.pi) * 7.5
        p.poly([(x - 2, y - 0.4), (x + 2, y - 0.4), (x, y + 3.4)], fill="#ffffff", stroke="#555", sw=0.3)
    # eyes under a hat brim: one narrowed
    p.ellipse(42, 44, 4.2, 3.2, fill="#ffffff", stroke=INK, sw=0.7)
    p.circle(43, 44.5, 2, fill="#111")
    p.ellipse(68, 43, 4.2, 2.4, fill="#ffffff", stroke=INK, sw=0.7)
    p.circle(67, 43.4, 1.7, fill="#111")
    p.line([(36, 38), (48, 40)], stroke=INK, sw=1.6)
    p.line([(62, 39), (74, 36)], stroke=INK, sw=1.6)
    # gills
    for i in range(3):
        p.curve([("M", 26 + i * 3, 50 + i * 2), ("C", 24 + i * 3, 56, 26 + i * 3, 62, 29 + i * 3, 66)],
                stroke="#3b4b58", sw=0.8)
    # fedora
    p.ellipse(55, 30, 36, 6.5, fill=Lin(0, 24, 0, 37, "#40424a", "#1a1b20"), stroke=INK, sw=1.0)
    p.path([("M", 34, 30), ("C", 34, 18, 38, 8, 55, 8), ("C", 72, 8, 76, 18, 76, 30),
            ("C", 66, 33, 44, 33, 34, 30)], fill=Lin(0, 8, 0, 31, "#4b4e57", "#24262c"), stroke=INK, sw=1.0)
    p.path([("M", 35, 26), ("C", 46, 29, 64, 29, 75, 26), ("L", 75, 30), ("C", 64, 33, 46, 33, 35, 30)],
           fill="#7a1f1f")
    p.curve([("M", 44, 11), ("C", 52, 14, 58, 14, 66, 11)], stroke="#000", sw=1.0, op=0.5)
    # cigar with a glowing tip and smoke
    p.push(80, 62, -18)
    p.rect(0, -1.8, 16, 3.6, fill=Lin(0, -1.8, 0, 1.8, "#8a5a2a", "#4a2a10"), stroke=INK, sw=0.5, r=1.4)
    p.rect(12, -1.8, 1.5, 3.6, fill="#c9a040")
    p.circle(16, 0, 1.6, fill="#ff7a2a")
    p.pop()
    p.curve([("M", 96, 56), ("C", 100, 48, 92, 42, 98, 34), ("C", 103, 27, 96, 20, 100, 12)],
            stroke="#d8d8d8", sw=1.4, op=0.35)
    # gold tooth and a chain glint
    p.poly([(56, 62.5), (60, 62.5), (58, 66.5)], fill="#f3c53a", stroke="#7a5a08", sw=0.3)
    p.save(out)



def ring(p, cx, cy, rx, ry, t, fill, stroke=INK, sw=0.8):
    """An elliptic ring t thick, filled (gradients allowed) with outlined edges."""
    outer = ellipse_pts(cx, cy, rx, ry, 0, 360, 72)
    inner = ellipse_pts(cx, cy, rx - t, ry - t, 360, 0, 72)
    p.poly(outer + inner, fill=fill)
    p.ellipse(cx, cy, rx, ry, stroke=stroke, sw=sw)
    p.ellipse(cx, cy, rx - t, ry - t, stroke=stroke, sw=sw)


def brick_wall(p, x0, y0, w, h, base="#6b3a2c", mortar="#3a2420", bw=12, bh=5, seed=3):
    rnd = lcg(seed)
    p.rect(x0, y0, w, h, fill=mortar)
    row = 0
    y = y0
    while y < y0 + h:
        x = x0 - (bw / 2 if row % 2 else 0)
        while x < x0 + w:
            c = shade(base, (next(rnd) - 0.5) * 0.35)
            p.rect(max(x, x0) + 0.5, y + 0.5, min(bw - 1, x0 + w - max(x, x0) - 0.5), bh - 1, fill=c)
            x += bw
        y += bh
        row += 1


def police_car(p, lights=True):
    """Black-and-white patrol car, side view facing left, in a 190 x 70 box."""
    body = Lin(0, 30, 0, 66, "#3a3f4a", "#15171c", "#07080a")
    p.ellipse(96, 66, 92, 4, fill="#000000", op=0.45)
    p.path([("M", 4, 44), ("C", 4, 38, 10, 36, 20, 35), ("L", 56, 31), ("L", 72, 12), ("C", 74, 10, 76, 9, 80, 9),
            ("L", 134, 9), ("C", 138, 9, 140, 10, 142, 12), ("L", 160, 31), ("L", 184, 34),
            ("C", 189, 35, 190, 38, 190, 44), ("L", 190, 58), ("C", 190, 62, 188, 63, 184, 63),
            ("L", 8, 63), ("C", 5, 63, 4, 61, 4, 58)], fill=body, stroke=INK, sw=1.0)
    # white doors and roof band
    p.path([("M", 54, 33), ("L", 162, 33), ("L", 162, 58), ("L", 54, 58)],
           fill=Lin(0, 33, 0, 58, "#ffffff", "#e6e9ee", "#b9bfc9"), stroke=INK, sw=0.7)
    p.path([("M", 71, 13), ("L", 143, 13), ("L", 141, 10.5), ("L", 73, 10.5)], fill="#f0f2f5")
    # windows
    glass = Lin(0, 13, 0, 31, "#a9c4dc", "#5d7a96", "#2c3d52")
    p.poly([(60, 31), (74, 14), (104, 14), (104, 31)], fill=glass, stroke=INK, sw=0.8)
    p.poly([(108, 31), (108, 14), (136, 14), (154, 31)], fill=glass, stroke=INK, sw=0.8)
    p.poly([(76, 15), (82, 15), (70, 30), (64, 30)], fill="#ffffff", op=0.25)
    p.poly([(112, 15), (117, 15), (114, 30), (109, 30)], fill="#ffffff", op=0.2)
    # door seams, handles, mirror
    for x in (104.5, 134):
        p.line([(x, 33), (x, 58)], stroke=INK, sw=0.7)
    p.rect(94, 37, 6, 1.8, fill="#555", r=0.8)
    p.rect(124, 37, 6, 1.8, fill="#555", r=0.8)
    p.poly([(60, 31), (54, 27), (52, 31)], fill="#111", stroke=INK, sw=0.5)
    # lettering and badge
    p.text(107, 52, "POLICE", size=11, fill="#10141c", font="sans-bold", anchor="middle")
    p.poly([(72, 37), (74, 41), (78, 41.5), (75, 44), (76, 48), (72, 46), (68, 48), (69, 44), (66, 41.5), (70, 41)],
           fill="#d9a520", stroke="#6b4d08", sw=0.5)
    # lamps and bumpers
    p.rect(3, 41, 5, 6, fill="#fff7c8", stroke=INK, sw=0.5, r=1)
    p.glow(3, 44, 14, 7, "#fff2a8", 0.35)
    p.rect(186, 40, 4, 6, fill="#d41f1f", stroke=INK, sw=0.5, r=1)
    p.rect(2, 53, 14, 4, fill="#9aa0a8", stroke=INK, sw=0.5, r=1.5)
    p.rect(178, 53, 13, 4, fill="#9aa0a8", stroke=INK, sw=0.5, r=1.5)
    # wheels in their arches
    for cx in (38, 156):
        p.ellipse(cx, 58, 16, 16, fill="#050505")
        p.circle(cx, 61, 12.5, fill=Rad(cx - 2, 59, 12.5, 12.5, "#3a3a3a", "#1a1a1a", "#0a0a0a"), stroke="#000", sw=0.6)
        p.circle(cx, 61, 7, fill=Rad(cx - 1.5, 59.5, 7, 7, "#f4f6f8", "#b9c0c8", "#6e7680"), stroke="#222", sw=0.6)
        for a in range(0, 360, 60):
            r = math.radians(a)
            p.line([(cx + 2 * math.cos(r), 61 + 2 * math.sin(r)), (cx + 6 * math.cos(r), 61 + 6 * math.sin(r))],
                   stroke="#5a626c", sw=0.8)
        p.circle(cx, 61, 1.8, fill="#444")
    # light bar on the roof
    p.rect(84, 4, 46, 5.5, fill="#20242c", stroke=INK, sw=0.6, r=1.5)
    p.rect(86, 4.6, 20, 4, fill=Lin(0, 4.6, 0, 8.6, "#ff8a8a", "#e01818", "#8a0808"), r=1.2)
    p.rect(108, 4.6, 20, 4, fill=Lin(0, 4.6, 0, 8.6, "#9ac0ff", "#1c5ae6", "#0a2a8a"), r=1.2)
    if lights:
        p.glow(92, 6, 38, 20, "#ff2a2a", 0.55)
        p.glow(122, 6, 38, 20, "#2a6bff", 0.55)
        p.rect(88, 5, 8, 2, fill="#ffffff", op=0.8, r=1)
        p.rect(118, 5, 8, 2, fill="#ffffff", op=0.8, r=1)



@picture("Resources/police.jpg")
def police(out):
    p = Pic(203, 173)
    p.rect(0, 0, 203, 173, fill=Lin(0, 0, 0, 120, "#0b1230", "#1b2550", "#2a2a48"))
    star_sky(p, 203, 40, 22, 11)
    p.circle(168, 20, 9, fill=Rad(166, 18, 9, 9, "#fffbe6", "#e9e2c0"))
    p.glow(168, 20, 22, 22, "#fff6d0", 0.25)
    skyline(p, 112, [(-4, 30, 70), (24, 22, 52), (44, 34, 84), (76, 20, 60), (94, 38, 78), (130, 26, 56),
                     (154, 30, 74), (182, 26, 62)], "#121733", lit="#f5d77a", litp=0.3, seed=5)
    # sidewalk and wet street
    p.rect(0, 112, 203, 8, fill=Lin(0, 112, 0, 120, "#4a4d5a", "#2c2e38"))
    p.rect(0, 120, 203, 53, fill=Lin(0, 120, 0, 173, "#22232c", "#101116"))
    for x in range(6, 203, 34):
        p.rect(x, 160, 18, 2.2, fill="#d8c060", op=0.5)
    # reflections of the light bar on the wet road
    p.glow(80, 150, 40, 10, "#ff2a2a", 0.35)
    p.glow(120, 150, 40, 10, "#2a6bff", 0.35)
    p.push(6, 78)
    police_car(p)
    p.pop()
    p.save(out)


@picture("Resources/arrest.jpg")
def arrest(out):
    p = Pic(175, 127)
    # cell wall behind the bars, washed by the patrol lights
    p.rect(0, 0, 175, 127, fill=Lin(0, 0, 0, 127, "#5a6070", "#3a3f4c", "#1e2129"))
    for y in range(10, 127, 14):
        p.line([(0, y), (175, y)], stroke="#000000", sw=0.5, op=0.25)
    p.glow(0, 0, 90, 70, "#ff2020", 0.5)
    p.glow(175, 0, 90, 70, "#2050ff", 0.5)
    # bars
    bar = Lin(0, 0, 10, 0, "#2a2d33", "#9aa1ab", "#3a3e45", "#15171a")
    for x in range(6, 175, 22):
        p.push(x, 0)
        p.rect(0, -2, 10, 131, fill=bar, stroke="#0b0c0e", sw=0.6)
        p.pop()
    p.rect(-2, 14, 179, 9, fill=Lin(0, 14, 0, 23, "#8a919b", "#3a3e45", "#15171a"), stroke="#0b0c0e", sw=0.6)
    p.rect(-2, 104, 179, 9, fill=Lin(0, 104, 0, 113, "#8a919b", "#3a3e45", "#15171a"), stroke="#0b0c0e", sw=0.6)
    for x in range(6, 175, 22):
        for y in (14, 104):
            p.circle(x + 5, y + 4.5, 1.2, fill="#555b63")
    # shadow under the cuffs
    p.ellipse(88, 102, 74, 10, fill="#000000", op=0.45)
    def cuff(cx, cy, rot):
        p.push(cx, cy, rot)
        steel = Lin(-20, -26, 20, 26, "#f2f5f8", "#9aa3ae", "#4a525c", "#8e97a2", "#d5dae0")
        ring(p, 0, 0, 28, 24, 8, steel, stroke="#15181d", sw=1.0)
        p.ellipse(0, 0, 24, 20, stroke="#ffffff", sw=0.6, op=0.35)
        # ratchet teeth along the inner edge
        for a in range(200, 340, 12):
            r = math.radians(a)
            p.circle(20 * math.cos(r), 16 * math.sin(r), 0.9, fill="#2e343b")
        # the hinged double bar with its lock box
        p.rect(-11, -34, 22, 16, fill=Lin(-11, 0, 11, 0, "#e2e6eb", "#9aa2ac", "#4e5660"), stroke="#15181d", sw=1.0, r=2.5)
        p.rect(-8, -31, 16, 10, fill=None, stroke="#ffffff", sw=0.5, op=0.4, r=1.5)
        p.circle(0, -27, 2.8, fill="#1f2328")
        p.rect(-0.9, -27, 1.8, 4.5, fill="#1f2328")
        p.curve([("M", -22, -8), ("C", -20, -17, -12, -21, -4, -22)], stroke="#ffffff", sw=2.0, op=0.75)
        p.pop()

    cuff(50, 70, -12)
    cuff(126, 70, 12)
    # chain: links alternate between face-on rings and edge-on bars
    links = [(57, 41), (66.5, 37), (77, 34.5), (88, 33.5), (99, 34.5), (109.5, 37), (119, 41)]
    for i, (x, y) in enumerate(links):
        if i % 2 == 0:
            ring(p, x, y, 6.5, 4.2, 2.2, Lin(0, y - 4, 0, y + 4, "#eef1f4", "#8a939e", "#4a525c"), stroke="#15181d", sw=0.6)
        else:
            p.rect(x - 6.5, y - 1.6, 13, 3.2, fill=Lin(0, y - 1.6, 0, y + 1.6, "#e0e5ea", "#5a626c"), stroke="#15181d", sw=0.6, r=1.6)
    p.save(out)


def person_head(p, cx, cy, skin="#e9b98f", hair="#2a2018", r=13):
    p.ellipse(cx, cy + 1, r * 0.82, r, fill=Rad(cx - 3, cy - 3, r, r * 1.1, shade(skin, 0.15), skin, shade(skin, -0.25)),
              stroke=INK, sw=0.8)
    # ears
    p.ellipse(cx - r * 0.82, cy + 2, 2.2, 3.4, fill=skin, stroke=INK, sw=0.6)
    p.ellipse(cx + r * 0.82, cy + 2, 2.2, 3.4, fill=skin, stroke=INK, sw=0.6)


@picture("Resources/lawyer.jpg")
def lawyer(out):
    p = Pic(92, 140)
    # panelled office with a bookshelf
    p.rect(0, 0, 92, 140, fill=Lin(0, 0, 0, 140, "#5a3a22", "#3a2414", "#22150b"))
    rnd = lcg(21)
    for shelf_y in (6, 40, 74):
        p.rect(0, shelf_y + 28, 92, 3, fill="#2a1809")
        x = 1
        while x < 91:
            bw = 3 + next(rnd) * 4
            bh = 18 + next(rnd) * 9
            c = ("#7a1e1e", "#1e3a6a", "#2a5a2a", "#8a6a1a", "#4a2a5a", "#6a3a1a")[int(next(rnd) * 6)]
            p.rect(x, shelf_y + 28 - bh, bw, bh, fill=Lin(x, 0, x + bw, 0, shade(c, 0.15), shade(c, -0.3)))
            p.line([(x + 0.6, shelf_y + 30 - bh + 4), (x + bw - 0.6, shelf_y + 30 - bh + 4)], stroke="#e0c070", sw=0.5, op=0.7)
            x += bw + 0.4
    p.rect(0, 0, 92, 140, fill="#000000", op=0.25)
    p.glow(46, 45, 50, 50, "#ffe6b0", 0.25)
    # suit body
    navy = Lin(0, 56, 0, 140, "#2c3650", "#1c2438", "#0e1320")
    p.path([("M", 6, 140), ("C", 6, 92, 14, 70, 32, 62), ("L", 60, 62), ("C", 78, 70, 86, 92, 86, 140)],
           fill=navy, stroke=INK, sw=1.0)
    p.poly([(36, 62), (56, 62), (46, 100)], fill="#f4f2ee", stroke=INK, sw=0.6)
    p.poly([(43.5, 66), (48.5, 66), (50, 70), (48, 96), (46, 100), (44, 96), (42, 70)],
           fill=Lin(0, 66, 0, 100, "#d6302a", "#8a1410"), stroke=INK, sw=0.5)
    for y in range(72, 98, 5):
        p.line([(43, y), (49, y - 2)], stroke="#f0c040", sw=0.6, op=0.6)
    p.poly([(30, 62), (38, 62), (46, 102), (33, 80), (37, 74)], fill="#253049", stroke=INK, sw=0.7)
    p.poly([(62, 62), (54, 62), (46, 102), (59, 80), (55, 74)], fill="#253049", stroke=INK, sw=0.7)
    p.poly([(60, 74), (66, 73), (66, 76), (60, 77)], fill="#f4f2ee")
    # neck and head
    p.rect(40, 52, 12, 12, fill="#d9a47a", stroke=INK, sw=0.6)
    person_head(p, 46, 38, skin="#e9b98f", r=15)
    # slicked silver-black hair with a side parting
    p.path([("M", 33, 36), ("C", 30, 20, 40, 18, 48, 19), ("C", 58, 19, 63, 26, 59, 37), ("C", 58, 30, 54, 26, 50, 27),
            ("C", 44, 24, 38, 28, 36, 37)], fill=Lin(0, 18, 0, 37, "#5a5a62", "#22242a"), stroke=INK, sw=0.7)
    p.curve([("M", 42, 22), ("C", 48, 21, 54, 23, 57, 28)], stroke="#c0c4cc", sw=0.7, op=0.7)
    # face: brows, glasses, smile
    p.line([(38, 34), (43, 33)], stroke="#2a2018", sw=1.1)
    p.line([(49, 33), (54, 34)], stroke="#2a2018", sw=1.1)
    p.rect(36.5, 35.5, 8, 5.5, fill="#cfe4f0", op=0.5, stroke="#1a1a1a", sw=0.8, r=1.5)
    p.rect(47.5, 35.5, 8, 5.5, fill="#cfe4f0", op=0.5, stroke="#1a1a1a", sw=0.8, r=1.5)
    p.line([(44.5, 37.5), (47.5, 37.5)], stroke="#1a1a1a", sw=0.7)
    p.circle(41, 38.2, 1.2, fill="#1a1a1a")
    p.circle(51, 38.2, 1.2, fill="#1a1a1a")
    p.curve([("M", 46, 40), ("L", 45, 45), ("L", 47, 45.5)], stroke="#8a5a3a", sw=0.7)
    p.curve([("M", 40, 48), ("C", 43, 51.5, 50, 51.5, 53, 47.5)], stroke="#5a2a1a", sw=1.0)
    p.poly([(41, 48.5), (52.5, 48), (50, 50.5), (43, 50.8)], fill="#ffffff")
    # briefcase held in front
    p.rect(20, 106, 52, 32, fill=Lin(0, 106, 0, 138, "#8a4a1c", "#6a3410", "#3e1c06"), stroke=INK, sw=1.0, r=2.5)
    p.curve([("M", 38, 106), ("L", 38, 100), ("C", 38, 97, 54, 97, 54, 100), ("L", 54, 106)], stroke="#2a1404", sw=2.4)
    p.rect(20, 114, 52, 2, fill="#3e1c06", op=0.7)
    p.rect(28, 112, 5, 5, fill="#e8c050", stroke="#6a4a08", sw=0.5, r=0.8)
    p.rect(59, 112, 5, 5, fill="#e8c050", stroke="#6a4a08", sw=0.5, r=0.8)
    # hands on the handle
    p.ellipse(40, 103, 5, 4, fill="#e0ac84", stroke=INK, sw=0.6)
    p.ellipse(52, 103, 5, 4, fill="#e0ac84", stroke=INK, sw=0.6)
    p.save(out)


@picture("Resources/lawyericon.jpg")
def lawyericon(out):
    p = Pic(16, 24)
    p.rect(0, 0, 16, 24, fill=Lin(0, 0, 0, 24, "#f4f4f4", "#dcdcdc"))
    p.path([("M", 0.5, 24), ("C", 0.5, 17, 3, 14.5, 5.5, 14), ("L", 10.5, 14), ("C", 13, 14.5, 15.5, 17, 15.5, 24)],
           fill="#1e2a44", stroke=INK, sw=0.5)
    p.poly([(5.5, 14), (10.5, 14), (8, 21)], fill="#ffffff")
    p.poly([(7.2, 14.6), (8.8, 14.6), (9.3, 19.5), (8, 21.5), (6.7, 19.5)], fill="#d02a22")
    p.ellipse(8, 8.2, 4.2, 5, fill="#e7b48a", stroke=INK, sw=0.5)
    p.path([("M", 3.8, 8), ("C", 3.5, 3, 6, 2.6, 8, 2.6), ("C", 11, 2.6, 12.6, 4, 12.2, 8), ("C", 11, 5.5, 7, 5, 3.8, 8)],
           fill="#3a3430")
    p.line([(5.5, 8.3), (7, 8.3)], stroke="#222", sw=0.7)
    p.line([(9, 8.3), (10.5, 8.3)], stroke="#222", sw=0.7)
    p.save(out)


def flask(p, x, y, w, h, neck_w, neck_h, liquid, level):
    """Erlenmeyer flask with its base at y + h; level = filled fraction of the body."""
    cx = x + w / 2
    body_top = y + neck_h
    outline = [(cx - neck_w / 2, y), (cx + neck_w / 2, y), (cx + neck_w / 2, body_top),
               (x + w, y + h - 2), (x + w - 2, y + h), (x + 2, y + h), (x, y + h - 2), (cx - neck_w / 2, body_top)]
    p.poly(outline, fill="#eaf4f8", op=0.55)
    ly = y + h - (h - neck_h) * level
    t = (ly - body_top) / (y + h - 2 - body_top)
    half = neck_w / 2 + (w / 2 - neck_w / 2) * t
    p.poly([(cx - half, ly), (cx + half, ly), (x + w, y + h - 2), (x + w - 2, y + h), (x + 2, y + h), (x, y + h - 2)],
           fill=Lin(0, ly, 0, y + h, shade(liquid, 0.35), liquid, shade(liquid, -0.35)))
    p.ellipse(cx, ly, half, 1.0, fill=shade(liquid, 0.5), op=0.8)
    p.poly(outline, stroke="#2a3a44", sw=0.9)
    p.rect(cx - neck_w / 2 - 1, y - 1.5, neck_w + 2, 2.2, fill="#d8e6ee", stroke="#2a3a44", sw=0.7, r=0.8)
    # glass glint
    p.line([(cx - neck_w / 2 + 1.2, y + 2), (cx - neck_w / 2 + 1.2, body_top), (x + 3.5, y + h - 5)],
           stroke="#ffffff", sw=1.0, op=0.9)
    return cx, ly


@picture("Resources/chemlab.gif")
def chemlab(out):
    p = Pic(52, 100, "#ffffff", keyed=True)
    # burner and its blue flame under the flask
    p.rect(18, 88, 16, 9, fill=Lin(18, 0, 34, 0, "#9aa2ac", "#5a626c"), stroke=INK, sw=0.8, r=1)
    p.rect(14, 96, 24, 3, fill="#3a3e45", stroke=INK, sw=0.6, r=1)
    p.path([("M", 26, 88), ("C", 21, 84, 23, 80, 26, 76), ("C", 29, 80, 31, 84, 26, 88)], fill="#3a7bff", op=0.85)
    p.path([("M", 26, 87), ("C", 24, 85, 25, 83, 26, 81), ("C", 27, 83, 28, 85, 26, 87)], fill="#bfe0ff")
    # tripod ring
    p.rect(8, 74, 36, 2.4, fill="#4a4f57", stroke=INK, sw=0.5)
    p.line([(10, 76), (8, 99)], stroke="#4a4f57", sw=1.6)
    p.line([(42, 76), (44, 99)], stroke="#4a4f57", sw=1.6)
    cx, ly = flask(p, 7, 36, 38, 38, 9, 14, "#33d15a", 0.62)
    # bubbles in the liquid and fumes from the neck
    for (bx, by, r) in ((20, 66, 1.6), (30, 62, 1.2), (25, 70, 1.0), (33, 68, 1.4), (23, 59, 0.9)):
        p.circle(bx, by, r, fill="#e8ffe8", stroke="#1a7a34", sw=0.3)
    p.path([("M", 24, 34), ("C", 18, 28, 28, 24, 22, 16), ("C", 18, 10, 26, 6, 24, 1), ("C", 30, 6, 26, 10, 30, 16),
            ("C", 34, 22, 26, 26, 30, 34)], fill="#b9f0c4", op=0.8, stroke="#7acb8a", sw=0.5)
    # a test tube with purple liquid leaning at the side
    p.push(44, 40, 12)
    p.rect(-3, 0, 6, 30, fill="#eef4f8", op=0.7, r=3)
    p.rect(-3, 14, 6, 16, fill=Lin(-3, 0, 3, 0, "#c07ae8", "#7a2ab0"), r=3)
    p.rect(-3, 0, 6, 30, stroke="#2a3a44", sw=0.7, r=3)
    p.rect(-3.8, -1, 7.6, 2, fill="#d8e6ee", stroke="#2a3a44", sw=0.5)
    p.pop()
    p.save(out, gif_white_key=True)


@picture("Resources/chemlabicon.gif")
def chemlabicon(out):
    p = Pic(16, 30, "#ffffff", keyed=True)
    flask(p, 1.5, 5, 13, 23.5, 4.2, 9, "#2fc24f", 0.6)
    p.circle(6.5, 23, 0.9, fill="#e8ffe8")
    p.circle(9.5, 21, 0.7, fill="#e8ffe8")
    p.path([("M", 7.6, 3.4), ("C", 6, 2, 9, 1.6, 8, 0.2), ("C", 10, 1.4, 8.8, 2.4, 8.8, 3.4)], fill="#8fdc9f")
    p.save(out, gif_white_key=True)


@picture("Resources/shadydeal.jpg")
def shadydeal(out):
    p = Pic(160, 120)
    brick_wall(p, 0, 0, 160, 104, base="#5a3328", mortar="#2a1a16", bw=14, bh=6, seed=9)
    p.rect(0, 0, 160, 104, fill=Lin(0, 0, 160, 0, "#000000", "#000000"), op=0.35)
    p.rect(0, 104, 160, 16, fill=Lin(0, 104, 0, 120, "#2a2c33", "#121317"))
    # streetlamp pool of light
    p.glow(40, 14, 80, 70, "#ffd98a", 0.6)
    p.rect(4, 0, 3, 14, fill="#222")
    p.line([(5, 14), (36, 10)], stroke="#222", sw=2)
    p.poly([(30, 10), (46, 10), (42, 15), (34, 15)], fill="#333", stroke="#111", sw=0.6)
    p.ellipse(38, 15.5, 4, 1.5, fill="#fff4c8")
    p.glow(40, 108, 50, 8, "#ffd98a", 0.3)
    # dumpster on the right
    p.rect(116, 74, 44, 32, fill=Lin(0, 74, 0, 106, "#2f5a3a", "#1a3522"), stroke=INK, sw=0.9)
    p.poly([(114, 74), (160, 68), (160, 74)], fill="#244a2e", stroke=INK, sw=0.8)
    p.line([(124, 80), (124, 102)], stroke="#0f2015", sw=1.2)
    p.line([(140, 80), (140, 102)], stroke="#0f2015", sw=1.2)
    # the dealer: legs, torso, then a long coat held wide open
    p.ellipse(74, 112, 30, 3.5, fill="#000000", op=0.5)
    p.poly([(64, 92), (73, 92), (72, 109), (64, 109)], fill="#1e1e24", stroke=INK, sw=0.6)
    p.poly([(75, 92), (84, 92), (84, 109), (76, 109)], fill="#1e1e24", stroke=INK, sw=0.6)
    p.rect(60, 108, 13, 4, fill="#0c0c0e", r=1.8)
    p.rect(75, 108, 13, 4, fill="#0c0c0e", r=1.8)
    p.poly([(62, 38), (86, 38), (88, 94), (60, 94)], fill=Lin(60, 0, 88, 0, "#3a3f4a", "#22252c"), stroke=INK, sw=0.7)
    p.poly([(70, 38), (78, 38), (74, 48)], fill="#c9c2b0")
    coat_out = Lin(30, 0, 120, 0, "#24242a", "#3c3c46", "#24242a")
    lining = Lin(0, 40, 0, 100, "#8a2230", "#5a1420")
    # each flap: the outside edge over the shoulder, the red lining facing us
    for side in (-1, 1):
        sx = 74 + side * 12
        hx = 74 + side * 40
        p.poly([(sx, 36), (74 + side * 22, 40), (hx, 62), (74 + side * 34, 100), (74 + side * 12, 98), (sx - side * 1, 60)],
               fill=coat_out, stroke=INK, sw=0.9)
        p.poly([(sx + side * 1.5, 44), (hx - side * 3, 63), (74 + side * 31, 96), (74 + side * 14, 94), (sx + side * 1, 60)],
               fill=lining, stroke=INK, sw=0.5)
        cols = ("#f4f4f4", "#f0e68c", "#c9a0dc", "#a8e6a1", "#ffb3a7", "#f4f4f4")
        for row in range(3):
            for col in range(2):
                px = 74 + side * (17 + col * 8 + row * 2.5) - 3.5
                py = 56 + row * 12 + col * 2
                c = cols[(row * 2 + col + (side > 0) * 3) % len(cols)]
                p.rect(px, py, 7, 9, fill=c, stroke="#555", sw=0.4, r=1)
                p.line([(px, py + 2), (px + 7, py + 2)], stroke="#888", sw=0.4)
        # sleeve from the shoulder to the hand that holds the flap open
        p.poly([(74 + side * 14, 38), (74 + side * 22, 40), (hx + side * 2, 60), (hx - side * 3, 66), (74 + side * 16, 50)],
               fill="#2c2c34", stroke=INK, sw=0.8)
        p.ellipse(hx, 63, 3.6, 3.4, fill="#c99a72", stroke=INK, sw=0.5)
    # collar, head in shadow, hat
    p.poly([(62, 36), (86, 36), (81, 47), (74, 40), (67, 47)], fill="#2a2a30", stroke=INK, sw=0.7)
    p.rect(70, 30, 8, 7, fill="#8a6648")
    p.ellipse(74, 25, 9, 10.5, fill=Rad(72, 23, 10, 11, "#b58a66", "#7a5a40", "#4a3424"), stroke=INK, sw=0.7)
    p.rect(65, 23, 18, 5.5, fill="#000000", op=0.55)
    p.curve([("M", 69.5, 31), ("C", 72, 33.5, 77, 33.5, 79, 30.5)], stroke="#ffffff", sw=0.8, op=0.8)
    p.ellipse(74, 18, 17, 3.4, fill="#1c1c22", stroke=INK, sw=0.7)
    p.path([("M", 63, 18), ("C", 63, 9, 67, 5, 74, 5), ("C", 81, 5, 85, 9, 85, 18)], fill="#26262e", stroke=INK, sw=0.7)
    p.rect(63.5, 14, 21, 2.8, fill="#5a1a1a")
    # cigarette glow
    p.line([(79, 30.5), (86, 31.5)], stroke="#eeeeee", sw=1)
    p.circle(86.3, 31.6, 0.9, fill="#ff6a2a")
    p.glow(86.3, 31.6, 4, 4, "#ff6a2a", 0.5)
    p.save(out)



def airliner(p, livery="#1f5fae"):
    """Airliner side view facing right, nose at x=100, in a 100 x 34 box."""
    white = Lin(0, 8, 0, 24, "#ffffff", "#e4e9ef", "#a9b3bf")
    # far wing (behind the body)
    p.poly([(46, 15), (60, 15), (76, 4), (70, 4)], fill="#8a96a6", stroke=INK, sw=0.6)
    # tail fin and far tailplane
    p.poly([(6, 14), (2, 0), (10, 0), (22, 14)], fill=Lin(0, 0, 0, 14, shade(livery, 0.2), livery), stroke=INK, sw=0.7)
    p.poly([(4, 12), (0, 8), (5, 8), (14, 12)], fill="#8a96a6", stroke=INK, sw=0.5)
    # fuselage
    p.path([("M", 4, 12), ("L", 86, 10), ("C", 94, 10, 100, 13, 100, 17), ("C", 100, 20, 96, 22, 88, 22),
            ("L", 14, 22), ("C", 9, 22, 6, 19, 4, 12)], fill=white, stroke=INK, sw=0.8)
    p.poly([(12, 19), (94, 19), (97, 20.5), (13, 21)], fill=livery, op=0.9)
    for i in range(16):
        p.circle(22 + i * 4.1, 14.6, 0.8, fill="#2a3a50")
    p.poly([(90, 12.5), (95, 13), (97, 15.5), (91, 15.5)], fill="#24344a")
    p.rect(80, 12, 2.6, 7, fill=None, stroke="#7a8696", sw=0.4)
    # near wing and engine
    p.poly([(44, 19), (60, 19), (52, 34), (46, 34)], fill=Lin(0, 19, 0, 34, "#c9d1db", "#7c8898"), stroke=INK, sw=0.7)
    p.rect(48, 22, 12, 5.2, fill=Lin(0, 22, 0, 27.2, "#e9edf2", "#8e99a8"), stroke=INK, sw=0.6, r=2.4)
    p.ellipse(60, 24.6, 1.3, 2.4, fill="#2a3038")
    p.poly([(5, 15), (0, 19), (7, 19), (16, 16)], fill="#c9d1db", stroke=INK, sw=0.5)


@picture("Resources/airport.gif")
def airport(out):
    p = Pic(141, 80)
    p.rect(0, 0, 141, 80, fill=Lin(0, 0, 0, 58, "#4f8fd6", "#8fc0ea", "#d9ecf8"))
    # clouds
    for (cx, cy, k) in ((24, 14, 1.0), (112, 24, 0.8), (70, 8, 0.6)):
        for (dx, dy, r) in ((-8, 2, 6), (0, -1, 8), (8, 2, 6), (3, 4, 6), (-3, 4, 5)):
            p.circle(cx + dx * k, cy + dy * k, r * k, fill="#ffffff", op=0.9)
    # distant hills and the grass field
    p.path([("M", 0, 56), ("C", 30, 48, 60, 54, 90, 50), ("C", 110, 47, 130, 52, 141, 50), ("L", 141, 60), ("L", 0, 60)],
           fill="#8fb08a")
    p.rect(0, 58, 141, 22, fill=Lin(0, 58, 0, 80, "#7fb069", "#5a8f48"))
    # runway in perspective with its centre line
    p.poly([(48, 58), (96, 58), (141, 72), (141, 80), (0, 80), (0, 72)], fill=Lin(0, 58, 0, 80, "#6a6e75", "#3e4147"))
    p.line([(48, 58), (0, 72)], stroke="#ffffff", sw=0.8)
    p.line([(96, 58), (141, 72)], stroke="#ffffff", sw=0.8)
    for i in range(6):
        t0 = i / 6.0
        t1 = t0 + 0.08
        p.line([(72 + (60 - 72) * t0, 58 + 22 * t0 ** 1.4), (72 + (60 - 72) * t1, 58 + 22 * t1 ** 1.4)],
               stroke="#f4f4f4", sw=0.6 + 1.6 * t0)
    # terminal and control tower
    p.rect(96, 45, 45, 13, fill=Lin(0, 45, 0, 58, "#dfe5ec", "#a9b4c2"), stroke=INK, sw=0.6)
    p.rect(98, 48, 41, 5, fill=Lin(0, 48, 0, 53, "#7fb3e0", "#2f5f8f"))
    for x in range(101, 139, 5):
        p.line([(x, 48), (x, 53)], stroke="#dfe5ec", sw=0.6)
    p.poly([(94, 45), (141, 45), (141, 43), (98, 43)], fill="#7a8594", stroke=INK, sw=0.5)
    p.rect(14, 30, 6, 28, fill=Lin(14, 0, 20, 0, "#e9edf2", "#aab4c0"), stroke=INK, sw=0.6)
    p.poly([(9, 24), (25, 24), (23, 31), (11, 31)], fill=Lin(0, 24, 0, 31, "#6fa8dc", "#1f4f7f"), stroke=INK, sw=0.6)
    p.rect(9, 21.6, 16, 2.6, fill="#5a6472", stroke=INK, sw=0.5)
    p.line([(17, 21.6), (17, 16)], stroke="#444", sw=0.6)
    p.circle(17, 15.6, 0.9, fill="#ff3030")
    # the plane climbing away
    p.push(50, 18, -14, sx=0.62)
    airliner(p)
    p.pop()
    p.save(out)


@picture("Resources/aparrow.gif")
def aparrow(out):
    p = Pic(45, 33, "#ffffff", keyed=True)
    arrow = [(3, 11), (24, 11), (24, 3), (43, 16.5), (24, 30), (24, 22), (3, 22)]
    p.poly([(x + 1.2, y + 1.5) for x, y in arrow], fill="#6a6a6a")
    p.poly(arrow, fill=Lin(0, 3, 0, 30, "#ffe36a", "#f2b90f", "#c98a00"), stroke="#1b1b1f", sw=1.3, join="miter")
    p.line([(5, 12.6), (25.5, 12.6), (25.5, 6.5)], stroke="#fff6c0", sw=0.9, op=0.9)
    p.save(out, gif_white_key=True)


@picture("Resources/hospital.gif")
def hospital(out):
    p = Pic(231, 187, "#ffffff", keyed=True)
    # forecourt
    p.poly([(4, 166), (227, 166), (222, 184), (9, 184)], fill=Lin(0, 166, 0, 184, "#c9ccd2", "#9ea3ab"), stroke="#6a6e75", sw=0.6)
    for x in range(30, 210, 22):
        p.line([(x, 168), (x - 2, 183)], stroke="#ffffff", sw=0.6, op=0.7)
    wall = Lin(0, 40, 0, 166, "#f6f3ec", "#e3ddd0", "#c9c1b0")
    # side wings
    for x0 in (10, 165):
        p.rect(x0, 78, 56, 88, fill=wall, stroke=INK, sw=0.9)
        p.rect(x0 - 2, 74, 60, 5, fill="#9aa3ad", stroke=INK, sw=0.7)
        for row in range(3):
            for col in range(3):
                wx, wy = x0 + 6 + col * 17, 86 + row * 24
                p.rect(wx, wy, 11, 14, fill=Lin(0, wy, 0, wy + 14, "#bfe0f6", "#5a8fbf"), stroke="#4a5058", sw=0.6)
                p.line([(wx + 5.5, wy), (wx + 5.5, wy + 14)], stroke="#f0f0f0", sw=0.6)
    # main block
    p.rect(62, 36, 107, 130, fill=wall, stroke=INK, sw=1.0)
    p.rect(59, 31, 113, 6, fill="#9aa3ad", stroke=INK, sw=0.8)
    for row in range(3):
        for col in range(5):
            wx, wy = 69 + col * 19, 62 + row * 22
            p.rect(wx, wy, 13, 15, fill=Lin(0, wy, 0, wy + 15, "#c9e6f8", "#5a8fbf"), stroke="#4a5058", sw=0.6)
            p.line([(wx, wy + 7.5), (wx + 13, wy + 7.5)], stroke="#f0f0f0", sw=0.6)
    # red cross sign on the roof
    p.rect(100, 2, 31, 29, fill="#ffffff", stroke=INK, sw=1.0, r=3)
    p.poly([(111, 6), (120, 6), (120, 12), (126, 12), (126, 21), (120, 21), (120, 27), (111, 27), (111, 21),
            (105, 21), (105, 12), (111, 12)], fill=Lin(0, 6, 0, 27, "#ff4a4a", "#c81414"), stroke="#7a0808", sw=0.6)
    p.line([(108, 31), (108, 36)], stroke="#555", sw=1.4)
    p.line([(123, 31), (123, 36)], stroke="#555", sw=1.4)
    # name band and entrance with canopy
    p.rect(66, 40, 99, 14, fill="#2f5f9f", stroke=INK, sw=0.7, r=1.5)
    p.text(115.5, 51.2, "HOSPITAL", size=11, fill="#ffffff", font="sans-bold", anchor="middle")
    p.rect(90, 132, 51, 34, fill=Lin(0, 132, 0, 166, "#a9d4f0", "#3f6f9f"), stroke=INK, sw=0.8)
    p.line([(115.5, 134), (115.5, 166)], stroke="#e9eef3", sw=1.2)
    p.poly([(84, 124), (147, 124), (151, 131), (80, 131)], fill="#d42a2a", stroke=INK, sw=0.8)
    p.text(115.5, 130, "EMERGENCY", size=5.2, fill="#ffffff", font="sans-bold", anchor="middle")
    # bushes
    for (bx, by) in ((20, 164), (40, 165), (190, 164), (208, 165), (80, 165), (151, 165)):
        p.ellipse(bx, by - 4, 9, 6, fill=Rad(bx - 2, by - 7, 9, 7, "#7fc26a", "#3f8a34", "#2a5f22"), stroke="#1f4a18", sw=0.6)
    # ambulance at the kerb
    p.push(150, 142)
    p.rect(0, 0, 52, 30, fill=Lin(0, 0, 0, 30, "#ffffff", "#e9ecf0", "#b9bfc8"), stroke=INK, sw=0.9, r=2)
    p.path([("M", 52, 8), ("L", 64, 8), ("L", 74, 19), ("L", 74, 30), ("L", 52, 30)],
           fill=Lin(0, 8, 0, 30, "#ffffff", "#dfe3e8", "#b9bfc8"), stroke=INK, sw=0.9)
    p.poly([(55, 11), (63, 11), (70, 19), (55, 19)], fill=Lin(0, 11, 0, 19, "#bfe0f6", "#4a7faf"), stroke=INK, sw=0.6)
    p.rect(0, 17, 74, 4, fill="#d42a2a")
    p.poly([(21, 5), (27, 5), (27, 9), (31, 9), (31, 14), (27, 14), (27, 18), (21, 18), (21, 14), (17, 14), (17, 9),
            (21, 9)], fill="#d42a2a")
    p.rect(8, -3.5, 8, 3.5, fill="#3a7bff", stroke=INK, sw=0.5, r=1)
    p.rect(38, -3.5, 8, 3.5, fill="#ff3a3a", stroke=INK, sw=0.5, r=1)
    for wx in (13, 60):
        p.circle(wx, 30, 6.5, fill="#1b1b1b", stroke="#000", sw=0.5)
        p.circle(wx, 30, 3, fill="#b9c0c8")
    p.pop()
    p.save(out, gif_white_key=True)


@picture("Resources/bodyarmor.jpg")
def bodyarmor(out):
    p = Pic(180, 135)
    p.rect(0, 0, 180, 135, fill=Rad(90, 60, 120, 100, "#7a828e", "#4a515c", "#23272e"))
    p.ellipse(90, 131, 62, 5, fill="#000000", op=0.4)
    navy = Lin(40, 0, 140, 0, "#1b2433", "#2f3b50", "#1b2433")
    # back panel seen through the neck and arm holes
    p.path([("M", 60, 14), ("C", 70, 22, 110, 22, 120, 14), ("L", 120, 30), ("L", 60, 30)], fill="#10151e")
    # front panel: shoulders, neck scoop, arm holes
    p.path([("M", 56, 10), ("L", 74, 10), ("C", 76, 32, 104, 32, 106, 10), ("L", 124, 10), ("L", 128, 30),
            ("C", 134, 44, 142, 50, 146, 54), ("L", 146, 122), ("C", 120, 130, 60, 130, 34, 122), ("L", 34, 54),
            ("C", 38, 50, 46, 44, 52, 30)], fill=navy, stroke="#0a0d12", sw=1.2)
    # stitching along the edges
    p.curve([("M", 58, 13), ("L", 72, 13), ("C", 74, 36, 106, 36, 108, 13), ("L", 122, 13)],
            stroke="#8a96aa", sw=0.5, op=0.6)
    p.curve([("M", 37, 56), ("L", 37, 119), ("C", 62, 126, 118, 126, 143, 119), ("L", 143, 56)],
            stroke="#8a96aa", sw=0.5, op=0.6)
    # shoulder straps
    for x in (56, 106):
        p.rect(x, 6, 18, 12, fill=Lin(0, 6, 0, 18, "#3a465c", "#1b2433"), stroke="#0a0d12", sw=0.8, r=2)
        p.rect(x + 3, 9, 12, 6, fill="#2a3446", stroke="#5a667a", sw=0.4)
    # side straps with buckles
    for (x0, x1) in ((34, 24), (146, 156)):
        p.rect(min(x0, x1), 74, 10, 8, fill="#1a1f28", stroke="#0a0d12", sw=0.6)
        p.rect(min(x0, x1), 94, 10, 8, fill="#1a1f28", stroke="#0a0d12", sw=0.6)
    # chest panel with the word on it
    p.rect(62, 44, 56, 18, fill="#111722", stroke="#5a667a", sw=0.6, r=2)
    p.text(90, 58, "POLICE", size=13, fill="#f2f2f2", font="sans-bold", anchor="middle")
    # badge patch
    p.poly([(62, 68), (70, 66), (78, 68), (77, 78), (70, 83), (63, 78)],
           fill=Lin(0, 66, 0, 83, "#f2c94c", "#b88a14"), stroke="#5a4208", sw=0.6)
    p.poly([(70, 69.5), (71.3, 72.5), (74.5, 72.8), (72, 74.8), (72.8, 78), (70, 76.2), (67.2, 78), (68, 74.8),
            (65.5, 72.8), (68.7, 72.5)], fill="#7a5a0a")
    # magazine pouches along the bottom
    for i in range(4):
        x = 46 + i * 23
        p.rect(x, 92, 19, 26, fill=Lin(0, 92, 0, 118, "#2f3b50", "#161d29"), stroke="#0a0d12", sw=0.8, r=2)
        p.rect(x, 92, 19, 9, fill=Lin(0, 92, 0, 101, "#3a465c", "#222b3a"), stroke="#0a0d12", sw=0.7, r=2)
        p.rect(x + 7, 98, 5, 3, fill="#0a0d12")
    # velcro strip
    p.rect(84, 68, 30, 12, fill="#252e3f", stroke="#5a667a", sw=0.4)
    for i in range(14):
        p.line([(85 + i * 2, 69), (85 + i * 2, 79)], stroke="#3a465c", sw=0.6)
    p.curve([("M", 44, 58), ("C", 42, 80, 42, 100, 44, 118)], stroke="#ffffff", sw=2.5, op=0.08)
    p.save(out)



def palm(p, x, y, h, lean, colour, op=1.0):
    """Palm tree silhouette rooted at (x, y)."""
    top = (x + lean, y - h)
    p.curve([("M", x, y), ("Q", x + lean * 0.2, y - h * 0.5, top[0], top[1])], stroke=colour, sw=h * 0.07, op=op)
    for ang, ln in ((-160, 0.55), (-130, 0.5), (-95, 0.35), (-55, 0.5), (-20, 0.55), (170, 0.45), (15, 0.45)):
        r = math.radians(ang)
        ex, ey = top[0] + math.cos(r) * h * ln, top[1] + math.sin(r) * h * ln
        mx, my = top[0] + math.cos(r) * h * ln * 0.5, top[1] + math.sin(r) * h * ln * 0.5 - h * 0.12
        nx, ny = -math.sin(r) * h * 0.06, math.cos(r) * h * 0.06
        p.path([("M", top[0], top[1]), ("Q", mx - nx, my - ny, ex, ey), ("Q", mx + nx, my + ny, top[0], top[1])],
               fill=colour, op=op)


@picture("Resources/endgame.jpg")
def endgame(out):
    # The game-over text (black, with a yellow shadow) covers this picture,
    # so the scene stays light and low in contrast.
    p = Pic(290, 70)
    p.rect(0, 0, 290, 70, fill=Lin(0, 0, 0, 48, "#fff1c4", "#fbd59a", "#f6b98a"))
    p.glow(214, 48, 60, 26, "#fff8e0", 0.5)
    p.circle(214, 48, 13, fill=Lin(0, 35, 0, 48, "#fff4c8", "#ffd27a"))
    # sea with the sun's path on it
    p.rect(0, 48, 290, 14, fill=Lin(0, 48, 0, 62, "#b9d6df", "#9cc4d2"))
    for i in range(7):
        w = 20 - i * 2
        p.rect(214 - w / 2, 49.5 + i * 1.8, w, 0.9, fill="#fff6d8", op=0.8)
    p.path([("M", 0, 62), ("C", 60, 59, 140, 60, 290, 63), ("L", 290, 70), ("L", 0, 70)],
           fill=Lin(0, 60, 0, 70, "#f4e2bc", "#e9d1a4"))
    # a sailboat far out and two gulls
    p.poly([(150, 47), (160, 47), (158, 49.5), (152, 49.5)], fill="#c9a88a", op=0.8)
    p.poly([(154.5, 46.5), (154.5, 36), (159.5, 46.5)], fill="#ffffff", op=0.75)
    for (gx, gy) in ((110, 18), (122, 24)):
        p.curve([("M", gx - 4, gy), ("Q", gx - 2, gy - 2.5, gx, gy), ("Q", gx + 2, gy - 2.5, gx + 4, gy)],
                stroke="#b08a6a", sw=0.7, op=0.7)
    # palms at the edges, kept pale so the text on top stays readable
    palm(p, 10, 66, 48, 10, "#c98f6a", op=0.45)
    palm(p, 278, 66, 44, -9, "#c98f6a", op=0.45)
    palm(p, 262, 67, 30, -4, "#c98f6a", op=0.35)
    p.save(out)


@picture("Resources/vtlogo.jpg")
def vtlogo(out):
    p = Pic(300, 100)
    p.rect(0, 0, 300, 100, fill=Lin(0, 0, 0, 100, "#1a1030", "#2a1640", "#0c0814"))
    p.glow(150, 100, 190, 55, "#ff5a8a", 0.35)
    star_sky(p, 300, 45, 30, 23)
    skyline(p, 100, [(150, 16, 16), (166, 22, 20), (188, 14, 14), (202, 26, 22), (228, 18, 18), (246, 24, 21),
                     (270, 14, 15), (284, 22, 19)], "#120a1e", lit="#f5c86a", litp=0.22, seed=31)
    # title with an offset shadow, an outline and a gold gradient
    for dx, dy, col in ((2.5, 3, "#000000"),):
        p.text(150 + dx, 56 + dy, "VANTORRA", size=42, fill=col, font="sans-bold", anchor="middle", op=0.7)
    p.text(150, 56, "VANTORRA", size=42, fill="#1a0e00", font="sans-bold", anchor="middle", stroke="#1a0e00", sw=3.2)
    p.text(150, 56, "VANTORRA", size=42, fill="#f3c23c", font="sans-bold", anchor="middle")
    # top half of the letters lighter, like polished metal
    p.text(150, 56, "VANTORRA", size=42, fill="#fff0b0", font="sans-bold", anchor="middle", op=0.35)
    p.rect(56, 64, 188, 1.4, fill="#f3c23c", op=0.9)
    p.text(150, 76, "BUY LOW  -  SELL HIGH  -  STAY FREE", size=7.5, fill="#e9d9ff", font="sans", anchor="middle")
    p.save(out)


@picture("Resources/newgame.png")
def newgame(out):
    p = Pic(160, 120)
    p.rect(0, 0, 160, 120, fill=Lin(0, 0, 0, 120, "#0d1838", "#2a2458", "#6a3a6a"))
    star_sky(p, 160, 50, 26, 77)
    p.circle(128, 22, 9, fill=Rad(126, 20, 9, 9, "#fffbe6", "#f0e6c0"))
    skyline(p, 96, [(0, 18, 30), (16, 14, 38), (30, 22, 32), (50, 12, 40), (62, 20, 34), (84, 16, 28), (98, 24, 39),
                    (120, 14, 33), (134, 26, 37)], "#140e2a", lit="#ffd27a", litp=0.3, seed=13)
    p.rect(0, 96, 160, 24, fill=Lin(0, 96, 0, 120, "#2a2a36", "#121218"))
    for x in range(4, 160, 26):
        p.rect(x, 108, 13, 1.6, fill="#e6c860", op=0.6)
    # street lamp
    p.rect(22, 60, 2, 38, fill="#26262e")
    p.curve([("M", 23, 61), ("C", 23, 55, 30, 54, 33, 57)], stroke="#26262e", sw=2)
    p.poly([(29, 57), (37, 57), (35, 60), (31, 60)], fill="#3a3a44")
    p.glow(33, 62, 22, 30, "#ffd98a", 0.35)
    p.text(80, 40, "VANTORRA", size=24, fill="#1a0e00", font="sans-bold", anchor="middle", stroke="#1a0e00", sw=2.6)
    p.text(80, 40, "VANTORRA", size=24, fill="#f3c23c", font="sans-bold", anchor="middle")
    p.text(80, 40, "VANTORRA", size=24, fill="#fff0b0", font="sans-bold", anchor="middle", op=0.3)
    p.text(80, 51, "the streets are waiting", size=7, fill="#e9d9ff", font="sans", anchor="middle")
    p.push(88, 84, sx=0.36)
    police_car(p, lights=False)
    p.pop()
    p.save(out)


def trend_arrow(out, up):
    p = Pic(16, 16, "#ffffff", keyed=True)
    pts = [(8, 1.5), (14.5, 8.5), (10.5, 8.5), (10.5, 14.5), (5.5, 14.5), (5.5, 8.5), (1.5, 8.5)]
    if not up:
        pts = [(x, 16 - y) for x, y in pts]
    top, bot = ("#7be07b", "#1f9a2f") if up else ("#ff8a7a", "#c8231b")
    p.poly(pts, fill=Lin(0, 1.5, 0, 14.5, top, bot), stroke="#2a2a2a" if up else "#3a1010", sw=0.8, join="miter")
    p.save(out, gif_white_key=True)


@picture("Data/Images/uparrow.gif")
def uparrow(out):
    trend_arrow(out, True)


@picture("Data/Images/downarrow.gif")
def downarrow(out):
    trend_arrow(out, False)


@picture("Data/Images/x.gif")
def cross(out):
    p = Pic(16, 16, "#ffffff", keyed=True)
    arm = [(-1.6, -6.5), (1.6, -6.5), (1.6, 6.5), (-1.6, 6.5)]
    for rot in (45, -45):
        p.push(8, 8, rot)
        p.poly(arm, fill="#8a8f98", stroke="#3a3d42", sw=0.7, join="miter")
        p.pop()
    p.push(8, 8, 45)
    p.poly(arm, fill="#8a8f98")
    p.pop()
    p.save(out, gif_white_key=True)



# ================================================================= areas
# Each area picture is 160 x 120: the new-game window and the area editor
# show it whole, the airport preview scales it to 120 x 80.

def water(p, y0, y1, top, bottom, w=160, seed=1, glint="#ffffff"):
    p.rect(0, y0, w, y1 - y0, fill=Lin(0, y0, 0, y1, top, bottom))
    rnd = lcg(seed)
    for _ in range(int((y1 - y0) * 2.2)):
        y = y0 + 1 + next(rnd) * (y1 - y0 - 2)
        x = next(rnd) * w
        ln = 3 + next(rnd) * 10 * (y - y0) / (y1 - y0)
        p.line([(x, y), (x + ln, y)], stroke=glint, sw=0.5, op=0.25)


def cloud(p, cx, cy, k, colour="#ffffff", op=0.9):
    for (dx, dy, r) in ((-9, 2, 6), (0, -2, 8), (9, 2, 6), (4, 4, 6), (-4, 4, 6)):
        p.circle(cx + dx * k, cy + dy * k, r * k, fill=colour, op=op)


@picture("Data/Areas/Port Calder/portcalder.jpg")
def area_port(out):
    p = Pic(160, 120)
    p.rect(0, 0, 160, 120, fill=Lin(0, 0, 0, 76, "#2b2a5a", "#a3466a", "#f29a58", "#ffd08a"))
    p.circle(96, 74, 12, fill="#ffe9a8", op=0.95)
    p.glow(96, 74, 40, 16, "#ffd08a", 0.4)
    # far shore
    p.path([("M", 0, 70), ("C", 30, 64, 60, 68, 90, 66), ("C", 120, 64, 140, 68, 160, 66), ("L", 160, 76), ("L", 0, 76)],
           fill="#4a2e4a")
    water(p, 76, 120, "#c77a6a", "#2a2a52", seed=3, glint="#ffe0b0")
    for i in range(8):
        w = 22 - i * 2
        p.rect(96 - w / 2, 78 + i * 3, w, 1, fill="#ffe0a0", op=0.6)
    # quay with containers and two gantry cranes
    p.rect(70, 84, 90, 6, fill="#2a2230")
    cols = ("#b8402a", "#2a6aa8", "#d89a28", "#3a8a4a", "#8a3a6a")
    rnd = lcg(5)
    for row in range(3):
        for i in range(6 - row):
            x = 104 + i * 9 + row * 4
            c = cols[int(next(rnd) * 5)]
            p.rect(x, 78 - row * 5, 9, 5, fill=shade(c, -0.35), stroke="#1a141e", sw=0.4)
    for cx in (112, 144):
        p.line([(cx - 6, 84), (cx - 6, 44)], stroke="#1e1a26", sw=1.6)
        p.line([(cx + 6, 84), (cx + 6, 44)], stroke="#1e1a26", sw=1.6)
        p.line([(cx - 6, 58), (cx + 6, 66)], stroke="#1e1a26", sw=0.8)
        p.line([(cx - 6, 66), (cx + 6, 58)], stroke="#1e1a26", sw=0.8)
        p.rect(cx - 24, 42, 40, 3, fill="#1e1a26")
        p.line([(cx - 16, 45), (cx - 16, 60)], stroke="#1e1a26", sw=0.5)
        p.rect(cx - 18, 60, 4, 3, fill="#1e1a26")
        p.circle(cx + 14, 43, 0.9, fill="#ff4040")
    # cargo ship
    p.path([("M", 20, 86), ("L", 92, 86), ("L", 86, 96), ("L", 26, 96)], fill=Lin(0, 86, 0, 96, "#3a2a3a", "#1a121c"))
    p.rect(70, 76, 14, 10, fill="#d8c8c0")
    p.rect(72, 72, 8, 4, fill="#c8b8b0")
    p.rect(78, 66, 3, 6, fill="#b83a2a")
    for i in range(5):
        p.rect(28 + i * 8, 80, 7, 6, fill=shade(cols[i], -0.25), stroke="#1a141e", sw=0.4)
    for x in range(73, 83, 3):
        p.rect(x, 78, 1.6, 1.6, fill="#ffd27a")
    # lighthouse on the rocks to the left
    p.path([("M", 0, 100), ("C", 4, 92, 14, 90, 22, 94), ("C", 26, 96, 28, 100, 30, 104), ("L", 0, 104)], fill="#201820")
    p.poly([(8, 92), (18, 92), (16, 60), (10, 60)], fill=Lin(8, 0, 18, 0, "#f2ece6", "#b8aaa8"))
    for y in (84, 72):
        p.poly([(8.5 + (92 - y) * 0.02, y), (17.5 - (92 - y) * 0.02, y), (17.3 - (92 - y + 5) * 0.02, y - 5),
                (8.7 + (92 - y + 5) * 0.02, y - 5)], fill="#c83a2a")
    p.rect(9, 54, 8, 6, fill="#fff2a0", stroke="#201820", sw=0.6)
    p.poly([(8, 54), (18, 54), (13, 49)], fill="#201820")
    p.poly([(17, 56), (70, 44), (70, 62)], fill="#fff6c0", op=0.22)
    p.glow(13, 57, 10, 8, "#fff2a0", 0.6)
    for (gx, gy) in ((40, 28), (52, 22), (60, 32)):
        p.curve([("M", gx - 3, gy), ("Q", gx - 1.5, gy - 2, gx, gy), ("Q", gx + 1.5, gy - 2, gx + 3, gy)],
                stroke="#2a1a2a", sw=0.6)
    p.save(out)


def cactus(p, x, y, h, colour="#3f7a3a"):
    g = Lin(x - 3, 0, x + 3, 0, shade(colour, 0.2), colour, shade(colour, -0.35))
    p.rect(x - 2.5, y - h, 5, h, fill=g, stroke="#1f3a1c", sw=0.5, r=2.5)
    p.path([("M", x - 2.5, y - h * 0.45), ("L", x - 7, y - h * 0.45), ("C", x - 9, y - h * 0.45, x - 9, y - h * 0.5, x - 9, y - h * 0.55),
            ("L", x - 9, y - h * 0.78), ("L", x - 6, y - h * 0.78), ("L", x - 6, y - h * 0.55), ("L", x - 2.5, y - h * 0.55)],
           fill=g, stroke="#1f3a1c", sw=0.5)
    p.path([("M", x + 2.5, y - h * 0.35), ("L", x + 7, y - h * 0.35), ("C", x + 9, y - h * 0.35, x + 9, y - h * 0.4, x + 9, y - h * 0.45),
            ("L", x + 9, y - h * 0.68), ("L", x + 6, y - h * 0.68), ("L", x + 6, y - h * 0.45), ("L", x + 2.5, y - h * 0.45)],
           fill=g, stroke="#1f3a1c", sw=0.5)


@picture("Data/Areas/Sandmere/sandmere.jpg")
def area_desert(out):
    p = Pic(160, 120)
    p.rect(0, 0, 160, 120, fill=Lin(0, 0, 0, 80, "#2f7fd0", "#7fbde8", "#f6e2b0"))
    p.glow(128, 20, 30, 30, "#fff8d0", 0.6)
    p.circle(128, 20, 9, fill="#fff6c8")
    # mesas
    p.poly([(0, 72), (6, 50), (34, 48), (40, 72)], fill=Lin(0, 48, 0, 72, "#d0764a", "#9a4a2a"))
    p.poly([(30, 74), (44, 56), (76, 55), (88, 74)], fill=Lin(0, 55, 0, 74, "#c46a40", "#8a4024"))
    p.poly([(110, 74), (118, 58), (150, 57), (160, 66), (160, 74)], fill=Lin(0, 57, 0, 74, "#d07a4c", "#9a4a2a"))
    p.rect(0, 72, 160, 48, fill=Lin(0, 72, 0, 120, "#e9c98a", "#d6a866", "#c28a4a"))
    # town: stucco blocks and a casino tower with a lit sign
    for (x, w, h, c) in ((44, 20, 14, "#e8d2b0"), (62, 16, 10, "#dcbc94"), (96, 24, 16, "#f0dcc0"), (118, 14, 11, "#dcbc94")):
        p.rect(x, 78 - h, w, h, fill=Lin(x, 0, x + w, 0, c, shade(c, -0.2)), stroke="#7a5a3a", sw=0.5)
        for wx in range(int(x) + 3, int(x + w) - 3, 5):
            p.rect(wx, 78 - h + 3, 2.4, 3, fill="#5a7a9a")
    p.rect(78, 36, 16, 42, fill=Lin(78, 0, 94, 0, "#f4e6d0", "#c8b090"), stroke="#7a5a3a", sw=0.6)
    for wy in range(42, 76, 5):
        for wx in (80.5, 85, 89.5):
            p.rect(wx, wy, 2.6, 2.6, fill="#6a8aaa")
    p.rect(70, 24, 32, 10, fill="#2a1238", stroke="#ff5ac8", sw=0.8, r=2)
    p.text(86, 32, "LUCKY 7", size=7, fill="#ffe65a", font="sans-bold", anchor="middle")
    p.line([(84, 34), (84, 36)], stroke="#333", sw=0.8)
    p.line([(88, 34), (88, 36)], stroke="#333", sw=0.8)
    # road into town
    p.poly([(70, 120), (110, 120), (92, 80), (86, 80)], fill=Lin(0, 80, 0, 120, "#6a6460", "#3e3a38"))
    for i in range(5):
        y = 84 + i * 7 + i * i * 0.6
        p.rect(88.6 - i * 0.3, y, 0.8 + i * 0.3, 2 + i, fill="#f4d060")
    cactus(p, 22, 108, 26)
    cactus(p, 140, 104, 20, "#4a8a40")
    cactus(p, 126, 90, 10, "#4a7a3a")
    for (x, y) in ((10, 116), (56, 112), (120, 117)):
        p.ellipse(x, y, 5, 1.6, fill="#a87a4a", op=0.6)
    p.save(out)


@picture("Data/Areas/Greyholm/greyholm.jpg")
def area_industrial(out):
    p = Pic(160, 120)
    p.rect(0, 0, 160, 120, fill=Lin(0, 0, 0, 90, "#5a626c", "#8a929c", "#b0b4b8"))
    for (cx, cy, k) in ((20, 14, 1.6), (70, 8, 2.0), (130, 16, 1.7), (100, 28, 1.2)):
        cloud(p, cx, cy, k, "#6a727c", 0.7)
    # factory with saw-tooth roof and chimneys breathing smoke
    for (x, h) in ((96, 56), (118, 64), (140, 50)):
        p.rect(x - 3, 86 - h, 6, h, fill=Lin(x - 3, 0, x + 3, 0, "#8a4a3a", "#5a2a20"), stroke="#2a1a16", sw=0.5)
        p.rect(x - 3.5, 86 - h, 7, 2, fill="#3a3a3a")
        for i in range(6):
            p.circle(x - i * 4 - 2, 86 - h - 4 - i * 4.5, 3 + i * 1.2, fill="#c8cacc", op=0.55)
    p.rect(70, 62, 90, 26, fill="#6a3a2e", stroke="#2a1a16", sw=0.6)
    for i in range(5):
        x = 70 + i * 18
        p.poly([(x, 62), (x + 18, 62), (x + 18, 52)], fill="#4a4e56", stroke="#2a2a2e", sw=0.5)
        p.poly([(x + 17, 53), (x + 17, 62), (x + 14, 62)], fill="#c8d0a0", op=0.6)
    for x in range(74, 158, 8):
        p.rect(x, 68, 5, 7, fill="#e8c870", op=0.7)
    # terraced houses on the left
    for i in range(5):
        x = i * 14
        p.rect(x, 66, 14, 22, fill=Lin(0, 66, 0, 88, "#7a4a3a", "#5a3226"), stroke="#2a1a16", sw=0.5)
        p.poly([(x - 1, 66), (x + 15, 66), (x + 7, 58)], fill="#3a3e46", stroke="#22242a", sw=0.5)
        p.rect(x + 3, 70, 4, 5, fill="#f0d890" if i % 2 else "#3a4a5a")
        p.rect(x + 9, 78, 3, 10, fill="#2a1a16")
        p.rect(x + 10, 54, 2, 6, fill="#4a2a20")
    # canal with a towpath and a lamp
    p.rect(0, 88, 160, 6, fill="#5a5652")
    water(p, 94, 120, "#5a6470", "#2a323c", seed=11, glint="#c8d0d8")
    for x in range(0, 160, 14):
        p.rect(x, 98, 10, 0.8, fill="#6a3a2e", op=0.4)
    p.rect(60, 70, 1.6, 18, fill="#222")
    p.glow(61, 70, 8, 8, "#ffe6a0", 0.6)
    # rain
    rnd = lcg(17)
    for _ in range(120):
        x = next(rnd) * 170
        y = next(rnd) * 120
        p.line([(x, y), (x - 2, y + 6)], stroke="#dfe6ee", sw=0.4, op=0.45)
    p.save(out)


@picture("Data/Areas/Palm Reach/palmreach.jpg")
def area_tropic(out):
    p = Pic(160, 120)
    p.rect(0, 0, 160, 120, fill=Lin(0, 0, 0, 70, "#5a3a8a", "#e0608a", "#ffb070", "#ffe0a0"))
    p.circle(60, 66, 14, fill="#ffe8a0")
    p.glow(60, 66, 50, 20, "#ffd090", 0.4)
    water(p, 68, 96, "#e88a8a", "#3a6a9a", seed=21, glint="#ffe8c0")
    for i in range(8):
        w = 26 - i * 2.6
        p.rect(60 - w / 2, 70 + i * 3, w, 1, fill="#ffe8b0", op=0.6)
    # hotel towers along the bay
    for (x, w, h) in ((96, 14, 44), (112, 18, 56), (132, 12, 38), (146, 16, 50)):
        p.rect(x, 70 - h, w, h, fill=Lin(x, 0, x + w, 0, "#f4e8f0", "#c8aac0"), stroke="#6a4a6a", sw=0.5)
        for wy in range(int(70 - h) + 3, 68, 4):
            p.rect(x + 1.5, wy, w - 3, 1.6, fill="#6a5a8a", op=0.7)
    # pier
    p.rect(0, 78, 56, 2.4, fill="#5a3a2a")
    for x in range(4, 56, 8):
        p.rect(x, 80, 1.4, 8, fill="#4a2a1a")
    p.poly([(46, 78), (56, 78), (54, 70), (48, 70)], fill="#7a4a3a")
    # beach and foreground palms
    p.path([("M", 0, 98), ("C", 50, 92, 110, 94, 160, 90), ("L", 160, 120), ("L", 0, 120)],
           fill=Lin(0, 90, 0, 120, "#f6d8a8", "#e0b47a"))
    p.curve([("M", 0, 98), ("C", 50, 92, 110, 94, 160, 90)], stroke="#ffffff", sw=1.2, op=0.7)
    palm(p, 18, 118, 70, 14, "#2a1a3a")
    palm(p, 144, 118, 58, -12, "#2a1a3a")
    palm(p, 126, 118, 40, -4, "#3a2444")
    # beach umbrella
    p.line([(84, 114), (88, 100)], stroke="#5a3a2a", sw=0.8)
    p.path([("M", 76, 102), ("Q", 88, 90, 100, 100), ("L", 76, 102)], fill="#e03a5a")
    p.path([("M", 82, 101.2), ("Q", 88, 93, 94, 100.4), ("L", 82, 101.2)], fill="#ffe0e8")
    p.save(out)


@picture("Data/Areas/Nova Heights/novaheights.jpg")
def area_metro(out):
    p = Pic(160, 120)
    p.rect(0, 0, 160, 120, fill=Lin(0, 0, 0, 90, "#050a20", "#14204a", "#3a3060"))
    star_sky(p, 160, 40, 20, 41)
    p.circle(28, 18, 7, fill=Rad(26, 16, 7, 7, "#fffbe6", "#e8e0c0"))
    # searchlights
    p.poly([(64, 80), (40, 0), (50, 0)], fill="#cfe0ff", op=0.12)
    p.poly([(110, 80), (128, 0), (138, 0)], fill="#cfe0ff", op=0.12)
    skyline(p, 84, [(0, 14, 30), (12, 12, 44), (24, 16, 36), (38, 10, 58), (46, 16, 70), (62, 14, 48), (74, 18, 62),
                    (90, 12, 76), (100, 18, 54), (116, 14, 66), (128, 16, 42), (142, 18, 56)],
            "#0e1430", lit="#ffdc7a", litp=0.4, seed=43, win=(1.4, 1.8), gap=(1.4, 1.6))
    # spire and antenna lights
    p.poly([(94, 8), (96, 8), (95, 0)], fill="#0e1430")
    p.circle(95, 1.5, 0.9, fill="#ff4040")
    p.poly([(50, 14), (54, 14), (52, 6)], fill="#0e1430")
    water(p, 84, 120, "#1a2250", "#070a18", seed=45, glint="#ffdc7a")
    # suspension bridge in front
    p.rect(0, 96, 160, 2.6, fill="#1a1a2a")
    for x in (40, 120):
        p.rect(x - 2, 70, 4, 40, fill="#20203a", stroke="#0a0a14", sw=0.5)
        p.rect(x - 3, 72, 6, 2, fill="#2a2a48")
        p.circle(x, 69.5, 0.9, fill="#ff4040")
    p.curve([("M", 0, 80), ("Q", 20, 96, 40, 72), ("Q", 80, 100, 120, 72), ("Q", 140, 96, 160, 80)], stroke="#c8d0ff", sw=0.7, op=0.8)
    for x in range(4, 160, 6):
        d = min(abs(x - 40), abs(x - 120))
        top = 72 + min(22, d * d / 70.0)
        p.line([(x, top), (x, 96)], stroke="#c8d0ff", sw=0.3, op=0.5)
    for x in range(2, 160, 5):
        p.circle(x, 96.5, 0.45, fill="#ffe6a0")
    p.save(out)


def main(argv):
    out = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "bundle")
    names = []
    i = 0
    while i < len(argv):
        if argv[i] == "--out":
            out = argv[i + 1]
            i += 2
        else:
            names.append(argv[i])
            i += 1
    todo = [k for k in sorted(PICTURES) if not names or any(n in k for n in names)]
    for rel in todo:
        PICTURES[rel](os.path.join(out, rel))
        print(rel)


if __name__ == "__main__":
    main(sys.argv[1:])
