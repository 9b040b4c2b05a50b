/*
 * Decides from the stored descriptors alone whether a field list is garbage. IsGarbageFieldList
 * counts the descriptors that have both a readable name and an accepted type letter. Then, when no
 * record length is known, it also refuses the list if any descriptor is lost.
 */
#include "FieldListJudgement.h"

#include "FieldTypes.h"

#include <algorithm>

bool IsReadableFieldName(const DbfFieldDescriptor& stored) {
    const std::string name = stored.NameBytes();
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsLostDescriptor(const DbfFieldDescriptor& stored) {
    return stored.name[0] == '\0' && (stored.length == 0 || !IsAcceptedFieldType(stored.type));
}

bool IsGarbageFieldList(std::span<const DbfFieldDescriptor> stored, bool recordLengthKnown) {
    if (stored.empty()) {
        return true;
    }
    const auto sound = std::count_if(stored.begin(), stored.end(), [](const DbfFieldDescriptor& d) {
        return IsReadableFieldName(d) && IsAcceptedFieldType(d.type);
    });
    // Doubling avoids integer division. With 5 descriptors, 2 sound ones give 4 < 5, so the list
    // is garbage; 3 sound ones give 6, so the list is kept.
    if (2 * static_cast<std::size_t>(sound) < stored.size()) {
        return true;
    }
    return !recordLengthKnown && std::any_of(stored.begin(), stored.end(), IsLostDescriptor);
}
