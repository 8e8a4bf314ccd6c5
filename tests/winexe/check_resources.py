#!/usr/bin/env python3
"""Checks the resources of the built orlumen.exe as Windows reads them.

    check_resources.py manifest EXE    resource 1 of type RT_MANIFEST, element by element
    check_resources.py icon EXE        the first icon group: the cube at 16, 32, 48, 256 pixels

Exits 0 when everything held; otherwise prints each fault and exits 1."""

import struct
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import peresources as pe  # noqa: E402

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
COMMON_CONTROLS = {
    "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
    "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*",
}
ICON_SIZES = (16, 32, 48, 256)


class Faults:
    def __init__(self):
        self.found = []

    def expect(self, condition, what):
        if not condition:
            self.found.append(what)
        return condition


def q(namespace, tag):
    return "{%s}%s" % (namespace, tag)


def only(faults, parent, path, what):
    """The one element at path below parent, or None (and a fault) if there is not exactly one."""
    found = parent.findall(path) if parent is not None else []
    faults.expect(len(found) == 1, "%s: %d found, expected exactly one" % (what, len(found)))
    return found[0] if len(found) == 1 else None


def text_of(element):
    return (element.text or "").strip() if element is not None else None


def check_manifest(resources, faults):
    manifests = [r for r in resources if r.type == pe.RT_MANIFEST]
    if not faults.expect([r.name for r in manifests] == [1],
                         "RT_MANIFEST resources %r, expected exactly one, of id 1 (the one "
                         "Windows reads for a process)" % [r.name for r in manifests]):
        return
    data = manifests[0].data
    try:
        root = ET.fromstring(data)
    except ET.ParseError as error:
        faults.expect(False, "the manifest is not well-formed XML: %s" % error)
        return
    faults.expect(root.tag == q(ASM_V1, "assembly"), "root element %s, expected assembly in %s"
                  % (root.tag, ASM_V1))
    faults.expect(root.get("manifestVersion") == "1.0", "manifestVersion %r"
                  % root.get("manifestVersion"))

    identity = only(faults, root, q(ASM_V1, "assemblyIdentity"), "the program's assemblyIdentity")
    if identity is not None:
        faults.expect(identity.get("type") == "win32", "assemblyIdentity type %r"
                      % identity.get("type"))
        faults.expect(identity.get("processorArchitecture") == "amd64",
                      "assemblyIdentity processorArchitecture %r, expected amd64 (a 64-bit "
                      "program)" % identity.get("processorArchitecture"))
        version = identity.get("version") or ""
        faults.expect(len(version.split(".")) == 4 and all(p.isdigit() for p in version.split(".")),
                      "assemblyIdentity version %r, expected four numbers" % version)

    dependent = only(faults, root, "/".join(q(ASM_V1, t) for t in (
        "dependency", "dependentAssembly", "assemblyIdentity")), "the dependency's assemblyIdentity")
    if dependent is not None:
        for key, want in COMMON_CONTROLS.items():
            faults.expect(dependent.get(key) == want, "common controls dependency: %s=%r, "
                          "expected %r" % (key, dependent.get(key), want))

    level = only(faults, root, "/".join(q(ASM_V3, t) for t in (
        "trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel")),
        "requestedExecutionLevel")
    if level is not None:
        faults.expect(level.get("level") == "asInvoker", "execution level %r" % level.get("level"))
        faults.expect(level.get("uiAccess") == "false", "uiAccess %r" % level.get("uiAccess"))

    application = only(faults, root, "%s/%s" % (q(COMPATIBILITY, "compatibility"),
                                                q(COMPATIBILITY, "application")),
                       "compatibility/application")
    if application is not None:
        ids = [e.get("Id", "").lower() for e in application.findall(q(COMPATIBILITY, "supportedOS"))]
        faults.expect(sorted(ids) == sorted(SUPPORTED_OS),
                      "supportedOS %r, expected one each of %r" % (ids, SUPPORTED_OS))

    settings = only(faults, root, "%s/%s" % (q(ASM_V3, "application"), q(ASM_V3, "windowsSettings")),
                    "application/windowsSettings")
    dpi_aware = only(faults, settings, q(SETTINGS_2005, "dpiAware"), "dpiAware (2005 namespace)")
    faults.expect(dpi_aware is None or text_of(dpi_aware) == "true/pm",
                  "dpiAware %r, expected 'true/pm'" % text_of(dpi_aware))
    awareness = only(faults, settings, q(SETTINGS_2016, "dpiAwareness"),
                     "dpiAwareness (2016 namespace)")
    if awareness is not None:
        values = [v.strip() for v in text_of(awareness).split(",")]
        faults.expect(values == ["PerMonitorV2", "PerMonitor"],
                      "dpiAwareness %r, expected PerMonitorV2, then PerMonitor for the versions "
                      "without it" % text_of(awareness))


