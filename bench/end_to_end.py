"""End-to-end figures under Wine: kavrin.exe against cat and 7-Zip for Windows under the same Wine.

Each repetition times, over the same page-cached files and in turn (the order rotates from one
repetition to the next):
- `cat FILES > /dev/null`;
- verify: kavrin.exe started with the SFV file, watched from outside by kavrin_verify_drive.exe
  until the Close button reads "Close" again: from the process start (loading included) and from
  the window's appearance; meanwhile WM_NULL is sent to the window every 10 ms and the longest
  answer kept;
- create: kavrin_create_bench.exe, the real Create dialog driven in-process with the files' folder
  dropped on it: from the Create press to the answer to the closing message;
- 7za: `7za.exe h -scrcCRC32 *.bin` of 7-Zip 21.07 for Windows, run in the files' folder under the
  same Wine, its output written to a file.
Ratios are taken within a repetition; the median over the repetitions is reported.

With --busy-core a process of the lowest priority spins on one core throughout. On a virtual
machine an idle core sleeps, and waking it costs tens of microseconds: every round trip to the
wine server pays that when the other core is idle, and only a little when it is busy. Both
conditions are worth a run, since they order the programs differently.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build/windows")
SEVEN_ZIP = os.path.join(ROOT, "build/bench-tools/7za.exe")


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def make_data(data, big_size, small_count, small_size):
    big, small = os.path.join(data, "big-%d" % big_size), os.path.join(data, "small-%dx%d" % (small_count, small_size))
    os.makedirs(big, exist_ok=True)
    os.makedirs(small, exist_ok=True)
    big_file = os.path.join(big, "big.bin")
    if not os.path.exists(os.path.join(big, "big.sfv")) or os.path.getsize(big_file) != big_size:
        print("writing %d bytes of random bytes..." % big_size, flush=True)
        crc = 0
        with open(big_file, "wb") as f:
            left = big_size
            while left:
                block = os.urandom(min(left, 1 << 24))
                crc = zlib.crc32(block, crc)
                f.write(block)
                left -= len(block)
        with open(os.path.join(big, "big.sfv"), "w", newline="") as f:
            f.write("big.bin %08x\r\n" % crc)
    names = ["f%05d.bin" % i for i in range(small_count)]
    if not os.path.exists(os.path.join(small, "small.sfv")):
        print("writing %d files of %d bytes..." % (small_count, small_size), flush=True)
        lines = []
        for name in names:
            block = os.urandom(small_size)
            with open(os.path.join(small, name), "wb") as f:
                f.write(block)
            lines.append("%s %08x\r\n" % (name, zlib.crc32(block)))
        with open(os.path.join(small, "small.sfv"), "w", newline="") as f:
            f.write("".join(lines))
    return {
        "big": ("%d GiB file" % (big_size >> 30) if big_size >= 1 << 30 else "%d MiB file" % (big_size >> 20),
                os.path.join(big, "big.sfv"), [big_file]),
        "small": ("%d x %d KiB" % (small_count, small_size >> 10), os.path.join(small, "small.sfv"),
                  [os.path.join(small, n) for n in names]),
    }


def cached_share(files):
    """Bytes of the files in the page cache over their size, as fincore reports them."""
    resident = total = 0
    for i in range(0, len(files), 1000):
        out = subprocess.run(["fincore", "--bytes", "--noheadings", "--output", "RES,SIZE"] + files[i:i + 1000],
                             check=True, capture_output=True, text=True).stdout
        for line in out.split("\n"):
            if line.strip():
                res, size = line.split()
                resident += int(res)
                total += int(size)
    return resident / total if total else 0.0


def cat(files):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        subprocess.run(["cat"] + files, check=True, stdout=null)
    return time.perf_counter() - start


def seven_zip(folder, out_file):
    start = time.perf_counter()
    with open(out_file, "w") as out:
        subprocess.run(["wine", SEVEN_ZIP, "h", "-scrcCRC32", "*.bin"], check=True, stdout=out,
                       stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, cwd=folder)
    took = time.perf_counter() - start
    with open(out_file) as f:
        if "Everything is Ok" not in f.read():
            sys.exit("7za.exe did not finish: see " + out_file)
    return took


def verify(sfv):
    cmd = ["wine", os.path.join(BUILD, "kavrin_verify_drive.exe"), wine_path(os.path.join(BUILD, "kavrin.exe")),
           wine_path(sfv)]
    out = subprocess.run(cmd, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    m = re.search(r"from_start_s=([\d.]+) from_window_s=([\d.]+) longest_answer_ms=([\d.]+) pings=\d+ "
                  r"rows=(\d+) intact=(\d+) peak_private_mb=([\d.]+)", out.stdout)
    if not m or out.returncode != 0 or m.group(4) != m.group(5):
        sys.exit("verification run failed:\n" + out.stdout + out.stderr)
    return float(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(6))


def create(folder, sfv):
    out = subprocess.run(["wine", os.path.join(BUILD, "kavrin_create_bench.exe"), wine_path(folder), wine_path(sfv)],
                         capture_output=True, text=True, stdin=subprocess.DEVNULL)
    m = re.search(r"run_s=([\d.]+) created=1 longest_answer_ms=([\d.]+)", out.stdout)
    if not m or out.returncode != 0:
        sys.exit("creation run failed:\n" + out.stdout + out.stderr)
    return float(m.group(1)), float(m.group(2))


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", default=os.path.join(ROOT, "build/bench-data"))
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--runs", default="verify,create", help="which of the program's runs to time")
    parser.add_argument("--sets", default="big,small", help="which file sets to time")
    parser.add_argument("--big-mib", type=int, default=2048, help="size of the big file")
    parser.add_argument("--small-count", type=int, default=10000, help="number of small files")
    parser.add_argument("--build", default=BUILD, help="the Windows build folder whose programs to run")
    parser.add_argument("--costs", action="store_true", help="also print the platform's per-call costs")
    parser.add_argument("--busy-core", action="store_true",
                        help="keep one core busy with a spinning process of the lowest priority throughout")
    args = parser.parse_args()
    BUILD = os.path.abspath(args.build)
    spinner = None
    if args.busy_core:
        spinner = subprocess.Popen(["nice", "-n", "19", "sh", "-c", "while :; do :; done"])
    try:
        measure(args)
    finally:
        if spinner:
            spinner.kill()
            spinner.wait()


def measure(args):

    sets = make_data(args.data, args.big_mib << 20, args.small_count, 4096)
    sets = {k: v for k, v in sets.items() if k in args.sets.split(",")}
    for _, _, files in sets.values():
        cat(files)  # into the page cache
    print(subprocess.run(["lscpu"], capture_output=True, text=True).stdout.split("Model name:")[1].split("\n")[0]
          .strip(), "|", subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip(), "cores |",
          subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip(), "| load:",
          os.getloadavg(), "| one core kept busy" if args.busy_core else "| no core kept busy")

    runs = args.runs.split(",")
    results = {}
    for key, (name, sfv, files) in sets.items():
        folder = os.path.dirname(files[0])
        print("\n== %s: page cache holds %.1f%% before the runs" % (name, 100 * cached_share(files)), flush=True)
        rows = []
        for rep in range(args.reps):
            t = {}
            tools = ["cat"] + runs + ["7za"]
            for tool in tools[rep % len(tools):] + tools[:rep % len(tools)]:
                if tool == "cat":
                    t["cat"] = cat(files)
                elif tool == "verify":
                    t["verify"], t["verify_w"], t["verify_ms"], t["verify_mb"] = verify(sfv)
                elif tool == "create":
                    t["create"], t["create_ms"] = create(folder, os.path.join(args.data, "created.sfv"))
                else:
                    t["7za"] = seven_zip(folder, os.path.join(args.data, "7za-output.txt"))
            t["load"] = os.getloadavg()[0]
            rows.append(t)
            print("  rep %d: " % (rep + 1) + ", ".join("%s %.3f" % (k, v) for k, v in t.items()), flush=True)
        print("   page cache holds %.1f%% after the runs" % (100 * cached_share(files)))
        results[key] = (name, rows)

    med = statistics.median
    print("\nmedians of %d repetitions; times in seconds; verify timed %s" % (
        args.reps, "from the window's appearance for the big file, from the process start for the small files"))
    header = "%-16s %8s %8s %8s %8s | %9s %9s %9s %13s | %9s %9s %8s" % (
        "set", "cat", "verify", "create", "7za", "v x cat", "7za/v", "v/7za", "create/verify", "answer v", "answer c",
        "peak MB")
    print(header)
    for key, (name, rows) in results.items():
        vt = "verify_w" if key == "big" else "verify"
        get = lambda k: med(r[k] for r in rows) if k in rows[0] else float("nan")
        ratio = lambda f: med(f(r) for r in rows) if all(k in rows[0] for k in ("cat", "7za", vt)) else float("nan")
        cv = med(r["create"] / r[vt] for r in rows) if "create" in rows[0] and vt in rows[0] else float("nan")
        print("%-16s %8.3f %8.3f %8.3f %8.3f | %9.3f %9.2f %9.3f %13.2f | %9.1f %9.1f %8.1f" % (
            name, get("cat"), get(vt), get("create"), get("7za"),
            ratio(lambda r: r["cat"] / r[vt]), ratio(lambda r: r["7za"] / r[vt]), ratio(lambda r: r[vt] / r["7za"]),
            cv, get("verify_ms"), get("create_ms"), get("verify_mb")))
    print("(v x cat: cat's time over verify's, 1.0 = as fast as cat; 7za/v: how many times faster than 7za.exe;"
          " v/7za: verify's time over 7za's; answer: longest answer to WM_NULL in ms during the run)")

    if args.costs and "big" in sets:
        print("\nplatform costs under Wine (kavrin_wine_costs), load %.2f:" % os.getloadavg()[0])
        small = sets["small"][2][0] if "small" in sets else ""
        print(subprocess.run(["wine", os.path.join(BUILD, "kavrin_wine_costs.exe"), wine_path(sets["big"][2][0])]
                             + ([wine_path(os.path.dirname(small))] if small else []),
                             capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout)
        if small:
            print("overlapping under Wine (kavrin_overlap_bench, medians of 5 passes), load %.2f:" % os.getloadavg()[0])
            print(subprocess.run(["wine", os.path.join(BUILD, "kavrin_overlap_bench.exe"), wine_path(sets["big"][2][0]),
                                  wine_path(os.path.dirname(small))],
                                 capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout)


if __name__ == "__main__":
    main()
