#!/usr/bin/python3
"""Cross-check of what Open shows against an independent reader.

For every fixture table with an *.expected.json (values read by
python3-dbfread, see tests/fixtures/dbf/INDEX.md), runs tools/dbfdump with the
process code page set to the table's encoding and compares the structure tree
and every cell with the expected values after the program's display rules:

  C  FoxPro family: trimmed; other tables: as stored (trailing blanks kept).
     Text ends at the first zero byte.
  N, F  the stored digits (F trimmed by the FoxPro reader), compared as numbers.
  L  the stored letter.
  D  FoxPro family: DD/MM/YYYY, blank dates empty; other tables: MM/DD/YYYY
     from the stored characters, blanks kept in the pattern.
  T  "M/D/Y  h : m : s  AM|PM" (no leading zeros, milliseconds dropped).
  Y  the value with four decimals (a count of ten-thousandths, whatever the
     descriptor's decimals byte says).
  I, B  the numbers (B as a FoxPro double).
  M  the memo text up to its first zero byte (.FPT) or without its zero bytes
     (.DBT); an empty memo shows "MEMO" from the second column on.
  G  "OLE".   P  the block number.
  V, Q  the stored bytes up to the value's length: the whole field, or, when
     the field's length bit in _NullFlags is set, the number in its last
     byte; nothing when its null bit is set. V as text up to the first zero
     byte, Q as the decimal value of each byte, joined.
  Letters the reader has no column type for are read as memo fields: their
  block number is what their bytes give, so their cells are not compared
  (_NullFlags, VFP 9 blobs, dBASE 7 types, '7').

Rows: Open lists the header's record count, no more than the whole records in
the file, deleted ones included. dbfread skips records whose flag byte is
neither a blank nor '*' and stops at a flag byte 0x1A; those rows are not
compared. Tables whose expected view is marked as not ground truth and tables
dbfread cannot read are checked only for a clean run.

Structure: the record length is the header's when 1 + the fields' lengths
equals it. Otherwise it is the fields' own when the file holds the header's
count of records of that length (with or without a final 0x1A) and not of the
header's; then the records are compared with that length. Otherwise the
header's stays, and only the structure is compared.

A C field's length is its length byte + 256 x its decimals byte when the
record length is 1 + the sum of the lengths read that way (Clipper, Harbour
and FoxPro store long Character fields so); otherwise the length byte alone
(dbfread always adds the decimals byte: its view of such a table is not
compared).

usage: fixture_crosscheck.py DBFDUMP FIXTURES_DIR
"""

import datetime
import decimal
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

FOXPRO_VERSIONS = {0x30, 0x31, 0x32, 0xF5}
ACCEPTED = set("CNLDMFBQGPYTIVX@+0b")
FOXPRO_TYPES = set("BCDFGILMNPQTVY")
DBASE_TYPES = set("+@CDFGILMNOPTY")
FOXPRO_KINDS_WITH_OWN_MEMO = {".dbc": ".dct", ".scx": ".sct", ".vcx": ".vct", ".frx": ".frt", ".lbx": ".lbt",
                              ".mnx": ".mnt", ".pjx": ".pjt"}
KNOWN_MESSAGES = {
    "please select another dbf file to gather required information",
    "No records found. Please select another dbf file for recovery.",
}


def code_page(encoding):
    if encoding in ("ascii", None):
        return 1252
    if encoding == "latin1":
        return 28591
    if encoding == "utf-8":
        return 65001
    match = re.fullmatch(r"cp(\d+)", encoding)
    if not match:
        raise ValueError("no code page for " + encoding)
    return int(match.group(1))


def decode_like_reader(data, encoding):
    """Bytes to text as the process code page does: bytes a single-byte page
    cannot map become C1 controls (0x80-0x9F) or U+F700 + byte."""
    encoding = {"ascii": "cp1252"}.get(encoding, encoding)
    try:
        return data.decode(encoding)
    except UnicodeDecodeError:
        if encoding in ("utf-8", "cp936", "cp950", "cp932", "cp949"):
            raise
    out = []
    for b in data:
        try:
            out.append(bytes([b]).decode(encoding))
        except UnicodeDecodeError:
            out.append(chr(b) if 0x80 <= b <= 0x9F else chr(0xF700 + b))
    return "".join(out)


def unescape(cell):
    return re.sub(r"\\(.)", lambda m: {"\\": "\\", "t": "\t", "n": "\n"}[m.group(1)], cell)


def run_dump(dbfdump, table, page):
    result = subprocess.run([dbfdump, "--codepage", str(page), table], capture_output=True, timeout=120)
    text = result.stdout.decode("utf-8")
    lines = text.split("\n")
    assert lines[-1] == "", "output does not end with a newline"
    lines = lines[:-1]
    tree, rows = [], []
    if "--" in lines:
        cut = lines.index("--")
        tree = lines[:cut]
        rows = [[unescape(c) for c in line.split("\t")] for line in lines[cut + 1:]]
    return result.returncode, result.stderr.decode("utf-8").strip(), tree, rows


