#!/usr/bin/env python3
"""Splits the instructions of a callgrind profile of bench_frame by where they ran.

usage: callgrind_split.py CALLGRIND_OUT FRAMES VERTICES_A_FRAME

Reads the self cost (Ir) of every function, as callgrind wrote it, and sums it in
three parts: the game's own code (functions of the bench_frame executable other
than the bench's GL pass-through shims), the shims, and everything else (Mesa,
libGL, libc, X). Prints the parts per frame and per drawn vertex, and the largest
functions of the game and of the rest.
"""
import collections
import os
import re
import sys

# The pass-through shims bench/FrameBench.cpp defines over the GL and GLUT calls.
SHIMS = {
    "glBegin", "glEnd", "glColor3f", "glColor4f", "glVertex3f", "glVertex3fv", "glMatrixMode",
    "glLoadIdentity", "glOrtho", "glPushMatrix", "glPopMatrix", "glTranslatef", "glRotatef",
    "glMultMatrixf", "glGetFloatv", "glEnable", "glBlendFunc", "glClear", "glutSwapBuffers", "glutGet",
}

NAMED = re.compile(r"^\((\d+)\)(?: (.*))?$")


def parse(path):
    names = {"ob": {}, "fn": {}}
    cost = collections.Counter()  # (object, function) -> self Ir
    ob = fn = None
    skip_next = False
    total = None

    def lookup(kind, text):
        m = NAMED.match(text)
        if not m:
            return text
        ident, name = m.group(1), m.group(2)
        table = names[kind]
        if name is not None:
            table[ident] = name
        return table.get(ident, "(" + ident + ")")

    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            head = line[0]
            if head.isdigit() or head in "+-*":
                if skip_next:  # the inclusive cost of the call named just before
                    skip_next = False
                    continue
                parts = line.split()
                if len(parts) >= 2:
                    cost[(ob, fn)] += int(parts[1])
                continue
            key, _, value = line.partition("=")
            if key == "ob":
                ob = lookup("ob", value)
            elif key == "fn":
                fn = lookup("fn", value)
            elif key == "cob":
                lookup("ob", value)
            elif key == "cfn":
                lookup("fn", value)
            elif key == "calls":
                skip_next = True
            elif line.startswith("totals:"):
                total = int(line.split()[1])
    return cost, total


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    path, frames, vertices = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    cost, total = parse(path)
    game = collections.Counter()
    shims = 0
    rest = collections.Counter()
    for (ob, fn), ir in cost.items():
        if ob and os.path.basename(ob) == "bench_frame":
            if fn in SHIMS:
                shims += ir
            else:
                game[fn] += ir
        else:
            rest[os.path.basename(ob or "?")] += ir
    counted = sum(game.values()) + shims + sum(rest.values())
    g = sum(game.values())
    per = frames * vertices
    print(f"  instructions in Display(): {counted / frames:,.0f} a frame ({counted / per:,.1f} a vertex)"
          + ("" if total is None or total == counted else f"; file total {total:,}"))
    print(f"  game's own code:           {g / frames:,.0f} a frame, {g / per:.1f} a vertex, "
          f"{100.0 * g / counted:.2f}% of the frame")
    print(f"  bench shims (not game):    {shims / frames:,.0f} a frame, {shims / per:.1f} a vertex, "
          f"{100.0 * shims / counted:.2f}%")
    print(f"  GL, driver and libraries:  {sum(rest.values()) / frames:,.0f} a frame, "
          f"{sum(rest.values()) / per:,.1f} a vertex")
    print("  game functions:", ", ".join(f"{fn} {ir / per:.1f}" for fn, ir in game.most_common(8)), "(a vertex)")
    print("  largest objects:", ", ".join(f"{ob} {100.0 * ir / counted:.1f}%" for ob, ir in rest.most_common(5)))


if __name__ == "__main__":
    main()
