#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's first drawn frame, as bench/driver_screens.py takes it ("title max"), without the rest of the game.

Each run starts a fresh game through the driver, advances 3 s undrawn, draws one frame, then the 5 s of the
title after it, and prints the first frame's drawMs and the worst of the 5 s. Builds take turns run by run.
Usage: bench/first_frame.py BUILD_DIR[,BUILD_DIR...] [--lang English,Arabic,Japanese] [--screen 1920x1080]
       [--runs 5] [--core 8]
"""
import argparse, json, os, statistics, subprocess, tempfile


def run(exe, lang, screen, core):
    with tempfile.TemporaryDirectory() as tmp:
        p = subprocess.Popen(["taskset", "-c", core, exe, "--headless", "--driver", "--dt", "0.0166667", "--seed", "7",
                              "--lang", lang, "--screen", screen, "--prefs", os.path.join(tmp, "p.sqlite")],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def send(**request):
            p.stdin.write(json.dumps(request) + "\n")
            p.stdin.flush()
            return json.loads(p.stdout.readline())

        send(cmd="advance", seconds=3)
        first = send(cmd="advance", seconds=0.0166, draw=True)["drawMs"]["max"]
        rest = send(cmd="advance", seconds=5 - 0.0166, draw=True)["drawMs"]["max"]
        send(cmd="quit")
        p.wait()
        return first, max(first, rest)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("builds")
    ap.add_argument("--lang", default="English,Arabic,Japanese")
    ap.add_argument("--screen", default="1920x1080")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--core", default="8")
    args = ap.parse_args()
    builds, langs = args.builds.split(","), args.lang.split(",")
    runs = {}
    for _ in range(args.runs):
        for lang in langs:
            for build in builds:
                runs.setdefault((build, lang), []).append(run(os.path.join(build, "valence"), lang, args.screen, args.core))
    for (build, lang), values in runs.items():
        firsts = [v[0] for v in values]
        worst = [v[1] for v in values]
        print(f"{build} {lang} {args.screen}: first frame {statistics.median(firsts):.1f} ms "
              f"({', '.join(f'{v:.1f}' for v in firsts)}), worst of the title's 5 s {statistics.median(worst):.1f} ms")


if __name__ == "__main__":
    main()
