#pragma once

namespace exporting {

// Installs this library's writers behind every reader's SaveAsDbf and
// SaveAsMdb (the readers cannot reach them otherwise: they live a layer
// below). The program and the tools call it once at start-up; calling it
// again changes nothing.
void InstallWriters();

} // namespace exporting
