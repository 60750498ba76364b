#!/usr/bin/python3
"""Makes the game's pictures from the colour emoji font of Debian's fonts-noto-color-emoji, whose
glyphs are PNG images (Apache-2.0, see content/licenses/noto-emoji.txt):
  textures/ui/icons/*.png   the UI's icons;
  textures/faces/*.png      the customers' faces, as maps of a whole head (a sphere's texture);
  textures/props/*.png      reactions shown over a customer (a heart, an anger mark), see-through;
  textures/machines/*.png   the label on each machine's sign, and its bad twin's (crossed out);
and, drawn here without the font, the soft blob shadow (textures/props/shadow.png) and the
conveyor belt's slats (textures/machines/belt.png).

Run with Debian's python3 (python3-fonttools and python3-pil, installed by scripts/bootstrap):
    /usr/bin/python3 scripts/make_icons.py
Icons marked `tint` are made light grey, keeping their shading, so that the Image's colour in the
content gives them their colour (a shop design's tone, a glaze); the others keep the emoji's own.
"""
import io
import json
import math
import pathlib
import sys

from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageOps

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
TEXTURES = pathlib.Path(__file__).resolve().parent.parent / "content" / "textures"
OUT = TEXTURES / "ui" / "icons"
SIZE = 128

# name: (code point, tint)
ICONS = {
    "coin": (0x1FA99, False),
    "key": (0x1F511, False),
    "gift": (0x1F381, False),
    "chest": (0x1F4E6, False),
    "lock": (0x1F512, False),
    "star": (0x2B50, False),
    "star_blank": (0x2B50, True),  # the rating's stars not chosen, and under the chosen ones
    "day": (0x1F4C5, False),
    "hand": (0x270B, True),
    "ring": (0x1F48D, True),
    "donut": (0x1F369, True),
    "sparkles": (0x2728, False),
    "unicorn": (0x1F984, False),
}

# A face per reaction: name -> code point. The customer's look (content) picks one by its state.
FACES = {
    "idle": 0x1F642,       # waiting for a cake
    "happy": 0x1F604,      # dancing
    "yum": 0x1F60B,        # a good cake caught, or eaten
    "love": 0x1F970,       # given the gift
    "disgusted": 0x1F922,  # a bad cake caught, or thrown back
    "yelling": 0x1F92C,
    "hurt": 0x1F616,       # a cake in the face
    "scared": 0x1F631,     # the one beside it
}
FACE_MAP = (256, 128)  # longitude x latitude
FACE_SPREAD = 72  # degrees from the front to the emoji's rim

PROPS = {"heart": 0x2764, "anger": 0x1F4A2}

# The label on the sign of each machine that shows what it adds (template name -> code point);
# the cutter's sign shows its shapes and the rewarded machines' their video icon instead.
MACHINES = {
    "roller": 0x1FAD3, "fryer": 0x1F373, "cream": 0x1F366,
    "topping_apple": 0x1F34E, "topping_berry": 0x1FAD0, "topping_bunty": 0x1F36C,
    "topping_jcandy": 0x1F36C, "topping_lollipop": 0x1F36D, "topping_sprinkle": 0x2728,
    "topping_strawberry": 0x1F353,
}
CROSSED = 0x1F6AB
LABEL_CARD = (250, 248, 240)


def glyph_png(font, code):
    name = font.getBestCmap()[code]
    for strike in font["CBDT"].strikeData:
        if name in strike:
            bitmap = strike[name]
            bitmap.decompile()
            return Image.open(io.BytesIO(bitmap.imageData)).convert("RGBA")
    raise KeyError(f"no bitmap for U+{code:X}")


