#!/usr/bin/env python3
"""Checks and finishes the kernel driver's PE image.

  driver_image.py checksum IMAGE          writes the image checksum the kernel verifies
  driver_image.py check IMAGE EXPORTS     checks that IMAGE is a native x86_64 driver whose
                                          imports all appear in EXPORTS

EXPORTS lists, one per line as "DLL NAME", the kernel routines the driver may import: those that
every supported Windows kernel (Windows 10 x64 and later) exports. '#' starts a comment.
Exit codes: 0 success, 1 a check failed (each failure on standard error), 2 a usage error or an
unreadable or malformed file.
"""
import struct
import sys

IMAGE_FILE_MACHINE_AMD64 = 0x8664
PE32_PLUS = 0x20B
SUBSYSTEM_NATIVE = 1
SCN_MEM_EXECUTE = 0x20000000
SCN_MEM_WRITE = 0x80000000
SCN_MEM_DISCARDABLE = 0x02000000
DLLCHAR_NX_COMPAT = 0x0100
DLLCHAR_DYNAMIC_BASE = 0x0040
ALLOWED_DLLS = {"ntoskrnl.exe": "ntoskrnl.exe", "hal.dll": "HAL.dll"}


class ImageError(Exception):
    pass


class Image:
    def __init__(self, data):
        self.data = data
        if len(data) < 0x40 or data[:2] != b"MZ":
            raise ImageError("not a PE image (no MZ header)")
        self.pe = self.u32(0x3C)
        if self.data[self.pe:self.pe + 4] != b"PE\0\0":
            raise ImageError("not a PE image (no PE signature)")
        coff = self.pe + 4
        self.machine = self.u16(coff)
        sections = self.u16(coff + 2)
        optional_size = self.u16(coff + 16)
        self.characteristics = self.u16(coff + 18)
        self.optional = coff + 20
        self.magic = self.u16(self.optional)
        if self.magic != PE32_PLUS:
            raise ImageError("not a 64-bit image (optional header magic 0x%x)" % self.magic)
        self.entry = self.u32(self.optional + 16)
        self.checksum_offset = self.optional + 64
        self.subsystem = self.u16(self.optional + 68)
        self.dll_characteristics = self.u16(self.optional + 70)
        directories = self.u32(self.optional + 108)
        self.directories = [
            (self.u32(self.optional + 112 + 8 * i), self.u32(self.optional + 116 + 8 * i))
            for i in range(min(directories, 16))
        ]
        self.sections = []
        table = self.optional + optional_size
        for i in range(sections):
            at = table + 40 * i
            name = self.data[at:at + 8].rstrip(b"\0").decode("ascii", "replace")
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", self.data, at + 8)
            flags = self.u32(at + 36)
            self.sections.append((name, va, max(vsize, rawsize), rawptr, flags))

    def u16(self, at):
        if at + 2 > len(self.data):
            raise ImageError("truncated image")
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        if at + 4 > len(self.data):
            raise ImageError("truncated image")
        return struct.unpack_from("<I", self.data, at)[0]

    def u64(self, at):
        if at + 8 > len(self.data):
            raise ImageError("truncated image")
        return struct.unpack_from("<Q", self.data, at)[0]

    def offset(self, rva):
        for _, va, size, rawptr, _ in self.sections:
            if va <= rva < va + size:
                return rawptr + rva - va
        raise ImageError("address 0x%x lies in no section" % rva)

    def cstring(self, rva):
        at = self.offset(rva)
        end = self.data.find(b"\0", at)
        if end < 0:
            raise ImageError("unterminated name")
        return self.data[at:end].decode("ascii", "replace")

    def imports(self):
        """(dll, name or None for an import by ordinal) for every imported routine."""
        rva, size = self.directories[1] if len(self.directories) > 1 else (0, 0)
        found = []
        if rva == 0 or size == 0:
            return found
        at = self.offset(rva)
        while True:
            lookup, _, _, name_rva, thunks = struct.unpack_from("<IIIII", self.data, at)
            if name_rva == 0 and thunks == 0:
                break
            dll = self.cstring(name_rva)
            entry = self.offset(lookup or thunks)
            while True:
                value = self.u64(entry)
                if value == 0:
                    break
                if value & (1 << 63):
                    found.append((dll, None))
                else:
                    found.append((dll, self.cstring((value & 0x7FFFFFFF) + 2)))
                entry += 8
            at += 20
        return found

    def computed_checksum(self):
        total = 0
        data = self.data + (b"\0" if len(self.data) % 2 else b"")
        skip = (self.checksum_offset, self.checksum_offset + 2)
        for at in range(0, len(data), 2):
            if at in skip:
                continue
            total += data[at] | (data[at + 1] << 8)
            total = (total & 0xFFFF) + (total >> 16)
        total = (total & 0xFFFF) + (total >> 16)
        return (total + len(self.data)) & 0xFFFFFFFF


