/*
 * Formats printf-style reports and writes each as one prefixed line to the installed sink or,
 * without one, to stderr. Warn and WarnOnce share Emit, while Fatal bypasses the sink and aborts.
 * Prefix, sink and seen keys live in one process-wide context that is accessed without a lock, so
 * threads must not use it at the same time.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace Engine::Log {
namespace {

struct LogContext {
    std::string prefix = "engine";
    Sink sink;
    // The transparent comparison lets WarnOnce search by string_view without building a string.
    std::set<std::string, std::less<>> onceKeys;
};

LogContext& Context()
{
    // Built on first use, so a static initialiser elsewhere can already log.
    static LogContext context;
    return context;
}

std::string Format(const char* format, va_list arguments)
{
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves the original
    // for the real pass.
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    // The extra byte takes the terminating zero and is cut off again: "abc" needs a buffer of 4
    // and ends with size 3.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Keeps every report on one line and unable to send terminal escapes.
std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Unsigned bytes keep UTF-8 text out of the control range; a tab comes out as \x09.
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Emit(const std::string& message)
{
    LogContext& context = Context();
    std::string line = context.prefix + ": " + Escaped(message);
    if (context.sink) {
        context.sink(line);
        return;
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

void SetPrefix(std::string_view prefix) { Context().prefix = std::string(prefix); }

const std::string& Prefix() { return Context().prefix; }

void Warn(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = Format(format, arguments);
    va_end(arguments);
    Emit(message);
}

void WarnOnce(std::string_view key, const char* format, ...)
{
    // Looked up before inserting: a repeated key is the hot case and must not touch the heap.
    auto& onceKeys = Context().onceKeys;
    if (onceKeys.find(key) != onceKeys.end()) {
        return;
    }
    onceKeys.emplace(key);
    va_list arguments;
    va_start(arguments, format);
    std::string message = Format(format, arguments);
    va_end(arguments);
    Emit(message);
}

void Fatal(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string message = Format(format, arguments);
    va_end(arguments);
    // A sink may belong to a test that is about to die with us: stderr is the one sure place.
    std::string line = Context().prefix + ": " + Escaped(message) + '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

// Each scope holds the sink it replaced, so nested scopes must end in reverse order.
ScopedSink::ScopedSink(Sink sink) : previous(std::exchange(Context().sink, std::move(sink))) {}

ScopedSink::~ScopedSink() { Context().sink = std::move(previous); }

void ForgetOnceKeys() { Context().onceKeys.clear(); }

}  // namespace Engine::Log
