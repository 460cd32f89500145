/*
 * Runs the game on a page's WebGL2 canvas. The constructor creates the context, the renderer and
 * the browser's services, then registers the listeners; Start hands Frame to the browser's loop.
 * Touch and mouse events go through the canvas mapping into the pointer feed, which Frame empties
 * through the ad overlay into the runtime, while keys go straight to the controls. Each frame then
 * steps the game, draws it, captures it, draws the overlay and ticks the store's sync. Frame uses
 * the constructor's objects unchecked, so Start needs a construction that left no error.
 */
#include "platform/web/WebApp.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/KeyValueStore.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "platform/gl/AdOverlay.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlScreenCapture.h"
#include "platform/web/PageControls.h"
#include "platform/web/WebAudioOutput.h"
#include "platform/web/WebServices.h"

namespace {

// The first frame has no earlier one to measure from, so it steps by this.
constexpr double FirstFrameSeconds = 1.0 / 60.0;

// clang-format off
// pagehide has no html5 callback of its own; it is the last sure moment on a phone.
EM_JS(void, ListenForPageHide, (void* app), {
    window.addEventListener("pagehide", () => Module._rollway_page_hidden(app));
});
// clang-format on

}  // namespace

// The pagehide listener calls this by name from JavaScript: extern "C" keeps the name unmangled
// and EMSCRIPTEN_KEEPALIVE keeps the linker from dropping it.
extern "C" EMSCRIPTEN_KEEPALIVE void rollway_page_hidden(void* app) { static_cast<Web::WebApp*>(app)->OnPageHidden(); }

namespace Web {

WebApp::WebApp(Engine::Runtime& gameRuntime, PageControls& pageControls, const char* canvasSelector)
    : runtime(gameRuntime), controls(pageControls), canvas(canvasSelector) {
    timings.startMs = emscripten_get_now();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // An opaque canvas, so the page behind it does not show through where the game writes alpha
    // below 1.
    attributes.alpha = false;
    // As the desktop: no multisampling, which also makes the context quicker to create.
    attributes.antialias = false;
    context = emscripten_webgl_create_context(canvas.c_str(), &attributes);
    if (context <= 0) {
        error = "this browser gives no WebGL2 context";
        return;
    }
    // GL calls go to the current context, so this has to come before the renderer is built.
    emscripten_webgl_make_context_current(context);
    timings.contextMs = emscripten_get_now();
    FitCanvas();
    renderer = std::make_unique<Gl::GlRenderer>();
    timings.rendererMs = emscripten_get_now();
    if (!renderer->Valid()) {
        error = "the shaders do not build on this browser's WebGL2";
        return;
    }
    auto screenCapture = std::make_unique<Gl::GlScreenCapture>();
    // Ownership moves to the platform below, and this plain pointer stays for Frame. It is good
    // only as long as the platform keeps this object; the same holds for audio.
    capture = screenCapture.get();
    runtime.Platform().screenCapture.Replace(std::move(screenCapture));
    auto audioOutput = std::make_unique<WebAudioOutput>();
    audio = audioOutput.get();
    runtime.Platform().audioOutput.Replace(std::move(audioOutput));
    runtime.Platform().urlOpener.Replace(std::make_unique<WebUrlOpener>());
    runtime.Platform().shareSheet.Replace(std::make_unique<WebShareSheet>());
    adOverlay = Gl::AdOverlay::InstallStandIns(runtime.Platform());
    renderer->SetOverlay(adOverlay.get());
    storeSync = std::make_unique<StoreSync>(runtime.DataFolder());
    // Reached only when all the steps above worked: OnKey uses adOverlay and OnPageHidden uses
    // storeSync without a check.
    ListenToThePage();
}

WebApp::~WebApp() {
    // The loop holds a plain pointer to this object, so it is stopped before anything is taken
    // apart.
    emscripten_cancel_main_loop();
    // Released while the context still exists, so that its GL objects can be deleted in it.
    renderer.reset();
    if (context > 0) {
        emscripten_webgl_destroy_context(context);
    }
}

void WebApp::ListenToThePage() {
    const char* target = canvas.c_str();
    emscripten_set_touchstart_callback(target, this, true, OnTouch);
    emscripten_set_touchmove_callback(target, this, true, OnTouch);
    emscripten_set_touchend_callback(target, this, true, OnTouch);
    emscripten_set_touchcancel_callback(target, this, true, OnTouch);
    emscripten_set_mousedown_callback(target, this, true, OnMouse);
    emscripten_set_mousemove_callback(target, this, true, OnMouse);
    // On the window, not the canvas, so a button let go outside the canvas still ends the press.
    // Keys are heard there too, whether or not the canvas has the focus.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnResize);
    emscripten_set_visibilitychange_callback(this, true, OnVisibility);
    ListenForPageHide(this);
}

// Sizes the canvas's pixels to its place on the page: 360 by 640 CSS pixels at a ratio of 3 give
// 1080 by 1920. The lower limits keep a collapsed canvas from giving a size of zero.
void WebApp::FitCanvas() {
    emscripten_get_element_css_size(canvas.c_str(), &cssWidth, &cssHeight);
    cssWidth = std::max(cssWidth, 1.0);
    cssHeight = std::max(cssHeight, 1.0);
    double ratio = std::max(emscripten_get_device_pixel_ratio(), 1.0);
    drawableWidth = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    drawableHeight = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(canvas.c_str(), drawableWidth, drawableHeight);
    MapCanvas();
}

// Has to run again whenever the CSS size or the banner strip changes, or touches land in the wrong
// place. FitCanvas and FollowBanner see to that.
void WebApp::MapCanvas() {
    // Events come in CSS pixels of the canvas.
    mapping = Gl::LetterboxMapping(static_cast<float>(cssWidth), static_cast<float>(cssHeight), 1080.0f, 1920.0f,
                                   bannerStrip);
}

void WebApp::FollowBanner() {
    Gl::LetterboxMapping::Strip strip = adOverlay->BannerStrip();
    if (strip.edge != bannerStrip.edge || strip.height != bannerStrip.height) {
        bannerStrip = strip;
        MapCanvas();
    }
}

EM_BOOL WebApp::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    WebApp& app = *static_cast<WebApp*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds fingers that are down but have no part in this event.
        if (!touch.isChanged) {
            continue;
        }
        Engine::Vec2 at = app.mapping.WindowToVirtual(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY));
        // Only the first finger down is the pointer, until it lifts.
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // A touch on the banner is the banner's, not the game's.
            bool onBanner = app.mapping.InStrip(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY));
            // A negative primaryTouch means no finger is followed. A second finger is ignored and
            // does not take over when the first lifts; it has to touch anew.
            if (app.primaryTouch < 0 && !onBanner) {
                app.primaryTouch = touch.identifier;
                app.feed.Press(at);
            }
        } else if (touch.identifier == app.primaryTouch) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                app.feed.Move(at);
            } else {
                // A cancelled touch comes here too and counts as a lift, so the game is not left
                // with a held pointer.
                app.primaryTouch = -1;
                app.feed.Release(at);
            }
        }
    }
    // Handled here: no scrolling, zooming or made-up mouse events.
    return EM_TRUE;
}

