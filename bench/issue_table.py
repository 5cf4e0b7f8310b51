#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The frame-budget table of two builds, measured side by side, printed as markdown.

Usage: bench/issue_table.py OLD_BUILD NEW_BUILD [--web-old DIR --web-new DIR] [--runs 3] [--only ROW,...]
                            [--cores LIST] [--serial] [--out FILE]
OLD_BUILD and NEW_BUILD are desktop build folders (valence, frame_bench); --web-old and --web-new are browser
builds (build-web folders) for the browser rows, which fail without them. Every row is measured --runs times
on each build, the builds in turn (old, new, old, new, ...), each process pinned with taskset to its lane's
cores (--cores 6-14, or 6,7,9: default the last nine this process may use; lanes share them when fewer);
a row prints the medians and each run's figure, and the load average (1 min) before and after it.
The floor (BM_ClearAndCopyFloor) is measured in every run, whatever --only says.
Rows (--only takes these names, comma separated):
  repaint          share of each frame repainted, title and menus 2-4 (frame_bench BM_RepaintedShare)
  floor            clear + copy of a 1920x1080 frame (frame_bench BM_ClearAndCopyFloor)
  window-title     real window under Xvfb on the title: CPU of game + display server (bench/idle_window_cpu.sh)
  window-still     same run, a still quiz question: CPU and the game's wake-ups a second
  window-still-menu  same run, a menu with nothing moving (the title of a 1 GB device): CPU, wake-ups a second
  browser-title    the page on a phone, CPU throttled 4x, title: frames/s, frames over 16.7 ms (bench/browser_phone.mjs)
  browser-answers  same, multiple-choice answers: frames/s, frames over 16.7 ms per answer
  browser-still    same, a still question: frames/s, main thread busy
  browser-still-menu  same, the title of a 1 GB device (squares held still): frames/s, main thread busy
  browser-first    the page's first frame, desktop 1920x1080 / phone 4x
  answers          answer animations' worst frame and p99 (typed wrong, table, multiple choice), English, Arabic,
                   Japanese at 1920x1080 and 2340x1080 (bench/driver_screens.py)
  first-frame      the program's first frame (the title's first drawn frame in the same runs)
  spawn            spawn to the end of the first frame, no sound device (valence --headless --frames 1, 5 a run)
  memory           peak memory of a whole drawn game, English / Arabic / Japanese (/usr/bin/time -f %M around
                   driver_screens.py at 1920x1080)
