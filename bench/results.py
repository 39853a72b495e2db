#!/usr/bin/env python3
"""Writes bench/RESULTS.md from the rounds scripts/bench leaves in its output folder.

usage: results.py OUT_DIR RESULTS.md CPUS

Each row is one figure measured in every round: its min / median / max, what it is measured
beside (a peer or the GL ceilings of the same round, as a median), the goal and whether the
median meets it. The sections of an existing RESULTS.md after the table (measured by hand, or
the browser's from scripts/test --web) are carried over as they stand.
"""
import datetime
import glob
import json
import os
import re
import statistics
import subprocess
import sys

out, dest, cpus = sys.argv[1], sys.argv[2], sys.argv[3]
rounds = sorted(glob.glob(os.path.join(out, "round*")), key=lambda p: int(re.sub(r"\D", "", os.path.basename(p))))


def sh(cmd):
    return subprocess.run(cmd, shell=True, capture_output=True, text=True).stdout.strip()


def benchmarks(rdir, exe):
    try:
        data = json.load(open(os.path.join(rdir, f"bench_{exe}.json")))
    except (OSError, ValueError):
        return {}
    return {b["name"]: b for b in data.get("benchmarks", []) if b.get("run_type") != "aggregate"}


def fmt(x, unit=""):
    if x is None:
        return "—"
    a = abs(x)
    s = f"{x:.0f}" if a >= 100 else f"{x:.1f}" if a >= 10 else f"{x:.2f}" if a >= 0.1 else f"{x:.3g}"
    return s + unit


rows = []  # figure, what it measures, values, unit, beside, goal text, goal test


def row(figure, measures, values, unit="", beside="—", goal="—", test=None):
    values = [v for v in values if v is not None]
    if not values:
        return
    med = statistics.median(values)
    met = "—" if test is None else ("yes" if test(med) else "**no**")
    rows.append((figure, measures, fmt(min(values), unit), fmt(med, unit), fmt(max(values), unit), beside, goal, met))


def per_round(fn):
    return [fn(r) for r in rounds]


def counter(exe, name, key):
    return per_round(lambda r: benchmarks(r, exe).get(name, {}).get(key))


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def ceilings(exe, name):
    clear, fill = median(counter(exe, name, "clear_fps")), median(counter(exe, name, "fill_fps"))
    return f"clear-only {fmt(clear)} fps, fill {fmt(fill)} fps" if clear else "—"


# ---- the real executable -------------------------------------------------------------------

def startup(i):
    def read(r):
        try:
            return float(open(os.path.join(r, "startup.txt")).read().split()[i])
        except (OSError, IndexError, ValueError):
            return None
    return per_round(read)


row("start-up, cold", "process start to exit after one 720×1280 frame, empty Mesa shader cache "
    "(MESA_SHADER_CACHE_DIR a fresh folder), fresh data folder", startup(0), " s", goal="≤ 0.2 s",
    test=lambda v: v <= 0.2)
row("start-up, warm", "the same, run again on the cache the cold run left", startup(1), " s", goal="≤ 0.12 s",
    test=lambda v: v <= 0.12)


def stats_line(r, name, rx):
    try:
        m = re.search(rx, open(os.path.join(r, name)).read())
    except OSError:
        return None
    return float(m.group(1)) if m else None


game_ceiling = ceilings("game_scene_bench", "BM_GameRendered/100/iterations:1/real_time")
for level in (1, 2, 3):
    log = f"level{level}.log"
    what = f"level {level} played by the bot (`--autoplay --count 1 --stats`) in a 720×1280 window, completed"
    row(f"level {level}: frames drawn a second in play", what + "; the frame cap is 60",
        per_round(lambda r: stats_line(r, log, r"drawn a second:.*?play ([\d.]+)")), beside=game_ceiling, goal="60",
        test=lambda v: v >= 58)
    row(f"level {level}: worst 1% of frames", what, per_round(lambda r: stats_line(r, log, r"worst 1% frame: ([\d.]+)")),
        " ms", goal="≤ 20 ms", test=lambda v: v <= 20)
    row(f"level {level}: paced frames", what + "; frame intervals within 2 ms of 16.7 ms",
        per_round(lambda r: stats_line(r, log, r"paced: ([\d.]+)%")), "%", goal="≥ 90%", test=lambda v: v >= 90)

