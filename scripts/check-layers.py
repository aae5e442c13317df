#!/usr/bin/env python3
"""Checks the layering of the source tree.

Fails (exit 1, one line per finding) when
  - a module folder includes anything of platform/backend or platform/render, or a Cairo,
    Pango, FreeType, fontconfig or SDL header: the module knows nothing of backends and
    draws only through the platform's canvas;
  - a module folder includes host/ or tools/: they build on the module, never under it;
  - abi/, the plug-in boundary and the lowest module folder, includes anything of the
    repository but platform/rtl: the host builds on it without the rest of the module;
  - host/ includes a module folder other than abi/ and archive/: it reaches the module through
    the boundary (dlopen and the exports) and reads the archive, nothing more;
  - two folders include each other, directly or around a longer circle.

Usage: check-layers.py [ROOT]   (default: the repository this script lives in)
"""
import os
import re
import sys

MODULE_FOLDERS = ["abi", "archive", "data", "settings", "exercise", "chrome", "plugin", "util"]
# Every folder whose includes form the layering; tests, benchmarks and fuzz targets may
# reach into any of them.
FOLDERS = MODULE_FOLDERS + [
    "platform/rtl", "platform/media", "platform/win", "platform/vcl", "platform/render",
    "platform/backend", "host", "tools",
]
FORBIDDEN_IN_MODULE = [
    (re.compile(r'^"platform/(backend|render)/'), "the platform's backends and renderer"),
    (re.compile(r"^<(cairo|pango|SDL2?|freetype|fontconfig)\b"), "a drawing or screen library"),
    (re.compile(r"^<(ft2build\.h|SDL\.h|SDL_[^>]*|cairo[^>]*|pango[^>]*)>$"), "a drawing or screen library"),
    (re.compile(r"^FT_[A-Z_]+_H$"), "FreeType"),
]
ABOVE_THE_MODULE = ["host", "tools"]
ABI_MAY_INCLUDE = ["platform/rtl"]
HOST_MAY_INCLUDE_OF_THE_MODULE = ["abi", "archive"]
# Single headers of the module the host may read: the settings table, plain data that names
# the panel's controls, which the host restores and labels by name.
HOST_MAY_INCLUDE_FILES = ["data/SettingsSchema.h"]
INCLUDE = re.compile(r"^\s*#\s*include\s+([<\"][^>\"]+[>\"]|[A-Z_][A-Z0-9_]*)")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")


def folder_of(path):
    """The layering folder a repository-relative path belongs to, or None."""
    for folder in sorted(FOLDERS, key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def sources(root):
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(dirpath, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def find_cycles(edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return result


def reach_finding(src, dst, target=""):
    """What is wrong with a file of folder src including one of folder dst, or None."""
    if not dst or dst == src:
        return None
    if src == "host" and target in HOST_MAY_INCLUDE_FILES:
        return None
    if src in MODULE_FOLDERS and dst in ABOVE_THE_MODULE:
        return "module code reaching above the module"
    if src == "abi" and dst not in ABI_MAY_INCLUDE:
        return "the boundary folder abi/ (it may include only platform/rtl)"
    if src == "host" and dst in MODULE_FOLDERS and dst not in HOST_MAY_INCLUDE_OF_THE_MODULE:
        return "the host reaching into the module (only abi/ and archive/, and data/SettingsSchema.h)"
    return None


def check(root):
    findings = []
    edges = {}
    witness = {}  # (from, to) -> first file and line that makes the edge
    for path in sources(root):
        src = folder_of(path)
        for number, target in includes(root, path):
            if src in MODULE_FOLDERS:
                for pattern, what in FORBIDDEN_IN_MODULE:
                    if pattern.search(target):
                        findings.append(f"{path}:{number}: module code includes {target} ({what})")
                        break
            if target.startswith('"'):
                dst = folder_of(target.strip('"'))
                finding = reach_finding(src, dst, target.strip('"'))
                if finding:
                    findings.append(f"{path}:{number}: {finding} includes {target}")
                if dst and dst != src:
                    edges.setdefault(src, set()).add(dst)
                    witness.setdefault((src, dst), f"{path}:{number}")
    for component in find_cycles(edges):
        members = set(component)
        links = [f"{a} -> {b} ({witness[(a, b)]})" for a in component for b in sorted(edges.get(a, ()))
                 if b in members]
        findings.append("folders include each other: " + "; ".join(links))
    return findings


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings = check(root)
    for line in findings:
        print(line)
    if findings:
        print(f"check-layers: {len(findings)} finding(s)", file=sys.stderr)
        return 1
    print("check-layers: the layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
