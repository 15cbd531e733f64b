#!/usr/bin/env python3
"""Writes the keyboard picture (skin/XML/DeviceXml/keyboard_picture.ui).

The picture is the select panel "keyboard_device_key_light" with its keys, drawn at its design
size; the hand-written page layout (keyboarddevice.ui) hosts it in its picture area, which
scales it to the room it has. Every key of the 23 x 6 key matrix becomes a "DeviceKeyButton"
named "key_<index>" with user data "light_<index>", placed in the matrix's column and row and
sized like the key of a full keyboard. Its label is the short form of the key's name key "keyboard_key_<name>".
The matrix and the name keys come from src/device_link/keyboard_keys.def.

Usage: gen_keyboard_layout.py [output.ui]   (default: the picture in the skin folder)
"""

import os
import re
import sys
from xml.sax.saxutils import escape

# --- The keyboard's keys, read from the one file that holds them for the host and the
# simulator too: per key index its key matrix cell, factory code and name key. -------------
KEY_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                        "device_link", "keyboard_keys.def")
_NUMBER = r"\s*(-?(?:0x[0-9A-Fa-f]+|\d+))\s*"
_KEY_LINE = re.compile(r"KEYBOARD_KEY\(" + ",".join([_NUMBER] * 6) + r',\s*"([^"]*)"\s*\)$')
_LIGHT_LINE = re.compile(r"KEYBOARD_LIGHT\(" + ",".join([_NUMBER] * 3) + r"\)$")
MATRIX_COLUMNS, MATRIX_ROWS, NO_LIGHT = 23, 6, 170


def read_keys(path):
    """(matrix, name keys): matrix[column][row] is the light index there (NO_LIGHT: none);
    the name keys are those of the key indices that have a key, in index order."""
    matrix = [[NO_LIGHT] * MATRIX_ROWS for _ in range(MATRIX_COLUMNS)]
    keys, lights = [], 0
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            key, light = _KEY_LINE.match(line), _LIGHT_LINE.match(line)
            match = key or light
            if match is None:
                raise SystemExit("%s:%d: not a key line: %s" % (path, number, line))
            index, column, row = (int(v, 0) for v in match.groups()[:3])
            if index != len(keys) + lights or (key and lights):
                raise SystemExit("%s:%d: index %d out of order" % (path, number, index))
            if not (0 <= column < MATRIX_COLUMNS and 0 <= row < MATRIX_ROWS) \
                    or matrix[column][row] != NO_LIGHT:
                raise SystemExit("%s:%d: cell (%d, %d) outside or taken" % (path, number, column,
                                                                            row))
            matrix[column][row] = index
            if key:
                keys.append(key.group(7))
            else:
                lights += 1
    return matrix, keys


KEY_MATRIX, NAME_KEYS = read_keys(KEY_FILE)
# Light indices from here on have no key button.
FIRST_UNLIT = len(NAME_KEYS)
NAME_PREFIX = "keyboard_key_"

# Labels for the picture. A one-unit key has room for about two narrow characters, so long
# names get a short form; the full name is the key's tooltip. Names not listed are their
# own label.
SHORT_LABELS = {
    "xiegang": "\\", "<": ",", "Caplk": "Caps", "BackSpace": "Bksp", "Enter": "\u21b5",
    "Print Scr": "PS", "Scroll Lock": "SL", "Pause": "Pa", "Insert": "In", "Home": "Hm",
    "Page Up": "PU", "Delete": "Dl", "End": "Ed", "Page Down": "PD", "Num Lock": "NL",
    "Num /": "/", "Num *": "*", "Num -": "-", "Num +": "+", "Num Enter": "\u21b5",
    "Decimal": ".", "App": "\u2261", "LCtrl": "Ctl", "RCtrl": "Ctl", "LShift": "\u21e7",
    "RShift": "Shift", "LAlt": "Alt", "RAlt": "Alt", "LWin": "\u229e", "RWin": "\u229e",
    "Right": "\u2192", "Left": "\u2190", "Up": "\u2191", "Down": "\u2193",
    "Launch App2": "Ca", "Volume Mute": "Mt", "Volume Up": "V\u25b4", "Volume Down": "V\u25be",
    "FN": "Fn", "GM": "G", "Space": "", "F10": "10", "F11": "11", "F12": "12",
    "K14": "\u00a5", "K42": "#", "K45": "\\", "K56": "Ro", "K107": ",", "K131": "Mh",
    "K132": "Hk", "K133": "Kn", "K150": "L2", "K151": "L1",
    **{"Num %d" % i: str(i) for i in range(10)},
}
# Keys whose tooltip says more than the name key (the rest show the name key's name).
TOOLTIPS = {"Launch App2": "Calculator", "xiegang": "\\", "<": ",", "Caplk": "Caps Lock",
            "App": "Menu", "K14": "Yen (K14)", "K42": "K42", "K45": "K45", "K56": "Ro (K56)",
            "K107": "K107", "K131": "Muhenkan (K131)", "K132": "Henkan (K132)",
            "K133": "Kana (K133)", "K150": "Lang 2 (K150)", "K151": "Lang 1 (K151)",
            "GM": "Game mode", "FN": "Fn"}