def image_size(data):
    """Width, height and bits per pixel of an icon image: a PNG, or a DIB whose header height
    counts the colour bitmap and the mask."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        width, height, depth, colour_type = struct.unpack(">IIBB", data[16:26])
        return width, height, depth * {6: 4, 2: 3}.get(colour_type, 1)
    _, width, height, _, bits = struct.unpack("<IiiHH", data[:16])
    return width, height // 2, bits


def pixel_alpha(data, size, x, y):
    """Alpha of one pixel of a 32-bit DIB icon image (rows stored bottom first)."""
    offset = 40 + ((size - 1 - y) * size + x) * 4
    return data[offset + 3]


def check_icon(resources, faults):
    groups = [r for r in resources if r.type == pe.RT_GROUP_ICON]
    if not faults.expect(groups, "no icon group: Explorer shows the generic icon"):
        return
    first = groups[0]
    faults.expect(first.name == 1, "the first icon group is %r, expected 1" % first.name)
    reserved, kind, count = struct.unpack_from("<HHH", first.data, 0)
    faults.expect((reserved, kind) == (0, 1), "group header (%d, %d), expected (0, 1)"
                  % (reserved, kind))
    faults.expect(len(first.data) == 6 + 14 * count, "group of %d entries is %d bytes long"
                  % (count, len(first.data)))
    icons = {r.name: r.data for r in resources if r.type == pe.RT_ICON}
    sizes = []
    for i in range(count):
        width, height, colours, _, planes, bits, length, ident = struct.unpack_from(
            "<BBBBHHIH", first.data, 6 + 14 * i)
        size = width or 256  # 0 stands for 256
        sizes.append(size)
        faults.expect(width == height, "entry %d is %dx%d" % (i, width, height))
        faults.expect((colours, planes, bits) == (0, 1, 32), "entry %d: %d colours, %d planes, "
                      "%d bits, expected a 32-bit image" % (i, colours, planes, bits))
        data = icons.get(ident)
        if not faults.expect(data is not None, "entry %d names icon %d, which is missing"
                             % (i, ident)):
            continue
        faults.expect(len(data) == length, "icon %d is %d bytes, its entry says %d"
                      % (ident, len(data), length))
        faults.expect(image_size(data) == (size, size, 32), "icon %d holds a %r image, its entry "
                      "says %dx%d, 32 bits" % (ident, image_size(data), size, size))
        if size < 256 and image_size(data) == (size, size, 32):
            # The cube: an opaque centre on a transparent ground.
            faults.expect(pixel_alpha(data, size, size // 2, size // 2) == 255,
                          "icon %d: the centre is not opaque" % ident)
            faults.expect(pixel_alpha(data, size, 0, 0) == 0,
                          "icon %d: the corner is not transparent" % ident)
    faults.expect(sorted(sizes) == list(ICON_SIZES), "icon sizes %r, expected %r"
                  % (sizes, ICON_SIZES))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("manifest", "icon"):
        sys.exit(__doc__.strip())
    what, path = sys.argv[1], sys.argv[2]
    faults = Faults()
    try:
        resources = pe.read(path)
    except (OSError, pe.PEError) as error:
        print("%s: %s" % (path, error))
        return 1
    (check_manifest if what == "manifest" else check_icon)(resources, faults)
    for fault in faults.found:
        print("%s: %s" % (path, fault))
    if not faults.found:
        print("%s: the %s holds" % (path, what))
    return 1 if faults.found else 0


if __name__ == "__main__":
    sys.exit(main())
