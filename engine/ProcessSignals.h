#pragma once

namespace Engine {

// What a tool's process does with the signals that would otherwise end it without a word and
// with its last changes unsaved. Set up once, in main, before the store opens.
class ProcessSignals {
public:
    // A write past the file-size limit then fails like a write to a full disk, into the store's
    // fallback and its one line, instead of killing the process with no message.
    static void IgnoreFileSizeLimit();
    // SIGTERM and SIGINT then only ask the frame loop to stop, so it can save and report; a
    // second one ends the process at once, as if nothing had caught the first.
    static void CatchStopRequests();
    // The signal that asked to stop, or 0.
    static int StopRequested();
    // "SIGTERM", "SIGINT", or "a signal".
    static const char* Name(int signal);
};

}  // namespace Engine