def tree_fields(tree):
    """(name, length, type) of each field in field order, from the tree lines."""
    fields = []
    in_columns = False
    for line in tree:
        level = (len(line) - len(line.lstrip(" "))) // 2
        text = line.strip(" ")
        if level == 1:
            in_columns = text == "COLUMNS"
        elif in_columns and level == 2:
            fields.append([text, None, None])
        elif in_columns and level == 3 and text.startswith("FIELD LENGTH = "):
            fields[-1][1] = int(text[len("FIELD LENGTH = "):])
        elif in_columns and level == 3 and text.startswith("TYPE = "):
            fields[-1][2] = text[len("TYPE = "):]
    fields.reverse()
    return fields


def holds_records(data, start, count, length):
    """Whether the bytes from start on are count records of length bytes, or
    those and a final 0x1A."""
    rest = len(data) - start - count * length
    return rest == 0 or (rest == 1 and data[-1:] == b"\x1a")


def record_layout(fields, header, data):
    """Each field's length in the record, and the record length Open reads
    with (see the module's text)."""
    record_length = header["recordlen"]
    long_lengths = [f["length"] for f in fields]
    short_lengths = [f["length"] % 256 if f["type"] == "C" else f["length"] for f in fields]
    two_readings = long_lengths != short_lengths
    if 1 + sum(long_lengths) == record_length:
        return long_lengths, record_length
    if 1 + sum(short_lengths) == record_length:
        return short_lengths, record_length
    start, count = header["headerlen"], header["numrecords"]
    if not holds_records(data, start, count, record_length):
        for lengths in ([long_lengths, short_lengths] if two_readings else [short_lengths]):
            if holds_records(data, start, count, 1 + sum(lengths)):
                return lengths, 1 + sum(lengths)
    if two_readings and abs(1 + sum(long_lengths) - record_length) < abs(1 + sum(short_lengths) - record_length):
        return long_lengths, record_length
    return short_lengths, record_length


def null_flag_bits(data, fields):
    """The _NullFlags field's index and each field's (length bit, null bit):
    bits in field order, one for a field that accepts null (flag 0x02), one
    for a V or Q field, the length bit first; None for a bit not taken."""
    flags_field = next((i for i, f in enumerate(fields) if f["name"].lower() == "_nullflags"), None)
    bits, next_bit = [], 0
    for i, field in enumerate(fields):
        flags = data[32 + 32 * i + 18]
        length_bit = null_bit = None
        if field["type"] in "VQ":
            length_bit, next_bit = next_bit, next_bit + 1
        if flags & 0x02:
            null_bit, next_bit = next_bit, next_bit + 1
        bits.append((length_bit, null_bit))
    return flags_field, bits


def variable_value(raw, bits, null_flags):
    """A V or Q field's stored bytes up to its value's length; None when null."""
    def is_set(bit):
        return bit is not None and bit // 8 < len(null_flags) and null_flags[bit // 8] >> (bit % 8) & 1
    if null_flags is None:
        return raw
    if is_set(bits[1]):
        return None
    if is_set(bits[0]):
        return raw[:min(raw[-1], len(raw) - 1)]
    return raw


def clean_jet_name(name):
    return "".join(c for c in name if not (0x01 <= ord(c) <= 0x1F) and c not in ".![]`")


def block_number(raw, foxpro):
    if foxpro and len(raw) == 4:
        return int.from_bytes(raw, "little", signed=True)
    text = raw.split(b"\0")[0].lstrip(b" \t\n\v\f\r")
    match = re.match(rb"[+-]?\d+", text)
    if not match:
        return 0
    return max(-2**31, min(2**31 - 1, int(match.group(0))))


def as_bytes(value, encoding):
    if value.startswith("hex:"):
        return bytes.fromhex(value[4:])
    if value.startswith("invalid:"):
        return bytes.fromhex(value[8:])
    return value.encode({"ascii": "cp1252"}.get(encoding, encoding), errors="surrogateescape")


def text_until_zero(value, encoding):
    if value.startswith("hex:") or value.startswith("invalid:"):
        return decode_like_reader(as_bytes(value, encoding).split(b"\0")[0], encoding)
    return value.split("\0")[0]


def number_equal(ours, expected):
    try:
        return math.isclose(float(ours), float(expected), rel_tol=0, abs_tol=0)
    except ValueError:
        return False


def date_text(iso, foxpro):
    year, month, day = iso.split("-")
    return f"{day}/{month}/{year}" if foxpro else f"{month}/{day}/{year}"


