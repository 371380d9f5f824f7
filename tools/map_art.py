"""Pictures of the map: items by chain and stage, clouds over locked land, lock markers, the plates
under lifted items and the ground. Used by generate_sprites.py for the Items atlas.

Each chain has its own colour and silhouette (round elements, square buildings, jagged obstacles,
dark mines, chests with a lid, houses with a roof, coins, gems and keys for collectables,
characters with a face); a stage shows as size, detail and its stage number in a badge. No
picture shows letters. Everything is drawn from geometry; the output is the same on every run.
"""

import json
import math
import os

TILE = 96

# 3 x 5 digit glyphs for the stage badges, rows from the top.
DIGITS = {
    "0": ("111", "101", "101", "101", "111"), "1": ("010", "110", "010", "010", "111"),
    "2": ("111", "001", "111", "100", "111"), "3": ("111", "001", "111", "001", "111"),
    "4": ("101", "101", "111", "001", "001"), "5": ("111", "100", "111", "001", "111"),
    "6": ("111", "100", "111", "101", "111"), "7": ("111", "001", "010", "010", "010"),
    "8": ("111", "101", "111", "101", "111"), "9": ("111", "101", "111", "001", "111"),
}

# Chain name -> (silhouette, fill colour).
CHAIN_LOOK = {
    "CHAIN_ENERGY": ("bolt", (90, 215, 70)),
    "CHAIN_COINS": ("coin", (250, 200, 40)),
    "CHAIN_GEMS": ("gem", (60, 200, 245)),
    "CHAIN_KEYS": ("key", (215, 140, 50)),
    "CHAIN_CHESTS": ("chest", (165, 100, 50)),
    "CHAIN_PORTALS": ("ring", (160, 90, 235)),
    "CHAIN_FLOWERS": ("flower", (245, 110, 175)),
    "CHAIN_PLANKS": ("planks", (205, 160, 100)),
    "CHAIN_BRICKS": ("bricks", (210, 85, 60)),
    "CHAIN_BREAD": ("loaf", (230, 170, 80)),
    "CHAIN_LANTERNS": ("lantern", (255, 150, 30)),
    "CHAIN_FOUNTAIN": ("fountain", (70, 130, 235)),
    "CHAIN_WORKSHOP": ("workshop", (120, 140, 160)),
    "CHAIN_BAKERY": ("bakery", (235, 120, 80)),
}

KIND_LOOK = {
    "Obstacles": ("rock", (110, 125, 100)),
    "Mines": ("mine", (70, 60, 80)),
    "Characters": ("face", (240, 190, 150)),
    "Houses": ("house", (200, 90, 70)),
    "Chests": ("chest", (165, 100, 50)),
    "SpecialWorkers": ("face", (120, 200, 220)),
    "BoostersMirrorData": ("mirror", (190, 220, 250)),
    "Buildings": ("workshop", (150, 150, 170)),
    "Collectables": ("coin", (250, 200, 40)),
    "QuestElements": ("ring", (160, 90, 235)),
}

# Character chains: shirt and hair colours, so that each character reads as a different person.
CHARACTER_LOOK = {
    "CHAIN_AMELIE": ((235, 90, 120), (150, 75, 35)),
    "CHAIN_BRUNO": ((60, 120, 225), (45, 40, 45)),
}

KIND_FILES = [("Buildings", "Buildings"), ("Obstacles", "Obstacles"), ("Chests", "Chests"),
              ("Collectables", "Collectables"), ("Characters", "Characters"), ("Houses", "Houses"),
              ("Mines", "Mines"), ("QuestElements", "questElements"), ("SpecialWorkers", "Workers"),
              ("BoostersMirrorData", "Boosters")]

# Interface pictures of the map, in the Items atlas.
MAP_EXTRAS = ["Cloud", "Lock_Marker", "Plate_White", "Plate_Green", "Plate_Red", "Ground_Light", "Ground_Dark",
              "Ground_Water", "Panel_Back", "Bar_Empty", "Bar_Full", "Button_Buy", "Drone_Body", "Gull",
              "Firefly", "Firefly_Ad", "Firefly_Trail", "Firefly_Burst", "Firefly_NoPlace", "Midas_Bubble",
              "Midas_Sell", "Midas_Undo", "Balloon"] + \
             ["Digit_%d" % d for d in range(10)] + ["Digit_Slash"] + \
             ["Digit_Colon", "Segment", "Timer_Back", "Sand_Clock", "Bubble_Back", "Ready_Marker", "Worker_Marker"] + \
             ["Free_Skip", "Quest_Available", "Quest_Ready", "Quest_Required"]