for n, goal in ((3000, 250), (10000, 150)):
    log = f"long{n}.log"
    laid = per_round(lambda r: stats_line(r, log, r"dominoes laid: (\d+)"))
    row(f"headless, long_{n}: game s per wall s",
        f"bench/levels/long_{n}.json by the bot (`--headless --autoplay --stats`), completed; "
        f"{fmt(median(laid))} laid", per_round(lambda r: stats_line(r, log, r"speed: ([\d.]+) x")), "×",
        goal=f"≥ {goal}×", test=lambda v, g=goal: v >= g)

# ---- rendered whole levels --------------------------------------------------------------------

for laid in (100, 1000):
    name = f"BM_GameRendered/{laid}/iterations:1/real_time"
    c = lambda key: counter("game_scene_bench", name, key)
    beside = ceilings("game_scene_bench", name)
    what = (f"the game's scene and renderer in-process, a level of {laid} laid played whole by a scripted finger "
            "(fails unless it completes); every frame timed whole: step, render, present, wait for the driver")
    row(f"rendered, {laid} laid: fps over the whole level", what, c("fps"), beside=beside)
    row(f"rendered, {laid} laid: fps / full-screen-fill fps", "the same frames in units of this machine's fill "
        "(1/k: the frame costs k fills)", c("fill_ratio"))
    for phase, desc in (("run", "holding to the finish"), ("finish", "the turn to the tap"),
                        ("topple", "the tap to the level's completion"), ("panels", "the completed card, 4 s")):
        row(f"rendered, {laid} laid: fps, {phase}", f"phase: {desc}", c("fps_" + phase), beside=beside)
    first, last = c("fps_run_first_fifth"), c("fps_run_last_fifth")
    row(f"rendered, {laid} laid: run fps, last fifth / first fifth", "flat in the line: the frame cost as the line grows",
        [b / a if a and b else None for a, b in zip(first, last)], goal="≥ 0.9", test=lambda v: v >= 0.9)
    row(f"rendered, {laid} laid: worst 1% of frames", "after the first second", c("worst_1pct_ms"), " ms",
        goal="≤ 20 ms", test=lambda v: v <= 20)
    row(f"rendered, {laid} laid: worst frame", "after the first second", c("worst_ms"), " ms", goal="≤ 33 ms",
        test=lambda v: v <= 33)

# ---- physics, rendering, multicast, the rest ---------------------------------------------------

for n in (200, 1000, 3000):
    name = f"BM_DominoChain/{n}/iterations:1"
    c = lambda key: counter("physics_chain_bench", name, key)
    row(f"topple {n:,} through the engine / bare Bullet", "CPU time of the same topple and settling; the bare "
        "peer parks frozen sleepers, retires far sleepers and skips sleeping bodies as the engine does",
        c("ratio"), beside=f"engine {fmt(median(c('engine_ms')), ' ms')}, bare {fmt(median(c('bare_ms')), ' ms')}",
        goal="≤ 1.10", test=lambda v: v <= 1.10)

for name in sorted(benchmarks(rounds[0], "render_bench") if rounds else []):
    c = lambda key: counter("render_bench", name, key)
    row(f"render: {name.split('/real_time')[0]}", "a frame of N dominoes with shadows, a long track and a panel, "
        "instanced (beside: the same frame one draw call each)", c("fps"),
        beside=f"per object {fmt(median(c('fps_per_object_peer')))} fps; {ceilings('render_bench', name)}")

