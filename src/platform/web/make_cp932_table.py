#!/usr/bin/env python3
"""Writes the code page 932 tables of the browser's build, asked of this machine's iconv ("CP932",
as the Linux build converts) for every code: each byte alone, each two-byte code, each UTF-16 unit.

The output is C++: kSingle (byte -> UTF-16 unit), kPairs (every two-byte code that is a character,
with its unit), and kEncodeExceptions (the units whose code is not the first one, in code order,
that reads as them; 0xFFFF where iconv gives none), so that the encoding table is the decoding
table turned round but for those few.

usage: make_cp932_table.py OUT.inc
"""
import ctypes
import ctypes.util
import sys

NONE = 0xFFFF

libc = ctypes.CDLL(ctypes.util.find_library("c"))
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
FAILED = ctypes.c_size_t(-1).value


class Converter:
    def __init__(self, to, frm):
        self.cd = libc.iconv_open(to.encode(), frm.encode())
        if self.cd is None or self.cd == ctypes.c_void_p(-1).value:
            sys.exit(f"make_cp932_table.py: iconv cannot convert {frm} to {to}")

    def whole(self, data):
        """The converted bytes when all of `data` converts as one whole, else None."""
        libc.iconv(self.cd, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        out = ctypes.create_string_buffer(16)
        inp = ctypes.c_char_p(ctypes.addressof(inbuf))
        outp = ctypes.c_char_p(ctypes.addressof(out))
        inleft = ctypes.c_size_t(len(data))
        outleft = ctypes.c_size_t(16)
        if libc.iconv(self.cd, ctypes.byref(inp), ctypes.byref(inleft), ctypes.byref(outp), ctypes.byref(outleft)) == FAILED:
            return None
        if inleft.value != 0:
            return None
        if libc.iconv(self.cd, None, None, ctypes.byref(outp), ctypes.byref(outleft)) == FAILED:
            return None
        return out.raw[:16 - outleft.value]


def one_unit(utf16):
    if utf16 is None or len(utf16) != 2:
        return NONE
    return utf16[0] | utf16[1] << 8


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    decode = Converter("UTF-16LE", "CP932")
    encode = Converter("CP932", "UTF-16LE")

    single = [one_unit(decode.whole(bytes([b]))) for b in range(256)]
    pairs = []
    for lead in range(0x80, 0x100):
        if single[lead] != NONE:
            continue
        for trail in range(0x100):
            unit = one_unit(decode.whole(bytes([lead, trail])))
            if unit != NONE:
                pairs.append((lead << 8 | trail, unit))

    turned = {}
    for b, unit in enumerate(single):
        if unit != NONE:
            turned.setdefault(unit, b)
    for code, unit in pairs:
        turned.setdefault(unit, code)
    exceptions = []
    for unit in range(0x10000):
        if 0xD800 <= unit < 0xE000:
            continue
        got = encode.whole(unit.to_bytes(2, "little"))
        code = NONE if got is None or len(got) not in (1, 2) else int.from_bytes(got, "big")
        if code != turned.get(unit, NONE):
            exceptions.append((unit, code))

    def rows(items, per_line):
        return "\n".join("    " + " ".join(items[i:i + per_line]) for i in range(0, len(items), per_line))

    with open(sys.argv[1], "w", encoding="ascii") as out:
        out.write("// Made by make_cp932_table.py from the build machine's iconv (CP932); not to be edited.\n")
        out.write("constexpr std::uint16_t kSingle[256] = {\n")
        out.write(rows([f"0x{u:04X}," for u in single], 12) + "\n};\n")
        out.write(f"constexpr std::uint16_t kPairs[{len(pairs)}][2] = {{\n")
        out.write(rows([f"{{0x{c:04X}, 0x{u:04X}}}," for c, u in pairs], 6) + "\n};\n")
        out.write(f"constexpr std::uint16_t kEncodeExceptions[{max(len(exceptions), 1)}][2] = {{\n")
        out.write(rows([f"{{0x{u:04X}, 0x{c:04X}}}," for u, c in exceptions] or ["{0xFFFF, 0xFFFF},"], 6) + "\n};\n")
        out.write(f"constexpr std::size_t kEncodeExceptionCount = {len(exceptions)};\n")


if __name__ == "__main__":
    main()
