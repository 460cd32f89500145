/*
 * Checks JsonWriter's exact output, as quoted strings and as whole documents. A document is built
 * by chained calls in reading order, Key before its value and an End for each Begin, and Finish()
 * returns the text. Layout depends on depth, and what JSON cannot hold is replaced, so the result
 * still parses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/JsonWriter.h"

namespace {

TEST(JsonWriterTest, StringsAreEscapedSoTheOutputAlwaysParses) {
    struct Case {
        const char* name;
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain", "MaxPassedLevel", "\"MaxPassedLevel\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line breaks and tab", "a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {"control bytes and delete", std::string("\x01\x1b[31m\x7f", 7), "\"\\u0001\\u001b[31m\\u007f\""},
        {"nul inside", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"valid two, three and four byte sequences", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb2",
         "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb2\""},
        {"stray continuation byte", "a\x80z", "\"a\\u0080z\""},
        {"lead byte cut short at the end", "ab\xe2\x82", "\"ab\\u00e2\\u0082\""},
        {"lead byte followed by ascii", "\xc3(", "\"\\u00c3(\""},
        {"overlong slash", "\xc0\xaf", "\"\\u00c0\\u00af\""},
        {"overlong three-byte form", "\xe0\x80\xaf", "\"\\u00e0\\u0080\\u00af\""},
        {"surrogate half", "\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
        {"byte never used in UTF-8", "\xff", "\"\\u00ff\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonWriter::Quoted(c.text), c.quoted);
    }
}

TEST(JsonWriterTest, TopMembersGoOneToALineAndDeeperContainersStayOnOne) {
    JsonWriter json;
    json.BeginObject();
    json.Key("frames").UInt(600);
    json.Key("state").Null();
    // Number writes four decimals unless told otherwise, so 2.0 becomes 2.0000. This object lies
    // inside the outermost one, so its members share a line.
    json.Key("ball").BeginObject().Key("x").Number(2.0).Key("y").Number(-0.5).EndObject();
    json.Key("loads").BeginArray();
    json.BeginObject().Key("frame").UInt(0).Key("ok").Bool(true).EndObject();
    json.BeginObject().Key("frame").UInt(9).Key("ok").Bool(false).EndObject();
    json.EndArray();
    json.Key("empty").BeginArray().EndArray();
    json.Key("store").BeginObject().EndObject();
    json.Key("level").Int(-3);
    json.EndObject();
    EXPECT_EQ(json.Finish(),
              "{\n"
              "  \"frames\": 600,\n"
              "  \"state\": null,\n"
              "  \"ball\": {\"x\": 2.0000, \"y\": -0.5000},\n"
              "  \"loads\": [{\"frame\": 0, \"ok\": true}, {\"frame\": 9, \"ok\": false}],\n"
              "  \"empty\": [],\n"
              "  \"store\": {},\n"
              "  \"level\": -3\n"
              "}\n");
}

TEST(JsonWriterTest, NumbersJsonCannotHoldBecomeNullAndLargeOnesKeepEveryDigit) {
    JsonWriter json;
    json.BeginObject().Key("values").BeginArray();
    json.Number(std::nan(""));
    json.Number(std::numeric_limits<double>::infinity());
    json.Number(-std::numeric_limits<double>::infinity());
    // The second argument is the number of decimals. The double nearest to 1e30 is
    // 1000000000000000019884624838656, and it is written out in full, with no exponent.
    json.Number(1e30, 1);
    json.Number(0.25, 2);
    json.EndArray().EndObject();
    EXPECT_EQ(json.Finish(), "{\n  \"values\": [null, null, null, 1000000000000000019884624838656.0, 0.25]\n}\n");
}

TEST(JsonWriterTest, KeysAreEscapedLikeStrings) {
    JsonWriter json;
    json.BeginObject().Key("bad\xff key\n").String("v\x01").EndObject();
    EXPECT_EQ(json.Finish(), "{\n  \"bad\\u00ff key\\n\": \"v\\u0001\"\n}\n");
}

}  // namespace
