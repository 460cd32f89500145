/*
 * Checks the way from window, mouse, key and stick input to what the ball does, first piece by
 * piece and then in the running game. The letterbox turns window points into virtual pixels, the
 * pointer feed spreads presses and releases over frames, and key actions become two-frame swipes
 * computed backwards through the camera's plane. The gameplay fixtures put these together: a run
 * must be loaded, started and settled before a swipe is judged by the lane and height the ball
 * reaches. Game statics are shared, so loops that load several runs reset them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include <cmath>
#include <optional>

#include "app/DesktopGameControls.h"
#include "app/ButtonKeys.h"
#include "screens/UIManager.h"
#include "app/SwipePlane.h"
#include "app/SwipeSynthesizer.h"
#include "engine/Engine.h"
#include "platform/sdl/DesktopInput.h"
#include "platform/sdl/KeyBindings.h"
#include "platform/gl/LetterboxMapping.h"
#include "engine/PointerFeed.h"
#include "platform/sdl/StickLatch.h"
#include "tests/GameplayTestSupport.h"
#include "tests/TestSupport.h"

namespace {

using Desktop::DesktopAction;
using Gl::LetterboxMapping;

// ----- Letter-box -----

TEST(LetterboxMappingTest, FitsTheCanvasCentredWithBarsOnTheLongSide) {
    struct Case {
        const char* name;
        float outerWidth, outerHeight;
        float x, y, width, height;  // canvas in outer units, origin top-left
        LetterboxMapping::PixelViewport viewport;
    };
    // In the landscape case the height decides: 1080 * 9 / 16 gives a width of 607.5, and (1920 -
    // 607.5) / 2 leaves 656.25 on each side. Canvas keeps these fractions, while Viewport gives
    // whole pixels, 656 and 608.
    const Case cases[] = {
        {"exact 9:16", 540, 960, 0, 0, 540, 960, {0, 0, 540, 960}},
        {"reference size", 1080, 1920, 0, 0, 1080, 1920, {0, 0, 1080, 1920}},
        {"too wide: bars left and right", 1080, 960, 270, 0, 540, 960, {270, 0, 540, 960}},
        {"too tall: bars top and bottom", 540, 1160, 0, 100, 540, 960, {0, 100, 540, 960}},
        {"landscape", 1920, 1080, 656.25f, 0, 607.5f, 1080, {656, 0, 608, 1080}},
    };
    for (const Case& c : cases) {
        LetterboxMapping mapping(c.outerWidth, c.outerHeight);
        EXPECT_FLOAT_EQ(mapping.Canvas().x, c.x) << c.name;
        EXPECT_FLOAT_EQ(mapping.Canvas().y, c.y) << c.name;
        EXPECT_FLOAT_EQ(mapping.Canvas().width, c.width) << c.name;
        EXPECT_FLOAT_EQ(mapping.Canvas().height, c.height) << c.name;
        LetterboxMapping::PixelViewport viewport = mapping.Viewport();
        EXPECT_EQ(viewport.x, c.viewport.x) << c.name;
        EXPECT_EQ(viewport.y, c.viewport.y) << c.name;
        EXPECT_EQ(viewport.width, c.viewport.width) << c.name;
        EXPECT_EQ(viewport.height, c.viewport.height) << c.name;
    }
}

TEST(LetterboxMappingTest, WindowPointsBecomeVirtualPixelsWithYUp) {
    struct Case {
        const char* name;
        float windowX, windowY;
        float virtualX, virtualY;
    };
    // A 1080x960 window: the canvas is 540x960 from x = 270, half the reference scale.
    const Case cases[] = {
        {"canvas top-left", 270, 0, 0, 1920},
        {"canvas bottom-right", 810, 960, 1080, 0},
        {"centre", 540, 480, 540, 960},
        {"a quarter in from the bottom-left", 405, 720, 270, 480},
        {"left bar clamps to the left edge", 10, 480, 0, 960},
        {"right bar clamps to the right edge", 1070, 100, 1080, 1720},
        {"outside the window clamps too", 540, -50, 540, 1920},
    };
    // Window y runs down and virtual y runs up. At half scale (405, 720) becomes ((405 - 270) * 2,
    // (960 - 720) * 2) = (270, 480). Points in a bar are clamped on the axis that lies outside and
    // keep the other: (1070, 100) gives x 1080 and y (960 - 100) * 2 = 1720.
    LetterboxMapping mapping(1080, 960);
    for (const Case& c : cases) {
        Engine::Vec2 point = mapping.WindowToVirtual(c.windowX, c.windowY);
        EXPECT_NEAR(point.x, c.virtualX, 1e-3f) << c.name;
        EXPECT_NEAR(point.y, c.virtualY, 1e-3f) << c.name;
    }
}

TEST(LetterboxMappingTest, VirtualToWindowIsTheInverseInsideTheCanvas) {
    const float sizes[][2] = {{540, 960}, {1080, 960}, {540, 1160}, {1337, 777}, {2160, 3840}};
    // All points lie inside or on the edge of the 1080x1920 canvas. Beyond it WindowToVirtual
    // clamps, so the round trip could not give the point back.
    const Engine::Vec2 points[] = {{0, 0}, {1080, 1920}, {540, 960}, {123.5f, 1777.25f}, {1000, 10}};
    for (const auto& size : sizes) {
        LetterboxMapping mapping(size[0], size[1]);
        for (Engine::Vec2 point : points) {
            Engine::Vec2 window = mapping.VirtualToWindow(point);
            Engine::Vec2 back = mapping.WindowToVirtual(window.x, window.y);
            EXPECT_NEAR(back.x, point.x, 1e-2f) << size[0] << "x" << size[1];
            EXPECT_NEAR(back.y, point.y, 1e-2f) << size[0] << "x" << size[1];
        }
    }
}

TEST(LetterboxMappingTest, ABannersStripIsKeptFreeBesideTheCanvasAndTheGameFitsInTheRest) {
    using Strip = LetterboxMapping::Strip;
    struct Case {
        const char* name;
        float outerWidth, outerHeight;
        Strip strip;
        LetterboxMapping::Area canvas, stripArea;
    };
    // 1080x1920 and a 160-high strip make 1080x2080 to fit.
    const Case cases[] = {
        {"9:16 window, banner below", 1080, 2080, {Strip::Edge::Bottom, 160}, {0, 0, 1080, 1920}, {0, 1920, 1080, 160}},
        {"9:16 window, banner above", 1080, 2080, {Strip::Edge::Top, 160}, {0, 160, 1080, 1920}, {0, 0, 1080, 160}},
        {"too tall: the bars share the rest", 540, 1240, {Strip::Edge::Bottom, 160}, {0, 100, 540, 960},
         {0, 1060, 540, 80}},
        {"landscape: as wide as the canvas", 2160, 1040, {Strip::Edge::Bottom, 160}, {810, 0, 540, 960},
         {810, 960, 540, 80}},
    };
    // The strip's 160 is in reference units and scales with the canvas. At 540x1240 the scale is
    // 0.5, so canvas and strip need 960 + 80 = 1040, and the 200 left over is split into 100 above
    // and 100 below. At 2160x1040 the height decides, 1040 / 2080 = 0.5, and the canvas starts at
    // (2160 - 540) / 2 = 810.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LetterboxMapping mapping(c.outerWidth, c.outerHeight, 1080, 1920, c.strip);
        EXPECT_FLOAT_EQ(mapping.Canvas().x, c.canvas.x);
        EXPECT_FLOAT_EQ(mapping.Canvas().y, c.canvas.y);
        EXPECT_FLOAT_EQ(mapping.Canvas().width, c.canvas.width);
        EXPECT_FLOAT_EQ(mapping.Canvas().height, c.canvas.height);
        EXPECT_FLOAT_EQ(mapping.StripArea().x, c.stripArea.x);
        EXPECT_FLOAT_EQ(mapping.StripArea().y, c.stripArea.y);
        EXPECT_FLOAT_EQ(mapping.StripArea().width, c.stripArea.width);
        EXPECT_FLOAT_EQ(mapping.StripArea().height, c.stripArea.height);
        // Nothing of the canvas lies in the strip, and the strip meets the canvas edge to edge.
        Engine::Vec2 bottomLeft = mapping.VirtualToWindow({1, 1});
        Engine::Vec2 topRight = mapping.VirtualToWindow({1079, 1919});
        EXPECT_FALSE(mapping.InStrip(bottomLeft.x, bottomLeft.y));
        EXPECT_FALSE(mapping.InStrip(topRight.x, topRight.y));
        EXPECT_TRUE(mapping.InStrip(c.stripArea.x + 1, c.stripArea.y + 1));
        LetterboxMapping::PixelViewport canvas = mapping.Viewport();
        LetterboxMapping::PixelViewport strip = mapping.StripViewport();
        // Viewports count y from the bottom, unlike the areas above. For a strip below, its upper
        // edge must equal the canvas's lower edge; for a strip above, the canvas's upper edge must
        // equal the strip's lower one. Whole-pixel rounding must not open a gap or an overlap
        // here.
        EXPECT_EQ(c.strip.edge == Strip::Edge::Bottom ? strip.y + strip.height : canvas.y + canvas.height,
                  c.strip.edge == Strip::Edge::Bottom ? canvas.y : strip.y);
    }
    // Without a strip argument the area has no height, so a point near the window's bottom edge
    // still belongs to the canvas.
    LetterboxMapping none(540, 960);
    EXPECT_FLOAT_EQ(none.StripArea().height, 0.0f);
    EXPECT_FALSE(none.InStrip(270, 955));
}

// ----- Pointer feed -----

TEST(PointerFeedTest, PressAndReleaseInOneFrameReachTheGameOnTwoFrames) {
    Engine::PointerFeed feed;
    // Both events arrive before the first Frame call. If they were merged into one state, the game
    // would see either no press or no travel, so the release waits a frame and keeps its own
    // point.
    feed.Press({100, 200});
    feed.Release({300, 400});
    Engine::PointerState first = feed.Frame();
    EXPECT_TRUE(first.wentDown && first.held && !first.wentUp);
    EXPECT_FLOAT_EQ(first.position.x, 100);
    Engine::PointerState second = feed.Frame();
    EXPECT_TRUE(second.wentUp && !second.wentDown && !second.held);
    EXPECT_FLOAT_EQ(second.position.x, 300);
    EXPECT_FLOAT_EQ(second.position.y, 400);
    Engine::PointerState third = feed.Frame();
    // Once the release has been handed out the feed is idle; a release reported twice would count
    // as a second one.
    EXPECT_FALSE(third.wentDown || third.held || third.wentUp);
}

TEST(PointerFeedTest, HeldPointerFollowsMovesUntilReleased) {
    Engine::PointerFeed feed;
    feed.Move({1, 1});  // not pressed: ignored
    feed.Press({10, 10});
    EXPECT_TRUE(feed.Frame().wentDown);
    feed.Move({20, 30});
    Engine::PointerState held = feed.Frame();
    EXPECT_TRUE(held.held && !held.wentDown && !held.wentUp);
    EXPECT_FLOAT_EQ(held.position.y, 30);
    feed.Release({25, 35});
    EXPECT_TRUE(feed.Frame().wentUp);
}

TEST(PointerFeedTest, EdgesWithinOneFrameKeepTheirOwnPointsAndOrder) {
    struct Edge {
        bool wentDown;
        bool wentUp;
        bool held;
        float x;
    };
    // The events of a case all run before the first Frame call, and frames lists what each
    // following call must return.
    struct Case {
        const char* name;
        std::function<void(Engine::PointerFeed&)> events;
        std::vector<Edge> frames;
        bool heldAfter;
    };
    // Moves between a press and a release in the same frame get no frame of their own: the flick
    // goes from 100 straight to 320, the release point. Its third state is idle but keeps the last
    // position.
    const Case cases[] = {
        {"a flick: press, move and release in one frame",
         [](Engine::PointerFeed& feed) {
             feed.Press({100, 500});
             feed.Move({200, 500});
             feed.Move({300, 500});
             feed.Release({320, 500});
         },
         {{true, false, true, 100}, {false, true, false, 320}, {false, false, false, 320}},
         false},
        {"press and move in one frame: the move shows on the next",
         [](Engine::PointerFeed& feed) {
             // The press has to be reported at 100 even though the pointer is already at 300.
             // Otherwise the game would measure the drag from 300 and lose the first 200 pixels.
             feed.Press({100, 500});
             feed.Move({300, 500});
         },
         {{true, false, true, 100}, {false, false, true, 300}},
         true},
        {"two flicks in one frame both arrive, in order",
         [](Engine::PointerFeed& feed) {
             feed.Press({10, 0});
             feed.Release({20, 0});
             feed.Press({30, 0});
             feed.Release({40, 0});
         },
         {{true, false, true, 10}, {false, true, false, 20}, {true, false, true, 30}, {false, true, false, 40}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::PointerFeed feed;
        c.events(feed);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            Engine::PointerState state = feed.Frame();
            EXPECT_EQ(state.wentDown, c.frames[i].wentDown);
            EXPECT_EQ(state.wentUp, c.frames[i].wentUp);
            EXPECT_EQ(state.held, c.frames[i].held);
            EXPECT_FLOAT_EQ(state.position.x, c.frames[i].x);
        }
        // Busy covers a pointer that is still down as well as edges still waiting, so the press
        // without a release ends busy and the finished flicks do not.
        EXPECT_EQ(feed.Busy(), c.heldAfter);
    }
}

TEST(PointerFeedTest, AFullFeedDropsWholeTapsNeverHalfOfOne) {
    Engine::PointerFeed feed;
    // Twenty taps make 40 edges with no Frame call in between, more than the feed can hold. A tap
    // that does not fit has to lose its press and its release together; a lone press would leave
    // the pointer held for good.
    for (int i = 0; i < 20; ++i) {
        feed.Press({static_cast<float>(i), 0});
        feed.Release({static_cast<float>(i), 0});
    }
    int downs = 0;
    int ups = 0;
    bool held = false;
    // Thirty frames have to be enough to empty the feed, as each one hands out at most one edge;
    // with fewer, the count of downs below would come out short.
    for (int i = 0; i < 30; ++i) {
        Engine::PointerState state = feed.Frame();
        EXPECT_FALSE(state.wentDown && held) << "a second press before the release";
        EXPECT_FALSE(state.wentUp && !held) << "a release without its press";
        // Follows the pointer from the edges alone: a press sets it, a release clears it. The two
        // checks above use the value from the frame before, so this line has to come after them.
        held = state.wentDown || (held && !state.wentUp);
        downs += state.wentDown ? 1 : 0;
        ups += state.wentUp ? 1 : 0;
    }
    EXPECT_EQ(downs, static_cast<int>(Engine::PointerFeed::MaxPendingEdges / 2));
    EXPECT_EQ(downs, ups);
}

// ----- Keys, buttons, stick -----

TEST(KeyBindingsTest, KeysAndButtonsAskForTheGameActions) {
    // Down and Q, like button B below, are listed to show that an unbound input gives None and not
    // some default action.
    const std::pair<SDL_Keycode, DesktopAction> keys[] = {
        {SDLK_LEFT, DesktopAction::StepLeft},  {SDLK_a, DesktopAction::StepLeft},
        {SDLK_RIGHT, DesktopAction::StepRight}, {SDLK_d, DesktopAction::StepRight},
        {SDLK_UP, DesktopAction::Jump},        {SDLK_SPACE, DesktopAction::Jump},
        {SDLK_w, DesktopAction::Jump},         {SDLK_RETURN, DesktopAction::Confirm},
        {SDLK_ESCAPE, DesktopAction::Pause},   {SDLK_p, DesktopAction::Pause},
        {SDLK_DOWN, DesktopAction::None},      {SDLK_q, DesktopAction::None},
    };
    for (auto [key, action] : keys) {
        EXPECT_EQ(Desktop::KeyBindings::ForKey(key), action) << SDL_GetKeyName(key);
    }
    const std::pair<SDL_GameControllerButton, DesktopAction> buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, DesktopAction::StepLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, DesktopAction::StepRight},
        {SDL_CONTROLLER_BUTTON_A, DesktopAction::Jump},
        {SDL_CONTROLLER_BUTTON_START, DesktopAction::Pause},
        {SDL_CONTROLLER_BUTTON_B, DesktopAction::None},
    };
    for (auto [button, action] : buttons) {
        EXPECT_EQ(Desktop::KeyBindings::ForButton(button), action) << static_cast<int>(button);
    }
}

// The names the README and the keys' help give players are the names a script may use.
TEST(KeyBindingsTest, EveryKeyNameShownToPlayersIsKnownAndOthersAreNot) {
    // Enter is accepted in either case and under the name Return as well, while Keypad Enter is a
    // key of its own. A near miss such as Esc and an empty name both give SDLK_UNKNOWN, so a
    // misspelt script key does not turn into another key.
    const std::pair<const char*, SDL_Keycode> names[] = {
        {"Enter", SDLK_RETURN}, {"enter", SDLK_RETURN},  {"Return", SDLK_RETURN}, {"Left", SDLK_LEFT},
        {"Right", SDLK_RIGHT},  {"Up", SDLK_UP},         {"Space", SDLK_SPACE},   {"Escape", SDLK_ESCAPE},
        {"A", SDLK_a},          {"D", SDLK_d},           {"W", SDLK_w},           {"P", SDLK_p},
        {"Keypad Enter", SDLK_KP_ENTER}, {"Bogus", SDLK_UNKNOWN}, {"Esc", SDLK_UNKNOWN}, {"", SDLK_UNKNOWN},
    };
    for (auto [name, key] : names) {
        EXPECT_EQ(Desktop::KeyBindings::KeyNamed(name), key) << name;
    }
    // Joins the two lookups: a name taken from the help text has to lead to the action and not
    // just to a key code.
    EXPECT_EQ(Desktop::KeyBindings::ForKey(Desktop::KeyBindings::KeyNamed("Enter")), DesktopAction::Confirm);
}

TEST(StickLatchTest, OneStepPerPushOfTheStick) {
    // One latch runs through the whole table, so the order of the values matters. 0.7 steps right
    // and locks; 1.0 and 0.4 do not unlock it, which is why -0.7 gives nothing. 0.1 unlocks it,
    // and -0.65 then steps left.
    Desktop::StickLatch stick;
    const std::pair<float, DesktopAction> steps[] = {
        {0.2f, DesktopAction::None},       {0.7f, DesktopAction::StepRight}, {1.0f, DesktopAction::None},
        {0.4f, DesktopAction::None},       {-0.7f, DesktopAction::None},      // not back in the middle yet
        {0.1f, DesktopAction::None},       {-0.65f, DesktopAction::StepLeft}, {-0.9f, DesktopAction::None},
        {0.0f, DesktopAction::None},       {0.6f, DesktopAction::StepRight},
    };
    for (auto [value, action] : steps) {
        EXPECT_EQ(stick.Update(value), action) << value;
    }
}

// ----- Swipe plane and synthetic swipes -----

TEST(SwipePlaneTest, ToScreenInvertsToWorld) {
    // The second and third vectors are not parallel: 0.006 * -0.005 - 0.001 * -0.002 = -0.000028,
    // which is not zero, so each world point belongs to exactly one screen point.
    SwipePlane skewed{{-3.0f, 7.0f}, {0.006f, 0.001f}, {-0.002f, -0.005f}};
    for (Engine::Vec2 screen : {Engine::Vec2{0, 0}, Engine::Vec2{1080, 1920}, Engine::Vec2{333, 1444}}) {
        std::optional<Engine::Vec2> back = skewed.ToScreen(skewed.ToWorld(screen));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->x, screen.x, 1e-2f);
        EXPECT_NEAR(back->y, screen.y, 1e-2f);
    }
    // Here the two vectors are parallel, 1 * 0 - 0 * 2 = 0, so the plane collapses to a line and
    // has no inverse. ToScreen must then return an empty optional instead of dividing by zero.
    SwipePlane flat{{0, 0}, {1, 0}, {2, 0}};
    EXPECT_FALSE(flat.ToScreen({1, 1}).has_value());
}

// The ball's own measure of a swipe, from the pointer positions it is given: the signed travel
// on its plane.
struct Measure {
    float dx;
    float dy;
};

Measure BallMeasure(const Engine::Camera& camera, Engine::Vec2 down, Engine::Vec2 up) {
    // Both points are unprojected at the same depth, so the camera's position cancels out in the
    // subtraction. This does not go through SwipePlane, which makes it an independent check on the
    // synthesizer's result.
    Engine::Vec3 a = camera.ScreenToWorldPoint({down.x, down.y, PlayerController::TouchDepth});
    Engine::Vec3 b = camera.ScreenToWorldPoint({up.x, up.y, PlayerController::TouchDepth});
    return {b.x - a.x, b.y - a.y};
}

TEST(SwipeSynthesizerTest, KeySwipesMeasureAsTheWantedStepOrJumpFromEveryLane) {
    HeadlessFixture host;
    auto& cameraObject = host.Scene().CreateObject("Camera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    const Engine::Vec2 anchor{540, 700};
    // The wanted travel on the ball's plane in world units, first for a step and then for a jump.
    // These are the values the shipped tuning gives, as the measures test at the end shows.
    const SwipeSynthesizer::Measures measures{0.6f, 1.5f};
    struct Pose {
        Engine::Vec3 position;
        Engine::Vec3 euler;
    };
    const Pose poses[] = {
        {{0.0f, 5.5f, -8.5f}, {22, 0, 0}},    // the game's camera, middle lane
        {{-2.0f, 5.5f, 40.0f}, {22, 0, 0}},   // left lane, further down the track
        {{2.0f, 5.5f, 120.0f}, {22, 0, 0}},   // right lane
        {{0.7f, 7.5f, 3.0f}, {22, 0, 0}},     // between lanes and higher, during a jump
        {{0.0f, 1.0f, 0.0f}, {0, 10, 0}},     // turned: screen x no longer world x alone
    };
    for (const Pose& pose : poses) {
        cameraObject.SetPosition(pose.position);
        cameraObject.SetEulerAngles(pose.euler);
        // The plane is a snapshot of the camera, so it has to be taken after the pose is set and
        // again for each pose.
        SwipePlane plane = SwipePlane::FromCamera(camera);
        for (DesktopAction action : {DesktopAction::StepLeft, DesktopAction::StepRight, DesktopAction::Jump}) {
            SwipeSynthesizer swipes;
            ASSERT_TRUE(swipes.Request(action));
            // One request yields exactly two states, the press and then the release, with no held
            // frame between them; the third call must come back empty.
            std::optional<Engine::PointerState> down = swipes.NextPointer(plane, anchor, measures);
            std::optional<Engine::PointerState> up = swipes.NextPointer(plane, anchor, measures);
            ASSERT_TRUE(down && up);
            EXPECT_TRUE(down->wentDown && down->held && !down->wentUp);
            EXPECT_TRUE(up->wentUp && !up->wentDown && !up->held);
            EXPECT_FALSE(swipes.NextPointer(plane, anchor, measures).has_value());

            Measure measure = BallMeasure(camera, down->position, up->position);
            std::string name = "camera x " + std::to_string(pose.position.x) + ", action " +
                               std::to_string(static_cast<int>(action));
            if (action == DesktopAction::Jump) {
                // A sideways travel of 0.2 is the ball's shipped step threshold. An upward swipe
                // has to stay below it, also under the turned camera, or the ball could take the
                // jump for a step.
                EXPECT_LT(std::fabs(measure.dx), 0.2f) << name;
                EXPECT_NEAR(measure.dy, measures.jump, 1e-3f) << name;
            } else {
                float sign = action == DesktopAction::StepLeft ? -1.0f : 1.0f;
                EXPECT_NEAR(measure.dx, sign * measures.step, 1e-3f) << name;
            }
        }
    }
}

TEST(SwipeSynthesizerTest, GameCameraSwipesStayOnScreenAndQueueInOrder) {
    HeadlessFixture host;
    auto& cameraObject = host.Scene().CreateObject("Camera");
    cameraObject.SetPosition({0.0f, 5.5f, -8.5f});
    cameraObject.SetEulerAngles({22, 0, 0});
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    SwipePlane plane = SwipePlane::FromCamera(camera);

    const SwipeSynthesizer::Measures measures{0.6f, 1.5f};
    SwipeSynthesizer swipes;
    // Pause and None are not swipes. They are refused and must not take a place in the queue, or
    // the order read back below would be wrong.
    EXPECT_FALSE(swipes.Request(DesktopAction::Pause));
    EXPECT_FALSE(swipes.Request(DesktopAction::None));
    const DesktopAction order[] = {DesktopAction::StepRight, DesktopAction::Jump, DesktopAction::StepLeft};
    for (DesktopAction action : order) {
        ASSERT_TRUE(swipes.Request(action));
    }
    for (DesktopAction action : order) {
        ASSERT_TRUE(swipes.Busy());
        // The optional is dereferenced without a check, which holds because Busy was just asserted
        // and each queued action supplies two states.
        Engine::PointerState down = *swipes.NextPointer(plane, {540, 700}, measures);
        Engine::PointerState up = *swipes.NextPointer(plane, {540, 700}, measures);
        for (Engine::Vec2 p : {down.position, up.position}) {
            EXPECT_TRUE(p.x >= 0 && p.x <= 1080 && p.y >= 0 && p.y <= 1920) << p.x << "," << p.y;
        }
        Measure measure = BallMeasure(camera, down.position, up.position);
        // A step must reach the 0.2 threshold and a jump must stay under it, so this one
        // comparison tells the two kinds of swipe apart.
        EXPECT_EQ(std::fabs(measure.dx) >= 0.2f, action != DesktopAction::Jump);
        if (action == DesktopAction::StepRight) {
            EXPECT_GT(up.position.x, down.position.x);
        } else if (action == DesktopAction::StepLeft) {
            EXPECT_LT(up.position.x, down.position.x);
        } else {
            EXPECT_GT(up.position.y, down.position.y);
        }
    }
    EXPECT_FALSE(swipes.Busy());
    // The queue is empty at this point, so exactly QueueCapacity requests fit. The next one is
    // refused and reported as such, and does not replace a waiting one.
    for (size_t i = 0; i < SwipeSynthesizer::QueueCapacity; ++i) {
        EXPECT_TRUE(swipes.Request(DesktopAction::Jump));
    }
    EXPECT_FALSE(swipes.Request(DesktopAction::Jump));
}

// ----- With the real ball -----

class DesktopSwipeGameplayTest : public GameplayTest {
protected:
    // Leaves the ball resting in the middle lane at x = 0 with the run in the Playing state. The
    // first frame comes before PlayingGame so that the loaded scene has run once before the run is
    // started.
    void StartRun() {
        Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 0.0f)}; });
        Frames(1);
        Manager().PlayingGame();
        Frames(60);  // settle on the ground
    }
    // Runs frames with the synthesizer's pointer, as the desktop app does; returns the highest y.
    float Run(SwipeSynthesizer& swipes, int frames) {
        float highest = Ball().Owner().Position().y;
        for (int i = 0; i < frames; ++i) {
            // The plane is taken anew each frame, so a swipe's press and release are each worked
            // out for the camera as it stands then.
            SwipePlane plane = SwipePlane::FromCamera(*Runtime().MainCamera());
            // The measures come from the ball's current tuning. When no swipe is waiting the frame
            // gets an idle pointer, and the run goes on.
            Frame(swipes.NextPointer(plane, {540, 700}, SwipeSynthesizer::Measures::For(Ball()))
                      .value_or(Engine::PointerState{}));
            highest = std::max(highest, Ball().Owner().Position().y);
        }
        return highest;
    }
};

TEST_F(DesktopSwipeGameplayTest, KeySwipesStepTheBallAcrossLanesAndJumpAboutTwoUnits) {
    StartRun();
    SwipeSynthesizer swipes;
    swipes.Request(DesktopAction::StepLeft);
    Run(swipes, 30);
    EXPECT_NEAR(Ball().Owner().Position().x, -2.0f, 1e-3f);
    // The lanes are 2 units apart, so the ball goes from 0 to -2, back to 0 and then on to 2. The
    // 30 frames after each request let it arrive before the next step.
    swipes.Request(DesktopAction::StepRight);
    Run(swipes, 30);
    swipes.Request(DesktopAction::StepRight);
    Run(swipes, 30);
    EXPECT_NEAR(Ball().Owner().Position().x, 2.0f, 1e-3f);
    swipes.Request(DesktopAction::Jump);
    float highest = Run(swipes, 60);
    // A launch speed of 15 rises 2.25 in the continuous limit; the ball's frame step (gravity
    // applied before the move) takes about a tenth of that.
    EXPECT_GT(highest, 1.9f);
    EXPECT_LT(highest, 2.1f);
    EXPECT_NEAR(Ball().Owner().Position().x, 2.0f, 1e-3f);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
}

TEST_F(DesktopSwipeGameplayTest, KeysPressTheShownButtonsToStartPauseAndResume) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 0.0f)}; });
    Frames(1);
    // OnAction returns true when the key is used up, whether or not a button was pressed, and
    // false when it is left for the ball. Each expectation below checks that answer, and the game
    // state shows what the key really did.
    ButtonKeys keys;
    ASSERT_EQ(Manager().GetGameState(), GameState::Prepare);
    EXPECT_FALSE(keys.OnAction(DesktopAction::StepLeft));
    EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));  // nothing to pause yet: used up all the same
    EXPECT_EQ(Manager().GetGameState(), GameState::Prepare);
    EXPECT_TRUE(keys.OnAction(DesktopAction::Jump));  // presses play
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_FALSE(keys.OnAction(DesktopAction::Jump));  // a jump during the run reaches the ball
    EXPECT_TRUE(keys.OnAction(DesktopAction::Confirm));  // Enter has no meaning in the run
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);

    EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));
    EXPECT_EQ(Manager().GetGameState(), GameState::Pause);
    EXPECT_STREQ(keys.StateLabel(), GameStateName(GameState::Pause));
    EXPECT_TRUE(UIManager::Instance()->unPauseBtn->ActiveSelf());
    // Resume presses the resume button: the countdown, then the run. During the countdown its
    // panel covers the pause button, so another Escape presses nothing.
    EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));
    EXPECT_EQ(Manager().GetGameState(), GameState::Pause);
    Frames(1);
    EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));
    // The pause button is already active again during the countdown, yet the Escape above did not
    // bring the resume button back. Being active is therefore not enough for a key to press a
    // button; it must also be uncovered.
    EXPECT_TRUE(UIManager::Instance()->pauseBtn->ActiveSelf());
    EXPECT_FALSE(UIManager::Instance()->unPauseBtn->ActiveSelf());
    // The state stays Pause until the countdown has run out, which these frames cover; only then
    // is the game Playing again.
    Frames(245);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    EXPECT_TRUE(UIManager::Instance()->pauseBtn->ActiveSelf());

    // Losing focus works in one direction only. The Pause action switches between pausing and
    // resuming, so treating a lost focus as that key would restart a paused game on the second
    // call.
    keys.OnFocusLost();
    EXPECT_EQ(Manager().GetGameState(), GameState::Pause);
    keys.OnFocusLost();  // already paused: the resume button stays up
    EXPECT_EQ(Manager().GetGameState(), GameState::Pause);
    EXPECT_TRUE(UIManager::Instance()->unPauseBtn->ActiveSelf());
}

TEST_F(DesktopSwipeGameplayTest, EscapeOnTheRevivePanelSkipsAndEnterRestarts) {
    Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 0.0f)}; });
    Frames(1);
    ButtonKeys keys;
    keys.OnAction(DesktopAction::Confirm);
    // Asks for the revive offer directly, without a death; the panel is up once the 70 frames have
    // passed.
    Manager().Revive();
    Frames(70);
    ASSERT_TRUE(UIManager::Instance()->reviveUI->ActiveSelf());
    EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));
    EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    Frames(70);
    ASSERT_TRUE(UIManager::Instance()->restartBtn->ActiveSelf());
    EXPECT_TRUE(keys.OnAction(DesktopAction::Confirm));
    // The load count is 1 after the first load, so the loop ends as soon as the restart has
    // reloaded the scene. The limit of 60 turns a restart that never comes into a failed check and
    // not an endless loop.
    for (int i = 0; i < 60 && Runtime().SceneLoadCount() == 1; ++i) {
        Frames(1);
    }
    EXPECT_EQ(Runtime().SceneLoadCount(), 2u);
    // One frame after the reload the game is already Playing: a restart goes straight into the run
    // and does not wait in Prepare for another key.
    Frames(1);
    EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
}

TEST_F(DesktopSwipeGameplayTest, SpaceOrEnterOnTheRevivePanelTakesTheOffer) {
    for (DesktopAction action : {DesktopAction::Jump, DesktopAction::Confirm}) {
        SCOPED_TRACE(action == DesktopAction::Jump ? "Space" : "Enter");
        // Both keys start from a fresh game; otherwise the second turn would begin with the game
        // over that the first one ended in.
        ResetGameStatics();
        Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 0.0f)}; });
        Frames(1);
        ButtonKeys keys;
        keys.OnAction(DesktopAction::Confirm);
        Manager().Revive();
        Frames(70);
        ASSERT_TRUE(UIManager::Instance()->reviveUI->ActiveSelf());
        EXPECT_TRUE(keys.OnAction(action)) << "the key is used up, not a jump";
        EXPECT_FALSE(UIManager::Instance()->reviveUI->ActiveSelf()) << "the revive button took it";
        EXPECT_EQ(Manager().GetGameState(), GameState::Revive) << "no skip: the video decides";
        // No video has loaded here, so the one asked for ends unwatched after the ad's delay.
        Frames(30);
        EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
    }
}

// Escape twice, once to pause and once to resume, right after a death or a second later.
TEST_F(DesktopSwipeGameplayTest, EscapeTwiceAfterADeathLeavesTheRunOver) {
    for (int framesAfterDeath : {0, 1, 30}) {
        SCOPED_TRACE(framesAfterDeath);
        ResetGameStatics();
        // The list belongs to the fixture and not to the loop, so without this the check at the
        // end would also see the states of earlier turns.
        announced.clear();
        // The second argument is 1.0 here and 0.0 in the runs that have to last; with it the ball
        // dies without any steering.
        Load([](GameManager& manager) { manager.levelsData = {PlainBand(60, 1.0f)}; });
        Frames(1);
        ButtonKeys keys;
        keys.OnAction(DesktopAction::Confirm);
        // Waits for the death itself, however many frames it takes, up to 900. The assert after
        // the loop fails if the ball is still alive by then.
        for (int i = 0; i < 900 && Ball().GetPlayerState() != PlayerState::Die; ++i) {
            Frames(1);
        }
        ASSERT_EQ(Ball().GetPlayerState(), PlayerState::Die);
        Frames(framesAfterDeath);
        EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));
        EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));
        keys.OnFocusLost();
        Frames(1);
        EXPECT_TRUE(keys.OnAction(DesktopAction::Pause));
        // This is longer than the 245 frames that see a resume countdown through. A resume started
        // by mistake would have finished by now and would show as Playing.
        Frames(400);
        EXPECT_EQ(Manager().GetGameState(), GameState::GameOver);
        EXPECT_EQ(Ball().GetPlayerState(), PlayerState::Die);
        // The full sequence catches what the final state cannot: a short Pause or a second Playing
        // in between would add entries here.
        EXPECT_EQ(announced, (std::vector<GameState>{GameState::Prepare, GameState::Playing, GameState::GameOver}));
    }
}

TEST_F(DesktopSwipeGameplayTest, SpaceOrEnterInPrepareStartsTheRunAndIsUsedUp) {
    for (DesktopAction action : {DesktopAction::Jump, DesktopAction::Confirm}) {
        ResetGameStatics();
        Load();
        Frames(1);
        ButtonKeys keys;
        // The answer matters most for Jump: if it were passed on, the press that starts the run
        // would also launch the ball.
        EXPECT_TRUE(keys.OnAction(action));
        EXPECT_EQ(Manager().GetGameState(), GameState::Playing);
    }
}

// ----- Real pointers and keys through the desktop input, on the real ball -----

class DesktopInputGameplayTest : public DesktopSwipeGameplayTest {
protected:
    // Half the 1080x1920 reference in both directions, so there are no bars and one window pixel
    // is two virtual pixels.
    static constexpr int WindowWidth = 540;
    static constexpr int WindowHeight = 960;

    // The size has to be set before Mouse is used, because that helper goes through the input's
    // mapping.
    DesktopInputGameplayTest() { input.SetWindowSize(WindowWidth, WindowHeight); }

    // A mouse event at the window point that shows the given world point on the ball's plane.
    SDL_Event Mouse(Uint32 type, float worldX, float worldY) const {
        // Goes from world to virtual to window, the reverse of what the input does with the event.
        // SDL takes whole pixels, so rounding moves a point by up to half a window pixel, or one
        // virtual pixel.
        Engine::Vec2 at = input.Mapping().VirtualToWindow(ScreenForWorld(worldX, worldY));
        SDL_Event event{};
        event.type = type;
        // An SDL_Event is a union, so only the member that fits the type may be filled in: motion
        // events carry a mask of the held buttons, button events the one that changed.
        if (type == SDL_MOUSEMOTION) {
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = static_cast<Sint32>(std::lround(at.x));
            event.motion.y = static_cast<Sint32>(std::lround(at.y));
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = static_cast<Sint32>(std::lround(at.x));
            event.button.y = static_cast<Sint32>(std::lround(at.y));
        }
        return event;
    }
    // Frames as the desktop loop runs them; returns the highest y the ball reached.
    float RunInput(int frames) {
        float highest = Ball().Owner().Position().y;
        for (int i = 0; i < frames; ++i) {
            // Called once per frame, since each call hands out the next state. It carries the
            // swipes of the controls as well as the mouse, which is why the key tests below can
            // use this loop too.
            Frame(input.FramePointer());
            highest = std::max(highest, Ball().Owner().Position().y);
        }
        return highest;
    }

    // Has to stay declared above input: members are built in the order of declaration, and input
    // is built from the controls.
    DesktopGameControls controls;
    Desktop::DesktopInput input{controls};
};

TEST_F(DesktopInputGameplayTest, AFlickWithinOneFrameStillStepsOrJumpsTheBall) {
    struct Case {
        const char* name;
        float fromX, fromY, viaX, viaY, toX, toY;
        float expectedX;
        bool jumps;
    };
    // The sideways flicks travel 1.0 across and nothing upwards, well over the step threshold of
    // 0.2; the upward flick travels 1.5, as much as a key's jump. Each starts away from the ball's
    // target, so only the travel can explain the result.
    const Case cases[] = {
        {"flick right", 0.5f, 1.0f, 1.0f, 1.0f, 1.5f, 1.0f, 2.0f, false},
        {"flick left", -0.5f, 1.0f, -1.0f, 1.0f, -1.5f, 1.0f, -2.0f, false},
        {"flick up", 0.0f, 1.0f, 0.0f, 1.8f, 0.0f, 2.5f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameStatics();
        StartRun();
        // Press, moves and release arrive between two frames, as a fast swipe's events do: the
        // last move reaches the point the button comes up at.
        input.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, c.fromX, c.fromY));
        input.HandleEvent(Mouse(SDL_MOUSEMOTION, c.viaX, c.viaY));
        input.HandleEvent(Mouse(SDL_MOUSEMOTION, c.toX, c.toY));
        input.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, c.toX, c.toY));
        float highest = RunInput(30);
        EXPECT_NEAR(Ball().Owner().Position().x, c.expectedX, 1e-3f);
        if (c.jumps) {
            EXPECT_GT(highest, 1.5f);
        } else {
            // RunInput starts from the ball's present height, so exactly 0 means that it rested on
            // the ground at the start and never left it.
            EXPECT_FLOAT_EQ(highest, 0.0f);
        }
    }
}

// The banner takes the presses on it: the game gets nothing of one, a drag off it included,
// while a press on the canvas just above it is the game's.
TEST_F(DesktopInputGameplayTest, APressOnTheBannersStripNeverReachesTheGame) {
    // The strip takes its share of the height: the scale falls from 0.5 to 960 / 2080, about 0.46,
    // so the strip is about 74 window pixels high and begins near y = 886.
    input.SetBannerStrip({Gl::LetterboxMapping::Strip::Edge::Bottom, 160.0f});
    const LetterboxMapping::Area& strip = input.Mapping().StripArea();
    ASSERT_GT(strip.height, 0.0f);
    // Builds events from plain window points, since the strip lies off the canvas and so has no
    // world point for Mouse to start from.
    auto at = [](Uint32 type, float x, float y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = static_cast<Sint32>(x);
            event.motion.y = static_cast<Sint32>(y);
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Sint32>(x);
            event.button.y = static_cast<Sint32>(y);
        }
        return event;
    };
    float x = strip.x + strip.width * 0.3f;
    float onBanner = strip.y + strip.height * 0.5f;
    input.HandleEvent(at(SDL_MOUSEBUTTONDOWN, x, onBanner));
    // Half the strip is only about 37 pixels, so moving up by 200 ends well inside the canvas. The
    // press decides who owns the whole drag; passing on the rest would give the game a release
    // without a press.
    input.HandleEvent(at(SDL_MOUSEMOTION, x, onBanner - 200));
    input.HandleEvent(at(SDL_MOUSEBUTTONUP, x, onBanner - 200));
    for (int frame = 0; frame < 3; ++frame) {
        Engine::PointerState pointer = input.FramePointer();
        EXPECT_FALSE(pointer.wentDown || pointer.held || pointer.wentUp) << frame;
    }
    float aboveIt = strip.y - 3;
    input.HandleEvent(at(SDL_MOUSEBUTTONDOWN, x, aboveIt));
    Engine::PointerState pressed = input.FramePointer();
    EXPECT_TRUE(pressed.wentDown);
    // Virtual y counts up from the canvas's bottom edge, so 3 window pixels are 3 / 0.46, about
    // 6.5. The cast cuts 883.15 down to 883, which gives about 6.8 and is covered by the tolerance
    // of 1.
    EXPECT_NEAR(pressed.position.y, 3.0f / input.Mapping().Scale(), 1.0f);
}

TEST_F(DesktopInputGameplayTest, KeysFollowTheBallsOwnTuning) {
    // Retuned on the scene, the ball must still take a key's step and jump about two units.
    struct Case {
        const char* name;
        std::function<void(PlayerController&)> tune;
    };
    // Each retuning would defeat a fixed swipe of 0.6 across or 1.5 up. With a side threshold of
    // 0.8 a step of 0.6 would be ignored, and with a jump factor of 4 a launch of 15 needs 15 / 4
    // = 3.75.
    const Case cases[] = {
        {"as shipped", [](PlayerController&) {}},
        {"a side threshold over the old key measure", [](PlayerController& ball) { ball.thresholdX = 0.8f; }},
        {"a weaker jump factor", [](PlayerController& ball) { ball.jumpVelocity = 4.0f; }},
        {"stronger gravity", [](PlayerController& ball) { ball.fallingSpeed = -80.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameStatics();
        StartRun();
        // Tuned after StartRun, because each turn loads a new scene with a ball of its own and
        // changes made earlier would be lost.
        c.tune(Ball());
        controls.OnAction(DesktopAction::StepLeft);
        RunInput(30);
        EXPECT_NEAR(Ball().Owner().Position().x, -2.0f, 1e-3f);
        controls.OnAction(DesktopAction::Jump);
        float highest = RunInput(60);
        // The range is wider than in the test with shipped tuning: stronger gravity calls for a
        // faster launch, and more height is then lost to the frame step.
        EXPECT_GT(highest, 1.7f);
        EXPECT_LT(highest, 2.3f);
        EXPECT_NEAR(Ball().Owner().Position().x, -2.0f, 1e-3f);
    }
}

TEST(SwipeMeasuresTest, ComeFromTheBallsThresholdJumpFactorAndGravity) {
    HeadlessFixture host;
    // No run is needed here: the ball serves only as the holder of the five tuning values that the
    // measures are worked out from.
    auto& ball = host.Scene().CreateObject("Ball").AddComponent<PlayerController>();
    struct Case {
        const char* name;
        // The first row of fields is the ball's tuning, the second the travel that a key swipe has
        // to measure under it.
        float thresholdX, thresholdY, jumpVelocity, maxJumpVelocity, fallingSpeed;
        float step, jump;
    };
    // A launch of sqrt(2 g 2.25) over the jump factor; 15 for the shipped gravity of 50.
    const Case cases[] = {
        {"shipped", 0.2f, 0.1f, 10.0f, 35.0f, -50.0f, 0.6f, 1.5f},
        {"side threshold", 0.5f, 0.1f, 10.0f, 35.0f, -50.0f, 1.5f, 1.5f},
        {"jump factor", 0.2f, 0.1f, 5.0f, 35.0f, -50.0f, 0.6f, 3.0f},
        {"gravity", 0.2f, 0.1f, 10.0f, 35.0f, -200.0f, 0.6f, 3.0f},
        {"the cap holds the launch", 0.2f, 0.1f, 10.0f, 12.0f, -50.0f, 0.6f, 1.2f},
        {"over a vertical threshold above the wanted measure", 0.2f, 2.0f, 10.0f, 35.0f, -50.0f, 0.6f, 2.2f},
        {"no jump factor: no division by zero", 0.2f, 0.1f, 0.0f, 35.0f, -50.0f, 0.6f, 15.0f},
    };
    // The step is three times the side threshold: 0.2 gives 0.6 and 0.5 gives 1.5. For gravity 200
    // the launch is sqrt(2 * 200 * 2.25) = 30, and over a factor of 10 that is 3. A cap of 12
    // gives 12 / 10 = 1.2. A vertical threshold of 2 lies above the usual 1.5, so the measure
    // rises to 2.2 to pass it. With a factor of 0 the launch of 15 is left undivided.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball.thresholdX = c.thresholdX;
        ball.thresholdY = c.thresholdY;
        ball.jumpVelocity = c.jumpVelocity;
        ball.maxJumpVelocity = c.maxJumpVelocity;
        ball.fallingSpeed = c.fallingSpeed;
        SwipeSynthesizer::Measures measures = SwipeSynthesizer::Measures::For(ball);
        EXPECT_NEAR(measures.step, c.step, 1e-5f);
        EXPECT_NEAR(measures.jump, c.jump, 1e-5f);
    }
}

}  // namespace
