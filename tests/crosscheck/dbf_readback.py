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
  data, which counts the 8-byte block header too, so every memo comes back
  with the 8 bytes after it; they must be zero and are cut off here.

Usage: dbf_readback.py TABLE.dbf   (exit 1 with a message on any failure)
"""
import datetime
import decimal
import json
import sys

from dbfread import DBF, FieldParser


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


def cut_dbase4_padding(value):
    padding = b'\0' * 8 if isinstance(value, bytes) else '\0' * 8
    if value is None:
        return None
    if not value.endswith(padding):
        raise ValueError('a dBASE IV memo without the 8 zero bytes after it: {!r}'.format(value[-16:]))
    return value[:-8]


def main(path):
    table = DBF(path, parserclass=RawVariableFields, char_decode_errors='strict')
    dbase4_memo = table.memofilename is not None and table.memofilename.lower().endswith('.dbt') \
        and table.header.dbversion != 0x83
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
            elif field.type in 'MGPB' and dbase4_memo:
                value = cut_dbase4_padding(value)
            values.append(show(value))
        print(' | '.join(values))


if __name__ == '__main__':
    try:
        main(sys.argv[1])
    except Exception as error:  # the test prints what went wrong
        print('ERROR {}: {}'.format(type(error).__name__, error))
        sys.exit(1)
