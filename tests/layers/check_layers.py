#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder above its own.

The folders of src/ form layers, lowest first. A folder may include its own headers and those of the folders
below it; ui and cli are two front ends side by side and may not include each other. Run with the source tree:

    check_layers.py SRC_DIR CMAKELISTS  check the tree, list every upward include and every folder whose
                                        tessarium_module(...) link line differs from the folders it includes
    check_layers.py --self-test         check that an upward include in a small made-up tree is caught
"""
import pathlib
import re
import sys
import tempfile

LAYERS = ["platform", "model", "engine", "layout", "render", "outputs", "bricklink", "shell", ("ui", "cli")]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"', re.MULTILINE)


def rank_of(folder):
    for rank, layer in enumerate(LAYERS):
        if folder == layer or (isinstance(layer, tuple) and folder in layer):
            return rank
    return None


def upward_includes(src):
    """(file, included folder) for every include of a folder above the file's own, or of an unknown folder."""
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.relative_to(src).parts[0]
        own = rank_of(folder)
        if own is None:
            found.append((path, f"{folder} (a folder with no layer)"))
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if target == folder:
                continue
            rank = rank_of(target)
            if rank is None or rank > own or (rank == own and target != folder):
                found.append((path, target))
    return found


MODULE = re.compile(r"tessarium_module\(\s*(\w+)([^)]*)\)")


def included_folders(src, folder):
    found = set()
    for path in (src / folder).rglob("*"):
        if path.suffix in (".h", ".cpp") and path.is_file():
            found.update(INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")))
    found.discard(folder)
    return found


def link_mismatches(src, cmakelists):
    """(folder, linked, included) for every module whose tessarium_* link line is not what its files include."""
    mismatches = []
    declared = {}
    for name, arguments in MODULE.findall(cmakelists.read_text(encoding="utf-8")):
        declared[name] = {a[len("tessarium_"):] for a in arguments.split() if a.startswith("tessarium_")}
    for folder in sorted(p.name for p in src.iterdir() if p.is_dir() and p.name not in ("ui", "cli")):
        linked = declared.get(folder)
        included = included_folders(src, folder)
        if linked != included:
            mismatches.append((folder, linked, included))
    for name in sorted(set(declared) - {p.name for p in src.iterdir() if p.is_dir()}):
        mismatches.append((name, declared[name], None))
    return mismatches


def check(src, cmakelists):
    found = upward_includes(src)
    for path, target in found:
        print(f"{path.relative_to(src)}: includes {target}, which is not below {path.relative_to(src).parts[0]}")
    mismatches = link_mismatches(src, cmakelists)
    for folder, linked, included in mismatches:
        if linked is None:
            print(f"{folder}: has no tessarium_module line; its files include {sorted(included)}")
        elif included is None:
            print(f"{folder}: has a tessarium_module line but no folder in src/")
        else:
            print(f"{folder}: links {sorted(linked)} but its files include {sorted(included)}")
    return not found and not mismatches


def self_test():
    with tempfile.TemporaryDirectory() as folder:
        src = pathlib.Path(folder)
        (src / "model").mkdir()
        (src / "engine").mkdir()
        (src / "ui").mkdir()
        (src / "cli").mkdir()
        (src / "engine" / "Pass.h").write_text('#include "model/Grid.h"\n#include "engine/Other.h"\n')
        (src / "ui" / "Window.cpp").write_text('#include "engine/Pass.h"\n')
        if upward_includes(src):
            print("self-test: a tree with only downward includes was refused")
            return False
        (src / "model" / "Grid.h").write_text('#include <vector>\n#include "engine/Pass.h"\n')
        (src / "cli" / "Main.cpp").write_text('#include "ui/Window.h"\n')
        caught = {(p.relative_to(src).as_posix(), t) for p, t in upward_includes(src)}
        expected = {("model/Grid.h", "engine"), ("cli/Main.cpp", "ui")}
        if caught != expected:
            print(f"self-test: expected {sorted(expected)}, the check found {sorted(caught)}")
            return False
        cmakelists = src / "CMakeLists.txt"
        cmakelists.write_text("tessarium_module(model tessarium_engine)\ntessarium_module(engine)\n")
        mismatched = {m[0] for m in link_mismatches(src, cmakelists)}
        if mismatched != {"engine"}:
            print(f"self-test: expected the link line of engine to be refused, the check found {mismatched}")
            return False
    return True


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(0 if self_test() else 1)
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(0 if check(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])) else 1)
