#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/TestSupport.h"

namespace {

class Listener : public Engine::Component {
public:
    std::vector<std::string> seen;

protected:
    void OnColliderEntered(Engine::BoxCollider& other) override { seen.push_back(other.tag); }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine::GameObject& Box(const std::string& tag, Engine::Vec3 position, bool trigger, Engine::Vec3 size = {1, 1, 1}) {
        auto& object = fixture.Scene().CreateObject(tag);
        object.SetPosition(position);
        auto& collider = object.AddComponent<Engine::BoxCollider>();
        collider.tag = tag;
        collider.isTrigger = trigger;
        collider.size = size;
        return object;
    }
    HeadlessFixture fixture;
};

TEST_F(PhysicsTest, TriggerEnterIsReportedOncePerOverlapToBothSides) {
    auto& trigger = Box("trigger", {0, 0, 0}, true);
    auto& ball = Box("ball", {0, 0, 5}, false);
    auto& coin = Box("coin", {0, 0, 0.5f}, true);
    auto& triggerListener = trigger.AddComponent<Listener>();
    auto& ballListener = ball.AddComponent<Listener>();
    fixture.Frames(1);
    EXPECT_EQ(triggerListener.seen, (std::vector<std::string>{"coin"}));

    ball.SetPosition({0, 0, 0.2f});
    fixture.Frames(3);
    EXPECT_EQ(triggerListener.seen, (std::vector<std::string>{"coin", "ball"}));
    EXPECT_EQ(ballListener.seen, (std::vector<std::string>{"trigger", "coin"}));

    // Deactivation ends the overlap, even when the object comes back before the next step.
    ball.SetActive(false);
    ball.SetActive(true);
    fixture.Frames(1);
    EXPECT_EQ(ballListener.seen, (std::vector<std::string>{"trigger", "coin", "trigger", "coin"}));
    (void)coin;
}

TEST_F(PhysicsTest, TwoSolidCollidersReportNothing) {
    auto& a = Box("a", {0, 0, 0}, false);
    Box("b", {0, 0, 0.5f}, false);
    auto& listener = a.AddComponent<Listener>();
    fixture.Frames(2);
    EXPECT_TRUE(listener.seen.empty());
}

TEST_F(PhysicsTest, RaysHitTheNearestSolidIgnoringTriggersAndTheirOwnStart) {
    Box("inside", {0, 0, 0}, false, {2, 2, 2});
    Box("trigger", {0, 0, 2}, true);
    Box("far", {0, 0, 6}, false);
    Box("near", {0, 0, 4}, false);
    struct Case {
        Engine::Vec3 origin;
        Engine::Vec3 direction;
        float length;
        const char* expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 10.0f, "near"},
        {{0, 0, 0}, {0, 0, 1}, 3.4f, nullptr},
        {{0, 0, 0}, {0, 0, 1}, 3.5f, "near"},
        {{0, 0, 10}, {0, 0, -1}, 10.0f, "far"},
        {{0, 5, 0}, {0, -1, 0}, 10.0f, "inside"},
        {{3, 0, 0}, {1, 0, 0}, 10.0f, nullptr},
    };
    for (const Case& c : cases) {
        Engine::RaycastHit hit;
        bool found = Engine::Physics::Raycast(c.origin, c.direction, c.length, hit);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found) << hit.Tag();
        } else {
            ASSERT_TRUE(found) << c.expected;
            EXPECT_EQ(hit.Tag(), c.expected);
            EXPECT_EQ(hit.object->Name(), c.expected);
        }
    }
}

TEST_F(PhysicsTest, ColliderScalesWithTheObjectAndItsParent) {
    auto& parent = fixture.Scene().CreateObject("parent");
    parent.SetLocalScale({2, 1, 1});
    parent.SetPosition({10, 0, 0});
    auto& child = parent.CreateChild("child");
    child.SetLocalPosition({1, 0, 0});
    auto& collider = child.AddComponent<Engine::BoxCollider>();
    collider.size = {1, 2, 3};
    Engine::Bounds bounds = collider.WorldBounds();
    EXPECT_EQ(bounds.center, (Engine::Vec3{12, 0, 0}));
    EXPECT_EQ(bounds.size, (Engine::Vec3{2, 2, 3}));
}

}  // namespace