def load_design(assets):
    """design id -> (kind, chain name or None, stage 1.., stages in chain)."""
    configs = os.path.join(assets, "Configs")
    kinds = {}
    for name, key in KIND_FILES:
        path = os.path.join(configs, name + ".json")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for record in data.get(key, []) if isinstance(data, dict) else []:
            ident = record.get("ID") or record.get("Id")
            if ident:
                kinds[ident] = name
    chains = {}
    with open(os.path.join(configs, "ItemTypesData.json"), encoding="utf-8") as f:
        for chain in json.load(f).get("ItemTypes", []):
            ids = chain.get("ItemIds", [])
            for index, ident in enumerate(ids):
                chains[ident] = (chain.get("Name", ""), index + 1, len(ids))
    design = {}
    for ident in set(kinds) | set(chains):
        chain, stage, stages = chains.get(ident, (None, 1, 1))
        design[ident] = (kinds.get(ident, "Collectables"), chain, stage, stages)
    return design


def shade(colour, factor):
    return tuple(max(0, min(255, int(round(v * factor)))) for v in colour)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def hash_hue(text):
    h = 2166136261
    for byte in text.encode("utf-8"):
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


# --- silhouettes: (x, y) in -0.5..0.5 (y up) -> None outside, else a colour factor ---------------

def rounded_box(x, y, hw, hh, r):
    qx, qy = max(abs(x) - (hw - r), 0.0), max(abs(y) - (hh - r), 0.0)
    return math.hypot(qx, qy) <= r


