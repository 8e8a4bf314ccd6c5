#!/usr/bin/env python3
"""Makes the API reference afresh and checks it is one.

Runs Doxygen on the given Doxyfile: any warning (an undocumented name, parameter or return
value, a bad command) fails, as the Doxyfile asks. Then reads Doxygen's XML output: every public
class, function, variable, enum, enumerator, macro and namespace of the reference must have a
brief description and say since which version it is there (@since; an enumerator is there as
long as its enum), and every header a brief of its own, so that the summary tables and the file
list show a line for each.

    check_reference.py --doxygen DOXYGEN --doxyfile DOXYFILE --xml XML_DIR
"""
import argparse
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def text(element):
    return "".join(element.itertext()).strip() if element is not None else ""


def has_since(element):
    return element is not None and element.find(".//simplesect[@kind='since']") is not None


def faults_of(compound, kind):
    """What the compound (a class, struct, namespace or file) lacks, as lines."""
    name = text(compound.find("compoundname"))
    faults = []
    if not text(compound.find("briefdescription")):
        faults.append(f"{kind} {name}: no brief")
    if kind != "file" and not has_since(compound.find("detaileddescription")):
        faults.append(f"{kind} {name}: no @since")
    for member in compound.iter("memberdef"):
        if member.get("prot") != "public":
            continue
        # A free function is listed both by its file and by its namespace: once is enough.
        if kind == "file" and member.get("id", "").startswith("namespace"):
            continue
        name = text(member.find("qualifiedname")) or text(member.find("name"))
        label = f"{member.get('kind')} {name}"
        if not text(member.find("briefdescription")):
            faults.append(f"{label}: no brief")
        if not (has_since(member.find("detaileddescription")) or
                has_since(member.find("briefdescription"))):
            faults.append(f"{label}: no @since")
        # An enumerator is there since its enum is.
        for value in member.iter("enumvalue"):
            if not text(value.find("briefdescription")):
                faults.append(f"{label}::{text(value.find('name'))}: no brief")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--doxygen", required=True)
    parser.add_argument("--doxyfile", required=True, type=Path)
    parser.add_argument("--xml", required=True, type=Path)
    args = parser.parse_args()

    run = subprocess.run([args.doxygen, str(args.doxyfile)], cwd=args.doxyfile.parent)
    if run.returncode != 0:
        print(f"Doxygen failed (exit code {run.returncode}): see its warnings above")
        return 1

    index = ET.parse(args.xml / "index.xml").getroot()
    faults = []
    checked = 0
    for entry in index.findall("compound"):
        kind = entry.get("kind")
        if kind not in ("class", "struct", "namespace", "file"):
            continue
        # The main page's own file holds no code.
        if kind == "file" and not entry.findtext("name", "").endswith(".h"):
            continue
        compound = ET.parse(args.xml / f"{entry.get('refid')}.xml").getroot().find("compounddef")
        faults += faults_of(compound, kind)
        checked += 1
    if checked == 0:
        print(f"no class, namespace or file in {args.xml}")
        return 1
    for fault in faults:
        print(fault)
    print(f"{checked} compounds read, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
