#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/UIWidgets.h"
#include "flow/GameNames.h"
#include "scenes/GameplayTuning.h"
#include "screens/UIManager.h"
#include "tests/ColourScience.h"
#include "tests/GameplayTestSupport.h"
#include "track/EndPlatformController.h"

namespace {

using ColourScience::Blend;
using ColourScience::ContrastRatio;

// What can be behind a widget where no panel covers it: the sky from top to horizon, the
// white end wall, and every band's ground and obstacle colours.
std::vector<Engine::Rgba> SceneColours(const Engine::Camera& camera) {
    std::vector<Engine::Rgba> colours{camera.backgroundTop, camera.backgroundBottom, {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const LevelData& band : GameplayLevelBands()) {
        colours.insert(colours.end(), band.GroundColors->begin(), band.GroundColors->end());
        colours.insert(colours.end(), band.ObstacleColors->begin(), band.ObstacleColors->end());
    }
    return colours;
}

bool Covers(const Engine::UIRect::Rect& outer, const Engine::UIRect::Rect& inner) {
    float x = inner.x + inner.width * 0.5f;
    float y = inner.y + inner.height * 0.5f;
    return x >= outer.x && x <= outer.x + outer.width && y >= outer.y && y <= outer.y + outer.height;
}

// The colour a widget drawn before `text` leaves under the text's middle, if it covers it.
bool PaintUnder(const Engine::Component& widget, const Engine::UIRect::Rect& textRect, Engine::Rgba& paint) {
    const auto* rect = widget.Owner().GetComponent<Engine::UIRect>();
    if (rect == nullptr || !Covers(rect->CanvasRect(), textRect)) {
        return false;
    }
    if (const auto* image = dynamic_cast<const Engine::UIImage*>(&widget)) {
        paint = image->color;
        return image->fillAmount >= 1.0f;
    }
    if (const auto* raw = dynamic_cast<const Engine::UIRawImage*>(&widget)) {
        // The middle texel's alpha: a disc is solid there.
        const Engine::Texture* texture = raw->texture.get();
        if (texture == nullptr || texture->Empty()) {
            return false;
        }
        size_t middle = (static_cast<size_t>(texture->height / 2) * static_cast<size_t>(texture->width) +
                         static_cast<size_t>(texture->width / 2)) * 4;
        paint = raw->color;
        paint.a *= static_cast<float>(texture->rgba[middle + 3]) / 255.0f;
        return true;
    }
    return false;
}

// The carousel's camera stands still and its labels sit over its sky (the stage and the row lie
// below them), or on solid badges and buttons.
std::vector<Engine::Rgba> SkyColours(const Engine::Camera& camera) {
    return {camera.backgroundTop, camera.backgroundBottom};
}

class LabelContrastTest : public GameplayTest {
protected:
    // Every shown label against what is drawn under it, over each colour the scene may show
    // there: a label on a solid button or badge is measured against that paint alone, one over
    // the scene or a see-through panel against every colour the scene may put behind it.
    void ExpectReadableLabels(const char* screen, const std::vector<Engine::Rgba>& sceneColours) {
        SCOPED_TRACE(screen);
        const std::vector<Engine::Component*>& widgets = Runtime().Renderables().widgets;
        for (size_t i = 0; i < widgets.size(); ++i) {
            const auto* text = dynamic_cast<const Engine::UIText*>(widgets[i]);
            if (text == nullptr || !text->IsActive() || text->text.empty() || text->color.a <= 0.0f) {
                continue;
            }
            Engine::UIRect::Rect rect = text->Owner().GetComponent<Engine::UIRect>()->CanvasRect();
            float worst = 21.0f;
            for (Engine::Rgba under : sceneColours) {
                for (size_t j = 0; j < i; ++j) {
                    Engine::Rgba paint;
                    if (widgets[j]->IsActive() && PaintUnder(*widgets[j], rect, paint)) {
                        under = Blend(paint, under);
                    }
                }
                worst = std::min(worst, ContrastRatio(Blend(text->color, under), under));
            }
            EXPECT_GE(worst, 4.5f) << '"' << text->text << "\" on " << text->Owner().Name();
        }
    }
    void ExpectReadableLabels(const char* screen) {
        ExpectReadableLabels(screen, SceneColours(*Engine::Camera::Main()));
    }
};

// Every label a player reads, bare over the moving scene, on a see-through panel or on a solid
// button, stands at 4.5:1 against what is behind it, whatever the scene shows there.
TEST_F(LabelContrastTest, EveryShownLabelStandsOutFromWhatIsDrawnUnderIt) {
    Load();
    Frames(2);
    ExpectReadableLabels("start screen");
    Manager().PlayingGame();
    Frames(30);
    ExpectReadableLabels("playing");
    Manager().PauseGame();
    Frames(2);
    ExpectReadableLabels("paused");
    Manager().UnPauseGame();
    Frames(2);
    ExpectReadableLabels("counting down to play");
    Frames(240);
    Manager().Revive();
    Frames(90);
    ExpectReadableLabels("revive offer");
    Manager().GameOver();
    Frames(120);
    ExpectReadableLabels("game over");
    UIManager& screens = *UIManager::Instance();
    screens.SettingBtn();
    screens.ToggleSound();
    screens.ToggleMusic();
    Frames(60);
    ExpectReadableLabels("settings, sound and music off");
    screens.BackBtn();
    screens.DailyRewardBtn();
    Frames(60);
    ExpectReadableLabels("daily reward counting in");
}

TEST_F(LabelContrastTest, TheLevelCardStandsOutOverTheFade) {
    Load();
    Frames(2);
    Manager().PlayingGame();
    Frames(30);
    Manager().PassLevel();
    for (int frame : {1, 30, 55}) {
        SCOPED_TRACE(frame);
        Frames(frame == 1 ? 1 : 25);
        ExpectReadableLabels("level complete");
    }
}

TEST_F(LabelContrastTest, TheCarouselsLabelsStandOutFromItsSkyAndBadges) {
    Load();
    Frames(2);
    Runtime().LoadSceneNow(SceneNames::Character);
    Frames(30);
    ExpectReadableLabels("carousel", SkyColours(*Engine::Camera::Main()));
}

// The "LEVEL N" on the finish wall reads against the wall, over the sky behind it.
TEST_F(LabelContrastTest, TheFinishWallsLevelTextStandsOutFromTheWall) {
    Load();
    Frames(1);
    auto* finish = Runtime().ActiveScene().Find("EndPlatform");
    ASSERT_NE(finish, nullptr);
    const auto* label = finish->GetComponentInChildren<Engine::TextMesh>();
    const auto* wall = finish->FindChild("EndWall")->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(wall, nullptr);
    const Engine::Camera& camera = *Engine::Camera::Main();
    for (Engine::Rgba sky : {camera.backgroundTop, camera.backgroundBottom}) {
        Engine::Rgba under = Blend(wall->SharedMaterial()->color, sky);
        EXPECT_GE(ContrastRatio(label->color, under), 4.5f);
    }
}

// With the ball in an outer lane the camera stands over that lane; the wall's number moves
// with it rather than hang half off the screen.
TEST_F(LabelContrastTest, TheFinishWallsLevelTextKeepsToTheCamerasLane) {
    Load();
    Frames(1);
    Engine::GameObject* finish = Runtime().ActiveScene().Find("EndPlatform");
    ASSERT_NE(finish, nullptr);
    finish->SetActive(true);
    Engine::GameObject& camera = Engine::Camera::Main()->Owner();
    for (float x : {2.0f, -2.0f, 0.0f}) {
        SCOPED_TRACE(x);
        Engine::Vec3 p = camera.Position();
        camera.SetPosition({x, p.y, p.z});
        Frames(1);
        EXPECT_FLOAT_EQ(finish->GetComponentInChildren<Engine::TextMesh>()->Owner().Position().x, x);
    }
}

}  // namespace
