#!/usr/bin/python3
"""The framework's OpenGL against the Khronos registry, by compiling against it.

  check_registry.py --registry gl.xml [--glcorearb glcorearb.h] --work DIR --cxx COMPILER
                    [--flag=FLAG...] [--link=LIBRARY... | --syntax-only] INCLUDE_DIR...

Reads the OpenGL core profile (1.0 to 4.6) from gl.xml on its own, then compiles:

  complete     <orlumen/orlumen.h> alone: takes the address of every function and uses every
               constant; linked with the libraries given, so that each function is defined
               (only compiled with --syntax-only, e.g. for another target)
  glcorearb-*  the registry's own glcorearb.h with GL_GLEXT_PROTOTYPES before and after the
               framework's header: a function declared with other types is a conflicting
               declaration, a constant with another value a redefinition
  gl.h-*, glext.h-*  the system's <GL/gl.h> and <GL/glext.h> (with GL_GLEXT_PROTOTYPES) before
               and after it, as a program may include them

each with -Wall -Wextra -Werror. Exit status 0 when every one builds.
"""
import argparse
import os
import subprocess
import sys
import xml.etree.ElementTree as ET


def core_profile(path):
    """(functions, constants) of the core profile, 1.0 to 4.6."""
    root = ET.parse(path).getroot()
    functions, constants = set(), set()
    versions = []
    for feature in root.iter("feature"):
        if feature.get("api") == "gl":
            number = tuple(int(n) for n in feature.get("number").split("."))
            if number <= (4, 6):
                versions.append((number, feature))
    for _, feature in sorted(versions, key=lambda v: v[0]):
        for block in feature:
            if block.get("profile") == "compatibility":
                continue
            for item in block:
                target = {"command": functions, "enum": constants}.get(item.tag)
                if target is None:
                    continue
                if block.tag == "require":
                    target.add(item.get("name"))
                elif block.tag == "remove":
                    target.discard(item.get("name"))
    return sorted(functions), sorted(constants)


def uses(functions, constants):
    # External linkage: nothing here is unused.
    lines = ["using AnyFunction = void (*)();", "extern AnyFunction kFunctions[];",
             "AnyFunction kFunctions[] = {"]
    lines += [f"    reinterpret_cast<AnyFunction>(&{f})," for f in functions]
    lines += ["};", "extern const unsigned long long kConstants[] = {"]
    lines += [f"    static_cast<unsigned long long>({c})," for c in constants]
    lines += ["};", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--registry", required=True)
    parser.add_argument("--glcorearb")
    parser.add_argument("--syntax-only", action="store_true")
    parser.add_argument("--work", required=True)
    parser.add_argument("--cxx", required=True)
    parser.add_argument("--flag", action="append", default=[], dest="flags")
    parser.add_argument("--link", action="append", default=[])
    parser.add_argument("includes", nargs="*")
    args = parser.parse_args()
    functions, constants = core_profile(args.registry)
    if not functions or not constants:
        print(f"no core profile read from {args.registry}")
        return 1
    os.makedirs(args.work, exist_ok=True)
    body = uses(functions, constants)
    main_function = ("int main() {\n  unsigned long long sum = 0;\n"
                     "  for (AnyFunction f : kFunctions) sum += f != nullptr;\n"
                     "  for (unsigned long long c : kConstants) sum += c;\n"
                     "  return sum == 0;\n}\n")
    orlumen = "#include <orlumen/orlumen.h>\n"
    glcorearb = f'#define GL_GLEXT_PROTOTYPES\n#include "{args.glcorearb}"\n'
    gl_h = "#include <GL/gl.h>\n"
    glext_h = "#define GL_GLEXT_PROTOTYPES\n#include <GL/gl.h>\n#include <GL/glext.h>\n"
    cases = {
        "complete": (orlumen + body + main_function, True),
        "glcorearb-before": (glcorearb + orlumen + body, False),
        "glcorearb-after": (orlumen + glcorearb + body, False),
        "gl.h-before": (gl_h + orlumen + body, False),
        "gl.h-after": (orlumen + gl_h + body, False),
        "glext.h-before": (glext_h + orlumen + body, False),
        "glext.h-after": (orlumen + glext_h + body, False),
    }
    if not args.glcorearb:
        del cases["glcorearb-before"], cases["glcorearb-after"]
    include_flags = [f"-I{d}" for d in args.includes]
    failed = []
    for name, (source, link) in cases.items():
        path = os.path.join(args.work, f"{name}.cpp")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source)
        command = [args.cxx, "-std=c++17", "-Wall", "-Wextra", "-Werror", *args.flags,
                   *include_flags, path]
        if link and not args.syntax_only:
            command += ["-o", os.path.join(args.work, name), *args.link]
        else:
            command += ["-fsyntax-only"]
        result = subprocess.run(command, capture_output=True, text=True)
        status = "ok" if result.returncode == 0 else "FAILED"
        print(f"{name}: {status}")
        if result.returncode != 0:
            print(" ".join(command))
            print("\n".join(result.stderr.splitlines()[:40]))
            failed.append(name)
    print(f"{len(functions)} functions, {len(constants)} constants in the registry's core profile")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