def silhouette(shape, x, y, detail):
    """Returns None outside the shape, or a brightness factor (1 plain, <1 shadow, >1 highlight)."""
    d = math.hypot(x, y)
    a = math.atan2(y, x)
    if shape == "coin":
        if d > 0.42:
            return None
        if d > 0.34:
            return 0.8
        return 1.15 if (x + y > 0.1 and d < 0.25) else 1.0
    if shape == "gem":
        if y > 0.12:
            if abs(x) > 0.4 - (y - 0.12) * 0.9 or y > 0.34:
                return None
            return 1.25 if x < 0 else 1.05
        if abs(x) > 0.4 * (y + 0.42) / 0.54 or y < -0.42:
            return None
        return 0.85 if x > 0 else 1.0
    if shape == "key":
        ring = abs(math.hypot(x + 0.18, y - 0.12) - 0.15) < 0.07
        shaft = -0.05 < x < 0.38 and abs(y - 0.12) < 0.05
        teeth = (0.2 < x < 0.26 or 0.3 < x < 0.36) and 0.12 - 0.17 < y < 0.12
        return 1.0 if (ring or shaft or teeth) else None
    if shape == "bolt":
        upper = -0.05 <= y <= 0.42 and abs(x - (y * 0.5 - 0.02)) <= 0.14
        lower = -0.42 <= y <= 0.05 and abs(x - (y * 0.5 + 0.02)) <= 0.14
        return (1.15 if upper else 0.95) if (upper or lower) else None
    if shape == "ring":
        if abs(d - 0.3) > 0.1:
            return None
        return 1.2 if y > 0 else 0.9
    if shape == "flower":
        petals = 4 + detail
        radius = 0.22 + 0.18 * abs(math.cos(petals * a / 2))
        if d > radius:
            return None
        return 1.25 if d < 0.11 else 1.0
    if shape == "planks":
        if abs(x) > 0.4 or abs(y) > 0.32:
            return None
        rows = 2 + detail
        band = (y + 0.32) / 0.64 * rows
        return 0.7 if (band - int(band)) < 0.12 else 1.0
    if shape == "bricks":
        if abs(x) > 0.4 or abs(y) > 0.34:
            return None
        rows = 3 + detail
        band = (y + 0.34) / 0.68 * rows
        row = int(band)
        offset = 0.2 if row % 2 else 0.0
        column = ((x + 0.4 + offset) / 0.4) % 1.0
        return 0.65 if ((band - row) < 0.12 or column < 0.06) else 1.0
    if shape == "loaf":
        if (x / 0.42) ** 2 + ((y + 0.05) / 0.28) ** 2 > 1:
            return None
        score = any(abs(x - s - (y * 0.4)) < 0.025 for s in (-0.18, 0.0, 0.18)) and y > -0.1
        return 0.7 if score else (1.15 if y > 0.08 else 1.0)
    if shape == "lantern":
        if -0.05 < x < 0.05 and 0.3 < y < 0.42:
            return 0.6
        if abs(x) < 0.2 and 0.24 < y <= 0.3:
            return 0.6
        if rounded_box(x, y + 0.02, 0.24, 0.26, 0.08):
            return 1.35 if d < 0.13 else 1.0
        return None
    if shape in ("fountain", "workshop", "bakery", "house"):
        # A building: a square body; a roof for houses and bakeries.
        body = -0.38 < y < 0.12 and abs(x) < 0.34
        roof = 0.12 <= y < 0.42 and abs(x) < 0.4 * (0.42 - y) / 0.3
        if shape in ("house", "bakery"):
            if roof:
                return 0.75
            if shape == "bakery" and 0.18 < x < 0.28 and 0.1 < y < 0.4:
                return 0.5
        elif shape == "fountain":
            if body and abs(x) < 0.34:
                return 1.3 if (abs(x) < 0.06 and y > -0.2) or (abs(y + 0.2) < 0.04) else 1.0
            if abs(x) < 0.05 and 0.12 <= y < 0.3:
                return 1.4
            return None
        elif shape == "workshop":
            if body:
                gear = abs(math.hypot(x, y + 0.12) - 0.12) < 0.045
                return 0.6 if gear else 1.0
            if 0.12 <= y < 0.2 and abs(x) < 0.38:
                return 0.7
            return None
        if body:
            door = abs(x) < 0.08 and y < -0.12
            window = abs(abs(x) - 0.2) < 0.06 and -0.06 < y < 0.06
            return 0.45 if door else (1.4 if window else 1.0)
        return None
    if shape == "chest":
        if abs(x) > 0.4 or y < -0.32 or y > 0.26:
            return None
        if abs(y - 0.02) < 0.035:
            return 0.55
        if abs(x) < 0.06 and -0.1 < y < 0.05:
            return 1.6
        return 1.15 if y > 0.02 else 0.9
    if shape == "rock":
        radius = 0.3 + 0.08 * math.sin(5 * a) + 0.05 * math.sin(9 * a + 1)
        if d > radius:
            return None
        return 1.15 if y > 0.1 else 0.9
    if shape == "mine":
        if y < -0.32 or (x / 0.42) ** 2 + ((y + 0.32) / 0.62) ** 2 > 1:
            return None
        if (x / 0.16) ** 2 + ((y + 0.32) / 0.26) ** 2 <= 1:
            return 0.3
        return 1.0
    if shape == "face":
        if d > 0.38:
            return None
        if any(math.hypot(x - ex, y - 0.06) < 0.05 for ex in (-0.13, 0.13)):
            return 0.2
        if -0.16 < y < -0.1 and abs(x) < 0.14:
            return 0.35
        return 1.0
    if shape == "mirror":
        if (x / 0.28) ** 2 + (y / 0.38) ** 2 > 1:
            return None
        return 1.3 if x < -0.05 and y > 0.05 else 1.0
    return 1.0 if d < 0.35 else None