def square(image):
    side = max(image.size)
    canvas = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    canvas.paste(image, ((side - image.width) // 2, (side - image.height) // 2))
    return canvas.resize((SIZE, SIZE), Image.LANCZOS)


def tinted(image):
    # Light grey with the glyph's shading: a tint then reads as the object's colour.
    grey = ImageOps.autocontrast(image.convert("L"), cutoff=1)
    grey = grey.point(lambda v: 150 + v * 105 // 255)
    out = Image.merge("RGBA", (grey, grey, grey, image.getchannel("A")))
    return out


def bled(image):
    # Transparent pixels take their nearest opaque neighbour's colour, so that filtering at the
    # rim blends toward the glyph's colour, not toward black.
    out = image.copy()
    px = out.load()
    w, h = out.size
    for _ in range(4):
        src = out.copy().load()
        for y in range(h):
            for x in range(w):
                if src[x, y][3] > 0:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    n = src[min(max(x + dx, 0), w - 1), min(max(y + dy, 0), h - 1)]
                    if n[3] > 0:
                        px[x, y] = (n[0], n[1], n[2], 1)
                        break
    return Image.merge("RGBA", out.split()[:3] + (image.getchannel("A"),))


def face_map(glyph):
    """The glyph on the front of a sphere (its +z, where u = 0), the rest in the face's colour.

    The sphere's texture is longitude (u: 0 at +z, growing toward +x) by latitude (top row the
    north pole). The glyph is laid on by orthographic projection, its rim FACE_SPREAD degrees from
    the front, so that the head seen from the front shows the emoji."""
    left, top, right, bottom = glyph.getchannel("A").getbbox()
    cx, cy = (left + right) / 2, (top + bottom) / 2
    radius = max(right - left, bottom - top) / 2
    skin = glyph.getpixel((int(cx), int(top + 0.2 * (bottom - top))))[:3]
    src = glyph.load()
    w, h = FACE_MAP
    out = Image.new("RGB", FACE_MAP)
    dst = out.load()
    reach = math.sin(math.radians(FACE_SPREAD))
    for y in range(h):
        lat = math.pi * (0.5 - (y + 0.5) / h)
        for x in range(w):
            lon = 2 * math.pi * (x + 0.5) / w
            d = (math.sin(lon) * math.cos(lat), math.sin(lat), math.cos(lon) * math.cos(lat))
            colour = skin
            if d[2] > 0:
                # Seen from the front (looking down -z), the head's -x is on the viewer's right.
                gx = cx - d[0] / reach * radius
                gy = cy - d[1] / reach * radius
                if left <= gx < right - 1 and top <= gy < bottom - 1:
                    r, g, b, a = bilinear(src, gx, gy)
                    k = a / 255
                    colour = tuple(round(c * k + s * (1 - k)) for c, s in zip((r, g, b), skin))
            dst[x, y] = colour
    return out


def bilinear(px, x, y):
    x0, y0 = int(x), int(y)
    fx, fy = x - x0, y - y0
    out = []
    for i in range(4):
        top = px[x0, y0][i] * (1 - fx) + px[x0 + 1, y0][i] * fx
        bottom = px[x0, y0 + 1][i] * (1 - fx) + px[x0 + 1, y0 + 1][i] * fx
        out.append(top * (1 - fy) + bottom * fy)
    return out


def sign_colour(material):
    # The sign board's colour (content/materials), so the label's corners match the board.
    doc = json.loads((TEXTURES.parent / "materials" / f"{material}.json").read_text())
    return tuple(round(255 * c) for c in doc["colors"]["_Color"][:3]) + (255,)


def label(font, code, crossed):
    # The emoji on a light card on the sign's colour, opaque: drawn among the solid objects.
    card = Image.new("RGBA", (SIZE, SIZE), sign_colour("machine_sign_bad" if crossed else "machine_sign_good"))
    ImageDraw.Draw(card).rounded_rectangle((0, 0, SIZE - 1, SIZE - 1), radius=SIZE // 6, fill=LABEL_CARD + (255,))
    glyph = square(glyph_png(font, code)).resize((SIZE * 3 // 4, SIZE * 3 // 4), Image.LANCZOS)
    card.alpha_composite(glyph, (SIZE // 8, SIZE // 8))
    if crossed:
        card.alpha_composite(square(glyph_png(font, CROSSED)))
    return card


def shadow():
    # A soft dark disc: black, solid to 60% of its radius (the part its object hides), then falling smoothly to nothing at the rim.
    side = 64
    out = Image.new("RGBA", (side, side))
    px = out.load()
    for y in range(side):
        for x in range(side):
            r = math.hypot((x + 0.5) / side * 2 - 1, (y + 0.5) / side * 2 - 1)
            t = min(max((r - 0.6) / 0.4, 0.0), 1.0)
            px[x, y] = (0, 0, 0, round(255 * (1 - t * t * (3 - 2 * t))))
    return out


def belt():
    # Slats across the belt: the texture's rows run along the direction of travel.
    out = Image.new("RGB", (64, 64))
    draw = ImageDraw.Draw(out)
    for i in range(8):
        draw.rectangle((0, i * 8, 63, i * 8 + 5), fill=(122, 128, 140))
        draw.rectangle((0, i * 8 + 6, 63, i * 8 + 7), fill=(62, 66, 76))
    return out


def save(image, path):
    path.parent.mkdir(parents=True, exist_ok=True)
    image.save(path, optimize=True)
    print(f"make_icons: {path}")


def main():
    font = TTFont(FONT)
    for name, (code, tint) in ICONS.items():
        image = square(glyph_png(font, code))
        if tint:
            image = tinted(image)
        save(image, OUT / f"{name}.png")
    for name, code in FACES.items():
        save(face_map(glyph_png(font, code)), TEXTURES / "faces" / f"{name}.png")
    for name, code in PROPS.items():
        save(bled(square(glyph_png(font, code))), TEXTURES / "props" / f"{name}.png")
    save(shadow(), TEXTURES / "props" / "shadow.png")
    for name, code in MACHINES.items():
        save(label(font, code, False), TEXTURES / "machines" / f"{name}.png")
        save(label(font, code, True), TEXTURES / "machines" / f"{name}_bad.png")
    save(belt(), TEXTURES / "machines" / "belt.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
