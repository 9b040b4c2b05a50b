#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine::jet {

// One typed value for a row, as the file takes it:
//   monostate            NULL
//   bool                 Yes/No
//   int64_t              Byte, Integer, Long; Currency in ten-thousandths
//   double               Single, Double; Date/Time as Jet's day number
//   wstring              Text, Memo
//   vector<uint8_t>      Binary, OLE Object
using JetCell =
    std::variant<std::monostate, bool, std::int64_t, double, std::wstring, std::vector<std::uint8_t>>;

} // namespace engine::jet
