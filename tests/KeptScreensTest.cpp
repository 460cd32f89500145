// A reload of the game scene keeps its screens and puts them back as they were built. Each case
// plays the same run twice from the same start, once with the screens kept and once with them
// built afresh at every load, and what the screens show after the reload must be the same.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "scenes/GameScenes.h"
#include "scenes/GameplayTuning.h"
#include "screens/FirstRunHints.h"
#include "screens/UIManager.h"
#include "tests/GameplayTestSupport.h"

namespace {

enum class Screens { Kept, BuiltAfresh };

// One run of the game scene on its own headless app, from a fresh process's statics.
class ScreensRun {
public:
    // The host, and with it the app, is built before this body runs. The statics are reset before
    // the scene loads, because they outlive a run and the second run of a case would otherwise
    // start from what the first one left.
    ScreensRun(Screens screens, float gapChance) : screens(screens) {
        GameStatics::ResetAll();
        RegisterGameScenes(host.Runtime());
        host.Runtime().LoadSceneNow(SceneNames::Gameplay);
        // Set after the load, since the manager is reached through the loaded scene. The case's
        // gap chance decides whether the track can have gaps to fall into.
        GameManager::Instance()->levelsData = {SteadyPracticeBand(60, gapChance)};
        Frames(1);
    }

    // Looked up at each call, not stored: a reload that builds the screens afresh replaces the
    // manager, and an old reference would dangle.
    UIManager& Ui() { return *UIManager::Instance(); }
    GameManager& Manager() { return *GameManager::Instance(); }
    Engine::Runtime& Runtime() { return host.Runtime(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Step({});
        }
    }
    void Step(const Engine::PointerState& pointer) {
        // A reload takes place inside the app's step, so dropping the kept screens before each
        // step means that the load finds none and has to build them. Frames() goes through here
        // for the same reason.
        if (screens == Screens::BuiltAfresh) {
            host.Scene().DropKept();
        }
        host.App().Step(pointer);
    }
    void Tap(const Engine::GameObject& widget) {
        // TapWidget works on the app directly and does not pass through Step(), so the drop is
        // repeated here.
        if (screens == Screens::BuiltAfresh) {
            host.Scene().DropKept();
        }
        TapWidget(host.App(), widget);
    }
    // Frames until the scene has been loaded once more, then its first frame.
    bool UntilReloaded(int limit) {
        // The reload is recognised by the load count, because kept screens leave the same
        // UIManager in place.
        uint64_t loads = Runtime().SceneLoadCount();
        for (int i = 0; i < limit && Runtime().SceneLoadCount() == loads; ++i) {
            Frames(1);
        }
        // Separates running out of frames from a reload that came on the last one allowed; without
        // a reload the extra frame is not run.
        if (Runtime().SceneLoadCount() == loads) {
            return false;
        }
        Frames(1);
        return true;
    }
    // Frames until the game state is `state`, at most `limit`.
    void FramesUntil(GameState state, int limit) {
        // Reaching the limit is not reported; the caller goes on in whatever state the game is in.
        for (int i = 0; i < limit && Manager().GetGameState() != state; ++i) {
            Frames(1);
        }
    }

    // Everything the screens draw, in the order they draw it, with what each button would
    // take, and the game's pause.
    std::vector<std::string> Shown() {
        // Plain text lines make two separate runs comparable: they hold paths and values, no
        // pointers, which would differ between runs.
        std::vector<std::string> lines;
        char head[96];
        std::snprintf(head, sizeof head, "state %d, time scale %g", static_cast<int>(Manager().GetGameState()),
                      Engine::Time::TimeScale());
        lines.emplace_back(head);
        // Hidden widgets are listed too, so one that is wrongly left on or off shows up as a
        // difference. The order is part of the result, as it decides what covers what.
        for (Engine::Component* widget : Runtime().Renderables().widgets) {
            lines.push_back(Describe(*widget));
        }
        for (Engine::UIButton* button : Runtime().Renderables().buttons) {
            lines.push_back(Path(button->Owner()) + (Runtime().UI().CanPress(*button) ? " takes a press" : " takes none"));
        }
        return lines;
    }

private:
    static std::string Path(const Engine::GameObject& object) {
        std::string path = object.Name();
        // Puts each parent's name in front, up to the root, giving "root/panel/button". This tells
        // apart widgets that share a name under different parents.
        for (const Engine::GameObject* up = object.Parent(); up != nullptr; up = up->Parent()) {
            path = up->Name() + "/" + path;
        }
        return path;
    }