# --- Geometry: per row, the keys left to right as (column, width[, height]) in key units,
# "gap" entries as ("gap", width); each zone starts at its own x. -------------------------
ZONE_MACRO, ZONE_MAIN, ZONE_NAV, ZONE_PAD = 0.0, 1.25, 17.5, 20.75
ROW_Y = [0.0, 1.5, 2.5, 3.5, 4.5, 5.5]
ONES = lambda first, last: [(c, 1) for c in range(first, last + 1)]  # noqa: E731
NAV = ONES(16, 18)
PAD = ONES(19, 22)
ROWS = [
    {ZONE_MAIN: [(2, 1.5), ("gap", 0.5)] + ONES(3, 6) + [("gap", 0.75)] + ONES(8, 11)
     + [("gap", 0.75)] + ONES(12, 15), ZONE_NAV: NAV, ZONE_PAD: PAD},
    {ZONE_MACRO: [(0, 1)], ZONE_MAIN: ONES(1, 13) + [(14, 2), (15, 1)], ZONE_NAV: NAV,
     ZONE_PAD: PAD},
    {ZONE_MACRO: [(0, 1)], ZONE_MAIN: [(1, 1.5)] + ONES(2, 13) + [(14, 1.5), (15, 1)],
     ZONE_NAV: NAV, ZONE_PAD: PAD},
    {ZONE_MACRO: [(0, 1)], ZONE_MAIN: [(1, 1.75)] + ONES(2, 13) + [(14, 1.25), (15, 1)],
     ZONE_NAV: ONES(16, 17), ZONE_PAD: PAD},
    {ZONE_MACRO: [(0, 1)], ZONE_MAIN: [(1, 1.25)] + ONES(2, 13) + [(15, 2.75)], ZONE_NAV: NAV,
     ZONE_PAD: ONES(19, 21) + [(22, 1, 2)]},
    {ZONE_MACRO: [(0, 1)],
     ZONE_MAIN: [(1, 1.25), (2, 1.25), (4, 1.25), (7, 6), (10, 1.25), (11, 1.25), (12, 1.25),
                 (13, 1.25), (15, 1.25)],
     ZONE_NAV: NAV, ZONE_PAD: ONES(19, 21)},
]

UNIT = 23            # pixels per key unit
KEY_GAP = 2          # pixels between neighbouring keys
PANEL_PADDING = 10   # pixels around the keys inside the keyboard body


def place_keys():
    """[(index, x, y, w, h)] in pixels relative to the panel, checked against the matrix."""
    placed = []
    for row, zones in enumerate(ROWS):
        for zone_x, items in zones.items():
            x = zone_x
            for item in items:
                if item[0] == "gap":
                    x += item[1]
                    continue
                column, width = item[0], item[1]
                height = item[2] if len(item) > 2 else 1
                index = KEY_MATRIX[column][row]
                if index >= FIRST_UNLIT:
                    raise SystemExit("row %d column %d holds no key" % (row, column))
                y = ROW_Y[row]
                placed.append((index,
                               PANEL_PADDING + round(x * UNIT),
                               PANEL_PADDING + round(y * UNIT),
                               round(width * UNIT) - KEY_GAP,
                               round((ROW_Y[row + height - 1] - y + 1) * UNIT) - KEY_GAP))
                x += width
    indices = [p[0] for p in placed]
    expected = sorted(i for column in KEY_MATRIX for i in column if i < FIRST_UNLIT)
    if sorted(indices) != expected:
        missing = set(expected) - set(indices)
        doubled = {i for i in indices if indices.count(i) > 1}
        raise SystemExit("keys missing %s, doubled %s" % (sorted(missing), sorted(doubled)))
    return placed


IMAGES = {
    "normalimage": "file='images/key_normal.svg' corner='6,6,6,6'",
    "hotimage": "file='images/key_hot.svg' corner='6,6,6,6'",
    "pushedimage": "file='images/key_pushed.svg' corner='6,6,6,6'",
    "lightimage": "file='images/key_light.svg' corner='6,6,6,6'",
    "keysetimage": "images/key_set.svg",
    "keyunsetimage": "images/key_unset.svg",
}


def prop(name, value, stdset=True):
    flag = "" if stdset else ' stdset="0"'
    return '<property name="%s"%s><string>%s</string></property>' % (name, flag, escape(value))


def rect(x, y, w, h):
    return ('<property name="geometry"><rect><x>%d</x><y>%d</y><width>%d</width>'
            '<height>%d</height></rect></property>' % (x, y, w, h))


def layout(placed):
    width = max(x + w for _, x, _, w, _ in placed) + PANEL_PADDING + KEY_GAP
    height = max(y + h for _, _, y, _, h in placed) + PANEL_PADDING + KEY_GAP
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           "<!-- Written by tools/gen_keyboard_layout/gen_keyboard_layout.py; do not edit. -->",
           '<ui version="4.0">', "<class>KeyboardPicture</class>",
           '<widget class="CSelectPanelUI" name="keyboard_device_key_light">',
           rect(0, 0, width, height),
           prop("bkimage", "file='images/keyboard_body.svg' corner='14,14,14,14'", False)]
    for index, x, y, w, h in sorted(placed):
        name_key = NAME_KEYS[index]
        name = name_key[len(NAME_PREFIX):] if name_key.startswith(NAME_PREFIX) else None
        label = "" if name is None else SHORT_LABELS.get(name, name)
        out.append('<widget class="CDeviceKeyButtonUI" name="key_%d">' % index)
        out.append(rect(x, y, w, h))
        out.append(prop("text", label))
        if name is not None:
            out.append(prop("toolTip", TOOLTIPS.get(name, name)))
        out.append(prop("userdata", "light_%d" % index, False))
        out.append(prop("_namekey", name_key, False))
        for attribute, image in IMAGES.items():
            out.append(prop(attribute, image, False))
        out.append(prop("font", "10", False))
        out.append("</widget>")
    out += ["</widget>", "</ui>", ""]
    return "\n".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "skin", "XML", "DeviceXml", "keyboard_picture.ui")
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(default)
    text = layout(place_keys())
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8") as handle:
        handle.write(text)


if __name__ == "__main__":
    main()
