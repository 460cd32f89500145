#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds the JSON reports of `rollway-sim` and the desktop's scripted run. Members of the top
// container go one to a line, deeper containers stay on one line, so reports diff well line by
// line. Strings always come out as valid JSON: control bytes are escaped, and a byte that is
// not part of well-formed UTF-8 is written as \u00XX with its value, so the output parses even
// when a stored key or value holds arbitrary bytes.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();

    // Names the next value; only inside an object.
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view text);
    JsonWriter& Int(int64_t value);
    JsonWriter& UInt(uint64_t value);
    // Fixed decimals keep reports byte-identical across compilers; NaN and infinities are null.
    JsonWriter& Number(double value, int decimals = 4);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // The finished document with a trailing newline.
    std::string Finish();

    static std::string Quoted(std::string_view text);

private:
    struct Level {
        bool isObject;
        bool empty;
    };

    void BeforeValue();
    void Separator();
    JsonWriter& Close(char bracket);

    std::string out;
    std::vector<Level> levels;
    bool keyPending = false;
};
