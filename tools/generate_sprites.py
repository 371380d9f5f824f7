#!/usr/bin/env python3
"""Generates the placeholder sprite atlases under assets/Sprites/.

Every sprite path that the design configuration names (GraphicResourceData.json: the sprites by
atlas; UIPrefabsData.json: dialog emotions, discoveries photos and icons, fly-item icons) gets a
simple coloured shape in the atlas it belongs to, plus the interface elements the screens draw
(buttons, window frames, bars). Each atlas is a PNG sheet of 64 x 64 tiles and a JSON description
beside it:

  {"texture": "UI.png", "sprites": [{"name": "UI_Coins", "x": 0, "y": 0, "w": 64, "h": 64}, ...]}

x and y are the tile's top-left corner in the PNG. The output is the same on every run.

Usage: tools/generate_sprites.py [--assets DIR]
"""

import argparse
import json
import math
import os
import struct
import zlib

import map_art

TILE = 64

# Interface elements drawn by the screens, in the UI atlas.
UI_EXTRAS = [
    "Button_Green", "Button_Blue", "Button_Red", "Button_Yellow", "Button_Gray", "Button_Close",
    "Window_Frame", "Window_Header", "Window_Panel", "Bar_Back", "Bar_Fill", "Icon_Plus", "Icon_Check",
]

# The HUD's window buttons (GraphicResourceData's "Hud_" sprites) and the video of an ad: a
# picture each, in a colour of its own.
HUD_ICONS = {
    "Hud_Shop": ("bag", (240, 140, 60)), "Hud_Tasks": ("clipboard", (90, 160, 230)),
    "Hud_Characters": ("face", (235, 120, 160)), "Hud_Discoveries": ("book", (150, 100, 220)),
    "Hud_Wheel": ("wheel", (245, 200, 60)), "Hud_Midas": ("crown", (250, 215, 60)),
    "UI_Video": ("video", (230, 80, 80)),
}

NAMED_COLOURS = {
    "Coins": (250, 200, 40), "SoftCurrency": (250, 200, 40), "Gems": (60, 200, 240), "HardCurrency": (60, 200, 240),
    "Keys": (200, 140, 60), "LocationCurrency": (200, 140, 60), "Energy": (90, 220, 80), "Xp": (170, 100, 240),
    "Experience": (170, 100, 240), "Lock": (140, 140, 150), "Cloud": (225, 235, 245), "Green": (80, 190, 90),
    "Blue": (70, 130, 230), "Red": (220, 70, 70), "Yellow": (245, 200, 60), "Gray": (150, 150, 155),
    "Close": (220, 70, 70), "Frame": (235, 220, 190), "Header": (120, 90, 60), "Panel": (245, 238, 220),
    "Back": (60, 60, 70), "Fill": (90, 220, 80), "Plus": (80, 190, 90), "Check": (80, 190, 90),
    "Worker": (245, 190, 40),
}
SKIN = (240, 196, 160)


def fnv1a(text):
    h = 2166136261
    for byte in text.encode("utf-8"):
        h ^= byte
        h = (h * 16777619) & 0xFFFFFFFF
    return h


def hsv(hue, sat, val):
    c = val * sat
    h = (hue % 360) / 60.0
    x = c * (1 - abs(h % 2 - 1))
    r, g, b = [(c, x, 0), (x, c, 0), (0, c, x), (0, x, c), (x, 0, c), (c, 0, x)][int(h) % 6]
    m = val - c
    return tuple(int(round((v + m) * 255)) for v in (r, g, b))


def colour_of(name):
    if name in HUD_ICONS:
        return HUD_ICONS[name][1]
    for word, colour in NAMED_COLOURS.items():
        if word in name:
            return colour
    return hsv(fnv1a(name) % 360, 0.55, 0.9)


def shape_of(name):
    """The shape kind for a sprite name."""
    if name in HUD_ICONS:
        return HUD_ICONS[name][0]
    if "Coins" in name or "SoftCurrency" in name:
        return "circle"
    if "Gems" in name or "HardCurrency" in name:
        return "diamond"
    if "Energy" in name:
        return "bolt"
    if "Xp" in name or "Experience" in name or name.startswith("StoryQuest"):
        return "star"
    if name.startswith("Button") or name.startswith("Bar"):
        return "button"
    if name.startswith("Window"):
        return "frame"
    if name in ("Icon_Plus",):
        return "plus"
    if "Worker" in name:
        return "worker"
    if name.startswith(("Portrait", "Photo", "Head", "DialogIcon", "Emotion", "Active", "Inactive")):
        return "face"
    kinds = ["circle", "square", "diamond", "triangle", "star"]
    return kinds[fnv1a(name.split("_")[-1][:3]) % len(kinds)]