def badge(px, py, stage):
    """Colour of the stage badge at tile pixel (px, py) (top-left origin) or None."""
    cx, cy, r = TILE - 20, TILE - 20, 15
    d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
    if d > r:
        return None
    if d > r - 2.5:
        return (60, 50, 40)
    glyph = DIGITS[str(stage % 10)]
    scale = 4
    gx = int((px + 0.5 - (cx - 1.5 * scale)) // scale)
    gy = int((py + 0.5 - (cy - 2.5 * scale)) // scale)
    if 0 <= gx < 3 and 0 <= gy < 5 and glyph[gy][gx] == "1":
        return (50, 40, 30)
    return (255, 250, 235)


def draw_item(name, design):
    """The pixels of an item picture (rows from the top, RGBA)."""
    ident = name.split("_")[1] if "_" in name else name
    kind, chain, stage, stages = design.get(ident, ("Collectables", None, 1, 1))
    if name.startswith("House_"):
        kind, chain, stage, stages = "Houses", None, 1, 1
    shape, colour = CHAIN_LOOK.get(chain, KIND_LOOK.get(kind, ("coin", (200, 200, 200))))
    shirt, hair = CHARACTER_LOOK.get(chain, ((90, 170, 120), (90, 60, 40)))
    if kind == "Houses":
        ruined = name.endswith("_Ruined")
        colour = (150, 140, 130) if ruined else colour
    if kind == "Obstacles":
        colour = [(110, 125, 100), (120, 110, 95), (80, 140, 70)][hash_hue(ident) % 3]
    # A stage is bigger and brighter than the one before it.
    grow = (stage - 1) / max(1, stages - 1) if stages > 1 else 1.0
    scale = 0.7 + 0.3 * grow
    colour = mix(shade(colour, 0.85), colour, grow)
    detail = stage - 1
    rim = shade(colour, 0.45)
    pixels = []
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    for py in range(TILE):
        row = []
        for px in range(TILE):
            covered = 0
            factor_sum = 0.0
            for sx, sy in samples:
                x = ((px + sx) / TILE - 0.5) / scale
                y = (0.5 - (py + sy) / TILE) / scale
                f = silhouette(shape, x, y, detail)
                if f is not None:
                    covered += 1
                    factor_sum += f
            # The rim: a darker outline around the shape.
            x = ((px + 0.5) / TILE - 0.5) / scale
            y = (0.5 - (py + 0.5) / TILE) / scale
            inner = silhouette(shape, x * 1.09, y * 1.09, detail)
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            fill = shade(colour, factor_sum / covered) if inner is not None else rim
            if kind == "Characters" and inner is not None and y < -0.2:
                fill = shirt
            elif kind == "Characters" and inner is not None and y > 0.2:
                fill = hair
            row.append(fill + (int(round(covered / 4 * 255)),))
        pixels.append(row)
    # The stage number in the corner, for chains of more than one stage.
    if stages > 1:
        for py in range(TILE):
            for px in range(TILE):
                b = badge(px, py, stage)
                if b is not None:
                    pixels[py][px] = b + (255,)
    return pixels


def draw_extra(name):
    pixels = []
    for py in range(TILE):
        row = []
        for px in range(TILE):
            x = (px + 0.5) / TILE - 0.5
            y = 0.5 - (py + 0.5) / TILE
            row.append(extra_pixel(name, x, y))
        pixels.append(row)
    return pixels


def glyph_pixel(glyph, x, y):
    """A 3 x 5 glyph filling the tile's middle: True on its strokes."""
    gx = int((x + 0.3) / 0.6 * 3) if -0.3 <= x < 0.3 else -1
    gy = int((0.45 - y) / 0.9 * 5) if -0.45 < y <= 0.45 else -1
    return 0 <= gx < 3 and 0 <= gy < 5 and glyph[gy][gx] == "1"



def firefly_pixel(x, y, glow, body):
    """A firefly seen from above: a soft halo, two pale wings, a lit abdomen and a dark head."""
    d = math.hypot(x, y + 0.04)
    wing = any((((x - wx) / 0.15) ** 2 + ((y - 0.1) / 0.09) ** 2) <= 1 for wx in (-0.13, 0.13))
    abdomen = ((x / 0.1) ** 2 + ((y + 0.08) / 0.16) ** 2) <= 1
    head = math.hypot(x, y - 0.12) < 0.07
    if head:
        return (50, 40, 35, 255)
    if abdomen:
        light = max(0.0, 1.0 - math.hypot(x, y + 0.12) / 0.16)
        return shade(body, 0.9 + 0.4 * light) + (255,)
    if wing:
        return (235, 245, 255, 190)
    if d < 0.46:
        return glow + (int(150 * (1.0 - d / 0.46) ** 1.5),)
    return (0, 0, 0, 0)


def special_pixel(name, x, y):
    """The fireflies' and the Midas Touch mode's pictures; None for any other name."""
    if name == "Firefly":
        return firefly_pixel(x, y, (255, 240, 120), (250, 230, 60))
    if name == "Firefly_Ad":
        p = firefly_pixel(x, y, (255, 130, 230), (240, 110, 220))
        # A white play sign in a dark disc on the top right: "watch a video".
        cx, cy = x - 0.28, y - 0.28
        if math.hypot(cx, cy) < 0.15:
            play = cx > -0.06 and abs(cy) < 0.09 - 0.75 * (cx + 0.06) * 0.6
            return (255, 255, 255, 255) if play and cx < 0.08 else (90, 40, 120, 255)
        return p
    if name == "Firefly_Trail":
        if abs(y) > 0.08 or x > 0.0 or x < -0.48:
            return (0, 0, 0, 0)
        fade = (x + 0.48) / 0.48
        return (255, 240, 140, int(170 * fade * (1.0 - abs(y) / 0.08)))
    if name == "Firefly_Burst":
        angle = math.atan2(y, x)
        reach = 0.22 + 0.2 * abs(math.cos(4 * angle))
        d = math.hypot(x, y)
        if d > reach:
            return (0, 0, 0, 0)
        return shade((255, 220, 80), 1.2 - d) + (int(255 * (1.0 - d / reach * 0.7)),)
    if name == "Firefly_NoPlace":
        d = math.hypot(x, y)
        if d > 0.45:
            return (0, 0, 0, 0)
        if d > 0.38 or (abs(y) < 0.07 and abs(x) < 0.26):
            return (220, 50, 50, 255) if d > 0.38 else (255, 255, 255, 255)
        return (255, 235, 235, 235)
    if name == "Midas_Bubble":
        d = math.hypot(x, y)
        if d > 0.47:
            return (0, 0, 0, 0)
        if d > 0.41:
            return (230, 175, 40, 255)
        shine = math.hypot(x + 0.16, y - 0.18) < 0.07
        return (255, 255, 255, 245) if shine else (255, 250, 230, 215)
    if name == "Midas_Sell":
        d = math.hypot(x, y)
        if d > 0.47:
            return (0, 0, 0, 0)
        if d > 0.42:
            return (30, 90, 35, 255)
        # A gold coin on green with a check mark: "sell it".
        coin = math.hypot(x + 0.06, y + 0.02) < 0.24
        check = (abs(y - (-0.6 * (x - 0.12) - 0.16)) < 0.05 and 0.04 < x < 0.18) or \
                (abs(y - (0.9 * (x - 0.12) - 0.2)) < 0.055 and 0.12 < x < 0.36)
        if check:
            return (255, 255, 255, 255)
        if coin:
            rim = math.hypot(x + 0.06, y + 0.02) > 0.19
            return (200, 140, 20, 255) if rim else (250, 205, 50, 255)
        return shade((80, 190, 80), 1.15 if y > 0.1 else 1.0) + (255,)
    if name == "Midas_Undo":
        d = math.hypot(x, y)
        if d > 0.47:
            return (0, 0, 0, 0)
        if d > 0.42:
            return (120, 60, 20, 255)
        # A white arrow curling back to the left: "take it back".
        ring = abs(math.hypot(x - 0.02, y + 0.03) - 0.2) < 0.05 and not (x < 0.0 and y > 0.0)
        head = y > -0.01 and y < 0.2 and abs(x + 0.2) < 0.16 - (y + 0.01) * 0.8 and x < 0.0 and y < 0.16 and \
            abs(y - 0.09) < 0.1 and x > -0.36
        if ring or head:
            return (255, 255, 255, 255)
        return shade((240, 140, 50), 1.1 if y > 0.1 else 1.0) + (255,)
    return None

def extra_pixel(name, x, y):
    special = special_pixel(name, x, y)
    if special is not None:
        return special
    if name.startswith("Digit_"):
        if name == "Digit_Slash":
            glyph = ("001", "001", "010", "100", "100")
        elif name == "Digit_Colon":
            glyph = ("000", "010", "000", "010", "000")
        else:
            glyph = DIGITS[name[-1]]
        # Dark strokes with a light outline, readable on the panel and on any ground.
        if glyph_pixel(glyph, x, y):
            return (60, 40, 30, 255)
        near = any(glyph_pixel(glyph, x + dx, y + dy) for dx in (-0.06, 0, 0.06) for dy in (-0.06, 0, 0.06))
        return (255, 250, 240, 255) if near else (0, 0, 0, 0)
    if name == "Segment":
        # White, to be tinted: a state bar's segment or a life bar's fill.
        if not rounded_box(x, y, 0.48, 0.48, 0.22):
            return (0, 0, 0, 0)
        edge = not rounded_box(x, y, 0.42, 0.42, 0.18)
        return (200, 200, 200, 255) if edge else (255, 255, 255, 255)
    if name == "Timer_Back":
        if not rounded_box(x, y, 0.48, 0.48, 0.24):
            return (0, 0, 0, 0)
        edge = not rounded_box(x, y, 0.44, 0.44, 0.21)
        return (60, 40, 30, 255) if edge else (255, 250, 240, 235)
    if name == "Sand_Clock":
        # An hourglass: wooden caps, a glass waist, sand in the upper bulb.
        if abs(y) > 0.36 and abs(y) < 0.46 and abs(x) < 0.3:
            return (125, 80, 40, 255)
        if abs(y) <= 0.36:
            half = 0.04 + 0.2 * (abs(y) / 0.36)
            if abs(x) <= half:
                if abs(x) > half - 0.05:
                    return (70, 60, 80, 255)
                if y > 0.05 or (y < -0.22):
                    return (240, 185, 60, 255)
                return (215, 235, 250, 255)
            if abs(abs(x) - 0.27) < 0.03:
                return (125, 80, 40, 255)
        return (0, 0, 0, 0)
    if name == "Bubble_Back":
        # A round speech bubble with its tail down to the item.
        d = math.hypot(x, y + (-0.06))
        tail = y < -0.25 and y > -0.48 and abs(x + 0.12 + (y + 0.25) * 0.6) < 0.09 * (1.0 - (-0.25 - y) / 0.23)
        if d <= 0.40 or tail:
            return (60, 40, 30, 255) if (d > 0.36 and not tail) else (255, 255, 255, 250)
        if d <= 0.43:
            return (60, 40, 30, 255)
        return (0, 0, 0, 0)
    if name == "Ready_Marker":
        # An orange disc with a white arrow up: "tap to make one".
        d = math.hypot(x, y)
        if d > 0.46:
            return (0, 0, 0, 0)
        if d > 0.4:
            return (120, 60, 20, 255)
        arrow = (abs(x) < 0.08 and -0.26 < y < 0.1) or (0.0 <= y - 0.1 + abs(x) * 1.0 <= 0.2 and y < 0.3 and abs(x) < 0.22)
        return (255, 255, 255, 255) if arrow else shade((250, 150, 40), 1.1 if y > 0 else 0.95) + (255,)
    if name == "Worker_Marker":
        # A blue disc with a yellow hard hat: a special worker may work here.
        d = math.hypot(x, y)
        if d > 0.46:
            return (0, 0, 0, 0)
        if d > 0.4:
            return (30, 60, 110, 255)
        dome = y > -0.05 and ((x / 0.26) ** 2 + ((y + 0.05) / 0.26) ** 2) <= 1
        brim = -0.12 < y <= -0.05 and abs(x) < 0.34
        ridge = abs(x) < 0.04 and -0.05 < y < 0.2
        if ridge and dome:
            return (230, 170, 20, 255)
        if dome or brim:
            return (255, 215, 50, 255)
        return shade((70, 140, 230), 1.1 if y > 0 else 0.95) + (255,)
    if name == "Free_Skip":
        # A green button with a white fast-forward: "end it now, for free".
        if not rounded_box(x, y, 0.48, 0.46, 0.2):
            return (0, 0, 0, 0)
        if not rounded_box(x, y, 0.42, 0.4, 0.16):
            return (25, 85, 30, 255)
        tri = any(0.0 <= x - left <= 0.24 and abs(y) <= 0.24 - (x - left) for left in (-0.26, -0.02))
        return (255, 255, 255, 255) if tri else shade((85, 200, 75), 1.12 if y > 0 else 0.95) + (255,)
    if name.startswith("Quest_"):
        # Discs over characters and quest elements: a yellow "!" for a quest to take on, a green
        # check for one ready to complete, a blue star on an item a quest needs.
        d = math.hypot(x, y)
        if d > 0.46:
            return (0, 0, 0, 0)
        if d > 0.39:
            return (70, 45, 25, 255)
        fill = {"Quest_Available": (255, 205, 40), "Quest_Ready": (80, 195, 80), "Quest_Required": (70, 140, 235)}[name]
        if name == "Quest_Available":
            mark = (abs(x) < 0.07 and -0.02 < y < 0.28) or math.hypot(x, y + 0.17) < 0.075
            ink = (70, 45, 25, 255)
        elif name == "Quest_Ready":
            mark = (abs(y - (-0.9 * (x + 0.1) - 0.06)) < 0.08 and -0.27 < x < -0.06) or \
                   (abs(y - (1.0 * (x + 0.1) - 0.18)) < 0.085 and -0.1 < x < 0.27)
            ink = (255, 255, 255, 255)
        else:
            a = math.atan2(y, x) - math.pi / 2
            f = (math.cos(5 * a) + 1) / 2
            mark = d <= 0.13 + 0.17 * f * f
            ink = (255, 255, 255, 255)
        return ink if mark else shade(fill, 1.1 if y > 0 else 0.95) + (255,)
    if name == "Drone_Body":
        # A drone seen from the front: a rounded body, two arms with rotors, a hook below.
        rotor = any((((x - rx) / 0.17) ** 2 + ((y - 0.3) / 0.05) ** 2) <= 1 for rx in (-0.3, 0.3))
        arm = abs(y - 0.18) < 0.03 and abs(x) < 0.32 or any(abs(x - rx) < 0.025 and 0.18 < y < 0.3 for rx in (-0.3, 0.3))
        body = ((x / 0.22) ** 2 + ((y - 0.08) / 0.15) ** 2) <= 1
        eye = math.hypot(x, y - 0.1) < 0.06
        hook = abs(x) < 0.02 and -0.2 < y < -0.06
        if eye:
            return (40, 200, 255, 255)
        if body:
            return shade((245, 120, 40), 1.15 if y > 0.1 else 0.95) + (255,)
        if rotor:
            return (200, 210, 220, 200)
        if arm or hook:
            return (70, 70, 80, 255)
        return (0, 0, 0, 0)
    if name == "Gull":
        # A gull gliding, seen from below: two bent wings in a flat M, a white body, a yellow beak.
        wing_y = 0.12 - 0.45 * abs(abs(x) - 0.22)  # the wing line, highest at the bends
        wing = abs(x) < 0.46 and abs(y - wing_y) < 0.05 + 0.04 * (1.0 - abs(x) / 0.46)
        tip = abs(x) > 0.36 and wing
        body = ((x / 0.09) ** 2 + ((y - 0.02) / 0.2) ** 2) <= 1
        head = math.hypot(x, y - 0.2) < 0.08
        beak = abs(x) < 0.025 and 0.26 < y < 0.33
        eye = math.hypot(abs(x) - 0.035, y - 0.22) < 0.015
        if eye:
            return (30, 30, 40, 255)
        if beak:
            return (250, 190, 40, 255)
        if head or body:
            return shade((250, 250, 252), 1.0 if y > 0.0 else 0.9) + (255,)
        if tip:
            return (60, 60, 70, 255)
        if wing:
            return (225, 230, 238, 255)
        return (0, 0, 0, 0)
    if name == "Balloon":
        # A round balloon with a light sheen, its knot and a string below; the item rides in it.
        ball = ((x / 0.4) ** 2 + ((y - 0.1) / 0.38) ** 2) <= 1
        rim = ball and ((x / 0.36) ** 2 + ((y - 0.1) / 0.34) ** 2) > 1
        sheen = math.hypot(x + 0.18, y - 0.3) < 0.07
        knot = abs(x) < 0.05 - 0.6 * abs(y + 0.3) and -0.36 < y < -0.27
        string = abs(x - 0.04 * math.sin(y * 18.0)) < 0.012 and -0.5 < y < -0.34
        if sheen and ball:
            return (255, 240, 245, 255)
        if rim:
            return (190, 40, 70, 255)
        if ball:
            return shade((240, 80, 110), 1.1 if y > 0.1 else 0.95) + (230,)
        if knot:
            return (190, 40, 70, 255)
        if string:
            return (90, 80, 80, 255)
        return (0, 0, 0, 0)
    if name == "Panel_Back":
        if not rounded_box(x, y, 0.48, 0.48, 0.14):
            return (0, 0, 0, 0)
        return ((90, 60, 40, 255) if not rounded_box(x, y, 0.44, 0.44, 0.11) else (250, 238, 215, 240))
    if name in ("Bar_Empty", "Bar_Full"):
        if not rounded_box(x, y, 0.48, 0.48, 0.2):
            return (0, 0, 0, 0)
        edge = not rounded_box(x, y, 0.44, 0.44, 0.17)
        fill = (70, 60, 55) if name == "Bar_Empty" else (225, 150, 45)
        return ((40, 30, 25) if edge else shade(fill, 1.15 if y > 0.1 else 1.0)) + (255,)
    if name == "Button_Buy":
        if not rounded_box(x, y, 0.48, 0.48, 0.18):
            return (0, 0, 0, 0)
        if not rounded_box(x, y, 0.44, 0.44, 0.15):
            return (30, 90, 35, 255)
        # A check mark on green: "take it".
        check = (abs(y - (-0.6 * (x + 0.1) - 0.05)) < 0.07 and -0.28 < x < -0.08) or \
                (abs(y - (0.9 * (x + 0.1) - 0.17)) < 0.08 and -0.12 < x < 0.3)
        return (255, 255, 255, 255) if check else (shade((80, 190, 80), 1.15 if y > 0.1 else 1.0) + (255,))
    if name == "Cloud":
        puffs = ((-0.22, -0.05, 0.22), (0.0, 0.08, 0.28), (0.22, -0.04, 0.23), (0.05, -0.16, 0.24),
                 (-0.12, 0.18, 0.18), (0.2, 0.18, 0.16))
        inside = [math.hypot(x - cx, y - cy) / r for cx, cy, r in puffs]
        m = min(inside)
        if m > 1.0:
            return (0, 0, 0, 0)
        light = 0.82 + 0.18 * max(0.0, min(1.0, (y + 0.4) / 0.8))
        colour = shade((235, 240, 250), light)
        alpha = 255 if m < 0.9 else int(255 * (1.0 - m) / 0.1)
        return colour + (alpha,)
    if name == "Lock_Marker":
        d = math.hypot(x, y)
        if d > 0.46:
            return (0, 0, 0, 0)
        if d > 0.41:
            return (70, 50, 35, 255)
        shackle = abs(math.hypot(x, y - 0.08) - 0.14) < 0.045 and y > 0.08
        body = rounded_box(x, y + 0.1, 0.2, 0.15, 0.04)
        hole = math.hypot(x, y + 0.07) < 0.04 or (abs(x) < 0.015 and -0.17 < y < -0.07)
        if body:
            return (60, 45, 30, 255) if hole else (250, 205, 60, 255)
        if shackle:
            return (180, 180, 190, 255)
        return (120, 85, 55, 235)
    if name.startswith("Plate_"):
        colour = {"Plate_White": (255, 255, 255), "Plate_Green": (120, 235, 120), "Plate_Red": (240, 70, 60)}[name]
        if not rounded_box(x, y, 0.48, 0.48, 0.12):
            return (0, 0, 0, 0)
        edge = not rounded_box(x, y, 0.43, 0.43, 0.09)
        return colour + ((230 if edge else 120),)
    if name.startswith("Ground_"):
        base = {"Ground_Light": (120, 185, 90), "Ground_Dark": (105, 170, 80), "Ground_Water": (70, 140, 200)}[name]
        speck = (hash_hue("%d,%d" % (int((x + 0.5) * 12), int((y + 0.5) * 12))) % 7) == 0
        return shade(base, 1.06 if speck else 1.0) + (255,)
    return (0, 0, 0, 0)


def is_map_picture(name):
    return name.startswith(("Icon_", "House_")) or name in MAP_EXTRAS
