/*
 * Tests a field type letter for membership in one fixed string of accepted letters.
 */
#include "FieldTypes.h"

#include <string_view>

bool IsAcceptedFieldType(char type) {
    static constexpr std::string_view kAccepted = "CNLDMFBQGPYTIVX@+0b";
    return type != '\0' && kAccepted.find(type) != std::string_view::npos;
}
