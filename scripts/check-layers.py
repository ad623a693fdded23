#!/usr/bin/env python3
"""Checks that every #include of host/ and src/ runs downward.

The folders stand in LAYERS below, lowest first. A file may include its own folder and any folder
that stands below it; an include of a folder that stands above it (or of a folder that is in no
layer) is an error. The Lua-export twins of the engine's module folders (`*_lua.h`, `*_lua.cpp`
in host/engine/math ... media) stand above the binding kit, which they build on, in the layer
"host/engine (Lua twins)". Prints every offending include as FILE:LINE and exits 1 when there is
one. Usage: scripts/check-layers.py [ROOT] (default: the repository root).
"""
import os
import re
import sys

# Lowest first; folders on one line of the README's layout order stand in the listed order too.
LAYERS = [
    "host/engine/math",
    "host/engine/core",
    "host/engine/platform",
    "host/engine/assets",
    "host/engine/web",
    "host/engine/media",
    "host/luakit",
    "host/lua_pb",
    "host/engine (Lua twins)",
    "host/engine",
    "host/engine/ui",
    "host/engine/imgui",
    "host/phoneos",
    "host/kits",
    "src/native",
    "src/framework",
    "src/util",
    "src/scripting",
    "src/ios",
    "src/assets",
    "src/net",
    "src/platform",
    "src/boot",
    "src/ui/scroll",
    "src/ui/widgets",
    "src/debug",
    "src/samples/scroll",
    "src/tools/xcodeproj",
    "src/app",
]
ENGINE_MODULES = {"math", "core", "platform", "assets", "web", "media"}
TWIN = re.compile(r"_lua\.(h|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:host|src)/[^"]+)"')


def layer_of(path):
    """The layer a file of the tree stands in, or None when it is in none."""
    parts = path.split("/")
    if parts[:2] == ["host", "engine"] and len(parts) > 3 and parts[2] in ENGINE_MODULES and TWIN.search(parts[-1]):
        return "host/engine (Lua twins)"
    best = None
    for layer in LAYERS:
        if "(" in layer:
            continue
        if path.startswith(layer + "/") and (best is None or len(layer) > len(best)):
            best = layer
    return best


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    rank = {layer: i for i, layer in enumerate(LAYERS)}
    problems = []
    for top in ("host", "src"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                mine = layer_of(rel)
                if mine is None:
                    problems.append(f"{rel}: its folder stands in no layer (add it to scripts/check-layers.py and the README)")
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = layer_of(m.group(1))
                        if target is None:
                            problems.append(f"{rel}:{number}: includes {m.group(1)}, whose folder stands in no layer")
                        elif rank[target] > rank[mine]:
                            problems.append(f"{rel}:{number}: {mine} includes {m.group(1)} of {target}, which stands above it")
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} include(s) run upward or out of the layers", file=sys.stderr)
        return 1
    print(f"check-layers: every include of host/ and src/ runs downward ({len(LAYERS)} layers)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