def datetime_matches(ours, iso):
    match = re.fullmatch(r"(\d+)/(\d+)/(-?\d+)  (\d+) : (\d+) : (\d+)  (AM|PM)", ours)
    if not match:
        return False
    month, day, year, hour, minute, second = (int(g) for g in match.groups()[:6])
    if match.group(7) == "PM" and hour != 12:
        hour += 12
    when = datetime.datetime.fromisoformat(iso)
    return (year, month, day, hour, minute, second) == (
        when.year, when.month, when.day, when.hour, when.minute, when.second)


def check_cell(ours, value, raw, field_type, foxpro, column, encoding, memo_found=True, version=0):
    """None when the cell shows what the display rules say, else why not."""
    if field_type == "G":
        return None if ours == "OLE" else "General field not shown as OLE"
    if not foxpro and field_type not in "CDMNFL":
        # Outside the FoxPro family only C, D, M, N, F and L have readings
        # of their own: every other field shows its stored characters.
        stored = decode_like_reader(raw.split(b"\0")[0], encoding)
        return None if ours == stored else "stored characters differ"
    if field_type == "M":
        if value is None or not memo_found:
            return None if ours in ("", "MEMO" if column > 0 else "") else "memo expected empty"
        expected = text_until_zero(value, encoding)
        if not foxpro:
            expected = decode_like_reader(as_bytes(value, encoding).replace(b"\0", b""), encoding) \
                if value.startswith("hex:") else value.replace("\0", "")
        if expected == "" and column > 0:
            expected = "MEMO"
        if version == 0x83 and ours.startswith(expected + "\x1a"):
            return None  # dBASE III memos end at 0x1A 0x1A, not at the first 0x1A
        return None if ours == expected else "memo text differs"
    if field_type == "P":
        return None if ours == str(block_number(raw, foxpro)) else "picture block number"
    if field_type == "Q":
        return None if ours == "".join(str(b) for b in raw) else "varbinary bytes"
    if field_type == "V":
        return None if ours == decode_like_reader(raw.split(b"\0")[0], encoding) else "varchar text"
    if value is not None and value.startswith("invalid:"):
        stored = decode_like_reader(as_bytes(value, encoding).split(b"\0")[0], encoding)
        if field_type == "D":
            stored = stored.strip() if foxpro else stored
            expected = "" if stored == "" else (
                f"{stored[6:8]}/{stored[4:6]}/{stored[0:4]}" if foxpro else f"{stored[4:6]}/{stored[6:8]}/{stored[0:4]}")
            return None if ours == expected else "unreadable date not shown as stored"
        if field_type in "F" and foxpro:
            stored = stored.strip()
        return None if ours == stored else "unreadable value not shown as stored"
    if field_type == "C":
        expected = text_until_zero(value, encoding)
        if foxpro:
            return None if ours == expected.strip() else "trimmed text differs"
        return None if ours.rstrip(" ") == expected.rstrip(" ") else "text differs"
    if field_type in "NF":
        if value is None:
            return None if ours.strip(" .*-") == "" else "blank number not blank"
        return None if number_equal(ours.strip(), value) else "number differs"
    if field_type == "L":
        if value is None:
            return None if ours in ("", " ", "?") else "unknown logical"
        return None if ours in ({"T": "TtYy", "F": "FfNn"}[value]) and ours != "" else "logical differs"
    if field_type == "D":
        if value is None:
            blank = ours in ("", "00/00/0000") if foxpro else ours.strip(" /0") == ""
            return None if blank else "blank date not blank"
        return None if ours == date_text(value, foxpro) else "date differs"
    if field_type == "T":
        if value is None:
            return None if raw.strip(b" \0") == b"" else "empty datetime from non-empty bytes"
        return None if datetime_matches(ours, value) else "datetime differs"
    if field_type == "Y":
        return None if ours == f"{decimal.Decimal(value):.4f}" else "currency differs"
    if field_type in "IB":
        return None if value is not None and number_equal(ours, value) else "number differs"
    return "no rule for type " + field_type


