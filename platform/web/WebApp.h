#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/PointerFeed.h"
#include "platform/gl/LetterboxMapping.h"
#include "platform/web/PageControls.h"

namespace Engine {
class Runtime;
}

namespace Gl {
class AdOverlay;
class GlRenderer;
class GlScreenCapture;
}  // namespace Gl

namespace Web {

class StoreSync;
class WebAudioOutput;

// The game in a browser page: a WebGL2 context on the page's canvas, drawn at the device's
// pixel ratio; touch (the first finger is the pointer), mouse and keys into the desktop's
// pointer feed and bindings; the page going out of sight pauses as a focus loss does; links,
// sharing, the screenshot and the stand-in ads as on the desktop. The browser calls Frame once
// per animation frame.
class WebApp {
public:
    // Where one frame's time went, in milliseconds.
    struct FrameParts {
        double takePixels = 0.0;  // a slice of a screenshot's rows taken over
        double input = 0.0;       // ads' clock, pointer
        double step = 0.0;        // the game's frame
        double render = 0.0;
        double capture = 0.0;     // taking or encoding a screenshot
        double overlay = 0.0;     // ads drawn over the game
        double storeSync = 0.0;   // the saved files copied out to IndexedDB
        // Of all these, the time spent waiting for the GPU process to hand pixels over.
        double gpuWait = 0.0;
    };
    struct Timings {
        double startMs = 0.0;       // when the app was made, in the page's clock
        double contextMs = 0.0;     // when the WebGL context had been made
        double rendererMs = 0.0;    // when the shaders and buffers were ready
        double firstFrameMs = 0.0;  // when the first frame had been drawn
        double lastFrameCpuMs = 0.0;
        double longestFrameMs = 0.0;  // the longest time between two frames after the first
        double longestFrameCpuMs = 0.0;
        // The same less the time a frame waited for the browser's GPU process to hand over the
        // pixels of a screenshot: the game's own work.
        double longestFrameOwnCpuMs = 0.0;
        double longestReadWaitMs = 0.0;
        FrameParts longestFrameParts;  // of the frame with the longest own work
        double cpuMsTotal = 0.0;
    };

    WebApp(Engine::Runtime& runtime, PageControls& controls, const char* canvasSelector);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    bool Valid() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // Hands the frames to the browser's animation frames; returns at once.
    void Start();
    void Frame();
    void OnPageHidden();

    uint64_t FramesRun() const { return framesRun; }
    int ScreenshotsWritten() const;
    int LastDrawCalls() const;
    bool HasAudio() const;
    const Timings& FrameTimings() const { return timings; }
    // The game's canvas in CSS pixels of the page, beside the banner's strip when one is up.
    const Gl::LetterboxMapping::Area& CanvasArea() const { return mapping.Canvas(); }

private:
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnResize(int type, const EmscriptenUiEvent* event, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    void RunFixedFrames(const PageControls::FixedFrames& fixed);
    // The ad overlay's turn with the pointer, then the game's.
    void FeedPointer();
    void CountFrame(double startMs, double endMs, const FrameParts& parts);
    void FitCanvas();
    void MapCanvas();
    void FollowBanner();
    void ListenToThePage();
    Engine::PointerState FramePointer();

    Engine::Runtime& runtime;
    PageControls& controls;
    std::string canvas;
    std::string error;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<Gl::GlRenderer> renderer;
    std::unique_ptr<Gl::AdOverlay> adOverlay;
    std::unique_ptr<StoreSync> storeSync;
    Gl::GlScreenCapture* capture = nullptr;
    WebAudioOutput* audio = nullptr;
    Gl::LetterboxMapping mapping{540.0f, 960.0f};
    Gl::LetterboxMapping::Strip bannerStrip;
    double cssWidth = 540.0;
    double cssHeight = 960.0;
    Engine::PointerFeed feed;
    int drawableWidth = 1;
    int drawableHeight = 1;
    int primaryTouch = -1;
    bool mouseDown = false;
    uint64_t framesRun = 0;
    double lastFrameStartMs = 0.0;
    Timings timings;
};

}  // namespace Web
