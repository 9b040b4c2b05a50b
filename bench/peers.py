"""Times our tools against their peers on the generated tables.

Run by bench/run.sh with Debian's /usr/bin/python3 (python3-dbfread). Every
command runs under /usr/bin/time -v, its output thrown away; each is repeated
and the median wall time and the largest peak memory are kept. Runs of the
different commands alternate, so that a busy machine slows them alike.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

DBFREAD_LOOP = (
    "import sys, dbfread\n"
    "n = 0\n"
    "for record in dbfread.DBF(sys.argv[1], char_decode_errors='replace'):\n"
    "    n += 1\n"
)


def measure(command, cwd):
    """Runs command under /usr/bin/time -v: (wall seconds, peak RSS in KiB)."""
    result = subprocess.run(
        ["/usr/bin/time", "-v"] + command,
        cwd=cwd,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
        text=True,
        check=False,
    )
    report = result.stderr
    if result.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (result.returncode, " ".join(command), report[-2000:]))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)", report)
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", report)
    hours = int(wall.group(1) or 0)
    seconds = hours * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    return seconds, int(rss.group(1))


def run_group(commands, cwd, repeat):
    """Runs every command repeat times, in turn; returns name -> (median s, peak KiB)."""
    walls = {name: [] for name, _ in commands}
    peaks = {name: 0 for name, _ in commands}
    for _ in range(repeat):
        for name, command in commands:
            seconds, rss = measure(command, cwd)
            walls[name].append(seconds)
            peaks[name] = max(peaks[name], rss)
    return {name: (statistics.median(walls[name]), peaks[name]) for name, _ in commands}


def file_size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def print_rows(title, rows, base_name, higher_is_better_label):
    print()
    print(title)
    print("  %-34s %9s %11s  %s" % ("command", "wall s", "peak MiB", higher_is_better_label))
    base = rows[base_name][0]
    for name, (seconds, rss) in rows.items():
        ratio = "%.2f" % (seconds / base) if base > 0 else "-"
        print("  %-34s %9.3f %11.1f  %s" % (name, seconds, rss / 1024.0, ratio))


def decode_benchmark(args):
    for table, memo in (("dbase", "dbase.dbt"), ("vfp", "vfp.fpt")):
        dbf = table + ".dbf"
        size = (file_size(os.path.join(args.tables, dbf)) + file_size(os.path.join(args.tables, memo))) / 2**20
        commands = [
            ("dbfdump", [args.dbfdump, dbf]),
            ("pgdbf -s cp1252 (UTF-8 out)", ["pgdbf", "-s", "cp1252", "-m", memo, dbf]),
            ("pgdbf (bytes as stored)", ["pgdbf", "-m", memo, dbf]),
            ("python3-dbfread", ["/usr/bin/python3", "-c", DBFREAD_LOOP, dbf]),
            ("dbfdump, damaged header", [args.dbfdump, table + "_damaged.dbf"]),
        ]
        rows = run_group(commands, args.tables, args.repeat)
        print_rows("Full decode of %s (%.0f MiB with its memo file), median of %d"
                   % (dbf, size, args.repeat), rows, "dbfdump", "time / dbfdump")
        ours = rows["dbfdump"][0]
        print("  -> dbfdump is %.2fx pgdbf -s, %.2fx pgdbf (bytes), %.1fx python3-dbfread"
              % (rows["pgdbf -s cp1252 (UTF-8 out)"][0] / ours, rows["pgdbf (bytes as stored)"][0] / ours,
                 rows["python3-dbfread"][0] / ours))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tables", required=True, help="folder of the generated tables")
    parser.add_argument("--dbfdump", required=True)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    args.dbfdump = os.path.abspath(args.dbfdump)
    decode_benchmark(args)


if __name__ == "__main__":
    main()
