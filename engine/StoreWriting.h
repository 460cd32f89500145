#pragma once

// A web build without threads has no std::thread to start (and no scheduling classes).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENGINE_STORE_WRITER_THREADS 0
#else
#define ENGINE_STORE_WRITER_THREADS 1
#endif

namespace Engine {

// Where the store's writes run.
enum class StoreWriting {
    OwnThread,  // the writer's thread: the frame thread never waits on the file
    OnCaller,   // inside each hand-over, so on the frame thread's own schedule: for a build with no threads
};

inline constexpr StoreWriting DefaultStoreWriting =
    ENGINE_STORE_WRITER_THREADS ? StoreWriting::OwnThread : StoreWriting::OnCaller;

}  // namespace Engine