Lanes of rows that do not share cores run at the same time (frame_bench and spawn; the window; the desktop
driver at 1920x1080; at 2340x1080; the browser), which keeps --runs 3 near ten minutes (nine cores); --serial
runs them one after another on the first cores instead (about 21 minutes at load 10-20): steadier times on a busy
host, the one to quote when there is time.
Old builds without BM_RepaintedShare or BM_ClearAndCopyFloor in their frame_bench, or without the typed or
table quizzes' names, print "failed: ..." in those rows; pages without their screen in words are pressed
through their driver.
"""
import argparse, datetime, json, os, re, statistics, subprocess, sys, tempfile, threading, time, traceback

BENCH = os.path.dirname(os.path.abspath(__file__))
LANGS = ["English", "Arabic", "Japanese"]
SCREENS = ["1920x1080", "2340x1080"]
BUDGET_MS = 80.0

# name: (figure, how, goal)
ROWS = {
    "repaint": ("share of each frame repainted, title and menus 2-4 (title alone; pixels that change)",
                "`BUILD/frame_bench --benchmark_filter=RepaintedShare`", "≤ 30 %"),
    "floor": ("clear + copy floor of a 1920x1080 frame, same run",
              "`BUILD/frame_bench --benchmark_filter=ClearAndCopyFloor` (median of 5 repetitions a run)", ""),
    "window-title": ("real window under Xvfb, title: CPU of the game + display server",
                     "`taskset -c C,D bench/idle_window_cpu.sh BUILD/valence`", "≤ 5 % together"),
    "window-still": ("real window, still quiz question: CPU game + display server, wake-ups a second",
                     "same runs", "≤ 1 % of a core"),
    "window-still-menu": ("real window, a menu with nothing moving (the title with `--memory-mb 1024`, where the "
                          "squares hold still): CPU game + display server, wake-ups a second", "same runs",
                          "≤ 1 % of a core"),
    "browser-title": ("browser, phone 915x412@2.625 sideways, CPU throttled 4x, title: frames/s, frames over 16.7 ms in 5 s",
                      "`node bench/browser_phone.mjs BUILD_WEB --runs 1 --json`", "60 frames/s, none over"),
    "browser-answers": ("same phone, multiple-choice answers: frames/s, frames over 16.7 ms per answer",
                        "same runs", "60 frames/s, none over"),
    "browser-still": ("same phone, still question: frames/s, main thread busy (throttled 4x)", "same runs",
                      "≤ 1 % of a core"),
    "browser-still-menu": ("same phone, a menu with nothing moving (the title with `?memory-mb=1024`): frames/s, "
                           "main thread busy (throttled 4x)", "same runs", "≤ 1 % of a core"),
    "browser-first": ("browser first frame, desktop 1920x1080 / phone 4x", "same runs", "≤ 250 / ≤ 1000 ms"),
    "answers": ("answer animations, desktop, worst frame / p99: typed wrong · table · multiple choice",
                "`taskset -c N /usr/bin/time -f %M bench/driver_screens.py BUILD --runs 1 --json --lang L --screen S`",
                "≤ 8.3 ms"),
    "first-frame": ("the program's first frame (the title's first drawn frame, \"title max\"), "
                    "English / Arabic / Japanese", "same runs", "≤ 16.7 ms"),
    "spawn": ("spawn to the end of the first frame, no sound device: median (min-max), worst; runs ≤ 80 ms",
              "`taskset -c N BUILD/valence --headless --frames 1 --prefs P`, 5 a run, in turn", "≤ 80 ms every time"),
    "memory": ("peak memory of a whole drawn game, English / Arabic / Japanese",
               "`/usr/bin/time -f %M` around the 1920x1080 `driver_screens.py` runs", "≤ 70 MB"),
}


class Failed(Exception):
    pass


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run(cmd, timeout, **kw):
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, **kw)
    except subprocess.TimeoutExpired:
        program = cmd[3] if cmd[0] == "taskset" else cmd[0]
        raise Failed(f"{os.path.basename(program)} took over {timeout} s")
    except OSError as e:
        raise Failed(str(e))
    if p.returncode != 0:
        tail = (p.stderr.strip().splitlines() or p.stdout.strip().splitlines() or ["no output"])[-1]
        raise Failed(f"exit {p.returncode}: {tail[:160]}")
    return p.stdout


def med(values):
    return statistics.median(values)


def fmt(v, d=1):
    return f"{v:.{d}f}"


class Table:
    """Per row and build ('old', 'new'): the list of each run's figures (a dict), or the reason it failed."""

    def __init__(self):
        self.runs = {}
        self.failed = {}
        self.loads = {}
        self.lock = threading.Lock()

    def add(self, row, build, figures):
        with self.lock:
            self.runs.setdefault((row, build), []).append(figures)

    def fail(self, row, build, why):
        with self.lock:
            self.failed.setdefault((row, build), why)

    def loaded(self, rows, tag, before, after):
        with self.lock:
            for row in rows:
                self.loads[(row, tag)] = (before, after)


# --- the measures: each takes (table, builds, args, cores) and fills its rows ---------------------------------

def in_turn(args, builds):
    for r in range(args.runs):
        for name in ("old", "new"):
            yield r, name, builds[name]


