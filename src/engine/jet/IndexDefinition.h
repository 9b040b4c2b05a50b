#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine::jet {

// An index of a table: its name, the columns it sorts by (all ascending, by
// column number) and how Jet treats it. Its number is its place in the
// table's list.
struct IndexDefinition {
    std::wstring name;
    std::vector<std::size_t> columns;
    bool primaryKey = false;
    bool unique = false;
    bool ignoreNulls = false; // rows whose indexed columns are all NULL get no entry
    bool required = false;
};

} // namespace engine::jet
