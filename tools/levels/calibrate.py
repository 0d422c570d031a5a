#!/usr/bin/env python3
"""Calibrates the shipped levels with the greedy bot and writes their table.

Three steps, each a run of `dewdrop calibrate --all` over measuring versions of the levels
(written by make.py), in the release build. `dewdrop calibrate` plays the runs of
`dewdrop simulate` (its figures are the same for the same seeds) and proposes each level's
limit and star scores for its target win rate; this script gives it the ramp of target
rates, keeps what it proposes and writes the levels and the table:

  limits  Goal levels get a generous limit and a first star of 0, so a run is won by the
          goal alone; the moves the bot needs give each goal level the limit
          at which it wins as often as the ramp asks. A timed goal level is searched
          instead, one simulation per try (the bonus spends the clock, so a won run does
          not show the seconds it took). A level with a fixed "probe" limit in make.py
          keeps it (the sugar drops' release depends on the limit).
  stars   The calibrated limits, still won by the goal alone; score-only levels are never
          won early, so their runs show the score reached when the limit runs out. The
          star scores come from these scores: for a score-only level the first star is the
          score the bot reaches in the ramp's share of runs; for a goal level the stars
          spread over the scores of its won runs, the first well below nearly all of them.
  table   The finished levels, measured; the result is the table in
          assets/levels/README.md.

    tools/levels/calibrate.py all            all three steps (what the README shows)
    tools/levels/calibrate.py table --runs 50  re-measure the finished levels only
    tools/levels/calibrate.py recheck --seed 1001  add a 50-run column to the last table

calibration.json keeps what the steps found; make.py writes the levels from it.
"""
import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make  # noqa: E402

BINARY = os.path.join(make.ROOT, "build", "release", "dewdrop")
README = os.path.join(make.LEVELS_DIR, "README.md")
EXTRA_MOVES = 20  # a level starts with this many moves more than its limit


def target_rate(number):
    """The share of runs the greedy bot should win (each level's, in make.py)."""
    return make.target_rate(number)


def simulate(runs, jobs, seed, level_file=None, targets=None):
    """The levels measured by `dewdrop calibrate`: `dewdrop simulate --json`'s own figures
    for the same seeds, with each level's proposal for its target win rate added."""
    which = ["--level-file", level_file] if level_file else ["--all"]
    command = [BINARY, "calibrate", *which, "--runs", str(runs), "--jobs", str(jobs),
               "--seed", str(seed), "--json"]
    if targets:
        command += ["--targets", ",".join(f"{t:.6f}" for t in targets)]
    print("$", " ".join(os.path.relpath(c, make.ROOT) if c in (BINARY, level_file) else c
                        for c in command),
          file=sys.stderr, flush=True)
    out = subprocess.run(command, capture_output=True, text=True, cwd=make.ROOT)
    if out.returncode not in (0, 1) or not out.stdout.strip():
        sys.exit(f"calibrate failed ({out.returncode}):\n{out.stderr}")
    return json.loads(out.stdout)


def ramp():
    return [target_rate(number) for number in range(1, len(make.LEVELS) + 1)]


def write_levels(calibration, measure=None):
    for name in os.listdir(make.LEVELS_DIR):
        if name.endswith(".json"):
            os.remove(os.path.join(make.LEVELS_DIR, name))
    for number, entry in enumerate(make.LEVELS, start=1):
        numbers = make.numbers_for(number, entry, calibration, measure)
        make.write_level(os.path.join(make.LEVELS_DIR, f"{number:03d}.json"),
                         make.build(number, entry, numbers))


def by_level(result):
    return {entry["level"]: entry for entry in result["levels"]}


def check_timeouts(result):
    bad = [(e["level"], r["seed"]) for e in result["levels"] for r in e["results"]
           if r["result"] not in ("win", "lose")]
    for level, seed in bad:
        print(f"level {level}, seed {seed}: the run did not end in a win or a loss",
              file=sys.stderr)


def keep(result, step):
    # The whole measurement, run by run, for a closer look.
    with open(os.path.join(make.ROOT, "build", f"level_calibration_{step}.json"), "w") as f:
        json.dump(result, f)


