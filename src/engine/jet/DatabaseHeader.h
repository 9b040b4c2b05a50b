#pragma once

#include "JetFormat.h"

namespace engine::jet {

// Page 0 of a new, unencrypted Jet 4 database without a password: format
// version, sort order (General), code page 1252 and the creation date, the
// block from 0x18 masked with the fixed RC4 key as Jet expects it.
//
// Jet stores the SIDs of the database's users and groups (MSysACEs, the
// owners in MSysObjects) masked with a key it takes from the creation date:
// databases created at the same moment store them alike, others not. The
// SIDs the catalog gives its objects are those of the empty database Access
// made, so the header carries that database's creation date and the value
// beside it; the objects' own dates are the real ones.
Page BuildDatabaseHeader();

} // namespace engine::jet
