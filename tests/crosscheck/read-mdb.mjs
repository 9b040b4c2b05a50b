// Reads an .mdb file with mdb-reader and prints, one item per line:
//   tables <JSON array of the user tables>
// and, when a table is named:
//   rowCount <n>
//   columns <JSON array of [name, type, size]>
//   row                  before each row, then one line per cell:
//   null | true | false  | i <integer> | f <hex of the double, little-endian>
//   t <milliseconds since 1970, UTC> | c <currency text> | s <JSON string> | x <hex bytes>
import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";

const [file, tableName] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file));
const lines = ["tables " + JSON.stringify(reader.getTableNames())];

function cell(type, value) {
    if (value === null || value === undefined) return "null";
    if (typeof value === "boolean") return String(value);
    if (value instanceof Date) return "t " + value.getTime();
    if (Buffer.isBuffer(value)) return "x " + value.toString("hex");
    if (typeof value === "number") {
        if (type === "double" || type === "float") {
            const bytes = Buffer.alloc(8);
            bytes.writeDoubleLE(value);
            return "f " + bytes.toString("hex");
        }
        return "i " + String(value);
    }
    if (type === "currency") return "c " + value;
    return "s " + JSON.stringify(value);
}

if (tableName !== undefined) {
    const table = reader.getTable(tableName);
    const columns = table.getColumns();
    lines.push("rowCount " + table.rowCount);
    lines.push("columns " + JSON.stringify(columns.map((c) => [c.name, c.type, c.size ?? 0])));
    for (const row of table.getData()) {
        lines.push("row");
        for (const column of columns) lines.push(cell(column.type, row[column.name]));
    }
}
process.stdout.write(lines.join("\n") + "\n");
