"""Reads the resources of a PE file (a Windows executable): the resource directory that the
optional header's third data directory points at, walked through its three levels (type, name,
language). Python's standard library only."""

import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class PEError(Exception):
    pass


class Resource:
    def __init__(self, type_, name, language, data):
        self.type, self.name, self.language, self.data = type_, name, language, data

    def __repr__(self):
        return "Resource(type=%r, name=%r, language=%r, %d bytes)" % (
            self.type, self.name, self.language, len(self.data))


def _unpack(fmt, data, offset):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise PEError("structure at %#x runs past the end of the file" % offset)
    return struct.unpack_from(fmt, data, offset)


def _sections(image):
    (pe_offset,) = _unpack("<I", image, 0x3C)
    if image[:2] != b"MZ" or image[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise PEError("not a PE file")
    _, count, _, _, _, optional_size, _ = _unpack("<HHIIIHH", image, pe_offset + 4)
    optional = pe_offset + 24
    (magic,) = _unpack("<H", image, optional)
    # The data directories follow the fields that differ between PE32 and PE32+.
    directories = optional + {0x10B: 96, 0x20B: 112}.get(magic, -1)
    if directories < optional:
        raise PEError("unknown optional header magic %#x" % magic)
    (directory_count,) = _unpack("<I", image, directories - 4)
    resource_rva = 0
    if directory_count > 2:
        resource_rva, _ = _unpack("<II", image, directories + 2 * 8)
    sections = []
    table = optional + optional_size
    for i in range(count):
        _, virtual_size, rva, raw_size, raw_offset = _unpack("<8sIIII", image, table + 40 * i)
        sections.append((rva, max(virtual_size, raw_size), raw_offset, raw_size))
    return resource_rva, sections


def _file_offset(sections, rva, size):
    for start, extent, raw_offset, raw_size in sections:
        if start <= rva and rva + size <= start + extent:
            if rva - start + size > raw_size:
                raise PEError("data at RVA %#x lies beyond its section's file data" % rva)
            return raw_offset + rva - start
    raise PEError("RVA %#x is in no section" % rva)


def resources(image):
    """Every resource of the PE image (bytes) as a list of Resource, in directory order (named
    entries before numbered ones at each level, as the format keeps them). Names are ints for
    numbered entries and str for named ones."""
    root_rva, sections = _sections(image)
    if not root_rva:
        return []
    root = _file_offset(sections, root_rva, 16)
    found = []

    def name_of(entry_name):
        if entry_name & 0x80000000:
            at = root + (entry_name & 0x7FFFFFFF)
            (length,) = _unpack("<H", image, at)
            return image[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return entry_name

    def walk(offset, path, depth):
        if depth > 2:
            raise PEError("resource directory deeper than three levels")
        _, _, _, _, named, numbered = _unpack("<IIHHHH", image, offset)
        for i in range(named + numbered):
            entry_name, target = _unpack("<II", image, offset + 16 + 8 * i)
            here = path + (name_of(entry_name),)
            if target & 0x80000000:
                walk(root + (target & 0x7FFFFFFF), here, depth + 1)
            elif depth == 2:
                data_rva, size, _, _ = _unpack("<IIII", image, root + target)
                at = _file_offset(sections, data_rva, size)
                found.append(Resource(here[0], here[1], here[2], image[at:at + size]))
            else:
                raise PEError("resource data entry above the language level")

    walk(root, (), 0)
    return found


def read(path):
    with open(path, "rb") as f:
        return resources(f.read())
