"""Times kavrin-cli beside its peers on page-cached files; see bench/cli.sh."""
import argparse
import os
import statistics
import subprocess
import time


def run(command, cwd, ok_codes=(0,)):
    start = time.perf_counter()
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if result.returncode not in ok_codes:
        raise SystemExit(f"{' '.join(command)} in {cwd} exited with {result.returncode}")
    return elapsed


def medians(commands, cwd, reps):
    """Each command once to warm the cache, then the commands in turn, reps rounds: a machine whose
    load drifts then weighs on every tool alike."""
    for command in commands.values():
        run(command, cwd)
    times = {name: [] for name in commands}
    for _ in range(reps):
        for name, command in commands.items():
            times[name].append(run(command, cwd))
    return {name: statistics.median(values) for name, values in times.items()}


def make_big(path, size):
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    with open(path, "wb") as out:
        left = size
        while left:
            chunk = os.urandom(min(left, 1 << 24))
            out.write(chunk)
            left -= len(chunk)


def make_small(folder, count):
    os.makedirs(folder, exist_ok=True)
    names = [f"f{i:06d}.bin" for i in range(count)]
    present = set(os.listdir(folder))
    if not all(name in present for name in names):
        for name in names:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(os.urandom(4096))
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--sets", default="big,small,many")
    parser.add_argument("--jobs", type=int, default=0, help="kavrin-cli's -j (default: its own choice)")
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    jobs = ["-j", str(args.jobs)] if args.jobs else []
    os.makedirs(args.data, exist_ok=True)
    rows = []
    sets = args.sets.split(",")

    if "big" in sets:
        folder = os.path.abspath(args.data)
        make_big(os.path.join(folder, "big.bin"), 2 << 30)
        reps = 3
        subprocess.run(["rhash", "--sfv", "-o", "big.sfv", "big.bin"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        row = {"set": "one 2 GiB file (median of 3)"}
        row.update(medians({
            "cat": ["sh", "-c", "cat big.bin > /dev/null"],
            "kavrin-cli verify": [cli, "verify", "--status", *jobs, "big.sfv"],
            "kavrin-cli create": [cli, "create", *jobs, "-o", "kavrin.sfv", "big.bin"],
            "7zz h": ["7zz", "h", "-scrcCRC32", "big.bin"],
            "rhash": ["rhash", "--crc32", "big.bin"],
            "rhash -c": ["rhash", "-c", "big.sfv"],
            "cksfv": ["cksfv", "big.bin"],
            "cksfv -f": ["cksfv", "-q", "-f", "big.sfv"],
        }, folder, reps))
        rows.append(row)

    for name, count, reps in (("small", 10000, 7), ("many", 100000, 3)):
        if name not in sets:
            continue
        folder = os.path.abspath(os.path.join(args.data, name))
        names = make_small(folder, count)
        with open(os.path.join(folder, "..", f"{name}.files"), "w") as out:
            out.write("\n".join(names))
        # The peers' own lists, names relative to the folder (cksfv and rhash check from there).
        with open(os.path.join(folder, "rhash.sfv"), "w") as out:
            subprocess.run(["rhash", "--sfv"] + names, cwd=folder, check=True, stdout=out)
        row = {"set": f"{count:,} files of 4 KiB (median of {reps})"}
        row.update(medians({
            "cat": ["sh", "-c", "cat f*.bin > /dev/null"],
            "kavrin-cli verify": [cli, "verify", "--status", *jobs, "rhash.sfv"],
            "kavrin-cli create": [cli, "create", *jobs, "-o", "../kavrin.sfv", "."],
            "7zz h": ["7zz", "h", "-scrcCRC32", "."],
            "rhash": ["sh", "-c", "rhash --sfv f*.bin > /dev/null"],
            "rhash -c": ["rhash", "-c", "rhash.sfv"],
            "cksfv": ["sh", "-c", "cksfv f*.bin > /dev/null"],
            "cksfv -f": ["cksfv", "-q", "-f", "rhash.sfv"],
        }, folder, reps))
        rows.append(row)

    columns = ["cat", "kavrin-cli verify", "kavrin-cli create", "7zz h", "rhash", "rhash -c", "cksfv", "cksfv -f"]
    print("| set | " + " | ".join(columns) + " |")
    print("|---|" + "---:|" * len(columns))
    for row in rows:
        print(f"| {row['set']} | " + " | ".join(f"{row[c]:.3f} s" for c in columns) + " |")


if __name__ == "__main__":
    main()