for form in ("BM_GameForm", "BM_MemberPointer", "BM_Lambda", "BM_Signals2"):
    for n in (1, 8, 64):
        name = f"{form}/{n}"
        c = lambda key: counter("core_multicast_bench", name, key)
        game_form = form == "BM_GameForm"
        row(f"multicast raise {name} / plain loop", "how the game subscribes" if game_form else "another form, for reference",
            c("ratio"), beside=f"{fmt(median(c('ours_ns')), ' ns')} vs {fmt(median(c('plain_ns')), ' ns')}",
            goal="≤ 1.3" if game_form else "—", test=(lambda v: v <= 1.3) if game_form else None)

shown = {"game_scene_bench", "physics_chain_bench", "render_bench", "core_multicast_bench"}
for path in sorted(glob.glob(os.path.join(rounds[0], "bench_*.json")) if rounds else []):
    exe = os.path.basename(path)[len("bench_"):-len(".json")]
    if exe in shown:
        continue
    for name, b in benchmarks(rounds[0], exe).items():
        ratio = next((k for k in b if k.startswith("ratio")), None)
        if ratio:
            row(f"{exe}: {name}", "ours / its peer", counter(exe, name, ratio))
        else:
            row(f"{exe}: {name}", f"time ({b.get('time_unit', 'ns')})", counter(exe, name, "real_time"))

# ---- the file ------------------------------------------------------------------------------

loads = []
for r in rounds:
    m = re.search(r"load average: ([\d.]+)", open(os.path.join(r, "load.txt")).read()) if os.path.exists(
        os.path.join(r, "load.txt")) else None
    loads.append(m.group(1) if m else "?")
cpu = sh("lscpu | sed -n 's/^Model name:[ ]*//p' | head -1")
gl = ""
for log in glob.glob(os.path.join(out, "round*", "*.log")):
    m = re.search(r"window: \S+ on (.*)", open(log, errors="replace").read())
    if m:
        gl = m.group(1).strip()
        break
kept = ""
if os.path.exists(dest):
    old = open(dest, errors="replace").read()
    at = old.find("\n## ")  # sections written by hand or by other scripts
    kept = old[at:] if at >= 0 else ""
with open(dest, "w") as f:
    f.write("# Benchmark results\n\n")
    f.write(f"Written by `scripts/bench`: a Release build, {len(rounds)} rounds, each row the min / median / max "
            "over them, measured beside its peer or the GL ceilings of the same round (a clear-only frame and a "
            "full-screen fill at the same size, so that another machine compares ratios). Goals are judged on "
            "the median.\n\n")
    commit_file = os.path.join(out, "commit.txt")  # the commit scripts/bench built
    commit = open(commit_file).read().strip() if os.path.exists(commit_file) else sh(
        f"git -C {os.path.dirname(dest)} rev-parse --short HEAD")
    f.write(f"- When: {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, commit {commit}\n")
    f.write(f"- CPU: {cpu}, {os.cpu_count()} logical CPUs; every run pinned to CPUs {cpus} "
            f"(LP_NUM_THREADS={os.environ.get('LP_NUM_THREADS', '')})\n")
    f.write(f"- Load (uptime's 1-minute average at the start of each round): {', '.join(loads)}. The machine was "
            "shared: other builds and tests ran on its other cores throughout, so timing figures are pessimistic "
            "and spread.\n")
    f.write(f"- System: {sh('. /etc/os-release && echo $PRETTY_NAME')}; {sh('c++ --version | head -1')}; "
            f"Bullet {sh('pkg-config --modversion bullet')}\n")
    f.write(f"- OpenGL: {gl or 'no display'}{' under Xvfb' if os.environ.get('TOPPLE_BENCH_UNDER_XVFB') else ''}\n\n")
    f.write("| figure | what it measures | min | median | max | beside (median) | goal | met |\n")
    f.write("|---|---|---|---|---|---|---|---|\n")
    for r in rows:
        f.write("| " + " | ".join(x.replace("|", "/") for x in r) + " |\n")
    f.write(kept)
print(f"wrote {dest} ({len(rows)} rows from {len(rounds)} rounds)")
