#!/usr/bin/env python3
"""Lists the functions in C++ sources longer than a limit (default 120 lines).

    tools/long_functions.py [--limit N] [paths...]   (default: src/)

A brace counter, not a parser: it skips comments, strings and character
literals, and counts a block as a function when its head has a parameter list
and it sits directly in a namespace, class or at file level (lambdas and
local classes count toward the function they are in). Exits 1 when it lists any.
"""
import argparse
import pathlib
import re
import sys

CONTROL = re.compile(r"^(if|for|while|switch|catch|do|else|try)\b")
SCOPE = re.compile(r"\b(namespace|class|struct|union|enum)\b[^()]*$|^extern\s+\"C\"")


def strip(text):
    """The source with comments and literals blanked (newlines kept)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            k = text.find("(", i + 2)
            delim = ")" + text[i + 2:k] + '"'
            j = text.find(delim, k)
            j = n if j < 0 else j + len(delim)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                out.append(c); i += 1; continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(path):
    text = strip(path.read_text(errors="replace"))
    stack = []  # per open brace: "scope", "function" or "block"
    head_start = 0
    line = 1
    found = []
    starts = []
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
        elif c == "{":
            head = " ".join(text[head_start:i].split())
            in_scope_only = all(k == "scope" for k in stack)
            if in_scope_only and SCOPE.search(head):
                kind = "scope"
            elif in_scope_only and "(" in head and not CONTROL.match(head) and not head.endswith("="):
                kind = "function"
            else:
                kind = "block"
            stack.append(kind)
            starts.append((line, head))
            head_start = i + 1
        elif c == "}":
            if stack:
                kind = stack.pop()
                first, head = starts.pop()
                if kind == "function":
                    found.append((line - first + 1, first, head))
            head_start = i + 1
        elif c == ";" or (c == ":" and text[i - 1:i + 1] != "::" and text[i:i + 2] != "::" and
                          re.search(r"\b(public|private|protected)\s*$", text[head_start:i])):
            head_start = i + 1
    return found


def name_of(head):
    m = re.search(r"([~\w:<>]+)\s*\(", head)
    return m.group(1) if m else head[:60]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--limit", type=int, default=120)
    parser.add_argument("paths", nargs="*", default=["src"])
    args = parser.parse_args()
    rows = []
    for root in args.paths:
        p = pathlib.Path(root)
        files = [p] if p.is_file() else sorted(q for q in p.rglob("*") if q.suffix in (".cpp", ".h", ".hpp", ".cc"))
        for f in files:
            for length, first, head in functions(f):
                if length > args.limit:
                    rows.append((length, f"{f}:{first}", name_of(head)))
    for length, where, name in sorted(rows, reverse=True):
        print(f"{length:5d}  {where}  {name}")
    return 1 if rows else 0


if __name__ == "__main__":
    sys.exit(main())
