#!/usr/bin/env python3
"""Opens a project of a million clips in the real editor window and checks it stays responsive.

Run by hand after a build (it takes a few minutes and about 3 GB of memory):

    bench/open_huge_project.py build/app/korvane [clips]

It writes a project of `clips` clips (1,000,000 by default: 4-second cuts of one video on the main
track, each with its sound on an audio track, and a compound clip of two cuts at the start), starts
the editor under a private Xvfb display with a stand-in `zenity` that answers the file, presses
Ctrl+O and then asks the QA port to "sync" (handle the input so far and draw a frame) every 100 ms
until the project is open and shown, then scrubs along the ruler and selects a clip of the main track.
Then it drags the clip later and back, each step drawn, and lets go. It prints the slowest answer
and the longest time without one; the goal is under 0.5 s throughout. A drag step that pushes every
later clip along costs what it moves, but runs beside the window: the slowest answer of each phase
is printed too, and how long after the release the move was recorded.

    bench/open_huge_project.py build/app/korvane --first-picture [clips] [runs] [--session-loops=N] [--user=NAME]
        [--vs=OTHER/korvane] [--saved=1] [--threads=1]

times the open to its first picture instead: a project of `clips` clips (100,000 by default) cut from
one real video, opened both ways in, each in a fresh editor and in turns (runs of each, 3 by
default): named on the command line (as a double-click in the file manager does), from the start of
the program, and with Ctrl+O, from the key press; each until the stage shows the exact picture at
the playhead. It does so idle and then with N busy loops for each core the bench may use (3 by
default), each in a login session of its own, as other programs on a busy machine do (run it under
`taskset -c 0,1` for two cores), and prints the medians, the command line's against Ctrl+O's in the
same run and each against the 0.5 s goal, with the processor time the editor used meanwhile (all its
threads: under load its session's share of the cores is what it gets). Run as root, the editor runs as the user `ordinary` (or
NAME), with no priority of its own and in a session of its own (the display in another), as a
person's editor does. The display has answered and settled before each start, and the editor's
session stands before it: the command line is timed from the moment a shell in that session is told
to become the editor, as a desktop launches a program, and counts nothing the bench sets up. With --vs another build of the
editor runs in the same turns (A B A B ...), and each of its figures is printed against the first's.
With --saved=1 the project is first saved once in the editor (Ctrl+S), and each run opens its own copy
of the file with the projects folder's copy beside it, as a project a person saved before is opened
again.
With --threads=1 it also prints each of the editor's threads' processor time up to the picture (from
the start or the press, as the figure is timed): medians by thread name of the kernel's own count in
nanoseconds, taken at every look at the editor, so a thread that ends before the picture counts what
it had at the last look; what threads used after that (or all of a thread no look saw) is the row
"ended unseen", from the process's own count in 10 ms ticks. Two columns: "asking", at the look just
before the bench asked for the answer that showed the picture, and "after", once it had read that
answer. Work that waits for the picture (the timeline's pictures and peaks, the preview copies, the
digests) starts as it is shown and runs meanwhile: "after" counted some 40-100 ms of it, idle and at
3 loops per core, and "asking" up to one look's worth.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time


def project_document(clips, src="/nonexistent/recording.mp4", source_seconds=None):
    pairs = clips // 2
    cut = 4.0
    out = []

    def media(cid, track, start, source_in, link, asset="rec"):
        # A real source shorter than the timeline is cut from over and over.
        if source_seconds is not None:
            source_in = source_in % (source_seconds - cut)
        return {"type": "media", "id": cid, "trackId": track, "start": start, "duration": cut,
                "origin": "user", "assetId": asset, "sourceIn": source_in, "speed": 1.0, "volume": 1.0,
                "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": False,
                "transform": {"x": 0.5, "y": 0.5, "scale": 1, "rotation": 0, "opacity": 1},
                "crop": {"top": 0, "right": 0, "bottom": 0, "left": 0}, "linkId": link}

    clips_out = {}
    # The first two cuts of the main track live in a compound clip in their place.
    inner = [media("in0", "iv", 0.0, 0.0, None), media("in1", "iv", cut, cut, None)]
    for c in inner:
        del c["linkId"]
    compound = media("comp", "v1", 0.0, 0.0, None, asset="compound:k1")
    compound["duration"] = 2 * cut
    del compound["linkId"]
    clips_out["comp"] = compound
    for i in range(2, pairs):
        link = "l%d" % i
        clips_out["v%d" % i] = media("v%d" % i, "v1", i * cut, i * cut, link)
        clips_out["a%d" % i] = media("a%d" % i, "a1", i * cut, i * cut, link)
    # The compound's two cuts stand in for two pairs: the count still comes out even.
    for i in range(2):
        clips_out["a%d" % i] = media("a%d" % i, "a1", i * cut, i * cut, None)
        del clips_out["a%d" % i]["linkId"]
    clips_out["x0"] = media("x0", "a1", -1.0, 0.0, None)
    del clips_out["x0"]
    track = lambda tid, kind, name: {"id": tid, "kind": kind, "name": name, "muted": False, "solo": False,
                                     "locked": False, "hidden": False}
    return {
        "schemaVersion": 1, "id": "hugeproject", "name": "A million clips",
        "createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z",
        "settings": {"aspect": "9:16", "fps": 30, "background": "#000000", "magnetic": True},
        "assets": {"rec": {"id": "rec", "kind": "video", "name": "recording.mp4",
                           "duration": source_seconds if source_seconds is not None else pairs * cut,
                           "width": 1080, "height": 1920, "hasAudio": True, "src": src}},
        "tracks": [track("t1", "text", "Text"), track("v1", "video", "Video 1"), track("a1", "audio", "Audio 1")],
        "clips": clips_out, "markers": [],
        "compounds": {"k1": {"name": "Start", "tracks": [track("iv", "video", "Video 1")], "clips": inner}},
    }


class Qa:
    def __init__(self, port):
        self.port = port

    def ask(self, command, timeout=120.0):
        with socket.create_connection(("127.0.0.1", self.port), timeout=timeout) as s:
            s.sendall((command + "\n").encode())
            data = b""
            while not data.endswith(b"\n"):
                part = s.recv(1 << 20)
                if not part:
                    break
                data += part
            return data.decode()


def display_settled(server):
    """Waits until the display server has had no helper process for a while: it compiles its keyboard map
    in a child (xkbcomp) when its first client comes, which would otherwise run beside the editor's
    start, on the same cores, and be counted in the command line's figure alone."""
    quiet = time.monotonic()
    deadline = quiet + 30
    while time.monotonic() - quiet < 0.1:
        tasks = os.listdir("/proc/%d/task" % server.pid)
        children = False
        for t in tasks:
            try:
                with open("/proc/%d/task/%s/children" % (server.pid, t)) as f:
                    children = children or bool(f.read().strip())
            except OSError:
                pass
        if children:
            quiet = time.monotonic()
        if time.monotonic() > deadline:
            sys.exit("the private display kept starting helpers")
        time.sleep(0.005)


