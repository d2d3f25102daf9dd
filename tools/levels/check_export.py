#!/usr/bin/env python3
"""Independent proof that every level of `tintwell-levels export` can be solved.

Reads the export (one level a line: PACK LEVEL EXTRA TUBE..., each tube bottom ball first) from
the file named on the command line or from standard input and, for each level, searches the
positions reachable with the stands free at the start until it meets a sorted one. It shares
nothing with the game's solver: a stand is a string, a position the sorted tuple of its stands,
and the search a plain depth-first one over every legal move, remembering every position seen.

Prints one line per level that fails and a summary; exits 1 when any level fails.
"""

import sys


def free_empty_stands(capacity, extra):
    """Empty stands a level starts with besides its tubes, leaving out the locked spares."""
    spare = {3: 1, 4: 3}.get(capacity, 2)
    locked = 1 if capacity < 5 else 2
    return extra + spare - locked


def finished(stand, capacity):
    return len(stand) == capacity and stand.count(stand[0]) == capacity


def moves_from(position, capacity):
    """Every position one move away: a top ball onto a ball of its colour or an empty stand."""
    for i, source in enumerate(position):
        if not source or finished(source, capacity):
            continue
        ball = source[-1]
        tried_empty = False
        for j, target in enumerate(position):
            if i == j or len(target) == capacity:
                continue
            if not target:
                # Empty stands are all alike, and a lone ball moved to one changes nothing.
                if tried_empty or len(source) == 1:
                    continue
                tried_empty = True
            elif target[-1] != ball:
                continue
            after = list(position)
            after[i] = source[:-1]
            after[j] = target + ball
            yield tuple(sorted(after))


def solvable(tubes, capacity, empties):
    start = tuple(sorted(tubes + [""] * empties))
    seen = {start}
    stack = [start]
    while stack:
        position = stack.pop()
        if all(not s or finished(s, capacity) for s in position):
            return True
        for after in moves_from(position, capacity):
            if after not in seen:
                seen.add(after)
                stack.append(after)
    return False


def check_level(fields):
    pack, level, extra, tubes = fields[0], fields[1], int(fields[2]), fields[3:]
    name = f"pack {pack} level {level}"
    capacity = max(len(t) for t in tubes)
    counts = {}
    for tube in tubes:
        for ball in tube:
            counts[ball] = counts.get(ball, 0) + 1
    if any(n != capacity for n in counts.values()):
        return f"{name}: a colour does not fill exactly one stand"
    if not solvable(tubes, capacity, free_empty_stands(capacity, extra)):
        return f"{name}: unsolvable with its free stands"
    return None


def main():
    source = open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin
    levels = 0
    failures = []
    for line in source:
        fields = line.split()
        if not fields:
            continue
        levels += 1
        failure = check_level(fields)
        if failure:
            failures.append(failure)
            print(failure)
    print(f"{levels} levels, {len(failures)} failed")
    return 1 if failures or levels == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
