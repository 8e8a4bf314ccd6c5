#!/usr/bin/python3
"""Writes the OpenGL core profile (versions 1.0 to 4.6) of the Khronos registry as the framework's
declarations and entry points:

  platform/api/opengl32.h                  opengl32 on Linux: WGL and the 1.0/1.1 functions
  gl/GLEntryPoints.h                       the later types, constants and functions
  gl/GLEntryPoints.cpp                     their lazily loaded entry points (gl/gl.cpp keeps its own)
  platform/scripted/scripted_gl_fallback.h    the scripted driver's typed no-ops for everything
  platform/scripted/scripted_gl_fallback.cpp  it does not script itself

  scripts/generate_gl.py [--registry gl.xml] [--source DIR] [--out DIR]

The public headers (opengl32.h, GLEntryPoints.h) include others by paths relative to themselves,
as the installed headers do; the sources by paths from the source root.

--source is the tree whose gl/gl.cpp and platform/scripted/scripted_gl.cpp say which entry points
and 1.1 functions are written by hand; --out is where the files go (both default to the
repository). Only the standard library is used.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

REGISTRY = "/usr/share/khronos-api/gl.xml"
COMMAND = "/usr/bin/python3 scripts/generate_gl.py"
LAST_VERSION = (4, 6)

# The 1.0/1.1 types as the platforms' own gl.h spell them.
GL11_TYPES = """\
typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
"""
GL11_TYPE_NAMES = set(re.findall(r"(\w+);", GL11_TYPES))

# khrplatform.h's types, spelled as the very types it picks: on GCC and Clang (Linux and
# MinGW-w64 alike) <stdint.h>'s for the sized ones, and for the pointer-sized ones long on LP64 and
# long long on 64-bit Windows.
KHRONOS_TYPES = {
    "khronos_int8_t": "signed char",
    "khronos_uint8_t": "unsigned char",
    "khronos_int16_t": "signed short int",
    "khronos_uint16_t": "unsigned short int",
    "khronos_int32_t": "std::int32_t",
    "khronos_uint32_t": "std::uint32_t",
    "khronos_int64_t": "std::int64_t",
    "khronos_uint64_t": "std::uint64_t",
    "khronos_float_t": "float",
}
KHRONOS_POINTER_SIZED = {
    "khronos_intptr_t": ("signed long long int", "signed long int"),
    "khronos_ssize_t": ("signed long long int", "signed long int"),
    "khronos_uintptr_t": ("unsigned long long int", "unsigned long int"),
    "khronos_usize_t": ("unsigned long long int", "unsigned long int"),
}

WGL_DECLARATIONS = """\
HGLRC WINAPI wglCreateContext(HDC hdc);
BOOL WINAPI wglDeleteContext(HGLRC context);
BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC context);
HGLRC WINAPI wglGetCurrentContext(void);
HDC WINAPI wglGetCurrentDC(void);
typedef void (*PROC)(void);
PROC WINAPI wglGetProcAddress(LPCSTR name);
"""


def version_of(feature):
    major, minor = feature.get("number").split(".")
    return int(major), int(minor)


class Command:
    def __init__(self, element):
        proto = element.find("proto")
        self.name = proto.find("name").text
        self.result = c_type("".join(proto.itertext())[: -len(self.name)])
        self.types = set(t.text for t in element.iter("ptype"))
        self.params = []
        for param in element.findall("param"):
            name = param.find("name").text
            text = "".join(param.itertext()).strip()
            self.params.append((c_type(text[: -len(name)]), name))

    def parameters(self, named=True):
        if not self.params:
            return "(void)"
        return "(" + ", ".join(t + (" " + n if named else "") for t, n in self.params) + ")"

    def arguments(self):
        return "(" + ", ".join(n for _, n in self.params) + ")"


def c_type(text):
    """'const GLchar *const*' -> 'const GLchar* const*'."""
    text = re.sub(r"\s+", " ", text).strip()
    text = re.sub(r"\s*\*\s*", "* ", text).strip()
    return text.replace("* *", "**")


class Registry:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.type_elements = {}
        for t in root.find("types").findall("type"):
            name = t.get("name") or t.find("name").text
            if t.get("api") in (None, "gl"):
                self.type_elements.setdefault(name, t)
        self.enum_values = {}
        for group in root.findall("enums"):
            for e in group.findall("enum"):
                if e.get("api") in (None, "gl"):
                    self.enum_values.setdefault(e.get("name"), e.get("value") + {
                        None: "", "u": "u", "ull": "ull"}[e.get("type")])
        self.commands = {}
        for c in root.find("commands").findall("command"):
            command = Command(c)
            self.commands[command.name] = command
        # name -> version that first brought it, kept in the order they come.
        commands, enums, introduced = {}, {}, {}
        for feature in root.findall("feature"):
            if feature.get("api") != "gl" or version_of(feature) > LAST_VERSION:
                continue
            version = version_of(feature)
            for require in feature.findall("require"):
                if require.get("profile") not in (None, "core"):
                    continue
                for kind, into in (("command", commands), ("enum", enums)):
                    for item in require.findall(kind):
                        name = item.get("name")
                        introduced.setdefault(name, version)
                        into.setdefault(name, introduced[name])
            for remove in feature.findall("remove"):
                if remove.get("profile") not in (None, "core"):
                    continue
                for kind, into in (("command", commands), ("enum", enums)):
                    for item in remove.findall(kind):
                        into.pop(item.get("name"), None)
        self.core_commands = [self.commands[n] for n in commands]
        self.core_enums = [(n, self.enum_values[n], v) for n, v in enums.items()]
        self.introduced = introduced

    def opengl32(self, name):
        """True for what opengl32 itself exports: what 1.0 and 1.1 brought."""
        return self.introduced[name] <= (1, 1)

    def type_definitions(self, names):
        """The typedefs of the given types and of the types they need, in the registry's order."""
        needed = set()

        def need(name):
            if name in needed or name in GL11_TYPE_NAMES:
                return
            needed.add(name)
            element = self.type_elements[name]
            if element.get("requires") in self.type_elements:
                need(element.get("requires"))

        for name in names:
            need(name)
        lines = []
        for name, element in self.type_elements.items():
            if name not in needed or name == "khrplatform":
                continue
            parts = [element.text or ""]
            for child in element:
                parts.append("APIENTRY" if child.tag == "apientry" else (child.text or ""))
                parts.append(child.tail or "")
            text = re.sub(r"\s+", " ", "".join(parts)).strip()
            pointer_sized = next((k for k in KHRONOS_POINTER_SIZED if k in text), None)
            if pointer_sized:
                win64, other = KHRONOS_POINTER_SIZED[pointer_sized]
                lines += ["#if defined(_WIN64)", text.replace(pointer_sized, win64), "#else",
                          text.replace(pointer_sized, other), "#endif"]
                continue
            for khronos, spelled in KHRONOS_TYPES.items():
                text = text.replace(khronos, spelled)
            lines.append(text)
        return "\n".join(lines) + "\n"