def start_editor(program, root, doc, procs, user=None, named=False):
    """The editor under a private Xvfb display, Ctrl+O answered with `doc` (or `doc` named on its command
    line): its QA port, xdotool and when it was started. Run as `user` when one is given."""
    bin_dir = os.path.join(root, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    with open(os.path.join(bin_dir, "zenity"), "w") as f:
        f.write("#!/bin/sh\nprintf '%%s\\n' '%s'\n" % doc)
    os.chmod(os.path.join(bin_dir, "zenity"), 0o755)
    display = ":%d" % (200 + (os.getpid() + len(procs)) % 500)
    # The display and the editor each run in a session of their own, as on a person's desktop: the
    # kernel shares the cores between sessions, and this bench's own session may run with a raised
    # priority that a person's editor does not have.
    # Kept as it is when its last client leaves (as a desktop's server is): a reset would compile the
    # keyboard map again, just as the editor starts, after the bench's own look at the display below.
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-ac", "-noreset"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    procs.append(server)
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    env = dict(os.environ, DISPLAY=display, HOME=os.path.join(root, "home"),
               VEXEL_DATA_DIR=os.path.join(root, "data", "Projects"), VEXEL_QA_PORT=str(port),
               VEXEL_NO_WELCOME="1", VEXEL_NO_UPDATE_CHECK="1", VEXEL_AI_KEYS="memory",
               PATH=bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"))
    os.makedirs(env["HOME"], exist_ok=True)
    os.makedirs(os.path.join(root, "data"), exist_ok=True)
    # The editor's session first (as a desktop's stands before a double-click): a shell in it says it
    # stands and waits to be told to become the editor. So the command line is timed from that telling,
    # as a launch from the file manager is, and not with runuser's session being made.
    ready = os.path.join(root, "launcher.ready")
    command = ["sh", "-c", 'echo $$ >"$0"; read -r _; exec "$@" </dev/null', ready, program] + ([doc] if named else [])
    if user:
        for folder in (root, env["HOME"], os.path.join(root, "data")):
            shutil.chown(folder, user, user)
        keep = ["DISPLAY", "HOME", "PATH", "VEXEL_DATA_DIR", "VEXEL_QA_PORT", "VEXEL_NO_WELCOME",
                "VEXEL_NO_UPDATE_CHECK", "VEXEL_AI_KEYS"]
        command = ["runuser", "-u", user, "--", "env"] + ["%s=%s" % (k, env[k]) for k in keep] + command
    # Nothing the bench waits on may come first: the display answers and has settled before the
    # editor starts.
    display_up = time.monotonic()
    while subprocess.run(["xdotool", "getmouselocation"], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL).returncode != 0:
        if time.monotonic() - display_up > 30:
            sys.exit("the private display did not start")
        time.sleep(0.02)
    display_settled(server)
    log = open(os.path.join(root, "editor.log"), "w")
    launcher = subprocess.Popen(command, env=env, stdin=subprocess.PIPE, stdout=log, stderr=log,
                                start_new_session=True)
    procs.append(launcher)
    # Told once its shell sleeps at the read: the session's own start-up has ended by then.
    shell = None
    deadline = time.monotonic() + 30
    while True:
        if shell is None and os.path.exists(ready):
            with open(ready) as f:
                text = f.read().strip()
            shell = int(text) if text else None
        if shell is not None:
            with open("/proc/%d/stat" % shell) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "S":
                    break
        if time.monotonic() > deadline or launcher.poll() is not None:
            sys.exit("the editor's session did not start; see %s" % os.path.join(root, "editor.log"))
        time.sleep(0.002)
    started = time.monotonic()
    launcher.stdin.write(b"go\n")
    launcher.stdin.close()
    qa = Qa(port)
    deadline = time.monotonic() + 60
    while True:
        try:
            if '"screen":' in qa.ask("state", 5):
                break
        except OSError:
            pass
        if time.monotonic() > deadline:
            sys.exit("the editor did not answer on its QA port")
        time.sleep(0.005)
    xdo = lambda *a: subprocess.run(["xdotool", "search", "--sync", "--name", "^Korvane$", *a],
                                    env=env, check=True, stdout=subprocess.DEVNULL)
    return qa, xdo, started


def editor_processor_seconds(launcher):
    """The processor time the editor has used so far, every thread of it (ended ones too), where
    `launcher` is the process that started it (runuser and env exec the editor in place, or fork it)."""
    pids = [launcher]
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == launcher:
                pids.append(int(entry))
    ticks = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            ticks += int(fields[11]) + int(fields[12])  # utime and stime
    return ticks / os.sysconf("SC_CLK_TCK")


def thread_times(launcher, seen):
    """Adds to `seen` ((name, thread id) -> nanoseconds so far) each thread of the editor that `launcher`
    started, as the kernel counts its time on a processor."""
    pids = [launcher]
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == launcher:
                        pids.append(int(entry))
            except OSError:
                continue
    for pid in pids:
        try:
            tasks = os.listdir("/proc/%d/task" % pid)
        except OSError:
            continue
        for t in tasks:
            try:
                with open("/proc/%d/task/%s/comm" % (pid, t)) as f:
                    name = f.read().strip()
                with open("/proc/%d/task/%s/schedstat" % (pid, t)) as f:
                    ns = int(f.read().split()[0])
            except OSError:
                continue  # ended meanwhile: its last sample stands
            seen[(name, t)] = max(seen.get((name, t), 0), ns)


def print_thread_times(per_run, indent):
    """The medians by thread name over the runs in `per_run` (each a pair of (name, thread id) ->
    nanoseconds: at the look before asking for the answer that showed the picture, and after it)."""
    median = lambda xs: sorted(xs)[len(xs) // 2]

    def by_name(runs):
        named = {}
        for run in runs:
            sums = {"threads seen": sum(ns for (name, _), ns in run.items() if not name.startswith("ended"))}
            for (name, _), ns in run.items():
                sums[name] = sums.get(name, 0) + ns
            for name, ns in sums.items():
                named.setdefault(name, []).append(ns / 1e6)
        # A thread missing from a run counts 0 there.
        return {n: median(v + [0.0] * (len(runs) - len(v))) for n, v in named.items()}

    before, after = by_name([b for b, _ in per_run]), by_name([a for _, a in per_run])
    print("%s%-20s %7s  %7s" % (indent, "thread, ms", "asking", "after"))
    for ms, name in sorted(((ms, n) for n, ms in after.items()), reverse=True):
        if ms >= 0.05:
            print("%s%-20s %7.1f  %7.1f" % (indent, name, before.get(name, 0.0), ms))


def stop_all(procs):
    for p in reversed(procs):
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
    procs.clear()


def session_loops(per_core):
    """Busy loops, `per_core` for each core this process may use, each in a session of its own."""
    loop = "import signal\nsignal.alarm(600)\nwhile True: pass\n"
    return [subprocess.Popen([sys.executable, "-c", loop], start_new_session=True)
            for _ in range(per_core * len(os.sched_getaffinity(0)))]


def save_once(program, root, doc, user):
    """The project saved once by the editor, as a person's project is before they open it again: its file
    and the projects folder's copy, as a save writes them. Returns the two files."""
    save_root = os.path.join(root, "saving")
    os.makedirs(save_root)
    saved = os.path.join(save_root, os.path.basename(doc))
    shutil.copy(doc, saved)
    if user:
        shutil.chown(saved, user, user)
    procs = []
    try:
        qa, xdo, _ = start_editor(program, save_root, saved, procs, user, named=True)
        while '"stageExact":true' not in qa.ask("state"):
            time.sleep(0.05)
        store = os.path.join(save_root, "data", "Projects")
        stored = lambda: [f for f in os.listdir(store) if f.endswith(".json")] if os.path.isdir(store) else []
        xdo("key", "--window", "%1", "ctrl+s")
        deadline = time.monotonic() + 120
        # The status line says so once both are written, the projects folder's copy first.
        while '"notice":"Saved to ' not in qa.ask("state"):
            if time.monotonic() > deadline:
                sys.exit("the project was not saved; see %s" % save_root)
            time.sleep(0.05)
    finally:
        stop_all(procs)
    return saved, os.path.join(store, stored()[0])


def first_picture(programs, clips, runs, loops_per_core=3, user=None, saved=False, threads=False):
    root = tempfile.mkdtemp(prefix="korvane-first-picture-")
    os.chmod(root, 0o755)
    procs = []
    loops = []
    session = "?"
    try:
        video = os.path.join(root, "recording.mp4")
        seconds = 60.0
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=1080x1920:r=30:d=%g" % seconds,
                        "-f", "lavfi", "-i", "sine=d=%g" % seconds, "-c:v", "libx264", "-preset", "ultrafast",
                        "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", video], check=True)
        doc = os.path.join(root, "clips%d.korvane" % clips)
        with open(doc, "w") as f:
            json.dump(project_document(clips, video, seconds), f, separators=(",", ":"))
        if saved:
            doc, store_copy = save_once(programs[0], root, doc, user)
        ways = ("named", "ctrl+o")
        took = {}
        spent = {}  # the editor's processor time from the start or the press to the picture
        per_thread = {}  # each run's threads' processor time to the picture
        median = lambda xs: sorted(xs)[len(xs) // 2]
        # Idle, then loaded; asked for no loops, the idle runs once (a second pass would meet its folders).
        for load in dict.fromkeys((0, loops_per_core)):
            loops = session_loops(load)
            took[load] = {(program, way): [] for program in programs for way in ways}
            used = {(program, way): [] for program in programs for way in ways}
            spent[load] = used
            per_thread[load] = {(program, way): [] for program in programs for way in ways}
            for r in range(runs):
                for (n, program), way in ((p, w) for p in enumerate(programs) for w in ways):
                    run_root = os.path.join(root, "run%d-%d-%d-%s" % (load, r, n, way.replace("+", "")))
                    os.makedirs(run_root)
                    run_doc = doc
                    if saved:
                        # Each run opens its own copy of the pair, as the save left them.
                        run_doc = os.path.join(run_root, os.path.basename(doc))
                        shutil.copy(doc, run_doc)
                        folder = os.path.join(run_root, "data", "Projects")
                        os.makedirs(folder)
                        shutil.copy(store_copy, folder)
                        if user:
                            for f in (run_doc, os.path.join(run_root, "data"), folder,
                                      os.path.join(folder, os.path.basename(store_copy))):
                                shutil.chown(f, user, user)
                    qa, xdo, started = start_editor(program, run_root, run_doc, procs, user, named=way == "named")
                    with open("/proc/%d/autogroup" % procs[-1].pid) as f:
                        session = f.read().split()[-1]
                    used_before = 0.0
                    seen, seen_before = {}, {}
                    if way == "ctrl+o":
                        used_before = editor_processor_seconds(procs[-1].pid)
                        if threads:
                            thread_times(procs[-1].pid, seen_before)
                        # Pressed and let go at once: the clock starts when xdotool is done, and its own
                        # pause between the two would come after the editor took the press, left out of
                        # Ctrl+O's figure.
                        xdo("key", "--delay", "0", "--window", "%1", "ctrl+o")
                        started = time.monotonic()
                    while time.monotonic() - started < 120:
                        # The reply lists every main-track clip: it is read whole only once it may be
                        # the one waited for, since the bench shares the editor's cores.
                        if threads:
                            thread_times(procs[-1].pid, seen)
                            seen_asking = dict(seen)
                        reply = qa.ask("state")
                        if '"stageExact":true' in reply:
                            state = json.loads(reply)
                            if state.get("screen") != "Home" and state.get("stageExact"):
                                break
                        time.sleep(0.01)
                    else:
                        sys.exit("%s: no picture within 120 s; see %s" % (way, run_root))
                    took[load][(program, way)].append(time.monotonic() - started)
                    used[(program, way)].append(editor_processor_seconds(procs[-1].pid) - used_before)
                    if threads:
                        thread_times(procs[-1].pid, seen)
                        run = {k: ns - seen_before.get(k, 0) for k, ns in seen.items()}
                        # A thread that ended between two looks is in the process's own count alone.
                        unseen = used[(program, way)][-1] * 1e9 - sum(run.values())
                        run[("ended unseen", "")] = max(0.0, unseen)
                        # What waited for the picture starts as it is shown, and runs while the bench
                        # reads the answer that shows it: the look just before asking bounds each
                        # thread's time from below, the look after from above.
                        asking = {k: ns - seen_before.get(k, 0) for k, ns in seen_asking.items()}
                        per_thread[load][(program, way)].append((asking, run))
                    stop_all(procs)
            for p in loops:
                p.kill()
                p.wait()
            loops = []
        print("load now: %s; on %d cores; the editor as %s, its session at nice %s%s" %
              (open("/proc/loadavg").read().strip(), len(os.sched_getaffinity(0)), user or "this user", session,
               "; the project saved once before (its file and the projects folder's copy)" if saved else ""))
        worst = 0.0
        for load in took:
            print("%d busy loops per core in other sessions:" % load)
            for program in programs:
                if len(programs) > 1:
                    print(" %s:" % program)
                for way in ways:
                    times = took[load][(program, way)]
                    print("  %7d clips, %-12s first picture %.3f s (median of %d: %s)" %
                          (clips, "command line" if way == "named" else "Ctrl+O", median(times), runs,
                           ", ".join("%.3f" % t for t in times)))
                    print("  %7s  %-12s processor time %.2f s (median, 10 ms ticks, all the editor's threads)" %
                          ("", "", median(spent[load][(program, way)])))
                    if threads:
                        print_thread_times(per_thread[load][(program, way)], "  %7s   " % "")
                named, opened = median(took[load][(program, "named")]), median(took[load][(program, "ctrl+o")])
                print("  command line against Ctrl+O: ratio %.2f; against the 0.5 s goal: ratios %.2f and %.2f" %
                      (named / opened, named / 0.5, opened / 0.5))
                if program != programs[0]:
                    print("  against %s: command line %.2f, Ctrl+O %.2f" %
                          (programs[0], named / median(took[load][(programs[0], "named")]),
                           opened / median(took[load][(programs[0], "ctrl+o")])))
            worst = max([worst] + [median(took[load][(programs[0], way)]) for way in ways])
        return 0 if worst <= 0.5 else 1
    finally:
        for p in loops:
            p.kill()
            p.wait()
        stop_all(procs)
        if os.environ.get("KEEP") is None:
            shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) > 2 and sys.argv[2] == "--first-picture":
        options = dict(a[2:].split("=", 1) for a in sys.argv[3:] if a.startswith("--"))
        args = [a for a in sys.argv[3:] if not a.startswith("--")]
        clips = int(args[0]) if len(args) > 0 else 100_000
        runs = int(args[1]) if len(args) > 1 else 3
        user = options.get("user")
        if user is None and os.geteuid() == 0:
            user = "ordinary"
        programs = [os.path.abspath(sys.argv[1])] + ([os.path.abspath(options["vs"])] if "vs" in options else [])
        return first_picture(programs, clips, runs, int(options.get("session-loops", 3)), user or None,
                             "saved" in options, options.get("threads") == "1")
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/app/korvane")
    clips = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    root = tempfile.mkdtemp(prefix="korvane-huge-")
    procs = []
    try:
        doc = os.path.join(root, "huge.korvane")
        t0 = time.monotonic()
        with open(doc, "w") as f:
            json.dump(project_document(clips), f, separators=(",", ":"))
        print("wrote %s: %.0f MB in %.1f s" % (doc, os.path.getsize(doc) / 1e6, time.monotonic() - t0))
        bin_dir = os.path.join(root, "bin")
        os.makedirs(bin_dir)
        with open(os.path.join(bin_dir, "zenity"), "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' '%s'\n" % doc)
        os.chmod(os.path.join(bin_dir, "zenity"), 0o755)
        display = ":%d" % (200 + os.getpid() % 500)
        procs.append(subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        env = dict(os.environ, DISPLAY=display, HOME=os.path.join(root, "home"),
                   VEXEL_DATA_DIR=os.path.join(root, "data", "Projects"), VEXEL_QA_PORT=str(port),
                   VEXEL_NO_WELCOME="1", VEXEL_NO_UPDATE_CHECK="1", VEXEL_AI_KEYS="memory",
                   PATH=bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"))
        os.makedirs(env["HOME"])
        log = open(os.path.join(root, "editor.log"), "w")
        procs.append(subprocess.Popen([program], env=env, stdout=log, stderr=log, start_new_session=True))
        qa = Qa(port)
        deadline = time.monotonic() + 60
        while True:
            try:
                if "map" in qa.ask("sync", 5) or True:
                    break
            except OSError:
                if time.monotonic() > deadline:
                    sys.exit("the editor did not answer on its QA port")
                time.sleep(0.2)
        xdo = lambda *a: subprocess.run(["xdotool", "search", "--sync", "--name", "^Korvane$", *a],
                                        env=env, check=True, stdout=subprocess.DEVNULL)
        xdo("key", "--window", "%1", "ctrl+o")
        pressed = time.monotonic()
        worst = 0.0
        phase = {"name": "opening", "worst": {}, "gap": {}}
        longest_gap = 0.0
        last = pressed
        opened_at = None
        map_asked = pressed

        def sync():
            nonlocal worst, longest_gap, last
            t = time.monotonic()
            qa.ask("sync")
            now = time.monotonic()
            name = phase["name"]
            phase["worst"][name] = max(phase["worst"].get(name, 0.0), now - t)
            phase["gap"][name] = max(phase["gap"].get(name, 0.0), now - last)
            worst = max(worst, now - t)
            longest_gap = max(longest_gap, now - last)
            last = now

        while time.monotonic() - pressed < 600:
            sync()
            if opened_at is None:
                perf = json.loads(qa.ask("perf"))
                state = None
                # The map lists the main track's bars once its lane is drawn (the lanes themselves carry
                # no probe): asked only now and then (every 2 s), it is the open's end.
                if time.monotonic() - map_asked >= 2.0:
                    map_asked = time.monotonic()
                    state = qa.ask("map")
                if state and '"clip-v' in state:
                    opened_at = time.monotonic()
                    print("open and drawn %.1f s after Ctrl+O" % (opened_at - pressed))
            elif time.monotonic() - opened_at > 5:
                break
            time.sleep(0.1)
        if opened_at is None:
            sys.exit("the project was never shown; see %s" % os.path.join(root, "editor.log"))
        # Scrubbing: the ruler pressed and dragged, every step drawn.
        geometry = subprocess.run(["xdotool", "search", "--name", "^Korvane$", "getwindowgeometry"], env=env,
                                  capture_output=True, text=True).stdout
        print(geometry.strip().replace("\n", "; "))
        phase["name"] = "scrubbing"
        for x in range(400, 1400, 50):
            xdo("mousemove", "--window", "%1", str(x), "700")
            sync()
        # Zoomed in until a cut is some 40 pixels wide, so that a press lands in a bar's body, not on
        # its trim grips.
        phase["name"] = "zooming"
        for _ in range(20):
            if json.loads(qa.ask("state")).get("zoom", 0) >= 10:
                break
            xdo("key", "--window", "%1", "ctrl+equal")
            sync()
        # Selecting: a main-track bar in view clicked, its panels drawn a few times.
        items = json.loads(qa.ask("map"))["items"]
        bars = [b for name, b in items.items() if name.startswith("clip-v") and b[2] > 4 and b[3] > 4]
        phase["name"] = "selecting"
        if bars:
            x, y, w, h = bars[len(bars) // 2][:4]
            xdo("mousemove", "--window", "%1", str(int(x + w / 2)), str(int(y + h / 2)))
            xdo("click", "--window", "%1", "1")
            for _ in range(10):
                sync()
                time.sleep(0.1)
            selected = json.loads(qa.ask("state")).get("selection")
            print("selected %s" % selected)
            # Dragging: the bar pressed and moved a few pixels at a time, later and back earlier past its
            # neighbours, each step drawn, then let go.
            phase["name"] = "dragging"
            # Pressed a quarter of the way along: the click put the playhead at the middle, and a press
            # on the playhead takes the playhead.
            cx, cy = int(x + w / 4), int(y + h / 2)
            # The button goes down and up as a real one does (an event sent to the window is not taken
            # as a press that holds the pointer).
            xdo("mousemove", "--window", "%1", str(cx), str(cy), "mousedown", "1")
            for dx in list(range(0, 61, 4)) + list(range(60, -121, -8)) + list(range(-120, 41, 8)):
                xdo("mousemove", "--window", "%1", str(cx + dx), str(cy))
                sync()
            xdo("mouseup", "1")
            sync()
            # The release ends the drag: waited for until the move is recorded.
            released = time.monotonic()
            while time.monotonic() - released < 60:
                after = json.loads(qa.ask("state"))
                if after.get("undo"):
                    break
                sync()
                time.sleep(0.1)
            print("the move recorded %.2f s after the release" % (time.monotonic() - released))
            print("after the drag: %s undo step(s), %.1f s long" % (after.get("undo"), after.get("duration")))
        print("slowest answer by step: " + ", ".join("%s %.3f s" % kv for kv in phase["worst"].items()))
        print("longest time without one by step: " + ", ".join("%s %.3f s" % kv for kv in phase["gap"].items()))
        print("slowest QA answer %.3f s, longest time without one %.3f s (goal: under 0.5 s)" % (worst, longest_gap))
        return 0 if worst < 0.5 and longest_gap < 0.6 else 1
    finally:
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
        if os.environ.get("KEEP") is None:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
