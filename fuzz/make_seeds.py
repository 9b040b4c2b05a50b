#!/usr/bin/env python3
"""Makes the fuzz targets' seed inputs from the fixture tables.

usage: make_seeds.py FIXTURES_DIR OUT_DIR

Writes one folder per seed kind under OUT_DIR, each input named by the SHA-1
of its bytes. Inputs are cut short: the fuzzers care about the header, the
descriptors and the first records and memo blocks, and short inputs run fast.
"""
import hashlib
import json
import os
import shutil
import struct
import sys

# The code pages a packed input can pick, in the order of kFuzzCodePages
# (fuzz/support/PackedInput.cpp).
CODE_PAGES = [1252, 437, 850, 866, 1250, 1251, 874, 932, 936, 949, 950, 65001, 28591, 20866]
ENCODINGS = {"cp1252": 1252, "ascii": 1252, "cp437": 437, "cp850": 850, "cp866": 866, "cp1250": 1250,
             "cp1251": 1251, "cp874": 874, "cp936": 936, "gbk": 936, "cp950": 950, "big5": 950,
             "utf-8": 65001, "utf8": 65001, "latin1": 28591, "iso-8859-1": 28591}

TABLE_CUT = 4 * 1024
MEMO_CUT = 4 * 1024
HEADER_CUT = 8 * 1024
TEXT_CUT = 512
VALUE_SEEDS = 3000

# Column type words per type letter, as the writers' CREATE TABLE texts use them.
TYPE_WORDS = {"C": "Character({length})", "N": "Numeric({length},{decimals})", "F": "Float({length},{decimals})",
              "D": "Date", "T": "DateTime", "L": "Logical", "M": "Memo", "G": "General", "P": "Picture",
              "I": "Integer", "Y": "Currency", "B": "Double", "V": "Varchar({length})"}


def tables(fixtures):
    for root, _, files in os.walk(fixtures):
        for name in sorted(files):
            if os.path.splitext(name)[1].lower() in (".dbf", ".dbc"):
                yield os.path.join(root, name)


def memo_beside(table):
    folder, name = os.path.split(table)
    stem = os.path.splitext(name)[0].lower()
    for other in sorted(os.listdir(folder)):
        base, ext = os.path.splitext(other)
        if base.lower() == stem and ext.lower() in (".fpt", ".dbt", ".dct"):
            return os.path.join(folder, other)
    return None


def code_page_index(table):
    try:
        with open(os.path.splitext(table)[0] + ".expected.json", encoding="utf-8") as f:
            encoding = json.load(f).get("encoding") or ""
    except (OSError, ValueError):
        return 0
    page = ENCODINGS.get(encoding.lower(), 1252)
    return CODE_PAGES.index(page) if page in CODE_PAGES else 0


def field_descriptors(head):
    """(name, type letter, length, decimals) of each descriptor before the end mark."""
    fields = []
    for offset in range(32, len(head) - 31, 32):
        if head[offset] == 0x0D:
            break
        raw = head[offset:offset + 32]
        name = raw[:11].split(b"\0")[0].decode("latin-1")
        fields.append((name, chr(raw[11]), raw[16], raw[17]))
    return fields


def statements(path, head):
    title = os.path.splitext(os.path.basename(path))[0]
    columns = []
    for name, letter, length, decimals in field_descriptors(head):
        word = TYPE_WORDS.get(letter, "Memo").format(length=length, decimals=decimals)
        columns.append(f"[{name}] {word}")
    texts = [f"SELECT * FROM [{title}]",
             f"select * into [dBase 5.0;DATABASE=/tmp/{title} out].[{title}] from [{title}]"]
    if columns:
        texts.append(f"Create TABLE  [{title}](" + ",".join(columns) + ")")
    return [t.encode("utf-8") for t in texts]


def values(path):
    try:
        with open(os.path.splitext(path)[0] + ".expected.json", encoding="utf-8") as f:
            records = json.load(f).get("records") or []
    except (OSError, ValueError):
        return []
    found = []
    for record in records[:20]:
        for value in record.get("values", []):
            if isinstance(value, str) and len(value) < 64:
                found.append(value.encode("utf-8"))
    return found


def read(path, cut):
    with open(path, "rb") as f:
        return f.read(cut)


def packed(page_index, table, memo):
    return bytes([page_index]) + struct.pack("<I", len(table)) + table + memo


def main():
    fixtures, out = sys.argv[1], sys.argv[2]
    kinds = {"header": set(), "codepage": set(), "table": set(), "sql": set(), "value_text": set(),
             "fpt": set(), "dbt": set()}
    value_texts = set()
    for path in tables(fixtures):
        head = read(path, max(TABLE_CUT, HEADER_CUT))
        page = code_page_index(path)
        kinds["header"].add(head[:HEADER_CUT])
        memo_path = memo_beside(path)
        memo = read(memo_path, MEMO_CUT) if memo_path else b""
        kinds["table"].add(packed(page, head[:TABLE_CUT], memo))
        if memo_path:
            kind = "dbt" if memo_path.lower().endswith(".dbt") else "fpt"
            # The memo file as it is: its first four bytes also name a block.
            kinds[kind].add(read(memo_path, MEMO_CUT))
        kinds["sql"].update(statements(path, head))
        value_texts.update(values(path))
        if len(head) >= 12:
            data_start = struct.unpack_from("<H", head, 8)[0]
            text = head[data_start:data_start + TEXT_CUT]
            if text:
                kinds["codepage"].add(bytes([page]) + text)
    # Byte 0 of a value text input: width 20, and 0 or 6 decimals.
    for text in sorted(value_texts)[:VALUE_SEEDS]:
        kinds["value_text"].update({b"\x13" + text, b"\x53" + text})
    for kind, inputs in kinds.items():
        folder = os.path.join(out, kind)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for data in inputs:
            with open(os.path.join(folder, hashlib.sha1(data).hexdigest()), "wb") as f:
                f.write(data)
        print(f"{kind}: {len(inputs)} seeds")


if __name__ == "__main__":
    main()
