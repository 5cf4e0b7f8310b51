#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draw times of the game's screens through the driver's drawing advance.

Plays title -> menus -> a multiple-choice quiz -> end screen -> past results, then a periodic-table quiz
(still, then ten answers tapped on the table) and a typed quiz (ten wrong names typed), each in a game of
its own, drawing every frame as the window does, and prints drawMs {median, p99, max} per screen.
Usage: bench/driver_screens.py BUILD_DIR [--lang English] [--screen 1920x1080] [--runs 3] [--json]
--json prints each run's figures as one JSON object a line instead.
"""
import argparse, json, os, statistics, subprocess, sys, tempfile


class Game:
    def __init__(self, exe, lang, screen, prefs):
        self.p = subprocess.Popen([exe, "--headless", "--driver", "--dt", "0.0166667", "--seed", "7",
                                   "--lang", lang, "--screen", screen, "--prefs", prefs],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def send(self, **req):
        self.p.stdin.write(json.dumps(req) + "\n")
        self.p.stdin.flush()
        r = json.loads(self.p.stdout.readline())
        if not r.get("ok"):
            raise RuntimeError(f"{req} -> {r}")
        return r

    def state(self):
        return self.send(cmd="state")["state"]

    def settle(self, draws):
        for _ in range(600):
            r = self.send(cmd="advance", seconds=0.0166, draw=True)
            draws.append(r["drawMs"]["max"])
            if self.state()["canClickButtons"]:
                return

    def tap(self, name, draws):
        self.send(cmd="tap", name=name)
        self.settle(draws)

    def draw(self, seconds):
        return self.send(cmd="advance", seconds=seconds, draw=True)["drawMs"]

    def close(self):
        self.send(cmd="quit")
        self.p.wait()


SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr "
           "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb "
           "Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf "
           "Db Sg Bh Hs Mt Ds Rg Cn Nh Fl Mc Lv Ts Og").split()


def animation(values):
    values = sorted(values)
    return {"median": statistics.median(values), "p99": values[int(0.99 * (len(values) - 1))], "max": values[-1]}


def answer_frames(g, q, out, asked=None):
    """Draws frames after the q-th answer (from 0) until it is counted and buttons take taps; with `asked`
    (the question's number), until the next question or the end screen shows: a typed answer is counted
    at once, its feedback taking no taps."""
    for _ in range(400):
        r = g.send(cmd="advance", seconds=0.0166, draw=True)
        out.append(r["drawMs"]["max"])
        st = g.state()
        moved_on = asked is None or st["currentQuestionNum"] != asked or st["currentMenu"] != 0
        if st["canClickButtons"] and st["correctVal"] + st["incorrectVal"] == q + 1 and moved_on:
            if asked is not None:  # the new question's field takes text once its entrance is over
                out.append(g.draw(0.5)["max"])
            return
    raise RuntimeError(f"answer {q + 1}'s feedback never ended")


def summary(values):
    s = sorted(values)
    return {"median": statistics.median(s), "max": s[-1]}


def play(exe, lang, screen):
    out = {}
    with tempfile.TemporaryDirectory() as tmp:
        g = Game(exe, lang, screen, os.path.join(tmp, "p.sqlite"))
        g.send(cmd="advance", seconds=3)
        out["title"] = g.draw(5)
        g.send(cmd="tap", name="m1_Start_Button")
        out["switch title->menu2"] = g.draw(1.5)
        g.settle([])
        menus = []
        for name in ["m2_Next_Button", "m2_Select_Button", "m3_Select_Button", "m4_Next_Button", "m4_Start_Button"]:
            g.tap(name, menus)
        out["menu switches (worst frame)"] = {"median": statistics.median(menus), "max": max(menus)}
        out["MC question idle"] = g.draw(5)
        answer = []
        for q in range(10):
            s = g.state()
            opts = s["multipleChoiceOptions"]
            i = opts.index(s["currentElement"]) if q % 3 else next(k for k, o in enumerate(opts) if o is not None and o != s["currentElement"])
            g.send(cmd="tap", name=f"q_Option_{i + 1}")
            answer_frames(g, q, answer)
        out["MC answer animation"] = animation(answer)
        out["end screen entrance"] = g.draw(3)
        out["end screen idle"] = g.draw(3)
        g.send(cmd="tap", name="pastResultsButton")
        out["past results first entry"] = g.draw(2)
        out["past results idle"] = g.draw(2)
        g.close()
        g = Game(exe, lang, screen, os.path.join(tmp, "q.sqlite"))
        g.send(cmd="advance", seconds=3)
        for name in ["m1_Start_Button", "m2_Select_Button", "m3_Select_Button", "m4_Next_Button", "m4_Next_Button", "m4_Next_Button", "m4_Start_Button"]:
            g.tap(name, [])
        g.draw(2)
        out["PT quiz idle"] = g.draw(5)
        try:
            answer = []
            for q in range(10):
                asked = g.state()["currentElement"]
                z = asked if q % 2 else (2 if asked == 1 else 1)
                g.send(cmd="tap", name=f"Cell_{z}_{SYMBOLS[z - 1]}", within="q_quizTableParent")
                answer_frames(g, q, answer)
            out["table answer animation"] = animation(answer)
            g.close()
        except (RuntimeError, ValueError, KeyError) as e:  # a build that cannot play it keeps its other figures
            out["table answer animation"] = {"failed": str(e)[:160]}
            g.p.kill()
        try:
            typed(exe, lang, screen, os.path.join(tmp, "t.sqlite"), out)
        except (RuntimeError, ValueError, KeyError) as e:
            out["typed wrong answer animation"] = {"failed": str(e)[:160]}
    return out


def typed(exe, lang, screen, prefs, out):
    """Text input, atomic number to name: a name that is never right."""
    g = Game(exe, lang, screen, prefs)
    try:
        g.send(cmd="advance", seconds=3)
        for name in ["m1_Start_Button", "m2_Next_Button", "m2_Next_Button", "m2_Select_Button", "m3_Next_Button",
                     "m3_Next_Button", "m3_Next_Button", "m3_Select_Button", "m4_Next_Button", "m4_Start_Button"]:
            g.tap(name, [])
        g.draw(2)
        answer = []
        for q in range(10):
            asked = g.state()["currentQuestionNum"]
            g.send(cmd="type", text="Rutherfordium Darmstadtium")
            g.send(cmd="key", key="Return")
            answer_frames(g, q, answer, asked)
        out["typed wrong answer animation"] = animation(answer)
        g.close()
    except BaseException:
        g.p.kill()
        raise


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--lang", default="English")
    ap.add_argument("--screen", default="1920x1080")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--json", action="store_true")
    a = ap.parse_args()
    runs = []
    for _ in range(a.runs):
        runs.append(play(os.path.join(a.build, "valence"), a.lang, a.screen))
        if a.json:
            print(json.dumps(runs[-1]), flush=True)
    if a.json:
        return
    print(f"{a.lang} {a.screen}, medians of {a.runs} runs (ms):")
    for screen in runs[0]:
        if any("failed" in r[screen] for r in runs):
            print(f"  {screen:30s} failed: {next(r[screen]['failed'] for r in runs if 'failed' in r[screen])}")
            continue
        keys = runs[0][screen].keys()
        fields = {k: statistics.median(r[screen][k] for r in runs) for k in keys if k != "frames"}
        print(f"  {screen:30s} " + "  ".join(f"{k} {v:7.2f}" for k, v in fields.items()))


if __name__ == "__main__":
    main()