def measure_frame_bench(table, builds, args, cores, rows):
    wanted = "BM_ClearAndCopyFloor" + ("|BM_RepaintedShare" if "repaint" in rows else "")
    for _, name, build in in_turn(args, builds):
        try:
            out = run(["taskset", "-c", cores, os.path.join(build, "frame_bench"), f"--benchmark_filter={wanted}",
                       "--benchmark_format=json"], 600)
            found = {b["name"]: b for b in json.loads(out)["benchmarks"]}
        except (Failed, ValueError, KeyError) as e:
            for row in ("floor", "repaint"):
                table.fail(row, name, str(e))
            continue
        floor = next((b for k, b in found.items()
                      if k.startswith("BM_ClearAndCopyFloor") and b.get("aggregate_name") == "median"), None)
        if floor:
            table.add("floor", name, {"ms": floor["real_time"]})
        else:
            table.fail("floor", name, "no BM_ClearAndCopyFloor in this build's frame_bench")
        if "repaint" in rows:
            share = next((b for k, b in found.items() if k.startswith("BM_RepaintedShare")), None)
            if share:
                table.add("repaint", name, {k: share[k] for k in ("repaintedPct", "titleRepaintedPct", "changedPct")})
            else:
                table.fail("repaint", name, "no BM_RepaintedShare in this build's frame_bench")


def measure_spawn(table, builds, args, cores, rows):
    with tempfile.TemporaryDirectory() as tmp:
        def once(name):
            cmd = ["taskset", "-c", cores, os.path.join(builds[name], "valence"), "--headless", "--frames", "1",
                   "--prefs", os.path.join(tmp, name + ".sqlite")]
            # Reaped by a blocking wait: a wait with a timeout polls, and would add up to 50 ms a run.
            start = time.monotonic()
            p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            guard = threading.Timer(30, p.kill)
            guard.start()
            _, status, _ = os.wait4(p.pid, 0)
            ms = 1000 * (time.monotonic() - start)
            guard.cancel()
            p.returncode = os.waitstatus_to_exitcode(status)
            if p.returncode != 0:
                raise Failed(f"exit {p.returncode}")
            return ms
        broken = {}
        for r in range(args.runs + 1):  # a warm-up first: the page cache, the preferences file made
            times = {"old": [], "new": []}
            for _ in range(1 if r == 0 else 5):
                for name in ("old", "new"):
                    if name in broken:
                        continue
                    try:
                        times[name].append(once(name))
                    except (Failed, OSError) as e:
                        broken[name] = str(e) or type(e).__name__
            for name, ms in times.items():
                if r > 0 and ms:
                    table.add("spawn", name, {"all": ms})
        for name, why in broken.items():
            table.fail("spawn", name, why)


WINDOW_LINE = re.compile(r"^(title|quiz question|still title): ([\d.]+) % of a core \(display server ([\d.]+) %\)"
                         r"(?:, (\d+) wake-ups a second)?")


def measure_window(table, builds, args, cores, rows):
    for _, name, build in in_turn(args, builds):
        try:
            out = run(["taskset", "-c", cores, os.path.join(BENCH, "idle_window_cpu.sh"), os.path.join(build, "valence")], 120)
        except Failed as e:
            for row in ("window-title", "window-still", "window-still-menu"):
                table.fail(row, name, str(e))
            continue
        seen = {}
        for line in out.splitlines():
            m = WINDOW_LINE.match(line.strip())
            if m:
                seen[m.group(1)] = {"game": float(m.group(2)), "server": float(m.group(3)),
                                    "wakeups": float(m.group(4)) if m.group(4) else None}
        for row, key in (("window-title", "title"), ("window-still", "quiz question"), ("window-still-menu", "still title")):
            if key in seen:
                table.add(row, name, seen[key])
            else:
                table.fail(row, name, f"no '{key}' line in: {out.strip()[:120]}")


