"""Times our tools against their peers on the generated tables.

Run by bench/run.sh with Debian's /usr/bin/python3 (python3-dbfread). Every
command runs under /usr/bin/time -v, its output thrown away; each is repeated,
and the shortest wall time (the one least disturbed by other work on the
machine), the median and the largest peak memory are kept. Runs of the
different commands alternate, so that a busy machine slows them alike.

  full decode   dbfdump over every record and field, pgdbf converting the
                same table to SQL, python3-dbfread iterating every record;
                and every cell read as dbfdump reads it, without printing
  saves         dbfsave --dbf and --mdb, against cp of the table and its memo
  window        the main window listing the table (bench_open_window under
                xvfb-run): time from Open to the last row drawn, peak memory,
                and the time Stop takes to end the listing
"""

import argparse
import os
import re
import shutil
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


def run_group(commands, cwd, repeat, prepare=None):
    """Runs every command repeat times, in turn (prepare(name) first, untimed).

    Returns name -> (best s, median s, peak KiB)."""
    walls = {name: [] for name, _ in commands}
    peaks = {name: 0 for name, _ in commands}
    for _ in range(repeat):
        for name, command in commands:
            if prepare is not None:
                prepare(name)
            seconds, rss = measure(command, cwd)
            walls[name].append(seconds)
            peaks[name] = max(peaks[name], rss)
    return {name: (min(walls[name]), statistics.median(walls[name]), peaks[name]) for name, _ in commands}


def file_size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def print_rows(title, rows, base_name):
    print()
    print(title)
    print("  %-34s %8s %8s %10s  %s" % ("command", "best s", "median s", "peak MiB", "best / " + base_name))
    base = rows[base_name][0]
    for name, (best, median, rss) in rows.items():
        ratio = "%.2f" % (best / base) if base > 0 else "-"
        print("  %-34s %8.3f %8.3f %10.1f  %s" % (name, best, median, rss / 1024.0, ratio))


def table_files(table):
    return table + ".dbf", table + (".dbt" if table == "dbase" else ".fpt")


def table_mib(folder, table):
    return sum(file_size(os.path.join(folder, name)) for name in table_files(table)) / 2**20


def decode_benchmark(args):
    for table in ("dbase", "vfp"):
        dbf, memo = table_files(table)
        commands = [
            ("dbfdump", [args.dbfdump, dbf]),
            ("pgdbf -s cp1252 (UTF-8 out)", ["pgdbf", "-s", "cp1252", "-m", memo, dbf]),
            ("pgdbf (bytes as stored)", ["pgdbf", "-m", memo, dbf]),
            ("python3-dbfread", ["/usr/bin/python3", "-c", DBFREAD_LOOP, dbf]),
            ("dbfdump, damaged header", [args.dbfdump, table + "_damaged.dbf"]),
            ("every cell read, nothing printed", [args.decode_only, dbf]),
        ]
        rows = run_group(commands, args.tables, args.repeat)
        print_rows("Full decode of %s (%.0f MiB with its memo file), %d runs each"
                   % (dbf, table_mib(args.tables, table), args.repeat), rows, "dbfdump")
        ours = rows["dbfdump"][0]
        print("  -> dbfdump is %.2fx as fast as pgdbf -s, %.2fx pgdbf (bytes), %.1fx python3-dbfread"
              % (rows["pgdbf -s cp1252 (UTF-8 out)"][0] / ours, rows["pgdbf (bytes as stored)"][0] / ours,
                 rows["python3-dbfread"][0] / ours))


def save_benchmark(args):
    work = os.path.join(args.scratch, "saves")
    for table in ("dbase", "vfp"):
        dbf, memo = table_files(table)
        copy = os.path.join(work, "copy")
        outputs = {"dbfsave --dbf": os.path.join(work, "dbf"), "dbfsave --mdb": os.path.join(work, "mdb")}

        def prepare(name):
            # Every save starts from empty folders (the writers never
            # overwrite); the saves read a copy, since --mdb writes beside it.
            if name == "cp":
                shutil.rmtree(copy, ignore_errors=True)
                os.makedirs(copy)
            else:
                shutil.rmtree(outputs[name], ignore_errors=True)
                os.makedirs(outputs[name])
                for leftover in os.listdir(copy):
                    if leftover not in (dbf, memo):
                        os.remove(os.path.join(copy, leftover))

        source = [os.path.join(args.tables, name) for name in (dbf, memo)]
        commands = [
            ("cp", ["cp"] + source + [copy]),
            ("dbfsave --dbf", [args.dbfsave, "--dbf", outputs["dbfsave --dbf"], os.path.join(copy, dbf)]),
            ("dbfsave --mdb", [args.dbfsave, "--mdb", outputs["dbfsave --mdb"], os.path.join(copy, dbf)]),
        ]
        rows = run_group(commands, args.tables, args.repeat, prepare)
        print_rows("Saves of %s (%.0f MiB with its memo file), %d runs each"
                   % (dbf, table_mib(args.tables, table), args.repeat), rows, "cp")
    shutil.rmtree(work, ignore_errors=True)