def measure(calibration, step, runs, jobs, seed):
    """The measuring versions of the levels for a step, played; the runs by level number."""
    write_levels(calibration, step)
    result = simulate(runs, jobs, seed, targets=ramp())
    keep(result, step)
    check_timeouts(result)
    return by_level(result)


def timed_win_rate(number, level, limit, runs, jobs, seed):
    """The share of runs a timed goal level is won in with the given number of seconds,
    won by its goal alone."""
    path = os.path.join(make.ROOT, "build", f"level_calibration_timed_{number:03d}.json")
    numbers = {"limit": limit, "stars": [0, 1000000, 1000001]}
    make.write_level(path, make.build(number, level, numbers))
    result = simulate(runs, jobs, seed, path, targets=[target_rate(number)])
    check_timeouts(result)
    return result["levels"][0]["winRate"]


def timed_limit(number, level, probe_limit, runs, jobs, seed):
    """The fewest seconds, in steps of 5, with which the bot wins a timed goal level as often
    as the ramp asks. A won run cannot tell how long it took from the clock it leaves: the
    end-of-level bonus turns every second left into bombs and spends the clock to 0. So the
    limit is searched: the win rate rises with the seconds given."""
    rate = target_rate(number)
    low, high = 0, probe_limit  # high wins often enough; low is taken as too short
    if timed_win_rate(number, level, high, runs, jobs, seed) < rate:
        print(f"level {number}: won less often than {rate:.0%} with the generous limit "
              f"{probe_limit} s; it keeps that limit", file=sys.stderr)
        return probe_limit
    while high - low > 5:
        middle = (low + high) // 2 // 5 * 5
        if middle <= low:
            break
        if timed_win_rate(number, level, middle, runs, jobs, seed) >= rate:
            high = middle
        else:
            low = middle
    return high


def step_limits(calibration, runs, jobs, seed):
    for number, measured in measure(calibration, "limits", runs, jobs, seed).items():
        level = make.LEVELS[number - 1]
        if level["target"] == "None" or "probe" in level:
            calibration.setdefault(str(number), {})["limit"] = level.get("probe", level["limit"])
            continue
        rate = target_rate(number)
        probe_limit = make.numbers_for(number, level, {}, "limits")["limit"]
        if level.get("limitation") == "Time":
            limit = timed_limit(number, level, probe_limit, runs, jobs, seed)
            calibration.setdefault(str(number), {})["limit"] = limit
            continue
        # The moves the runs needed for the ramp's win rate, less the extra moves every
        # level starts with (the calibration's proposal).
        limit = measured["calibration"]["proposal"]["limit"]
        if limit is None:
            print(f"level {number}: won only {measured['winRate']:.0%} with the generous limit "
                  f"{probe_limit}; it keeps that limit", file=sys.stderr)
            limit = probe_limit
        calibration.setdefault(str(number), {})["limit"] = limit


def step_stars(calibration, runs, jobs, seed):
    # A score-only level: the first star is the score the bot reaches in the ramp's share of
    # runs. A goal level: the stars spread over the scores of its won runs, the first well
    # below nearly all of them. Both are the calibration's proposal.
    for number, measured in measure(calibration, "stars", runs, jobs, seed).items():
        stars = measured["calibration"]["proposal"]["stars"]
        calibration.setdefault(str(number), {})["stars"] = stars


def goal_text(entry):
    target = entry["target"]
    if target == "None":
        return "score"
    if target == "Color":
        counts = [c for c in entry["counts"] if c]
        return "colours " + "/".join(str(c) for c in counts)
    if target == "SugarDrop":
        return f"{entry['drops']} sugar drops"
    return target.lower()


def limit_text(entry, limit):
    if entry.get("limitation") == "Time":
        return f"{limit} s"
    return f"{limit} (+{EXTRA_MOVES}) moves"


