/*
 * Classifies Jet column types for row layout: the fixed bytes a value takes, and whether it is
 * fixed, stored as a long value or textual.
 */
#include "JetColumn.h"

namespace engine::jet {

std::size_t FixedSize(JetType type) {
    switch (type) {
    case JetType::Byte:
        return 1;
    case JetType::Integer:
        return 2;
    case JetType::Long:
    case JetType::Single:
        return 4;
    case JetType::Currency:
    case JetType::Double:
    case JetType::DateTime:
        return 8;
    // Yes/No, Binary, Text, Memo and OLE Object all end here and take no fixed bytes.
    default:
        return 0;
    }
}

bool IsFixed(JetType type) {
    return type != JetType::Binary && type != JetType::Text && type != JetType::OleObject &&
           type != JetType::Memo;
}

bool IsLongValue(JetType type) {
    return type == JetType::OleObject || type == JetType::Memo;
}

bool IsTextual(JetType type) {
    return type == JetType::Text || type == JetType::Memo;
}

} // namespace engine::jet