def read_exports(path):
    allowed = set()
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) != 2 or fields[0].lower() not in ALLOWED_DLLS:
                raise ImageError("%s:%d: expected 'ntoskrnl.exe NAME' or 'HAL.dll NAME'"
                                 % (path, number))
            allowed.add((fields[0].lower(), fields[1]))
    return allowed


def check(image, allowed):
    failures = []
    if image.machine != IMAGE_FILE_MACHINE_AMD64:
        failures.append("machine 0x%x is not x86_64" % image.machine)
    if image.subsystem != SUBSYSTEM_NATIVE:
        failures.append("subsystem %d is not native" % image.subsystem)
    if image.entry == 0:
        failures.append("no entry point")
    if not image.dll_characteristics & DLLCHAR_DYNAMIC_BASE:
        failures.append("the image cannot be relocated")
    if not image.dll_characteristics & DLLCHAR_NX_COMPAT:
        failures.append("the image is not marked NX compatible")
    if len(image.directories) > 5 and image.directories[5][1] == 0:
        failures.append("no base relocation table")
    if len(image.directories) > 9 and image.directories[9][1] != 0:
        failures.append("the image has thread-local storage, which a driver cannot have")
    for name, _, _, _, flags in image.sections:
        if flags & SCN_MEM_EXECUTE and flags & SCN_MEM_WRITE:
            failures.append("section %s is both writable and executable" % name)
        if flags & SCN_MEM_EXECUTE and flags & SCN_MEM_DISCARDABLE:
            failures.append("code section %s is discardable" % name)
    stored = image.u32(image.checksum_offset)
    if stored != image.computed_checksum():
        failures.append("image checksum 0x%08x, expected 0x%08x"
                        % (stored, image.computed_checksum()))
    imports = image.imports()
    if not imports:
        failures.append("no imports at all: not linked against the kernel")
    for dll, name in imports:
        key = dll.lower()
        if key not in ALLOWED_DLLS:
            failures.append("imports %s from %s: only ntoskrnl.exe and HAL.dll may be imported"
                            % (name or "an ordinal", dll))
        elif name is None:
            failures.append("imports an ordinal from %s" % dll)
        elif (key, name) not in allowed:
            failures.append("imports %s!%s, which is not in the list of kernel exports"
                            % (ALLOWED_DLLS[key], name))
    return failures, imports


def main(argv):
    if len(argv) == 3 and argv[1] == "checksum":
        command, paths = "checksum", argv[2:]
    elif len(argv) == 4 and argv[1] == "check":
        command, paths = "check", argv[2:]
    else:
        sys.stderr.write(__doc__)
        return 2
    try:
        with open(paths[0], "rb") as source:
            image = Image(source.read())
        if command == "checksum":
            data = bytearray(image.data)
            struct.pack_into("<I", data, image.checksum_offset, image.computed_checksum())
            with open(paths[0], "wb") as target:
                target.write(data)
            return 0
        failures, imports = check(image, read_exports(paths[1]))
    except (OSError, ImageError, struct.error, UnicodeDecodeError) as error:
        sys.stderr.write("%s: %s\n" % (paths[0], error))
        return 2
    for failure in failures:
        sys.stderr.write("%s: %s\n" % (paths[0], failure))
    if failures:
        return 1
    dlls = sorted({ALLOWED_DLLS[dll.lower()] for dll, _ in imports})
    print("%s: native x86_64 driver, %d imports from %s, all in the list of kernel exports"
          % (paths[0], len(imports), " and ".join(dlls)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