    static std::string Describe(const Engine::Component& widget) {
        const Engine::GameObject& object = widget.Owner();
        // Relies on the widget's object having a UIRect, as the result is used without a check.
        Engine::UIRect::Rect rect = object.GetComponent<Engine::UIRect>()->CanvasRect();
        // A widget turns with its objects, the sunbursts with their parents.
        float turn = 0.0f;
        for (const Engine::GameObject* up = &object; up != nullptr; up = up->Parent()) {
            turn += up->EulerAngles().z;
        }
        char place[160];
        // %g prints six significant digits, so differences smaller than that do not count.
        std::snprintf(place, sizeof place, " %s at %g,%g %gx%g turned %g", object.ActiveInHierarchy() ? "shown" : "hidden",
                      rect.x, rect.y, rect.width, rect.height, turn);
        std::string line = Path(object) + place;
        char look[96];
        // Writes into the shared buffer but returns a copy. The number in brackets depends on the
        // kind: font size for text, fill for an image, and for a raw image 1 or 0 for having a
        // texture or not.
        auto colour = [&look](const char* kind, Engine::Rgba c, float extra) {
            std::snprintf(look, sizeof look, " %s %g %g %g %g (%g)", kind, c.r, c.g, c.b, c.a, extra);
            return std::string(look);
        };
        if (const auto* text = dynamic_cast<const Engine::UIText*>(&widget)) {
            line += " \"" + text->text + "\"" + colour("text", text->color, text->fontSize) +
                    (text->alignment == Engine::UIText::Alignment::Left ? " left" : "");
        } else if (const auto* image = dynamic_cast<const Engine::UIImage*>(&widget)) {
            line += colour("image", image->color, image->fillAmount);
        } else if (const auto* raw = dynamic_cast<const Engine::UIRawImage*>(&widget)) {
            line += colour("picture", raw->color, raw->texture != nullptr ? 1.0f : 0.0f);
        }
        return line;
    }

