#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A field value handed to the engine: no value (null), an empty value, a
// text, or bytes (General/Picture blocks, OLE objects). The stand-in for the
// VARIANTs that the writers pass to DAO and ADO.
class Value {
public:
    enum class Kind { Null, Empty, Text, Bytes };

    Value() = default; // empty
    static Value MakeNull() { return Value(Kind::Null); }
    static Value MakeText(std::wstring text) {
        Value v(Kind::Text);
        v.m_text = std::move(text);
        return v;
    }
    static Value MakeBytes(std::vector<std::uint8_t> bytes) {
        Value v(Kind::Bytes);
        v.m_bytes = std::move(bytes);
        return v;
    }

    Kind GetKind() const { return m_kind; }
    bool IsNull() const { return m_kind == Kind::Null; }
    bool IsEmpty() const { return m_kind == Kind::Empty; }
    // The text of a Text value; "" for any other kind.
    const std::wstring& Text() const { return m_text; }
    // The bytes of a Bytes value; none for any other kind.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    explicit Value(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::Empty;
    std::wstring m_text;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace engine
