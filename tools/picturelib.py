"""Small vector-drawing layer over ImageMagick's MVG language.

Every picture of the game is described in its own pixel coordinates with the
calls below and rendered four times larger, then box-filtered down, which
gives clean anti-aliasing even for the 16-pixel icons.

ImageMagick 6's own MVG gradients are drawn in device space and repeat
instead of padding, and its transforms do not reach clip paths reliably, so
this module keeps the transform stack itself, emits every coordinate already
in device space and paints gradients as thin bands inside a clip path.
"""

import math
import os
import subprocess
import tempfile

CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

FONTS = {
    "sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "sans-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "sans-cond-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf",
    "serif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "serif-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "mono-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
}


# ----------------------------------------------------------------- colours

def hex2rgb(c):
    c = c.lstrip("#")
    if len(c) == 3:
        c = "".join(ch * 2 for ch in c)
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgb2hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    """Colour a blended towards b by t (0..1)."""
    ra, rb = hex2rgb(a), hex2rgb(b)
    return rgb2hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def shade(c, f):
    """f < 0 darkens towards black, f > 0 lightens towards white."""
    return mix(c, "#000000", -f) if f < 0 else mix(c, "#ffffff", f)


def stop_colour(stops, t):
    t = max(0.0, min(1.0, t))
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, 0.0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


class Lin:
    """Linear gradient from (x0,y0) to (x1,y1) in the caller's coordinates."""

    def __init__(self, x0, y0, x1, y1, *stops):
        self.p0, self.p1 = (x0, y0), (x1, y1)
        self.stops = _norm_stops(stops)


class Rad:
    """Radial gradient: colour stops from the centre (0) to the rim (1)."""

    def __init__(self, cx, cy, rx, ry, *stops):
        self.c, self.rx, self.ry = (cx, cy), rx, ry
        self.stops = _norm_stops(stops)


def _norm_stops(stops):
    if stops and isinstance(stops[0], str):
        n = len(stops)
        return [(i / (n - 1), c) for i, c in enumerate(stops)]
    return list(stops)


# --------------------------------------------------------------- geometry

