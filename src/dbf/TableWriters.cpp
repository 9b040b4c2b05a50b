/*
 * Routes every reader's save to one set of writers held in a process-wide atomic pointer, which is
 * stored and loaded here but never owned or deleted; both reader kinds share one template.
 */
#include "TableWriters.h"

#include "dbFoxBASE.h"
#include "dbfFoxPro.h"

#include <atomic>

namespace {

std::atomic<TableWriters*> g_writers{nullptr};

template <typename Reader> bool SaveThrough(Reader& reader, SaveTarget target) {
    TableWriters* writers = g_writers.load();
    if (writers == nullptr) {
        // Cleared first so nothing from an earlier save stays beside the reason.
        reader.LastSaveResult() = SaveResult();
        reader.LastSaveResult().reason = L"No table writers are installed.";
        return false;
    }
    return target == SaveTarget::Dbf ? writers->SaveAsDbf(reader) : writers->SaveAsMdb(reader);
}

} // namespace

void InstallTableWriters(TableWriters* writers) {
    g_writers.store(writers);
}

TableWriters* GetTableWriters() {
    return g_writers.load();
}

bool SaveThroughTableWriters(dbfFoxPro& reader, SaveTarget target) {
    return SaveThrough(reader, target);
}

bool SaveThroughTableWriters(dbFoxBASE& reader, SaveTarget target) {
    return SaveThrough(reader, target);
}