def check_table(dbfdump, json_path):
    with open(json_path, encoding="utf-8") as f:
        expected = json.load(f)
    folder = os.path.dirname(json_path)
    encoding = expected.get("encoding")
    # A copy of the table and its companions: the reader holds what it opens
    # exclusively, and other tests may open the same fixtures meanwhile.
    stem = os.path.splitext(expected["table"])[0].lower()
    with tempfile.TemporaryDirectory() as scratch:
        for name in os.listdir(folder):
            if os.path.splitext(name)[0].lower() == stem and not name.endswith(".json"):
                shutil.copy(os.path.join(folder, name), scratch)
        table = os.path.join(scratch, expected["table"])
        code, message, tree, rows = run_dump(dbfdump, table, code_page(encoding) if encoding else 1252)
        data = open(table, "rb").read()
    problems = []
    if code not in (0, 1) or (code == 1 and message not in KNOWN_MESSAGES):
        return [f"dbfdump exit {code}: {message}"]
    if "records" not in expected:
        return problems  # dbfread cannot read it: a clean run is all that is asked
    fields = expected["fields"]
    if not fields or all(f["type"] not in ACCEPTED for f in fields):
        if code != 1 or message != "please select another dbf file to gather required information":
            problems.append("a table without usable descriptors must ask for another file")
        return problems
    header = expected["header"]
    if code != 0:
        return [f"dbfdump refused the table: {message}"]
    foxpro = int(header["dbversion"], 16) in FOXPRO_VERSIONS
    ours = tree_fields(tree)
    if len(ours) != len(fields):
        return [f"{len(ours)} fields shown, {len(fields)} expected"]
    lengths, record_length = record_layout(fields, header, data)
    types = []
    for i, (field, shown, length) in enumerate(zip(fields, ours, lengths)):
        letter = field["type"]
        name = clean_jet_name(field["name"]) if letter in ACCEPTED else f"FIELD_{i}"
        if shown[0] != name or shown[1] != length:
            problems.append(f"field {i}: shown {shown[:2]}, expected {[name, length]}")
        known = FOXPRO_TYPES if foxpro else DBASE_TYPES
        types.append(letter if letter in ACCEPTED and letter in known else None)
    if any(f"Number Of Records   {header['numrecords']}" == line.strip() for line in tree) is False:
        problems.append("record count line differs from the header")

    notes = " ".join(expected.get("notes", []))
    if 1 + sum(lengths) != record_length:
        return problems  # the header's record length is kept: dbfread's view is not Open's
    if "view differs" in notes and record_length == header["recordlen"]:
        return problems  # not ground truth for record values

    # The memo file the reader looks for (any letter case): the table's name
    # with .FPT or .DBT; for FoxPro's other table kinds (a container's .DBC,
    # ...) the extension of their own memo files.
    memo = expected.get("memo_file") or ""
    stem, extension = os.path.splitext(expected["table"])
    if foxpro and extension.lower() in FOXPRO_KINDS_WITH_OWN_MEMO:
        wanted = stem + FOXPRO_KINDS_WITH_OWN_MEMO[extension.lower()]
    else:
        wanted = stem + (".fpt" if foxpro else ".dbt")
    memo_found = memo.lower() == wanted.lower() if memo else False
    header_length = header["headerlen"]
    whole = max(0, (len(data) - header_length) // record_length)
    if len(rows) != min(header["numrecords"], whole):
        problems.append(f"{len(rows)} rows listed, expected {min(header['numrecords'], whole)}")
    offsets = [1]
    for length in lengths:
        offsets.append(offsets[-1] + length)

    flags_field, bits = null_flag_bits(data, fields)
    records = iter(expected["records"])
    for k in range(len(rows)):
        start = header_length + k * record_length
        flag = data[start:start + 1]
        if flag == b"\x1a" or flag == b"":
            break
        if flag not in (b" ", b"*"):
            continue
        record = next(records, None)
        if record is None:
            break
        for j, letter in enumerate(types):
            if letter is None:
                continue
            raw = data[start + offsets[j]:start + offsets[j + 1]].ljust(offsets[j + 1] - offsets[j], b"\0")
            if letter in "VQ":
                null_flags = None if flags_field is None else \
                    data[start + offsets[flags_field]:start + offsets[flags_field + 1]]
                raw = variable_value(raw, bits[j], null_flags)
                if raw is None:
                    if rows[k][j] != "":
                        problems.append(f"row {k} field {fields[j]['name']} ({letter}): null shown as "
                                        f"{rows[k][j][:80]!r}")
                    continue
            try:
                why = check_cell(rows[k][j], record["values"][j], raw, letter, foxpro, j, encoding, memo_found,
                                 int(header["dbversion"], 16))
            except (ValueError, ArithmeticError) as error:
                why = f"not comparable ({error})"
            if why:
                problems.append(f"row {k} field {fields[j]['name']} ({letter}): {why}: "
                                f"shown {rows[k][j][:80]!r}, expected {str(record['values'][j])[:80]!r}")
    return problems


def main():
    dbfdump, fixtures = sys.argv[1], sys.argv[2]
    failures = 0
    checked = 0
    for folder, _, files in sorted(os.walk(fixtures)):
        for name in sorted(files):
            if not name.endswith(".expected.json"):
                continue
            path = os.path.join(folder, name)
            checked += 1
            problems = check_table(dbfdump, path)
            if problems:
                failures += 1
                print(f"FAIL {os.path.relpath(path, fixtures)}")
                for p in problems[:10]:
                    print("   ", p)
                if len(problems) > 10:
                    print(f"    ... {len(problems) - 10} more")
    print(f"{checked} tables checked, {failures} with differences")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
