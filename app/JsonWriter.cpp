/*
 * Appends JSON to one growing string while a stack of levels remembers which containers are open.
 * Each value passes through BeforeValue, which either uses up a pending key or has Separator write
 * the comma and line break. Key calls Separator itself, so an object member is separated once,
 * before its name. The begin methods push a level, Close pops one, and Finish expects none left.
 * ENGINE_VERIFY checks guard the order of calls.
 */
#include "app/JsonWriter.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"

namespace {

// Continuation bytes have the top bits 10, so 0x82 and 0xBF match while 0x41 and 0xC3 do not.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at text[at], or 0 when the byte there starts none
// (stray continuation, overlong form, surrogate, beyond U+10FFFF, or cut short).
size_t Utf8SequenceLength(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    unsigned char lead = byte(0);
    size_t left = text.size() - at;
    if (lead < 0x80) {
        return 1;
    }
    // Leads 0xC0 and 0xC1 could only begin overlong forms, so they match no range and end at the
    // final 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return left >= 2 && IsContinuation(byte(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !IsContinuation(byte(1)) || !IsContinuation(byte(2))) {
            return 0;
        }
        // After 0xE0, a second byte below 0xA0 would encode a value under U+0800, which has a
        // shorter form. After 0xED, one from 0xA0 up would encode a surrogate, U+D800 to U+DFFF.
        bool overlong = lead == 0xE0 && byte(1) < 0xA0;
        bool surrogate = lead == 0xED && byte(1) >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !IsContinuation(byte(1)) || !IsContinuation(byte(2)) || !IsContinuation(byte(3))) {
            return 0;
        }
        bool overlong = lead == 0xF0 && byte(1) < 0x90;
        // 0xF4 0x90 would already begin at U+110000, one past the last code point.
        bool tooLarge = lead == 0xF4 && byte(1) >= 0x90;
        return overlong || tooLarge ? 0 : 4;
    }
    return 0;
}

void AppendByteEscape(std::string& out, unsigned char c) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
    out += escaped;
}

}  // namespace

std::string JsonWriter::Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    size_t at = 0;
    while (at < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            AppendByteEscape(out, c);
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    AppendByteEscape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++at;
    }
    out += '"';
    return out;
}

void JsonWriter::Separator() {
    if (levels.empty()) {
        return;
    }
    Level& level = levels.back();
    // The first member gets no comma. In the top container the line break below follows the comma,
    // while deeper ones need a space instead, so 1 and 2 in an inner array become "1, 2".
    if (!level.empty) {
        out += levels.size() == 1 ? "," : ", ";
    }
    if (levels.size() == 1) {
        out += "\n  ";
    }
    level.empty = false;
}

void JsonWriter::BeforeValue() {
    // Key has already written the separator, so the value goes straight after the colon.
    if (keyPending) {
        keyPending = false;
        return;
    }
    ENGINE_VERIFY(levels.empty() || !levels.back().isObject, "a JSON object member needs a key first");
    Separator();
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    ENGINE_VERIFY(!levels.empty() && levels.back().isObject && !keyPending, "a JSON key belongs in an object");
    Separator();
    out += Quoted(name);
    out += ": ";
    keyPending = true;
    return *this;
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    out += '{';
    levels.push_back({true, true});
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out += '[';
    levels.push_back({false, true});
    return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
    ENGINE_VERIFY(!levels.empty() && !keyPending, "a JSON container closed that is not open");
    // Read before the pop discards the level. An empty top container gets no line break and comes
    // out as {} or [].
    bool wasTopWithMembers = levels.size() == 1 && !levels.back().empty;
    levels.pop_back();
    if (wasTopWithMembers) {
        out += '\n';
    }
    out += bracket;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Close does not know which kind of container is open, so the match of bracket and kind is
    // checked here and in EndArray.
    ENGINE_VERIFY(!levels.empty() && levels.back().isObject, "a JSON object closed that is not open");
    return Close('}');
}

JsonWriter& JsonWriter::EndArray() {
    ENGINE_VERIFY(!levels.empty() && !levels.back().isObject, "a JSON array closed that is not open");
    return Close(']');
}

JsonWriter& JsonWriter::String(std::string_view text) {
    BeforeValue();
    out += Quoted(text);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    out += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::UInt(uint64_t value) {
    BeforeValue();
    out += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Number(double value, int decimals) {
    // Tested before BeforeValue because Null calls it as well; a second call would find the key
    // already used up, or write another separator in an array.
    if (!std::isfinite(value)) {
        return Null();
    }
    BeforeValue();
    // Large magnitudes print every integer digit, so the text is sized first.
    int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    // snprintf also writes a NUL, so the string grows by one byte more and is then cut back. For
    // 0.5 with 4 decimals the length is 6, for "0.5000".
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(length) + 1);
    std::snprintf(out.data() + start, static_cast<size_t>(length) + 1, "%.*f", decimals, value);
    out.resize(start + static_cast<size_t>(length));
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out += "null";
    return *this;
}

std::string JsonWriter::Finish() {
    ENGINE_VERIFY(levels.empty() && !keyPending, "a JSON document finished with a container still open");
    std::string document = std::move(out);
    document += '\n';
    // A moved-from string holds an unspecified value, so it is cleared to let the writer start a
    // new document.
    out.clear();
    return document;
}
