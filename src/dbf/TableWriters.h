#pragma once

class dbfFoxPro;
class dbFoxBASE;

// The writers behind the readers' SaveAsDbf and SaveAsMdb. They need the
// database engine, so they live in the export library, a layer above the
// readers, which installs them here once at start-up. A reader's save hands
// itself to the installed writers; with none installed it writes nothing and
// returns false.
class TableWriters {
public:
    virtual ~TableWriters() = default;
    virtual bool SaveAsDbf(dbfFoxPro& reader) = 0;
    virtual bool SaveAsDbf(dbFoxBASE& reader) = 0;
    virtual bool SaveAsMdb(dbfFoxPro& reader) = 0;
    virtual bool SaveAsMdb(dbFoxBASE& reader) = 0;
};

// The writers that every reader's save uses from now on (null: none).
void InstallTableWriters(TableWriters* writers);
TableWriters* GetTableWriters();

// A reader's save through the installed writers; without writers it records
// why in the reader's save result and returns false.
enum class SaveTarget { Dbf, Mdb };
bool SaveThroughTableWriters(dbfFoxPro& reader, SaveTarget target);
bool SaveThroughTableWriters(dbFoxBASE& reader, SaveTarget target);