def _mul(a, b):
    # affine (a, b, c, d, e, f): x' = a x + c y + e, y' = b x + d y + f
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def ellipse_pts(cx, cy, rx, ry, a0=0.0, a1=360.0, n=None):
    if n is None:
        n = max(24, int(abs(a1 - a0) / 6))
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def round_rect_pts(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    if r <= 0:
        return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    pts = []
    pts += ellipse_pts(x + w - r, y + r, r, r, -90, 0, 8)
    pts += ellipse_pts(x + w - r, y + h - r, r, r, 0, 90, 8)
    pts += ellipse_pts(x + r, y + h - r, r, r, 90, 180, 8)
    pts += ellipse_pts(x + r, y + r, r, r, 180, 270, 8)
    return pts


def bezier(p0, p1, p2, p3, n=16):
    out = []
    for i in range(1, n + 1):
        t = i / n
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def path_pts(*cmds):
    """A closed outline from simple commands:
    ("M", x, y)  ("L", x, y)  ("C", x1, y1, x2, y2, x, y)  ("Q", x1, y1, x, y)
    ("A", cx, cy, rx, ry, a0, a1)  (elliptic arc, degrees, appended as points)."""
    pts = []
    for c in cmds:
        k = c[0]
        if k in ("M", "L"):
            pts.append((c[1], c[2]))
        elif k == "C":
            pts += bezier(pts[-1], (c[1], c[2]), (c[3], c[4]), (c[5], c[6]))
        elif k == "Q":
            p0 = pts[-1]
            q = (c[1], c[2])
            e = (c[3], c[4])
            pts += bezier(p0, (p0[0] + 2 / 3 * (q[0] - p0[0]), p0[1] + 2 / 3 * (q[1] - p0[1])),
                          (e[0] + 2 / 3 * (q[0] - e[0]), e[1] + 2 / 3 * (q[1] - e[1])), e)
        elif k == "A":
            pts += ellipse_pts(c[1], c[2], c[3], c[4], c[5], c[6])
        else:
            raise ValueError(k)
    return pts


def _clip_half(poly, dx, dy, p0, limit, keep_above):
    """Sutherland-Hodgman against the half-plane dot(p - p0, d) >= limit
    (keep_above) or <= limit."""
    def val(p):
        v = (p[0] - p0[0]) * dx + (p[1] - p0[1]) * dy - limit
        return v if keep_above else -v
    out = []
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        va, vb = val(a), val(b)
        if va >= 0:
            out.append(a)
        if (va >= 0) != (vb >= 0):
            s = va / (va - vb)
            out.append((a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s))
    return out


def _clip_edge(poly, e0, e1):
    """Keeps the part of poly left of the directed edge e0->e1 (for a
    counter-clockwise convex clip window in device space, y downwards)."""
    ex, ey = e1[0] - e0[0], e1[1] - e0[1]

    def val(p):
        return ex * (p[1] - e0[1]) - ey * (p[0] - e0[0])
    out = []
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        va, vb = val(a), val(b)
        if va >= 0:
            out.append(a)
        if (va >= 0) != (vb >= 0):
            s = va / (va - vb)
            out.append((a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s))
    return out


# ----------------------------------------------------------------- canvas

class Pic:
    def __init__(self, w, h, bg="#ffffff", ss=4, keyed=False):
        self.w, self.h, self.bg, self.ss = w, h, bg, ss
        self.defs = []
        self.body = []
        self.nclip = 0
        self.tf = [(ss, 0, 0, ss, 0, 0)]
        # when set, everything is drawn in this one colour: silhouettes,
        # cast shadows and recesses reuse the drawing code of the object
        self.mono = None
        # pictures whose white is keyed out must not use white inside the
        # drawing, or it would turn into holes; see keyed()
        self.keyed = keyed

    def _c(self, c):
        if not c or not self.keyed or not c.startswith("#"):
            return c
        rgb = hex2rgb(c)
        if min(rgb) >= 229:
            return rgb2hex([min(v, 228) for v in rgb])
        return c

    def _g(self, g):
        if not self.keyed:
            return g
        if isinstance(g, (Lin, Rad)):
            import copy
            g = copy.copy(g)
            g.stops = [(t, self._c(c)) for t, c in g.stops]
            return g
        return self._c(g)

    # transforms (kept here so that clip paths and gradients follow them)
    def push(self, tx=0, ty=0, rot=0.0, sx=1.0, sy=None):
        sy = sx if sy is None else sy
        r = math.radians(rot)
        m = (math.cos(r) * sx, math.sin(r) * sx, -math.sin(r) * sy, math.cos(r) * sy, tx, ty)
        self.tf.append(_mul(self.tf[-1], m))

    def pop(self):
        self.tf.pop()

    def _p(self, x, y):
        a = self.tf[-1]
        return (a[0] * x + a[2] * y + a[4], a[1] * x + a[3] * y + a[5])

    def _k(self):
        a = self.tf[-1]
        return math.sqrt(abs(a[0] * a[3] - a[1] * a[2]))

    @staticmethod
    def _fmt(pts):
        return " ".join("%.2f,%.2f" % p for p in pts)

    # core emitter
    def shape(self, pts, fill=None, stroke=None, sw=1.0, op=1.0, sop=None, join="round"):
        dev = [self._p(*p) for p in pts]
        prim = "polygon " + self._fmt(dev)
        fill, stroke = self._g(fill), self._c(stroke)
        if self.mono:
            if op < 1 or (sop is not None and sop < 1):
                return
            fill = self.mono if fill else None
            stroke = self.mono if stroke else None
            op = sop = 1.0
        if isinstance(fill, (Lin, Rad)):
            self._gradient_fill(prim, dev, fill, op)
            fill = None
        lines = ["push graphic-context"]
        lines.append("fill %s" % ("'%s'" % fill if fill else "none"))
        if fill and op < 1:
            lines.append("fill-opacity %.3f" % op)
        if stroke:
            lines.append("stroke '%s'" % stroke)
            lines.append("stroke-width %.3f" % (sw * self._k()))
            lines.append("stroke-linejoin %s" % join)
            lines.append("stroke-linecap round")
            so = op if sop is None else sop
            if so < 1:
                lines.append("stroke-opacity %.3f" % so)
        else:
            lines.append("stroke none")
        if fill or stroke:
            lines.append(prim)
        lines.append("pop graphic-context")
        self.body += lines

    def _gradient_fill(self, prim, dev, g, op):
        # Bands are cut out of the shape in Python (clipping the outline
        # against half-planes or a convex ellipse), which is much faster than
        # ImageMagick clip paths, each of which costs a full-size mask.
        out = ["push graphic-context", "stroke none"]
        if op < 1:
            out.append("fill-opacity %.3f" % op)
        if isinstance(g, Lin):
            p0, p1 = self._p(*g.p0), self._p(*g.p1)
            dx, dy = p1[0] - p0[0], p1[1] - p0[1]
            L2 = dx * dx + dy * dy or 1.0
            L = math.sqrt(L2)
            ts = [((x - p0[0]) * dx + (y - p0[1]) * dy) / L2 for x, y in dev]
            lo, hi = min(ts), max(ts)
            n = max(2, min(160, int(L / 2)))
            eps = 0.6 / L
            for i in range(n):
                t0 = -1e9 if i == 0 else i / n
                t1 = 1e9 if i == n - 1 else (i + 1) / n + eps
                if t1 < lo or t0 > hi:
                    continue
                poly = _clip_half(dev, dx, dy, p0, t0 * L2, True)
                poly = _clip_half(poly, dx, dy, p0, t1 * L2, False)
                if len(poly) >= 3:
                    out += ["fill '%s'" % stop_colour(g.stops, (i + 0.5) / n), "polygon " + self._fmt(poly)]
        else:
            cx, cy = g.c
            rr = max(g.rx, g.ry) * self._k()
            n = max(2, min(100, int(rr / 2.5)))
            out += ["fill '%s'" % g.stops[-1][1], prim]
            for i in range(n, 0, -1):
                t = i / n
                ell = [self._p(*q) for q in ellipse_pts(cx, cy, g.rx * t, g.ry * t, n=40)][:-1]
                poly = dev
                for j in range(len(ell)):
                    poly = _clip_edge(poly, ell[j], ell[(j + 1) % len(ell)])
                    if len(poly) < 3:
                        break
                if len(poly) >= 3:
                    out += ["fill '%s'" % stop_colour(g.stops, t - 0.5 / n), "polygon " + self._fmt(poly)]
        out.append("pop graphic-context")
        self.body += out

    # convenience shapes
    def rect(self, x, y, w, h, fill=None, stroke=None, sw=1.0, r=0, op=1.0, sop=None):
        self.shape(round_rect_pts(x, y, w, h, r), fill, stroke, sw, op, sop, join="miter" if not r else "round")

    def poly(self, pts, fill=None, stroke=None, sw=1.0, op=1.0, sop=None, join="round"):
        self.shape(pts, fill, stroke, sw, op, sop, join)

    def path(self, cmds, fill=None, stroke=None, sw=1.0, op=1.0, sop=None):
        self.shape(path_pts(*cmds), fill, stroke, sw, op, sop)

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, sw=1.0, op=1.0, sop=None):
        self.shape(ellipse_pts(cx, cy, rx, ry, 0, 360, 64)[:-1], fill, stroke, sw, op, sop)

    def circle(self, cx, cy, r, **kw):
        self.ellipse(cx, cy, r, r, **kw)

    def line(self, pts, stroke="#000000", sw=1.0, op=1.0, cap="round"):
        if self.mono:
            if op < 1:
                return
            stroke = self.mono
        stroke = self._c(stroke)
        dev = [self._p(*p) for p in pts]
        self.body += ["push graphic-context", "fill none", "stroke '%s'" % stroke,
                      "stroke-width %.3f" % (sw * self._k()), "stroke-linecap %s" % cap,
                      "stroke-linejoin round"]
        if op < 1:
            self.body.append("stroke-opacity %.3f" % op)
        self.body += ["polyline " + self._fmt(dev), "pop graphic-context"]

    def curve(self, cmds, stroke="#000000", sw=1.0, op=1.0):
        """Open stroked path, same commands as path()."""
        self.line(path_pts(*cmds), stroke, sw, op)

    def glow(self, cx, cy, rx, ry, colour, strength=0.6, steps=14):
        # stacked translucent discs: the centre gets the most, the rim fades out
        a = 1 - (1 - strength) ** (1.0 / steps)
        for i in range(steps, 0, -1):
            t = i / steps
            self.ellipse(cx, cy, rx * t, ry * t, fill=colour, op=a)

    def text(self, x, y, s, size=10, fill="#000000", font="sans-bold", anchor="start",
             stroke=None, sw=1.0, op=1.0, rot=0.0):
        if self.mono:
            return
        fill, stroke = self._c(fill), self._c(stroke)
        px, py = self._p(x, y)
        k = self._k()
        s = s.replace("\\", "\\\\").replace("'", "\\'")
        out = ["push graphic-context", "font '%s'" % FONTS.get(font, font),
               "font-size %.2f" % (size * k), "text-anchor %s" % anchor, "fill '%s'" % fill]
        if op < 1:
            out.append("fill-opacity %.3f" % op)
        if stroke:
            out += ["stroke '%s'" % stroke, "stroke-width %.3f" % (sw * k)]
        else:
            out.append("stroke none")
        if rot:
            out += ["translate %.2f,%.2f" % (px, py), "rotate %.2f" % rot, "text 0,0 '%s'" % s]
        else:
            out.append("text %.2f,%.2f '%s'" % (px, py, s))
        out.append("pop graphic-context")
        self.body += out

    # output
    def mvg(self):
        W, H = self.w * self.ss, self.h * self.ss
        out = ["viewbox 0 0 %d %d" % (W, H)]
        if self.defs:
            out += ["push defs"] + self.defs + ["pop defs"]
        out += self.body
        return "\n".join(out) + "\n"

    def save(self, path, quality=92, gif_white_key=False, extra=()):
        """Renders to path; the file kind follows its extension."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with tempfile.NamedTemporaryFile("w", suffix=".mvg", delete=False) as f:
            f.write(self.mvg())
            mvgfile = f.name
        try:
            cmd = [CONVERT, "-background", self.bg, "mvg:" + mvgfile,
                   "-filter", "Box", "-resize", "%dx%d!" % (self.w, self.h)]
            cmd += list(extra)
            ext = os.path.splitext(path)[1].lower()
            if ext in (".jpg", ".jpeg"):
                cmd += ["-strip", "-sampling-factor", "1x1", "-quality", str(quality),
                        "-interlace", "none", "jpeg:" + path]
            elif ext == ".gif":
                if gif_white_key:
                    # the loader keys out exact white only, so near-white
                    # anti-aliasing against the backdrop becomes white too
                    cmd += ["-fuzz", "7%", "-fill", "#ffffff", "-opaque", "#ffffff", "-fuzz", "0"]
                cmd += ["+dither", "-colors", "255", "-fill", "#ffffff", "-fuzz", "1%",
                        "-opaque", "#ffffff", "-fuzz", "0", "-strip", "gif:" + path]
            elif ext == ".png":
                cmd += ["-strip", "-define", "png:exclude-chunks=date,time",
                        "png24:" + path]
            else:
                raise ValueError(path)
            subprocess.run(cmd, check=True)
        finally:
            os.unlink(mvgfile)