def measure_driver(table, builds, args, cores, rows, screen):
    for lang in LANGS:
        for _, name, build in in_turn(args, builds):
            with tempfile.NamedTemporaryFile("r", suffix=".peak") as peak:
                try:
                    out = run(["taskset", "-c", cores, "/usr/bin/time", "-o", peak.name, "-f", "%M", sys.executable,
                               os.path.join(BENCH, "driver_screens.py"), build, "--runs", "1", "--json", "--lang", lang,
                               "--screen", screen], 600)
                    figures = json.loads(out.strip().splitlines()[-1])
                    kb = int(peak.read().strip().splitlines()[-1])
                except (Failed, ValueError, IndexError) as e:
                    table.fail(f"answers {lang} {screen}", name, str(e))
                    table.fail(f"first-frame {screen}", name, f"{lang}: {e}")
                    if screen == SCREENS[0]:
                        table.fail("memory", name, f"{lang}: {e}")
                    continue
            table.add(f"answers {lang} {screen}", name, figures)
            table.add(f"first-frame {screen}", name, {lang: figures["title"]["max"]})
            if screen == SCREENS[0]:
                table.add("memory", name, {lang: kb / 1000})


def measure_browser(table, builds, args, cores, rows):
    webs = {"old": args.web_old, "new": args.web_new}
    browser_rows = ("browser-title", "browser-answers", "browser-still", "browser-still-menu", "browser-first")
    for name, web in webs.items():
        if not web:
            for row in browser_rows:
                table.fail(row, name, f"no browser build given (--web-{name})")
    for _, name, _ in in_turn(args, builds):
        if not webs[name]:
            continue
        try:
            out = run(["taskset", "-c", cores, "node", os.path.join(BENCH, "browser_phone.mjs"), webs[name],
                       "--runs", "1", "--json"], 600)
            r = json.loads(next(l for l in reversed(out.splitlines()) if l.startswith("{")))
        except (Failed, ValueError, StopIteration) as e:
            for row in browser_rows:
                table.fail(row, name, str(e) or "no figures printed")
            continue
        table.add("browser-title", name, r["title"])
        table.add("browser-answers", name, r["answers"])
        table.add("browser-still", name, r["still"])
        table.add("browser-still-menu", name, r["stillMenu"])
        table.add("browser-first", name, {"desk": r["deskFirst"], "phone": r["phoneFirst"]})


# --- printing ----------------------------------------------------------------------------------------------