def coverage(kind, x, y):
    """How much of pixel centre (x, y) in 0..1 tile units the shape covers (0 or 1)."""
    cx, cy = x - 0.5, y - 0.5
    if kind == "circle" or kind == "face":
        return 1.0 if cx * cx + cy * cy <= 0.42 ** 2 else 0.0
    if kind == "diamond":
        return 1.0 if abs(cx) + abs(cy) <= 0.45 else 0.0
    if kind == "square":
        return 1.0 if max(abs(cx), abs(cy)) <= 0.38 else 0.0
    if kind == "triangle":
        return 1.0 if -0.4 <= cy <= 0.4 and abs(cx) <= (cy + 0.4) * 0.55 else 0.0
    if kind == "star":
        angle = math.atan2(cy, cx)
        radius = 0.28 + 0.16 * math.cos(5 * angle)
        return 1.0 if math.hypot(cx, cy) <= radius else 0.0
    if kind == "bolt":
        # A zig-zag: two slanted bars.
        upper = -0.45 <= cy <= 0.05 and abs(cx - (0.05 - cy * 0.4)) <= 0.14
        lower = -0.05 <= cy <= 0.45 and abs(cx - (-0.05 - (cy - 0.2) * 0.4)) <= 0.14
        return 1.0 if upper or lower else 0.0
    if kind == "plus":
        return 1.0 if (abs(cx) <= 0.12 and abs(cy) <= 0.4) or (abs(cy) <= 0.12 and abs(cx) <= 0.4) else 0.0
    if kind == "worker":
        # A hard hat (dome and brim) over a round face.
        dome = cy <= -0.06 and cx * cx + (cy + 0.06) ** 2 <= 0.30 ** 2
        brim = -0.10 <= cy <= -0.02 and abs(cx) <= 0.42
        face = cx * cx + (cy - 0.17) ** 2 <= 0.22 ** 2
        return 1.0 if dome or brim or face else 0.0
    if kind == "bag":
        # A shopping bag: its body and a handle over it.
        body = abs(cx) <= 0.32 and -0.12 <= cy <= 0.40
        ring = 0.12 <= math.hypot(cx, cy + 0.12) <= 0.21 and cy <= -0.12
        return 1.0 if body or ring else 0.0
    if kind == "clipboard":
        board = abs(cx) <= 0.30 and -0.36 <= cy <= 0.42
        clip = abs(cx) <= 0.13 and -0.45 <= cy <= -0.30
        return 1.0 if board or clip else 0.0
    if kind == "book":
        # Two open pages with the spine between them.
        pages = 0.03 <= abs(cx) <= 0.42 and abs(cy + abs(cx) * 0.15) <= 0.28
        return 1.0 if pages else 0.0
    if kind == "wheel":
        r = math.hypot(cx, cy)
        rim = 0.31 <= r <= 0.43
        spokes = r <= 0.43 and (abs(cx) <= 0.05 or abs(cy) <= 0.05 or abs(abs(cx) - abs(cy)) <= 0.06)
        return 1.0 if rim or spokes or r <= 0.11 else 0.0
    if kind == "video":
        # A screen with a play mark on it (the mark is drawn in draw_tile).
        return 1.0 if abs(cx) <= 0.42 and abs(cy) <= 0.32 else 0.0
    if kind == "crown":
        band = abs(cx) <= 0.38 and 0.08 <= cy <= 0.32
        peaks = -0.34 <= cy <= 0.08 and any(abs(cx - px) <= (cy + 0.34) * 0.42 for px in (-0.26, 0.0, 0.26))
        return 1.0 if band or peaks else 0.0
    if kind in ("button", "frame"):
        r = 0.12
        qx, qy = max(abs(cx) - (0.46 - r), 0), max(abs(cy) - (0.46 - r), 0)
        return 1.0 if math.hypot(qx, qy) <= r else 0.0
    return 0.0


