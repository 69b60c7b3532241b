#!/usr/bin/env python3
"""Holds the includes between the project's folders to the libraries' declared links.

Each subsystem folder's CMakeLists.txt declares its library with
`deadlane_subsystem(NAME USES a b c)`: those links are the dependency graph. A file in a
subsystem folder may include its own folder and any folder its library links, directly or
through a link; engine/ includes only engine/, platform/ only engine/ and platform/. Every
include of another folder is listed (file:line and the missing link) and the exit status is 1;
so is a cycle among the links. Run from anywhere; the project root is this script's parent.
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BASE_USES = {"engine": set(), "platform": {"engine"}}
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
DECLARATION = re.compile(r"deadlane_subsystem\s*\(\s*([A-Za-z0-9_]+)((?:\s+[A-Za-z0-9_]+)*)\s*\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def strip_cmake_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def declared_links(root):
    """The subsystems' links, read from their folders' CMakeLists.txt."""
    uses = {}
    problems = []
    for cmake in sorted(root.glob("*/CMakeLists.txt")):
        for match in DECLARATION.finditer(strip_cmake_comments(cmake.read_text())):
            name, words = match.group(1), match.group(2).split()
            if name != cmake.parent.name:
                problems.append(f"{cmake.relative_to(root)}: declares deadlane_{name} outside its folder")
            if words[:1] != ["USES"]:
                links = set()
            else:
                links = set(words[1:])
            uses[name] = links
    return uses, problems


def closure(name, uses, seen=None):
    seen = set() if seen is None else seen
    for link in uses.get(name, ()):
        if link not in seen:
            seen.add(link)
            closure(link, uses, seen)
    return seen


def find_cycle(uses):
    state = {}

    def visit(node, path):
        state[node] = 1
        for link in sorted(uses.get(node, ())):
            if state.get(link) == 1:
                return path + [node, link]
            if link not in state:
                found = visit(link, path + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(uses):
        if node not in state:
            found = visit(node, [])
            if found:
                start = found.index(found[-1])
                return found[start:]
    return None


def main():
    root = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT
    uses, problems = declared_links(root)
    if not uses:
        print(f"check-includes: no deadlane_subsystem declarations under {root}", file=sys.stderr)
        return 1
    uses.update(BASE_USES)
    for name, links in sorted(uses.items()):
        for link in sorted(links - set(uses)):
            problems.append(f"deadlane_{name} links deadlane_{link}, which is no library of the project")
    cycle = find_cycle(uses)
    if cycle:
        problems.append("the links form a cycle: " + " -> ".join(cycle))

    libraries = set(uses)
    for folder in sorted(libraries):
        allowed = {folder} | closure(folder, uses)
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target in allowed:
                    continue
                where = f"{path.relative_to(root)}:{number}"
                if target in libraries:
                    problems.append(f"{where}: includes {target}/, but deadlane_{folder} does not link deadlane_{target}")
                else:
                    problems.append(f"{where}: includes {target}/, which deadlane_{folder} may not use")
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-includes: {len(problems)} include(s) or link(s) outside the declared graph", file=sys.stderr)
        return 1
    print(f"check-includes: {len(libraries)} libraries, every include within the declared links")
    return 0


if __name__ == "__main__":
    sys.exit(main())