EM_BOOL WebApp::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    WebApp& app = *static_cast<WebApp*>(self);
    // A move reports button 0 whether or not a button is down, so moves are let through and
    // mouseDown decides about them below.
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    // The canvas fills the page from its top-left corner, so page and canvas points agree.
    Engine::Vec2 at = app.mapping.WindowToVirtual(static_cast<float>(event->clientX), static_cast<float>(event->clientY));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        // mouseDown stays false for a press on the banner, so its moves and its release do not
        // reach the game either.
        if (app.mapping.InStrip(static_cast<float>(event->clientX), static_cast<float>(event->clientY))) {
            return EM_TRUE;
        }
        app.mouseDown = true;
        app.feed.Press(at);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (!app.mouseDown) {
            return EM_FALSE;
        }
        app.mouseDown = false;
        app.feed.Release(at);
    } else if (app.mouseDown) {
        app.feed.Move(at);
    }
    return EM_TRUE;
}

EM_BOOL WebApp::OnKey(int, const EmscriptenKeyboardEvent* event, void* self) {
    WebApp& app = *static_cast<WebApp*>(self);
    KeyAction action = KeyActionFor(event->key);
    if (action == KeyAction::None) {
        // Keys the game does not use stay with the browser.
        return EM_FALSE;
    }
    // The game under an ad does not react; the ad is closed with the pointer.
    if (!event->repeat && !app.adOverlay->CardUp()) {
        app.controls.OnAction(action);
    }
    // A bound key is kept from the browser even when it repeats or an ad is up, so Space and the
    // arrows do not scroll the page.
    return EM_TRUE;
}

EM_BOOL WebApp::OnResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebApp*>(self)->FitCanvas();
    return EM_FALSE;
}

EM_BOOL WebApp::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    // Coming back into sight needs nothing here; the frame loop goes on by itself.
    if (event->hidden) {
        static_cast<WebApp*>(self)->OnPageHidden();
    }
    return EM_FALSE;
}

// One departure can bring both a visibility change and a pagehide, so this must bear being run
// twice in a row.
void WebApp::OnPageHidden() {
    // As a focus loss on the desktop: the run pauses and the store flushes; then the copy in
    // IndexedDB is brought up to date, since the tab may be gone before the next second.
    controls.OnFocusLost();
    runtime.OnFocusLost();
    // The writer has to finish first, or the sync could copy files that lack the latest values.
    runtime.Store().WaitForWriter();
    storeSync->SyncNow();
}