def banner(*what):
    """The file's first lines: generated, from what, the command that makes it again; then what
    it holds."""
    return (f"// Generated by scripts/generate_gl.py from {REGISTRY} (the OpenGL\n"
            f"// core profile, versions 1.0 to 4.6). Do not edit; make it again with:\n"
            f"//   {COMMAND}\n//\n" + "".join(f"// {line}\n" for line in what))


def constants(enums):
    out = []
    for name, value, _ in enums:
        out += [f"#ifndef {name}", f"#define {name} {value}", "#endif"]
    return "\n".join(out) + "\n"


def declarations(commands):
    return "".join(f"{c.result} APIENTRY {c.name}{c.parameters()};\n" for c in commands)


def write_opengl32(registry):
    commands = [c for c in registry.core_commands if registry.opengl32(c.name)]
    enums = [e for e in registry.core_enums if registry.opengl32(e[0])]
    return (banner("opengl32 as the Linux platform layer provides it: the WGL context functions, and the",
                   "OpenGL 1.0 and 1.1 functions and constants, which libOpenGL exports. Later OpenGL",
                   "is gl/GLEntryPoints.h, looked up at run time.") +
            "/// @file\n"
            "/// opengl32 on Linux: the WGL context functions and OpenGL 1.0 and 1.1 (core profile).\n"
            "#pragma once\n\n"
            '#include "win32_types.h"\n\n' + GL11_TYPES + "\n" + constants(enums) +
            '\nextern "C" {\n\n' + WGL_DECLARATIONS + "\n" + declarations(commands) +
            '\n}  // extern "C"\n')


