#pragma once

#include <gtest/gtest.h>

// The web build runs these tests under node, which has no child processes, no death tests and
// no time zone rules from TZ: a test that needs one of them says so and is skipped there.
#if defined(__EMSCRIPTEN__)
#define SKIP_UNDER_NODE(what) GTEST_SKIP() << what << " run only in the native build"
#else
#define SKIP_UNDER_NODE(what) static_cast<void>(0)
#endif
