#include "player/ObstacleFader.h"
#include "tests/GameplayTestSupport.h"

namespace {

// A still box the camera looks through on its way to the ball, drawn with the obstacles'
// shared material, as the track's obstacles are.
class ObstacleFaderTest : public GameplayTest {
protected:
    void SetUp() override {
        LoadBareBand();
        Manager().PlayingGame();
        Frames(30);
        fader = Engine::Camera::Main()->Owner().GetComponent<ObstacleFader>();
        ASSERT_NE(fader, nullptr);
        auto& box = Runtime().ActiveScene().CreateObject("TestObstacle");
        // In the assets, so the mesh outlives the scene that draws it.
        Engine::Assets& assets = Runtime().AssetStore();
        const Engine::Mesh* mesh = assets.FindMesh("fader-test-box");
        if (mesh == nullptr) {
            mesh = &assets.AddMesh(Engine::Mesh::Box("fader-test-box", {1.0f, 1.0f, 1.0f}));
        }
        box.AddComponent<Engine::MeshHolder>().mesh = mesh;
        renderer = &box.AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterial(const_cast<Engine::Material*>(fader->obstacleMaterial));
    }
    void PlaceBetweenCameraAndBall(float share) {
        Engine::Vec3 eye = Engine::Camera::Main()->Owner().Position();
        Engine::Vec3 ball = Ball().Owner().Position();
        renderer->Owner().SetPosition(eye + (ball - eye) * share);
    }
    float DrawnAlpha() const { return renderer->DrawMaterial()->color.a; }

    ObstacleFader* fader = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
};

TEST_F(ObstacleFaderTest, AnObstacleFadesOnlyWhileItHidesTheBall) {
    struct Case {
        const char* where;
        float share;     // of the way from the camera to the ball
        Engine::Vec3 aside;
        float alpha;
    };
    const Case cases[] = {
        {"half way, in the line of sight", 0.5f, {}, 0.5f},
        {"just before the ball", 0.8f, {}, 0.5f},
        {"beside the line of sight", 0.5f, {3.0f, 0.0f, 0.0f}, 1.0f},
        {"beyond the ball", 1.6f, {}, 1.0f},
        {"back in the line of sight", 0.3f, {}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        PlaceBetweenCameraAndBall(c.share);
        renderer->Owner().SetPosition(renderer->Owner().Position() + c.aside);
        Frame({});
        EXPECT_FLOAT_EQ(DrawnAlpha(), c.alpha);
        EXPECT_FLOAT_EQ(fader->obstacleMaterial->color.a, 1.0f) << "the shared material stays opaque";
    }
}

// The faded copy keeps the band's colour: only its alpha differs from the shared material.
TEST_F(ObstacleFaderTest, AFadedObstacleKeepsTheBandsColour) {
    PlaceBetweenCameraAndBall(0.5f);
    Frame({});
    const Engine::Rgba& drawn = renderer->DrawMaterial()->color;
    EXPECT_FLOAT_EQ(drawn.r, fader->obstacleMaterial->color.r);
    EXPECT_FLOAT_EQ(drawn.g, fader->obstacleMaterial->color.g);
    EXPECT_FLOAT_EQ(drawn.b, fader->obstacleMaterial->color.b);
}

}  // namespace