def later_commands(registry):
    return [c for c in registry.core_commands if not registry.opengl32(c.name)]


def write_header(registry):
    commands = later_commands(registry)
    enums = [e for e in registry.core_enums if not registry.opengl32(e[0])]
    types = set()
    for c in commands:
        types |= c.types
        types |= set(re.findall(r"\w+", c.result))
    types = sorted(t for t in types if t in registry.type_elements)
    return (banner("The OpenGL types, constants and functions above 1.1.") +
            "/// @file\n"
            "/// @brief OpenGL above 1.1 (core profile, up to 4.6): the types and constants as the system's\n"
            "/// gl.h and glext.h have them, and every function, defined by the framework as an entry\n"
            "/// point looked up on its first call (gl/gl.cpp, gl/GLEntryPoints.cpp).\n"
            "#pragma once\n\n"
            "#include <cstdint>\n\n"
            '#include "../platform/win32.h"\n\n'
            "// The file comment stands for every name below in the API reference.\n"
            "/// @cond\n" + registry.type_definitions(types) + "\n" +
            constants(enums) + '\nextern "C" {\n\n' + declarations(commands) +
            '\n}  // extern "C"\n/// @endcond\n')


def hand_written_entry_points(gl_cpp):
    return set("gl" + n for n in re.findall(r"^ORLUMEN_GL_ENTRY_POINT\(\s*[^,]+,\s*(\w+),",
                                             gl_cpp, re.M))


def write_entry_points(registry, gl_cpp):
    own = hand_written_entry_points(gl_cpp)
    rows = []
    for c in later_commands(registry):
        if c.name in own:
            continue
        rows.append(f"ORLUMEN_GL_ENTRY_POINT({c.result}, {c.name[2:]}, {c.parameters()}, "
                    f"{c.arguments()})\n")
    return (banner("The entry points above OpenGL 1.1 that gl/gl.cpp does not define.") +
            '#include "gl/GLFunctions.h"\n'
            '#include "gl/GLEntryPointMacro.h"\n\n'
            "// clang-format off\n" + "".join(rows) + "// clang-format on\n\n"
            "#undef ORLUMEN_GL_ENTRY_POINT\n")


def scripted_functions(scripted_gl_cpp):
    return set(re.findall(r"^\S[^(\n]*\bAPIENTRY (gl\w+)\(", scripted_gl_cpp, re.M))


def no_op(c, name):
    # Counted under the function's own name, like the functions the driver scripts.
    count = f'script::detail::countUnscripted("{c.name}");'
    body = f"{{ {count} }}" if c.result == "void" else f"{{ {count} return {{}}; }}"
    return f"{c.result} APIENTRY {name}{c.parameters(named=False)} {body}\n"