def window_run(args, extra, table_path):
    env = dict(os.environ, GTK_OVERLAY_SCROLLING="0", GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1",
               HOME=os.path.join(args.scratch, "home"))
    os.makedirs(env["HOME"], exist_ok=True)
    result = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", args.window] + extra + [table_path],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=False)
    if result.returncode != 0:
        sys.exit("the window benchmark failed:\n" + result.stdout + result.stderr[-2000:])
    words = result.stdout.split()
    return {words[i]: float(words[i + 1]) for i in range(0, len(words) - 1, 2)}


def window_benchmark(args):
    print()
    print("The main window, %d runs each: Open to the last row drawn; Save (chosen in the window) to its notice;"
          % args.repeat)
    print("Stop: from the command until the listing has ended (the longest of the runs), or until the writer has")
    print("ended and its notice is shown (Stop 500 ms into the save; for MDB this includes the dBASE copy")
    print("of the rows already written, which follows the Access table)")
    print("  %-6s %8s %7s %7s %9s %7s %9s %7s  %7s %7s %7s %7s %9s %9s %9s"
          % ("table", "rows", "open s", "median", "peak MiB", "window", "table MiB", "Stop s",
             "dbf s", "median", "mdb s", "median", "peak MiB", "Stop dbf", "Stop mdb"))
    work = os.path.join(args.scratch, "window")
    for table in ("dbase", "vfp"):
        # The window reads a copy: saving as MDB writes beside the table too.
        shutil.rmtree(work, ignore_errors=True)
        copy = os.path.join(work, "copy")
        os.makedirs(copy)
        for name in table_files(table):
            shutil.copy(os.path.join(args.tables, name), copy)
        table_path = os.path.join(copy, table + ".dbf")
        out = os.path.join(work, "out")

        def run(extra):
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            return window_run(args, extra, table_path)

        opens = [run([]) for _ in range(args.repeat)]
        stops = [run(["--stop-after-ms", "100"]) for _ in range(args.repeat)]
        dbf = [run(["--save", "dbf", out]) for _ in range(args.repeat)]
        mdb = [run(["--save", "mdb", out]) for _ in range(args.repeat)]
        save_stops = [run(["--save", kind, out, "--stop-save-after-ms", "500"]) for kind in ("dbf", "mdb")]
        seconds = [r["seconds"] for r in opens]
        dbf_s = [r["save_seconds"] for r in dbf]
        mdb_s = [r["save_seconds"] for r in mdb]
        print("  %-6s %8d %7.3f %7.3f %9.1f %7.1f %9.1f %7.3f  %7.3f %7.3f %7.3f %7.3f %9.1f %9.3f %9.3f"
              % (table, opens[0]["rows"], min(seconds), statistics.median(seconds),
                 max(r["peak_kib"] for r in opens) / 1024.0, opens[0]["start_kib"] / 1024.0,
                 table_mib(args.tables, table), max(r["stop_seconds"] for r in stops),
                 min(dbf_s), statistics.median(dbf_s), min(mdb_s), statistics.median(mdb_s),
                 max(r["save_peak_kib"] for r in dbf + mdb) / 1024.0,
                 save_stops[0]["save_stop_seconds"], save_stops[1]["save_stop_seconds"]))
    shutil.rmtree(work, ignore_errors=True)
    print("  (window: the process's memory before Open, the window alone)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tables", required=True, help="folder of the generated tables")
    parser.add_argument("--scratch", required=True, help="a folder for the saves' output")
    parser.add_argument("--dbfdump", required=True)
    parser.add_argument("--decode-only", required=True, help="bench_decode_only")
    parser.add_argument("--dbfsave", required=True)
    parser.add_argument("--window", help="bench_open_window; without it the window is not measured")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--parts", default="decode,save,window",
                        help="which benchmarks to run, of decode, save and window (all by default)")
    args = parser.parse_args()
    parts = set(args.parts.split(","))
    for tool in ("dbfdump", "decode_only", "dbfsave", "window"):
        if getattr(args, tool):
            setattr(args, tool, os.path.abspath(getattr(args, tool)))
    if "decode" in parts:
        decode_benchmark(args)
    if "save" in parts:
        save_benchmark(args)
    if args.window and "window" in parts:
        window_benchmark(args)


if __name__ == "__main__":
    main()
