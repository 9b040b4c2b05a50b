#pragma once

#include "JetFormat.h"

namespace engine::jet {

// Page 0 of a new, unencrypted Jet 4 database without a password: format
// version, sort order (General), code page 1252 and the creation date, the
// block from 0x18 masked with the fixed RC4 key as Jet expects it.
Page BuildDatabaseHeader(double creationDate);

} // namespace engine::jet
