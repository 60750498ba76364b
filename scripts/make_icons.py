#!/usr/bin/python3
"""Makes the UI's icons (content/textures/ui/icons/*.png) from the colour emoji font of Debian's
fonts-noto-color-emoji, whose glyphs are PNG images (Apache-2.0, see content/licenses/noto-emoji.txt).

Run with Debian's python3 (python3-fonttools and python3-pil, installed by scripts/bootstrap):
    /usr/bin/python3 scripts/make_icons.py
Icons marked `tint` are made light grey, keeping their shading, so that the Image's colour in the
content gives them their colour (a shop design's tone, a glaze); the others keep the emoji's own.
"""
import io
import pathlib
import sys

from fontTools.ttLib import TTFont
from PIL import Image, ImageOps

FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "textures" / "ui" / "icons"
SIZE = 128

# name: (code point, tint)
ICONS = {
    "coin": (0x1FA99, False),
    "key": (0x1F511, False),
    "gift": (0x1F381, False),
    "chest": (0x1F4E6, False),
    "lock": (0x1F512, False),
    "star": (0x2B50, False),
    "day": (0x1F4C5, False),
    "hand": (0x270B, True),
    "ring": (0x1F48D, True),
    "donut": (0x1F369, True),
}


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


def main():
    font = TTFont(FONT)
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (code, tint) in ICONS.items():
        image = square(glyph_png(font, code))
        if tint:
            image = tinted(image)
        image.save(OUT / f"{name}.png", optimize=True)
        print(f"make_icons: {OUT / name}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