def column(table, row, build, runs_of=None):
    """The median figure of a row on one build, with each run's figure, as the table's cell."""
    rs = table.runs.get((row, build), [])
    why = table.failed.get((row, build))
    if not rs:
        return "failed: " + (why or "not measured").replace("|", "/")
    n = len(rs)
    m = lambda key: med([r[key] for r in rs])
    each = lambda f: ", ".join(f(r) for r in rs)
    if row == "repaint":
        cell = (f"{fmt(m('repaintedPct'))} % (title {fmt(m('titleRepaintedPct'))} %; {fmt(m('changedPct'))} % change) "
                f"({each(lambda r: fmt(r['repaintedPct']))})")
    elif row == "floor":
        cell = f"{fmt(m('ms'), 2)} ms ({each(lambda r: fmt(r['ms'], 2))})"
    elif row == "window-title":
        cell = (f"{fmt(m('game'))} + {fmt(m('server'))} % ({each(lambda r: fmt(r['game'] + r['server']))})")
    elif row in ("window-still", "window-still-menu"):
        wake = [r["wakeups"] for r in rs if r["wakeups"] is not None]
        cell = (f"{fmt(m('game'))} + {fmt(m('server'))} %" + (f", {fmt(med(wake), 0)} wake-ups/s" if wake else "") +
                f" ({each(lambda r: fmt(r['game'] + r['server']))})")
    elif row in ("browser-title", "browser-answers"):
        cell = (f"{fmt(m('fps'))} frames/s, {fmt(m('over'))} over (work median {fmt(m('workMedian'))} ms) "
                f"({each(lambda r: fmt(r['fps']) + '/' + fmt(r['over']))})")
    elif row in ("browser-still", "browser-still-menu"):
        cell = f"{fmt(m('fps'))} frames/s, {fmt(m('busyPct'))} % busy ({each(lambda r: fmt(r['fps']) + '/' + fmt(r['busyPct']))})"
    elif row == "browser-first":
        cell = f"{fmt(m('desk'), 0)} / {fmt(m('phone'), 0)} ms ({each(lambda r: fmt(r['desk'], 0) + '/' + fmt(r['phone'], 0))})"
    elif row == "spawn":
        runs = [med(r["all"]) for r in rs]
        every = [t for r in rs for t in r["all"]]
        under = sum(t <= BUDGET_MS for t in every)
        cell = (f"{fmt(med(every), 0)} ms ({fmt(min(every), 0)}-{fmt(max(every), 0)}), worst {fmt(max(every), 0)}; "
                f"{under} of {len(every)} ≤ 80 ms (run medians {', '.join(fmt(t, 0) for t in runs)})")
        n = len(rs)
    elif row.startswith("answers "):
        parts = []
        for key, label in (("typed wrong answer animation", "typed"), ("table answer animation", "table"),
                           ("MC answer animation", "MC")):
            have = [r[key] for r in rs if key in r and "max" in r[key]]
            if not have:
                why_not = next((r[key]["failed"] for r in rs if key in r and "failed" in r[key]), "not played")
                parts.append(f"{label} failed: {why_not}")
                continue
            parts.append(f"{label} {fmt(med([h['max'] for h in have]))} / {fmt(med([h['p99'] for h in have]))}")
        cell = " · ".join(parts) + f" ms (MC max {each(lambda r: fmt(r['MC answer animation']['max']))})"
    elif row.startswith("first-frame ") or row == "memory":
        unit = " MB" if row == "memory" else " ms"
        by = {}
        for r in rs:
            for k, v in r.items():
                by.setdefault(k, []).append(v)
        cell = " / ".join(f"{fmt(med(by[k]))}" if k in by else "-" for k in LANGS) + unit
        cell += " (" + "; ".join(", ".join(fmt(v) for v in by.get(k, [])) for k in LANGS) + ")"
        n = min(len(v) for v in by.values()) if by else 0
    else:
        cell = json.dumps(rs)
    if why:
        cell += f"; failed once: {why}"
    return cell.replace("|", "/") + f" [{n}]"


def printed_rows(only):
    for row in ROWS:
        if row not in only and not (row == "floor"):
            continue
        if row == "answers":
            for screen in SCREENS:
                for lang in LANGS:
                    yield f"answers {lang} {screen}", f"{ROWS[row][0]}, {lang} {screen}", ROWS[row][1], ROWS[row][2], row
        elif row == "first-frame":
            for screen in SCREENS:
                yield f"first-frame {screen}", f"{ROWS[row][0]}, {screen}", ROWS[row][1], ROWS[row][2], row
        else:
            yield row, ROWS[row][0], ROWS[row][1], ROWS[row][2], row


def render(table, only, header):
    lines = header + ["", "| figure (how) | old: median (each run) [runs] | new: median (each run) [runs] | goal | load |",
                      "|---|---|---|---|---|"]
    for key, figure, how, goal, group in printed_rows(only):
        for build in ("old", "new"):  # a row whose measure failed as a whole
            if (key, build) not in table.runs and (key, build) not in table.failed and (group, build) in table.failed:
                table.failed[(key, build)] = table.failed[(group, build)]
        tag = key.split()[-1] if group in ("answers", "first-frame") else SCREENS[0] if group == "memory" else ""
        before, after = table.loads.get((group, tag), (None, None))
        ld = f"{before:.1f} → {after:.1f}" if before is not None else ""
        lines.append(f"| {figure} ({how}) | {column(table, key, 'old')} | {column(table, key, 'new')} | {goal} | {ld} |")
    return "\n".join(lines)


# --- lanes -----------------------------------------------------------------------------------------------------

