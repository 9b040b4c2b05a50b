#pragma once

#include "JetColumn.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::jet {

// A property of a database object: a name, Jet's type code of the value and
// the value's bytes.
struct JetProperty {
    std::wstring name;
    JetType type = JetType::Text;
    std::vector<std::uint8_t> value;
};

JetProperty TextProperty(const std::wstring& name, const std::wstring& value);
JetProperty LongProperty(const std::wstring& name, std::int32_t value);

// The property list Jet 4 keeps in an object's LvProp: "MR2\0", a block of
// property names, then one block with the object's own values.
std::vector<std::uint8_t> BuildPropertyBlob(const std::vector<JetProperty>& properties);

} // namespace engine::jet