def draw_tile(name):
    """The tile's pixels, rows from the top, as (r, g, b, a) tuples."""
    kind = shape_of(name)
    fill = colour_of(name)
    rim = tuple(v * 3 // 5 for v in fill)
    pixels = []
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for py in range(TILE):
        row = []
        for px in range(TILE):
            covered = sum(coverage(kind, (px + sx) / TILE, (py + sy) / TILE) for sx, sy in samples) / 4.0
            inner = coverage(kind, 0.5 + (px + 0.5 - TILE / 2) / (TILE - 10), 0.5 + (py + 0.5 - TILE / 2) / (TILE - 10))
            colour = fill if inner > 0 else rim
            if kind == "frame" and inner > 0 and 12 <= px < TILE - 12 and 12 <= py < TILE - 12:
                colour = NAMED_COLOURS["Panel"]
            if kind == "worker" and inner > 0 and (py + 0.5) / TILE - 0.5 > -0.02:
                # The face under the hat, with two eyes.
                ex, ey = (px + 0.5) / TILE, (py + 0.5) / TILE
                colour = (40, 30, 30) if any(math.hypot(ex - x0, ey - 0.66) < 0.035 for x0 in (0.42, 0.58)) else SKIN
            ex, ey = (px + 0.5) / TILE, (py + 0.5) / TILE
            if kind == "clipboard" and inner > 0:
                # A white sheet with a dark tick on it.
                if abs(ex - 0.5) <= 0.22 and 0.2 <= ey <= 0.86:
                    colour = (250, 250, 245)
                    tick = (abs(ey - (0.56 + (ex - 0.36))) <= 0.045 and 0.3 <= ex <= 0.44) or (
                        abs(ey - (0.70 - (ex - 0.44) * 1.2)) <= 0.045 and 0.44 <= ex <= 0.70)
                    if tick:
                        colour = (40, 120, 60)
            if kind == "video" and inner > 0 and abs(ey - 0.5) <= (0.62 - ex) * 0.8 and ex >= 0.40:
                colour = (250, 250, 245)
            if kind == "book" and inner > 0 and abs(ex - 0.5) >= 0.08 and abs(ex - 0.5) <= 0.38:
                # Lines of text on the pages.
                if int(ey * 20) % 3 == 0:
                    colour = (250, 245, 235)
            if kind == "face" and inner > 0:
                # Two eyes and a mouth, so portraits read as faces.
                ex, ey = (px + 0.5) / TILE, (py + 0.5) / TILE
                if any(math.hypot(ex - x0, ey - 0.42) < 0.05 for x0 in (0.38, 0.62)) or (
                        0.6 < ey < 0.66 and 0.36 < ex < 0.64):
                    colour = (40, 30, 30)
            row.append((colour[0], colour[1], colour[2], int(round(covered * 255))))
        pixels.append(row)
    return pixels


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def write_atlas(folder, atlas, names, design=None):
    # The map's pictures (the Items atlas) are larger and drawn by map_art.
    tile_size = map_art.TILE if atlas == "Items" else TILE
    columns = max(1, math.ceil(math.sqrt(len(names))))
    rows_count = max(1, math.ceil(len(names) / columns))
    width, height = columns * tile_size, rows_count * tile_size
    sheet = [[(0, 0, 0, 0)] * width for _ in range(height)]
    entries = []
    for index, name in enumerate(names):
        x, y = (index % columns) * tile_size, (index // columns) * tile_size
        if atlas == "Items" and name in map_art.MAP_EXTRAS:
            tile = map_art.draw_extra(name)
        elif atlas == "Items" and map_art.is_map_picture(name):
            tile = map_art.draw_item(name, design or {})
        else:
            tile = draw_tile(name)
        for ty in range(tile_size):
            sheet[y + ty][x:x + tile_size] = tile[ty]
        entries.append({"name": name, "x": x, "y": y, "w": tile_size, "h": tile_size})
    with open(os.path.join(folder, atlas + ".png"), "wb") as out:
        out.write(png_bytes(width, height, sheet))
    with open(os.path.join(folder, atlas + ".json"), "w", encoding="utf-8") as out:
        json.dump({"texture": atlas + ".png", "sprites": entries}, out, indent=1)
        out.write("\n")


def collect(assets):
    """Sprite names by atlas, in first-seen order."""
    atlases = {}

    def add(atlas, name):
        names = atlases.setdefault(atlas, [])
        if name and name not in names:
            names.append(name)

    with open(os.path.join(assets, "Configs", "GraphicResourceData.json"), encoding="utf-8") as f:
        resources = json.load(f)
    for records in resources.values():
        if isinstance(records, list):
            for record in records:
                add(record.get("AtlasName", "UI"), record.get("Path"))
    with open(os.path.join(assets, "Configs", "UIPrefabsData.json"), encoding="utf-8") as f:
        prefabs = json.load(f)
    for row in prefabs.get("DialogWindowPrefabsData", []):
        for emotion in row.get("CharacterEmotions", []):
            add("Characters", emotion.get("Path"))
    for row in prefabs.get("DiscoveriesWindowPrefabsData", []):
        for key in ("CharacterPhotoPath", "CharacterActiveIconPath", "CharacterInactiveIconPath"):
            add("Characters", row.get(key))
    for row in prefabs.get("FlyItemPrefabsData", []):
        add("UI", row.get("FlyItemIconPath"))
    for name in UI_EXTRAS:
        add("UI", name)
    for name in map_art.MAP_EXTRAS:
        add("Items", name)
    return atlases


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    args = parser.parse_args()
    folder = os.path.join(args.assets, "Sprites")
    os.makedirs(folder, exist_ok=True)
    design = map_art.load_design(args.assets)
    for atlas, names in sorted(collect(args.assets).items()):
        write_atlas(folder, atlas, names, design)
        print("%s: %d sprites" % (atlas, len(names)))


if __name__ == "__main__":
    main()
