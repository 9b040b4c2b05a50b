/*
 * Routes every reader's SaveAsDbf and SaveAsMdb to this library's writers, through one
 * function-local static ExportWriters handed to InstallTableWriters. Each Visual FoxPro DBF save
 * builds a fresh VfpTableWriter.
 */
#include "InstallWriters.h"

#include "AccessDatabaseWriter.h"
#include "DbaseTableWriter.h"
#include "VfpTableWriter.h"
#include "dbf/TableWriters.h"

namespace exporting {

namespace {

class ExportWriters : public TableWriters {
public:
    bool SaveAsDbf(dbfFoxPro& reader) override { return VfpTableWriter(reader).SaveAsDbf(); }
    bool SaveAsDbf(dbFoxBASE& reader) override { return WriteDbaseTable(reader); }
    bool SaveAsMdb(dbfFoxPro& reader) override { return WriteAccessDatabase(reader); }
    bool SaveAsMdb(dbFoxBASE& reader) override { return WriteAccessDatabase(reader); }
};

} // namespace

void InstallWriters() {
    static ExportWriters writers;
    InstallTableWriters(&writers);
}

} // namespace exporting