def cpu_list(cores):
    out = []
    for piece in cores.split(","):
        a, _, b = piece.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old_build")
    ap.add_argument("new_build")
    ap.add_argument("--web-old")
    ap.add_argument("--web-new")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--only", default=",".join(ROWS), help="rows, comma separated: " + ", ".join(ROWS))
    mine = sorted(os.sched_getaffinity(0))
    ap.add_argument("--cores", default=",".join(map(str, mine[-9:])),
                    help="cores the lanes are pinned to (default: the last nine this process may use)")
    ap.add_argument("--serial", action="store_true", help="one lane at a time")
    ap.add_argument("--out", help="also write the table to this file")
    args = ap.parse_args()
    only = [r.strip() for r in args.only.split(",") if r.strip()]
    unknown = [r for r in only if r not in ROWS]
    if unknown or args.runs < 1:
        ap.error(f"unknown rows: {', '.join(unknown)} (rows: {', '.join(ROWS)})" if unknown else "--runs must be at least 1")
    builds = {"old": os.path.abspath(args.old_build), "new": os.path.abspath(args.new_build)}
    for d in (args.web_old, args.web_new):
        if d and not os.path.isdir(d):
            ap.error(f"no such browser build: {d}")
    try:
        cores = cpu_list(args.cores)
    except ValueError:
        ap.error(f"--cores: not a list of cores: {args.cores}")
    if not cores:
        ap.error("--cores: no cores")

    # lane: (rows it fills, how many cores, measures)
    lanes = [
        (1, [(measure_frame_bench, ["floor", "repaint"], ""), (measure_spawn, ["spawn"], "")]),
        (2, [(measure_window, ["window-title", "window-still", "window-still-menu"], "")]),
        (1, [(lambda *a: measure_driver(*a, screen=SCREENS[0]), ["answers", "first-frame", "memory"], SCREENS[0])]),
        (1, [(lambda *a: measure_driver(*a, screen=SCREENS[1]), ["answers", "first-frame"], SCREENS[1])]),
        (4, [(measure_browser, ["browser-title", "browser-answers", "browser-still", "browser-still-menu", "browser-first"],
              "")]),
    ]
    table = Table()
    plan, at = [], 0
    for width, measures in lanes:
        wanted = [m for m in measures if any(r in only or r == "floor" for r in m[1])]
        if not wanted:
            continue
        if args.serial:
            mine = cores[:width] if len(cores) >= width else cores
        else:
            mine = [cores[(at + k) % len(cores)] for k in range(width)]
            at += width
        plan.append((",".join(map(str, mine)), wanted))

    started = datetime.datetime.now(datetime.timezone.utc)
    sys.stderr.write(f"issue_table: {len(plan)} lanes on cores {args.cores}, {args.runs} runs each\n")

    def lane(cpus, measures):
        for measure, rows, tag in measures:
            before = load()
            try:
                measure(table, builds, args, cpus, [r for r in rows if r in only or r == "floor"])
            except Exception as e:  # a broken measure costs its rows only
                traceback.print_exc()
                for row in rows:
                    for b in ("old", "new"):
                        table.fail(row, b, f"{type(e).__name__}: {e}")
            table.loaded(rows, tag, before, load())
            sys.stderr.write(f"issue_table: {', '.join(rows)} done\n")

    if args.serial:
        for cpus, measures in plan:
            lane(cpus, measures)
    else:
        threads = [threading.Thread(target=lane, args=p) for p in plan]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    minutes = (datetime.datetime.now(datetime.timezone.utc) - started).total_seconds() / 60
    header = [f"{started:%d %b %Y, %H:%M} UTC, {minutes:.0f} min, {os.cpu_count()} cores; load average (1 min) "
              f"before → after each row. Old = `{builds['old']}`" + (f" (page `{args.web_old}`)" if args.web_old else "") +
              f", new = `{builds['new']}`" + (f" (page `{args.web_new}`)" if args.web_new else "") +
              f"; {args.runs} runs each, in turn; lanes {'one after another' if args.serial else 'at the same time'}"
              f" on cores {args.cores}.",
              "Command: `" + " ".join(["bench/issue_table.py"] + sys.argv[1:]) + "`"]
    text = render(table, only, header)
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
