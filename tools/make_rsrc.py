#!/usr/bin/env python3
"""Writes the game's own resource file, bundle/Resources/Vantorra.rsrc.

    tools/make_rsrc.py [--picture PNG] [--out RSRC]

The file is a classic resource file (header, data, map with type list,
reference lists and names).  It holds one resource: the new-game window's
title picture as picture resource 5007, stored as the bytes of a PNG file
under the type 'PNGf' (the game reads pictures of that type; the old
picture format has no reader here).  The picture defaults to
bundle/Resources/newgame.png.  Output is deterministic: same picture, same
bytes.  Run it again whenever the picture changes and commit the result.
"""

import argparse
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURE_TYPE = b"PNGf"
TITLE_PICTURE_ID = 5007
DATA_START = 256          # header, then reserved space up to here
MAP_HEADER_SIZE = 28
TYPE_ENTRY_SIZE = 8
REFERENCE_SIZE = 12


def resource_file(resources):
    """resources: list of (type: 4 bytes, id: int, data: bytes, name: bytes)."""
    by_type = {}
    for i, res in enumerate(resources):
        by_type.setdefault(res[0], []).append(i)

    data = b""
    names = b""
    placed = {}
    for i, (_, _, body, name) in enumerate(resources):
        name_offset = 0xFFFF
        if name:
            name_offset = len(names)
            names += bytes([len(name)]) + name
        placed[i] = (len(data), name_offset)
        data += struct.pack(">I", len(body)) + body

    type_list_size = 2 + TYPE_ENTRY_SIZE * len(by_type)
    type_list = struct.pack(">H", (len(by_type) - 1) & 0xFFFF)
    references = b""
    for rtype in sorted(by_type):
        members = by_type[rtype]
        type_list += rtype + struct.pack(">HH", len(members) - 1, type_list_size + len(references))
        for i in members:
            data_offset, name_offset = placed[i]
            references += struct.pack(">hHB", resources[i][1], name_offset, 0)
            references += data_offset.to_bytes(3, "big") + b"\0\0\0\0"

    header = struct.pack(">IIII", DATA_START, DATA_START + len(data), len(data),
                         MAP_HEADER_SIZE + len(type_list) + len(references) + len(names))
    resource_map = header + b"\0" * 8 + struct.pack(
        ">HH", MAP_HEADER_SIZE, MAP_HEADER_SIZE + len(type_list) + len(references))
    resource_map += type_list + references + names
    return header + b"\0" * (DATA_START - len(header)) + data + resource_map


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--picture", default=os.path.join(ROOT, "bundle", "Resources", "newgame.png"))
    parser.add_argument("--out", default=os.path.join(ROOT, "bundle", "Resources", "Vantorra.rsrc"))
    args = parser.parse_args(argv)

    with open(args.picture, "rb") as f:
        picture = f.read()
    if not picture.startswith(b"\x89PNG\r\n\x1a\n"):
        sys.exit("%s is not a PNG file" % args.picture)
    contents = resource_file([(PICTURE_TYPE, TITLE_PICTURE_ID, picture, b"Title")])
    with open(args.out, "wb") as f:
        f.write(contents)
    print("wrote %s (%d bytes)" % (args.out, len(contents)))


if __name__ == "__main__":
    main(sys.argv[1:])
