#!/usr/bin/env python3
"""Prints the include graph of the game folders and fails on a cycle, and on a
lookup by string in game code: a component type or operation by name
(GetComponent("..."), Call("...")), a tag literal (CompareTag("..."),
FindWithTag("..."), SetTag("...")) instead of settings/Tags.h, or the game
manager found by object name.

Usage: tools/layers.py [SRC_DIR]   (default: the src/ beside this script)
"""
import collections
import pathlib
import re
import sys

GAME_FOLDERS = ["settings", "ads", "world", "player", "enemies", "equipment", "input",
                "interaction", "menus", "story", "sandbox"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)
LOOKUPS = [
    (re.compile(r'\bGetComponent(?:InChildren|InParent|s)?\s*\(\s*"'), "component type by name"),
    (re.compile(r'(?:->|\.)\s*Call\s*\(\s*"'), "operation by name"),
    (re.compile(r'\b(?:CompareTag|FindWithTag|FindObjectsWithTag|SetTag)\s*(?:<[^>]*>)?\s*\(\s*"'),
     "tag literal (use settings/Tags.h)"),
    (re.compile(r'\bFind\s*\(\s*"Management"'), "game manager by object name (find it by its tag)"),
]


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp"))


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def find_cycle(graph):
    """One cycle as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph[node]):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "src"
    graph = collections.defaultdict(collections.Counter)
    faults = []
    for folder in GAME_FOLDERS:
        graph[folder]
        for path in sources(src / folder):
            text = path.read_text(encoding="utf-8")
            for target in INCLUDE.findall(text):
                if target != folder and target in GAME_FOLDERS:
                    graph[folder][target] += 1
            if re.search(r'#\s*include\s+"\.\.', text):
                faults.append(f"{path.relative_to(src)}: an include climbs out of its folder (\"../\")")
            code = strip_comments(text)
            for lineno, line in enumerate(code.splitlines(), 1):
                for pattern, what in LOOKUPS:
                    if pattern.search(line):
                        faults.append(f"{path.relative_to(src)}:{lineno}: {what}: {line.strip()}")

    print("include graph of the game folders (folder -> folders it includes, with counts):")
    for folder in GAME_FOLDERS:
        edges = ", ".join(f"{t} {n}" for t, n in sorted(graph[folder].items()))
        print(f"  {folder:12} -> {edges or '(platform only)'}")
    cycle = find_cycle({f: set(graph[f]) for f in GAME_FOLDERS})
    if cycle:
        faults.append("include cycle: " + " -> ".join(cycle))
    for fault in faults:
        print("FAULT " + fault)
    print(f"{len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