// A synthetic pointer takes the place of the real one for the frame. The feed is not read then, so
// its waiting presses and releases keep for a later frame, and OnPointerReleased is told of real
// releases only.
Engine::PointerState WebApp::FramePointer() {
    if (std::optional<Engine::PointerState> synthetic = controls.SyntheticPointer(feed.Busy())) {
        return *synthetic;
    }
    Engine::PointerState pointer = feed.Frame();
    if (pointer.wentUp) {
        controls.OnPointerReleased();
    }
    return pointer;
}

void WebApp::Start() {
    // A rate of 0 runs Frame at the browser's animation frames. The false lets this call return to
    // its caller, so the app must stay alive after that.
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebApp*>(self)->Frame(); }, this, 0, false);
}

void WebApp::Frame() {
    double start = emscripten_get_now();
    double delta = FirstFrameSeconds;
    if (framesRun > 0) {
        double sinceLast = start - lastFrameStartMs;
        delta = sinceLast / 1000.0;
        timings.longestFrameMs = std::max(timings.longestFrameMs, sinceLast);
    }
    lastFrameStartMs = start;
    FrameParts parts;
    double mark = start;
    // Charges the time since the last mark to one part and moves the mark on, so no time falls
    // between parts. With fixed frames there is no input lap, and that time counts as step.
    auto lap = [&mark](double& part) {
        double now = emscripten_get_now();
        part = now - mark;
        mark = now;
    };
    capture->StartFrame();
    lap(parts.takePixels);
    PageControls::FixedFrames fixed = controls.FixedFrameTime();
    if (fixed.perPageFrame > 0) {
        RunFixedFrames(fixed);
    } else {
        FeedPointer();
        lap(parts.input);
        runtime.RunFrame(static_cast<float>(delta));
    }
    // A banner that came up or went in this frame moves the canvas from this frame's drawing
    // and the next frame's input on.
    FollowBanner();
    lap(parts.step);
    // Counted before CountFrame, which knows the first frame by the value 1. A batch of fixed
    // frames counts as one.
    ++framesRun;
    renderer->Render(runtime, drawableWidth, drawableHeight, bannerStrip);
    lap(parts.render);
    // The game's own shot is its canvas before any ad is drawn; the PNG writer has said why
    // in its own line when it fails.
    capture->FinishFrame(renderer->LastViewport());
    lap(parts.capture);
    renderer->RenderOverlay(Engine::Time::RealTime());
    lap(parts.overlay);
    storeSync->Tick(Engine::Time::RealTime());
    lap(parts.storeSync);
    parts.gpuWait = capture->ReadWaitMs();
    CountFrame(start, mark, parts);
}

// The pointer is fed again for each game frame, so a press and its release reach different ones.
// Four frames of 0.02 seconds move the game on by 0.08, however long the page's frame took.
void WebApp::RunFixedFrames(const PageControls::FixedFrames& fixed) {
    for (int i = 0; i < fixed.perPageFrame; ++i) {
        FeedPointer();
        runtime.RunFrame(fixed.seconds);
    }
}

void WebApp::FeedPointer() {
    adOverlay->Tick(Engine::Time::RealTime());
    // The overlay sees the pointer before the game does and decides what is passed on.
    runtime.SetPointer(adOverlay->FilterPointer(FramePointer(), runtime));
}

// Keeps the page's frame timings. The first frame stays out of the longest ones but is in the
// total, and firstFrameMs is the moment it ended, not its length.
void WebApp::CountFrame(double startMs, double endMs, const FrameParts& parts) {
    double cpu = endMs - startMs;
    if (framesRun == 1) {
        timings.firstFrameMs = endMs;
    } else {
        timings.longestFrameCpuMs = std::max(timings.longestFrameCpuMs, cpu);
        // Parts are kept for the frame with the most work of its own. A frame of 20 ms with 15 of
        // waiting has 5 of its own, so one of 12 ms without waiting replaces its parts, while
        // longestFrameCpuMs stays 20.
        if (cpu - parts.gpuWait > timings.longestFrameOwnCpuMs) {
            timings.longestFrameOwnCpuMs = cpu - parts.gpuWait;
            timings.longestFrameParts = parts;
        }
        timings.longestReadWaitMs = std::max(timings.longestReadWaitMs, parts.gpuWait);
    }
    timings.lastFrameCpuMs = cpu;
    timings.cpuMsTotal += cpu;
}

// This and HasAudio follow pointers set late in the constructor, so they too need a construction
// without an error.
int WebApp::ScreenshotsWritten() const { return capture->CaptureCount(); }

bool WebApp::HasAudio() const { return audio->HasDevice(); }

int WebApp::LastDrawCalls() const { return renderer->LastStats().drawCalls; }

}  // namespace Web
