#!/usr/bin/python3
"""Prints the records of a DBF table as python3-dbfread reads them.

One line per record, the fields separated by " | ":
  None, True/False, integers, floats (repr), decimals, ISO dates and
  date-times, texts as JSON strings, bytes as b:<hex>; a value longer than
  4096 characters or bytes as fnv:<length>:<FNV-1a 64 of its UTF-8 or raw bytes>.

Two things dbfread does not do itself are done here, from its raw bytes:
- Varchar (V) and Varbinary (Q): when the field's bit in _NullFlags is set,
  the value is shorter than the field and its last byte holds the length
  (dbfread returns the padding and the length byte as part of the value, and
  does not know Q at all);
- dBASE IV memos (.dbt): dbfread reads the length word as the length of the
  data, which counts the 8-byte block header too, and cuts a memo at its
  first 0x1F byte; here a memo is the length word's bytes less the header,
  whatever they hold.

Usage: dbf_readback.py TABLE.dbf [ENCODING]   (exit 1 with a message on any failure)
ENCODING replaces the one the table's code page mark names; latin1 gives
every text's bytes one character each.
"""
import datetime
import decimal
import json
import sys

from dbfread import DBF, FieldParser
from dbfread.memo import DB4MemoFile, DB4MemoHeader


class RawVariableFields(FieldParser):
    def parseV(self, field, data):
        return data

    def parseQ(self, field, data):
        return data


def fnv1a(data):
    value = 0xCBF29CE484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return '{:016x}'.format(value)


def show(value):
    if value is None or isinstance(value, bool):
        return str(value)
    if isinstance(value, (bytes, bytearray)):
        if len(value) > 4096:
            return 'fnv:{}:{}'.format(len(value), fnv1a(value))
        return 'b:' + bytes(value).hex()
    if isinstance(value, str):
        if len(value) > 4096:
            return 'fnv:{}:{}'.format(len(value), fnv1a(value.encode('utf-8')))
        return json.dumps(value, ensure_ascii=False)
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, (int, decimal.Decimal)):
        return str(value)
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.isoformat()
    raise ValueError('unexpected value {!r}'.format(value))


def read_dbase4_memo(self, index):
    """A dBASE IV memo as its block header states it: the length counts the
    8-byte header; no byte inside the data ends it."""
    if index <= 0:
        return None
    self._seek(index * 512)
    header = DB4MemoHeader.read(self.file)
    return self._read(max(header.length - 8, 0))


DB4MemoFile.__getitem__ = read_dbase4_memo


def main(path, encoding=None):
    table = DBF(path, parserclass=RawVariableFields, char_decode_errors='strict', encoding=encoding)
    for record in table:
        flags = record.get('_NullFlags', b'')
        bit = 0
        values = []
        for field in table.fields:
            value = record[field.name]
            if field.name == '_NullFlags':
                continue
            if field.type in 'VQ':
                if bit // 8 < len(flags) and (flags[bit // 8] >> (bit % 8)) & 1:
                    value = value[:value[-1]]
                bit += 1
                if field.type == 'V':
                    value = value.decode(table.encoding)
            values.append(show(value))
        print(' | '.join(values))


if __name__ == '__main__':
    try:
        main(*sys.argv[1:3])
    except Exception as error:  # the test prints what went wrong
        print('ERROR {}: {}'.format(type(error).__name__, error))
        sys.exit(1)