    Screens screens;
    HeadlessFixture host;
};

struct Case {
    const char* name;
    float gapChance;
    // From the start screen to the reload, which it asks for (the game's own, or a tool's) and
    // leaves to a later frame.
    void (*before)(ScreensRun&);
    // Right after the reload, before its first frame is looked at; may be none.
    void (*after)(ScreensRun&);
};

// Leaves the panel up and its buttons ready to be tapped. The last 61 frames are just over a
// second at 60 a second.
void GameOverPanelUp(ScreensRun& run) {
    run.Tap(*run.Ui().playBtn);
    run.Frames(10);
    run.Manager().GameOver();
    run.Frames(61);
}

Engine::Vec2 CentreOf(const Engine::GameObject& widget) {
    // The rectangle's x and y are a corner, so half the size is added: x 100 and width 40 give
    // 120.
    Engine::UIRect::Rect rect = widget.GetComponent<Engine::UIRect>()->CanvasRect();
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

// Scenes::Load asks for the load and leaves it to a later frame, unlike LoadSceneNow, so the
// case's first function returns with the old screens still there.
void ReloadAsAToolWould(ScreensRun&) { Engine::Scenes::Load(SceneNames::Gameplay); }

// Each first function must return before its reload has happened, since Play() starts counting
// loads only afterwards. The lambdas capture nothing, which lets them convert to the plain
// function pointers in Case.
const Case cases[] = {
    {"the game-over panel up, then restart", 0.0f,
     [](ScreensRun& run) {
         GameOverPanelUp(run);
         run.Tap(*run.Ui().restartBtn);
     },
     nullptr},
    {"the settings slid in at a game over, then restart", 0.0f,
     [](ScreensRun& run) {
         GameOverPanelUp(run);
         run.Tap(*run.Ui().endGameUI->FindChild("ServicesButtons")->FindChild("SettingsButton"));
         run.Frames(30);
         run.Tap(*run.Ui().restartBtn);
     },
     nullptr},
    {"the settings sliding in, then a reload", 0.0f,
     [](ScreensRun& run) {
         GameOverPanelUp(run);
         // The reload is asked for straight after the tap, with no frames between, so it catches
         // the panel on its way; the case above waits 30 frames first.
         run.Tap(*run.Ui().endGameUI->FindChild("ServicesButtons")->FindChild("SettingsButton"));
         ReloadAsAToolWould(run);
     },
     nullptr},
    {"a new best turning, then restart", 0.0f,
     [](ScreensRun& run) {
         run.Tap(*run.Ui().playBtn);
         run.Manager().PassLevel();
         // This case loads twice: passing the level brings a reload of its own, which has to be
         // over before the game over, so that the restart's reload is the one recorded.
         run.UntilReloaded(200);
         run.Manager().GameOver();
         run.Frames(61 + 60);
         run.Tap(*run.Ui().restartBtn);
     },
     nullptr},
    {"paused", 0.0f,
     [](ScreensRun& run) {
         run.Tap(*run.Ui().playBtn);
         run.Frames(10);
         run.Tap(*run.Ui().pauseBtn);
         run.Frames(10);
         ReloadAsAToolWould(run);
     },
     nullptr},
    {"the resume countdown under way", 0.0f,
     [](ScreensRun& run) {
         run.Tap(*run.Ui().playBtn);
         run.Tap(*run.Ui().pauseBtn);
         run.Tap(*run.Ui().unPauseBtn);
         run.Frames(70);
         ReloadAsAToolWould(run);
     },
     nullptr},
    {"the revive offer up", 0.0f,
     [](ScreensRun& run) {
         run.Tap(*run.Ui().playBtn);
         run.Manager().Revive();
         run.Frames(62 + 60);
         ReloadAsAToolWould(run);
     },
     nullptr},
    {"the daily reward counting in", 0.0f,
     [](ScreensRun& run) {
         GameOverPanelUp(run);
         run.Ui().DailyRewardBtn();
         run.Frames(40);
         ReloadAsAToolWould(run);
     },
     nullptr},
    {"a passed level's fade and card", 0.0f,
     [](ScreensRun& run) {
         run.Tap(*run.Ui().playBtn);
         run.Frames(10);
         // Nothing else asks for a load here: passing the level leads to it after a while, and the
         // wait in Play() covers the frames until then.
         run.Manager().PassLevel();
     },
     nullptr},
    {"the first-run hand up, then a fall and restart", 1.0f,
     [](ScreensRun& run) {
         run.Tap(*run.Ui().playBtn);
         FirstRunHints* hints = run.Runtime().ActiveScene().Find("FirstRunHints")->GetComponent<FirstRunHints>();
         // With a gap chance of 1 and no steering the hint is due and the fall follows. The wait
         // is bounded, and 20 more frames let the hand be under way before the fall.
         for (int i = 0; i < 600 && hints->Shown() == FirstRunHints::Hint::None; ++i) {
             run.Frames(1);
         }
         run.Frames(20);
         run.FramesUntil(GameState::GameOver, 900);
         run.Frames(61);
         run.Tap(*run.Ui().restartBtn);
     },
     nullptr},
    {"a press held on PLAY over the reload", 0.0f,
     [](ScreensRun& run) {
         Engine::PointerState down;
         down.wentDown = true;
         down.held = true;
         down.position = CentreOf(*run.Ui().playBtn);
         // The button goes down on the old screens and is not released before the reload, so a
         // press is in progress when they are put back.
         run.Step(down);
         Engine::Scenes::Load(SceneNames::Gameplay);
     },
     [](ScreensRun& run) {
         Engine::PointerState up;
         up.wentUp = true;
         // The position is worked out again from the screens in place after the reload.
         up.position = CentreOf(*run.Ui().playBtn);
         // This step is the first frame after the reload, so Play() runs none of its own when a
         // case has a second function.
         run.Step(up);
     }},
};

// The reload's first frames, a while of play or of the start screen, and the next game over's
// panel, as shown in one run.
struct Record {
    std::vector<std::vector<std::string>> checkpoints;
    bool screensKept = false;
};

Record Play(const Case& c, Screens screens) {
    ScreensRun run(screens, c.gapChance);
    c.before(run);
    // A Ref gives null once its object is destroyed, so it can tell later whether this very
    // manager lived through the reload. It has to be taken before the load.
    Engine::Ref<UIManager> before(UIManager::Instance());
    uint64_t loads = run.Runtime().SceneLoadCount();
    // Stops on the frame that loads the scene, before the new scene has run a frame, so that the
    // second function can supply the input for that one.
    for (int i = 0; i < 200 && run.Runtime().SceneLoadCount() == loads; ++i) {
        run.Frames(1);
    }
    Record record;
    if (c.after != nullptr) {
        c.after(run);
    } else {
        run.Frames(1);
    }
    record.screensKept = before.Get() != nullptr;
    record.checkpoints.push_back(run.Shown());
    run.Frames(90);
    record.checkpoints.push_back(run.Shown());
    // Some reloads end on the start screen and others go straight on with play; only the start
    // screen needs PLAY tapped before the game can be lost.
    if (run.Manager().GetGameState() == GameState::Prepare) {
        run.Tap(*run.Ui().playBtn);
    }
    run.Frames(30);
    run.Manager().GameOver();
    // One record is taken as the panel has come up and another 120 frames later, so both its
    // entrance and its settled look are compared.
    run.Frames(61);
    record.checkpoints.push_back(run.Shown());
    run.Frames(120);
    record.checkpoints.push_back(run.Shown());
    return record;
}

TEST(KeptScreensTest, AReloadShowsWhatAFreshBuildWould) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run lives inside Play() and is gone when it returns, so the two runs, which share
        // the game's statics, do not overlap.
        Record kept = Play(c, Screens::Kept);
        Record fresh = Play(c, Screens::BuiltAfresh);
        // These two checks give the comparison its meaning: if both runs kept their screens, or
        // neither did, equal lines would prove nothing.
        EXPECT_TRUE(kept.screensKept) << "the kept run kept its screens";
        EXPECT_FALSE(fresh.screensKept) << "the other built them again";
        ASSERT_EQ(kept.checkpoints.size(), fresh.checkpoints.size());
        for (size_t point = 0; point < kept.checkpoints.size(); ++point) {
            SCOPED_TRACE("checkpoint " + std::to_string(point));
            const std::vector<std::string>& a = kept.checkpoints[point];
            const std::vector<std::string>& b = fresh.checkpoints[point];
            // Must stop here on a difference, because the loop below uses one index for both
            // lists.
            ASSERT_EQ(a.size(), b.size());
            for (size_t line = 0; line < a.size(); ++line) {
                // Compared line by line, so a failure names the widget by its path and shows both
                // states of it.
                EXPECT_EQ(a[line], b[line]);
            }
        }
    }
}

}  // namespace