def write_fallback_header():
    return (banner("The scripted driver's fallback for the OpenGL it does not script.") +
            "#pragma once\n\n"
            '#include "platform/win32.h"\n\n'
            "// A typed no-op for an OpenGL entry point above 1.1, by its exact name; null for any "
            "other\n// name. Each counts its calls under its name.\n"
            "PROC scriptedGLFallback(const char* name);\n\n"
            "// Whether the name is one of the OpenGL functions (1.0 to 4.6, core profile).\n"
            "bool isOpenGLFunction(const char* name);\n")


def write_fallback(registry, scripted_gl_cpp):
    scripted = scripted_functions(scripted_gl_cpp)
    gl11 = [c for c in registry.core_commands if registry.opengl32(c.name) and
            c.name not in scripted]
    later = sorted(later_commands(registry), key=lambda c: c.name)
    return (banner("Typed no-ops for the OpenGL 1.0/1.1 functions scripted_gl.cpp does not define, and",
                   "for every later entry point, which scriptedGLFallback hands out by name.") +
            "#include <algorithm>\n#include <cstring>\n#include <iterator>\n\n"
            '#include "gl/GLFunctions.h"\n'
            '#include "platform/scripted/scripted_gl_fallback.h"\n'
            '#include "platform/scripted/scripted_internal.h"\n\n'
            '// clang-format off\nextern "C" {\n\n' + "".join(no_op(c, c.name) for c in gl11) +
            '\n}  // extern "C"\n\nnamespace {\n\n' +
            "".join(no_op(c, "no" + c.name[2:]) for c in later) +
            "\nstruct NoOp {\n  const char* name;\n  PROC proc;\n};\n\n"
            "// Sorted by name.\nconst NoOp kNoOps[] = {\n" +
            "".join(f'    {{"{c.name}", reinterpret_cast<PROC>(&no{c.name[2:]})}},\n'
                    for c in later) +
            "};\n\n// Sorted.\nconst char* const kOpenGLFunctions[] = {\n" +
            "".join(f'    "{name}",\n' for name in sorted(c.name for c in registry.core_commands)) +
            "};\n\n}  // namespace\n// clang-format on\n\n"
            "bool isOpenGLFunction(const char* name) {\n"
            "  const char* const* found = std::lower_bound(\n"
            "      std::begin(kOpenGLFunctions), std::end(kOpenGLFunctions), name,\n"
            "      [](const char* entry, const char* key) { return std::strcmp(entry, key) < 0; });\n"
            "  return found != std::end(kOpenGLFunctions) && std::strcmp(*found, name) == 0;\n"
            "}\n\n"
            "PROC scriptedGLFallback(const char* name) {\n"
            "  const NoOp* found = std::lower_bound(\n"
            "      std::begin(kNoOps), std::end(kNoOps), name,\n"
            "      [](const NoOp& entry, const char* key) { return std::strcmp(entry.name, key) "
            "< 0; });\n"
            "  return found != std::end(kNoOps) && std::strcmp(found->name, name) == 0 ? "
            "found->proc : nullptr;\n"
            "}\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--registry", default=REGISTRY)
    parser.add_argument("--source", default=root)
    parser.add_argument("--out", default=root)
    args = parser.parse_args()
    registry = Registry(args.registry)

    def read(path):
        with open(os.path.join(args.source, path), encoding="utf-8") as f:
            return f.read()

    outputs = {
        "platform/api/opengl32.h": write_opengl32(registry),
        "gl/GLEntryPoints.h": write_header(registry),
        "gl/GLEntryPoints.cpp": write_entry_points(registry, read("gl/gl.cpp")),
        "platform/scripted/scripted_gl_fallback.h": write_fallback_header(),
        "platform/scripted/scripted_gl_fallback.cpp":
            write_fallback(registry, read("platform/scripted/scripted_gl.cpp")),
    }
    for path, text in outputs.items():
        target = os.path.join(args.out, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    later = later_commands(registry)
    print(f"{len(registry.core_commands)} functions ({len(later)} above 1.1), "
          f"{len(registry.core_enums)} constants", file=sys.stderr)


if __name__ == "__main__":
    main()
