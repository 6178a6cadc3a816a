#!/usr/bin/env python3
"""Draws the program icon, a treasure chest that keeps every save, and writes it
as src/shell/morvasket.ico: one 32 x 32 picture in the standard 16-colour
palette (4 bits per pixel) with a transparency mask. Writes beside it
src/shell/morvasket-halted.ico, the tray's picture while capture has stopped
after an error: the same chest under a red stop sign, which reads even at the
tray's small size."""
import pathlib
import struct

SIZE = 32
# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, OLIVE, SILVER, GREY, RED, YELLOW, WHITE = 0, 1, 3, 7, 8, 9, 11, 15
CLEAR = None


def draw():
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels[y][x] = colour

    # The lid: a rounded top over the body, with a light edge.
    fill(5, 7, 26, 8, MAROON)
    fill(4, 9, 27, 13, MAROON)
    fill(7, 5, 24, 6, MAROON)
    fill(8, 5, 23, 5, RED)
    fill(6, 7, 25, 7, RED)
    # The body.
    fill(4, 15, 27, 27, MAROON)
    fill(5, 16, 26, 16, RED)
    # Iron bands and corners.
    for x in (8, 22):
        fill(x, 5, x + 1, 27, OLIVE)
    fill(4, 14, 27, 14, BLACK)
    fill(4, 26, 27, 27, OLIVE)
    # The lock: a gold plate with a keyhole.
    fill(13, 11, 18, 18, YELLOW)
    fill(14, 12, 17, 12, WHITE)
    fill(15, 14, 16, 15, BLACK)
    fill(15, 16, 15, 17, BLACK)
    # Black outline round everything drawn.
    drawn = {(x, y) for y in range(SIZE) for x in range(SIZE) if pixels[y][x] is not CLEAR}
    for x, y in drawn:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + dx, y + dy
            if 0 <= nx < SIZE and 0 <= ny < SIZE and (nx, ny) not in drawn:
                pixels[ny][nx] = BLACK
    # A silver shine of coins over the lid's edge.
    for x, y in ((11, 3), (12, 2), (13, 3), (19, 3), (20, 2), (21, 3)):
        pixels[y][x] = SILVER
    pixels[2][16] = YELLOW
    return pixels


def draw_halted():
    """The chest, greyed, with a red stop sign over its lower right: a red
    octagon with a white bar, outlined in black."""
    pixels = draw()
    for y in range(SIZE):
        for x in range(SIZE):
            if pixels[y][x] in (MAROON, RED, OLIVE, YELLOW):
                pixels[y][x] = GREY
    centre = 20.5
    radius = 11
    for y in range(SIZE):
        for x in range(SIZE):
            dx, dy = abs(x - centre), abs(y - centre)
            # An octagon: within the square and with its corners cut.
            if max(dx, dy) <= radius and dx + dy <= radius * 1.42:
                edge = max(dx, dy) > radius - 1.5 or dx + dy > radius * 1.42 - 1.5
                pixels[y][x] = BLACK if edge else RED
    fill_bar = [(x, y) for y in range(19, 23) for x in range(14, 28)]
    for x, y in fill_bar:
        pixels[y][x] = WHITE
    return pixels


def icon_bytes(pixels):
    # Rows go bottom up; a transparent pixel is colour 0 with its mask bit set.
    colour_rows = bytearray()
    mask_rows = bytearray()
    for y in reversed(range(SIZE)):
        row = pixels[y]
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not CLEAR else 0
            lo = row[x + 1] if row[x + 1] is not CLEAR else 0
            colour_rows.append(hi << 4 | lo)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if row[x] is CLEAR else 0)
        mask_rows += bits.to_bytes(4, "big")
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image_size = len(colour_rows) + len(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, image_size, 0, 0, 16, 0)
    image = header + palette + colour_rows + mask_rows
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    shell = pathlib.Path(__file__).resolve().parent.parent / "src" / "shell"
    for name, pixels in (("morvasket.ico", draw()), ("morvasket-halted.ico", draw_halted())):
        target = shell / name
        target.write_bytes(icon_bytes(pixels))
        print(f"wrote {target}")


if __name__ == "__main__":
    main()