def table(calibration, result, command, check=None, check_command=""):
    levels = by_level(result)
    checked = by_level(check) if check else {}
    lines = [f"Measured with `{command}` on the release build."]
    if check:
        lines.append(f"The last column is a re-run with `{check_command}`.")
    lines += [
        "",
        "| # | teaches | size | goal | limit | stars 1 / 2 / 3 | target | greedy win rate "
        "| mean score | mean moves used |" + (f" win rate, {check['runs']} runs |" if check else ""),
        "|---|---|---|---|---|---|---|---|---|---|" + ("---|" if check else ""),
    ]
    for number, level in enumerate(make.LEVELS, start=1):
        measured = levels.get(number)
        numbers = calibration.get(str(number), {})
        stars = " / ".join(str(s) for s in numbers.get("stars", []))
        size = f"{len(level['grid'][0])} × {len(level['grid'])}"
        if measured:
            rate = f"{measured['winRate']:.0%} ({measured['wins']}/{measured['runs']})"
            score, moves = f"{measured['score']['mean']:.0f}", f"{measured['moves']['mean']:.1f}"
        else:
            rate = score = moves = "not run"
        row = (f"| {number} | {level['teaches']} | {size} | {goal_text(level)} | "
               f"{limit_text(level, numbers.get('limit', level['limit']))} | {stars} | "
               f"{target_rate(number):.0%} | {rate} | {score} | {moves} |")
        if check:
            again = checked.get(number)
            row += f" {again['winRate']:.0%} |" if again else " not run |"
        lines.append(row)
    for name, run in (("", result), ("Re-run: ", check)):
        if run:
            total = run["total"]
            lines += ["", f"{name}all levels: {total['runs']} runs, {total['wins']} won, "
                      f"{total['timeouts']} timeouts, {total['errors']} errors."]
    return "\n".join(lines)


TABLE_START = "<!-- calibration table: written by tools/levels/calibrate.py -->"
TABLE_END = "<!-- end of the calibration table -->"


def write_table(text):
    with open(README) as f:
        readme = f.read()
    start = readme.index(TABLE_START) + len(TABLE_START)
    end = readme.index(TABLE_END)
    with open(README, "w") as f:
        f.write(readme[:start] + "\n" + text + "\n" + readme[end:])


def table_command(runs, jobs, seed):
    return f"dewdrop calibrate --all --runs {runs} --jobs {jobs} --seed {seed} --json"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("step", choices=["all", "limits", "stars", "table", "recheck"])
    parser.add_argument("--runs", type=int, default=200, help="runs per level for the table")
    parser.add_argument("--probe-runs", type=int, default=100,
                        help="runs per level for the limits and stars steps")
    parser.add_argument("--check-runs", type=int, default=50,
                        help="runs per level for recheck, which adds a column to the last table")
    # Other work shares the machine: six runs at once at most.
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--no-readme", action="store_true",
                        help="print the table instead of writing it into the README")
    args = parser.parse_args()

    calibration = make.load_calibration()
    if args.step == "recheck":
        with open(os.path.join(make.ROOT, "build", "level_calibration_table.json")) as f:
            result = json.load(f)
        write_levels(calibration)
        check = simulate(args.check_runs, args.jobs, args.seed, targets=ramp())
        check_timeouts(check)
        keep(check, "recheck")
        # A fresh seed range, so the re-run is a second sample and not a part of the first.
        text = table(calibration, result,
                     table_command(result["runs"], args.jobs, result["seed"]), check,
                     table_command(args.check_runs, args.jobs, args.seed))
        print(text) if args.no_readme else write_table(text)
        return
    if args.step in ("all", "limits"):
        step_limits(calibration, args.probe_runs, args.jobs, args.seed)
    if args.step in ("all", "stars"):
        step_stars(calibration, args.probe_runs, args.jobs, args.seed)
    if args.step != "table":
        with open(make.CALIBRATION, "w") as f:
            ordered = {k: calibration[k] for k in sorted(calibration, key=int)}
            f.write(json.dumps(ordered, indent=1) + "\n")
    write_levels(calibration)
    if args.step in ("all", "table"):
        result = simulate(args.runs, args.jobs, args.seed, targets=ramp())
        check_timeouts(result)
        text = table(calibration, result, table_command(args.runs, args.jobs, args.seed))
        if args.no_readme:
            print(text)
        else:
            write_table(text)
        keep(result, "table")


if __name__ == "__main__":
    main()
