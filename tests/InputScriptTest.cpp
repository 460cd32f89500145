/*
 * Feeds scripts to InputScript as text and as files, and checks both what comes back and what is
 * logged. A readable script gives a value, logs nothing and offers its events through Events() and
 * At(frame); an unreadable one gives no value and exactly one log line. The fixture collects the
 * log lines in a vector, so a test that makes several calls has to clear it before the call it
 * judges.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "engine/Log.h"
#include "tests/NativeOnly.h"
#include "tests/TestSupport.h"

namespace {

using Kind = InputScript::Event::Kind;

class InputScriptReaderTest : public ::testing::Test {
protected:
    // Declared before the sink, so it is built first and destroyed last: the sink's lambda appends
    // to it for as long as the sink exists.
    std::vector<std::string> lines;
    Engine::Log::ScopedSink sink{[this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(InputScriptReaderTest, ReadsPointerAndKeyEventsByFrameInFileOrder) {
    // Nine lines make six events, since the two comments and the blank line give none. The text
    // also mixes in leading blanks, a CRLF ending, trailing spaces and a last line with no
    // newline, none of which may change what is read.
    std::optional<InputScript> script = InputScript::FromText(
        "# a comment\n"
        "\n"
        "  12 down 540 800\r\n"
        "14 up 900.5 -3\n"
        "12 key Left Shift  \n"
        "\t# an indented comment\n"
        "13 held 600 800\n"
        "12 key Space\n"
        "15 press playBtn");
    ASSERT_TRUE(script.has_value());
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(script->Events().size(), 6u);

    // Frame 12 has three events although lines for frames 14 and 13 stand between them. Frames
    // need not be in order in the text, but events of one frame keep their order in it.
    auto twelve = script->At(12);
    ASSERT_EQ(twelve.size(), 3u);
    EXPECT_EQ(twelve[0].kind, Kind::PointerDown);
    EXPECT_EQ(twelve[0].position.x, 540.0f);
    EXPECT_EQ(twelve[0].position.y, 800.0f);
    EXPECT_EQ(twelve[1].kind, Kind::Key);
    // A key name may hold a space, so it runs to the end of the line less the trailing blanks.
    EXPECT_EQ(twelve[1].keyName, "Left Shift");
    EXPECT_EQ(twelve[2].keyName, "Space");
    ASSERT_EQ(script->At(13).size(), 1u);
    EXPECT_EQ(script->At(13)[0].kind, Kind::PointerHeld);
    ASSERT_EQ(script->At(14).size(), 1u);
    EXPECT_EQ(script->At(14)[0].kind, Kind::PointerUp);
    EXPECT_EQ(script->At(14)[0].position.x, 900.5f);
    EXPECT_EQ(script->At(14)[0].position.y, -3.0f);
    EXPECT_TRUE(script->At(11).empty());
    ASSERT_EQ(script->At(15).size(), 1u);
    EXPECT_EQ(script->At(15)[0].kind, Kind::Press);
    EXPECT_EQ(script->At(15)[0].buttonName, "playBtn");
    EXPECT_TRUE(script->At(16).empty());
}

TEST_F(InputScriptReaderTest, AnEmptyScriptIsReadable) {
    std::optional<InputScript> script = InputScript::FromText("# nothing yet\n\n");
    ASSERT_TRUE(script.has_value());
    EXPECT_TRUE(script->Empty());
}

TEST_F(InputScriptReaderTest, ALineThatIsNotUnderstoodMakesTheScriptUnreadableWithOneLineSayingWhere) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // Some expected texts stop early because they are looked up as part of the logged line. The
    // frame beyond 64 bits is 2^64, one more than an unsigned 64-bit number can hold. The nul case
    // passes its length, 16, because a string built from the bare literal would end at the nul and
    // lose the junk after it.
    const Case cases[] = {
        {"negative frame", "-5 down 1 2\n", "line 1: the frame number must be a whole number from 1: -5 down 1 2"},
        {"frame zero", "0 down 1 2\n", "line 1: the frame number must be a whole number from 1"},
        {"non-numeric frame", "1 down 1 2\nabc down 1 2\n", "line 2: the frame number"},
        {"frame beyond 64 bits", "18446744073709551616 down 1 2\n", "line 1: the frame number"},
        {"frame with a fraction", "1.5 down 1 2\n", "line 1: the frame number"},
        {"unknown phase", "3 tap 1 2\n",
         "line 1: expected \"FRAME down|held|up X Y\", \"FRAME key NAME\" or \"FRAME press BUTTON\""},
        {"press without a button", "3 press\n", "line 1: expected"},
        {"press with two names", "3 press playBtn pauseBtn\n", "line 1: expected"},
        {"missing coordinate", "3 down 1\n", "line 1: expected"},
        {"extra field", "3 up 1 2 3\n", "line 1: expected"},
        {"key without a name", "3 key   \n", "line 1: expected"},
        {"coordinate not a number", "3 down x 2\n", "line 1: X and Y must be finite numbers"},
        {"coordinate not finite", "3 down inf 2\n", "line 1: X and Y must be finite numbers"},
        {"terminal escape echoed escaped", "3 \x1b[2Jdown 1 2\n",
         "line 1: expected \"FRAME down|held|up X Y\", \"FRAME key NAME\" or \"FRAME press BUTTON\": 3 \\x1b[2Jdown 1 2"},
        {"nul byte echoed escaped", std::string("3 down 1 2\0junk\n", 16),
         "line 1: X and Y must be finite numbers: 3 down 1 2\\x00junk"},
        {"line too long", "1 down 1 2\n" + std::string(InputScript::MaxLineLength + 1, '7') + "\n",
         "line 2 is longer than 256 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        EXPECT_FALSE(InputScript::FromText(c.text, "script").has_value());
        ASSERT_EQ(lines.size(), 1u);
        // The second argument of FromText is the name that the message puts before the line
        // number.
        EXPECT_NE(lines[0].find(std::string("script ") + c.expected), std::string::npos) << lines[0];
    }
}

TEST_F(InputScriptReaderTest, ALineAtTheBoundIsStillRead) {
    std::string line = "1 down 1 2";
    // The text has 10 characters, so 246 spaces bring it to the bound of 256. The newline is added
    // later and does not count.
    line += std::string(InputScript::MaxLineLength - line.size(), ' ');
    ASSERT_EQ(line.size(), InputScript::MaxLineLength);
    EXPECT_TRUE(InputScript::FromText(line + "\n").has_value());
}

TEST_F(InputScriptReaderTest, FilesThatCannotBeReadAsAScriptAreRefusedWithOneLine) {
    SKIP_UNDER_NODE("FIFOs and file permissions");
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    std::string fifo = folder.File("fifo.txt");
    // Nothing opens the other end of the FIFO, so a plain blocking open for reading would hang the
    // test here instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* expected;
    };
    const Case cases[] = {
        {"missing file", folder.File("missing.txt"), "cannot read the input script"},
        {"directory", folder.Path(), "a folder"},
        {"endless device", "/dev/zero", "a device"},
        {"a FIFO without a writer, which used to wait for ever", fifo, "a FIFO"},
        {"a file whose read fails, which used to end in an uncaught exception", "/proc/self/mem",
         "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        EXPECT_FALSE(InputScript::FromFile(c.path).has_value());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
    }

    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before FromFile opens it.
    std::ofstream(folder.File("play.txt")) << "30 down 540 800\n31 up 900 800\n";
    // The last refused file left its line here, which would fail the check that a good file logs
    // nothing.
    lines.clear();
    std::optional<InputScript> script = InputScript::FromFile(folder.File("play.txt"));
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->Events().size(), 2u);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
