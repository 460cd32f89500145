/*
 * Checks that cached transforms give the same results as computing them afresh. FromRoot is the
 * reference: it rebuilds a world matrix from local values alone, and SameBits compares it with the
 * cached one after each edit to a small hierarchy. The other tests check that an object's version
 * moves only with a real change to it or an ancestor, and that a renderer's bounds follow both
 * mesh and transform.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/TestSupport.h"

namespace {

// The world matrix built from the root on every query, as it was before it was cached.
Engine::Mat4 FromRoot(const Engine::GameObject& object) {
    // The parent's matrix stands on the left and products are formed from the root down: root *
    // middle first, then * leaf. Another grouping could round differently and fail the bitwise
    // comparison.
    Engine::Mat4 local = Engine::Mat4::Trs(object.LocalPosition(), object.EulerAngles(), object.LocalScale());
    return object.Parent() == nullptr ? local : FromRoot(*object.Parent()) * local;
}

// Comparing bytes tells 0 from -0, which == calls equal; the edit that moves the root to -0
// depends on this.
bool SameBits(const Engine::Mat4& a, const Engine::Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

class TransformTest : public ::testing::Test {
protected:
    HeadlessFixture fixture;
};

TEST_F(TransformTest, CachedWorldMatricesMatchARebuildFromTheRootBitForBit) {
    auto& root = fixture.Scene().CreateObject("root");
    auto& middle = root.CreateChild("middle");
    auto& leaf = middle.CreateChild("leaf");
    auto& sibling = root.CreateChild("sibling");
    const std::vector<Engine::GameObject*> all = {&root, &middle, &leaf, &sibling};
    struct Edit {
        const char* what;
        Engine::GameObject* object;
        void (*apply)(Engine::GameObject&);
    };
    // The edits build on each other and their order matters: the leaf is placed in world space
    // only once its parent is turned and the root scaled, so its local position has to be worked
    // back through both.
    const Edit edits[] = {
        {"leaf placed", &leaf, [](Engine::GameObject& o) { o.SetLocalPosition({0.3f, -1.7f, 2.9f}); }},
        {"middle turned", &middle, [](Engine::GameObject& o) { o.SetEulerAngles({33.0f, -71.5f, 12.25f}); }},
        {"root moved", &root, [](Engine::GameObject& o) { o.SetPosition({10.1f, 0.7f, -54.3f}); }},
        {"root scaled", &root, [](Engine::GameObject& o) { o.SetLocalScale({1.5f, 0.25f, 3.0f}); }},
        {"leaf placed in world space", &leaf, [](Engine::GameObject& o) { o.SetPosition({1.0f, 2.0f, 3.0f}); }},
        {"middle rolled on", &middle,
         [](Engine::GameObject& o) { o.SetEulerAngles(o.EulerAngles() + Engine::Vec3{5.1f, 0.0f, 0.0f}); }},
        {"root to -0", &root, [](Engine::GameObject& o) { o.SetLocalPosition({-0.0f, 0.0f, -0.0f}); }},
        {"sibling turned", &sibling, [](Engine::GameObject& o) { o.SetEulerAngles({0.0f, 90.0f, 0.0f}); }},
        {"root turned", &root, [](Engine::GameObject& o) { o.SetEulerAngles({0.0f, 0.0f, 180.0f}); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply(*edit.object);
        // Read in two orders: a leaf first (rebuilding its ancestors on the way) and the root first.
        EXPECT_TRUE(SameBits(leaf.WorldMatrix(), FromRoot(leaf)));
        for (Engine::GameObject* object : all) {
            SCOPED_TRACE(object->Name());
            EXPECT_TRUE(SameBits(object->WorldMatrix(), FromRoot(*object)));
            Engine::Vec3 position = object->Position();
            Engine::Vec3 expected = FromRoot(*object).GetTranslation();
            EXPECT_EQ(std::memcmp(&position, &expected, sizeof position), 0);
        }
    }
}

TEST_F(TransformTest, TheVersionChangesForTheObjectAndItsDescendantsOnlyWhenSomethingChanged) {
    auto& root = fixture.Scene().CreateObject("root");
    auto& child = root.CreateChild("child");
    auto& other = fixture.Scene().CreateObject("other");
    (void)child.WorldMatrix();
    (void)other.WorldMatrix();
    // Read after both world matrices have been built, so that first build cannot be mistaken for a
    // change.
    uint64_t childBefore = child.TransformVersion();
    uint64_t otherBefore = other.TransformVersion();

    root.SetLocalPosition(root.LocalPosition());  // the same value: no change
    EXPECT_EQ(child.TransformVersion(), childBefore);
    // Only the root is edited, yet the child's version must differ, because its world position
    // depends on the root. The amount of the change is left open.
    root.SetLocalPosition({0, 0, 1});
    EXPECT_NE(child.TransformVersion(), childBefore);
    EXPECT_EQ(child.Position(), (Engine::Vec3{0, 0, 1}));
    EXPECT_EQ(other.TransformVersion(), otherBefore);
}

TEST_F(TransformTest, ARendererBoundsFollowTheObjectAndTheMesh) {
    auto& object = fixture.Scene().CreateObject("box");
    auto& holder = object.AddComponent<Engine::MeshHolder>();
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    EXPECT_EQ(renderer.WorldBounds().size, Engine::Vec3::Zero());
    const Engine::Mesh& mesh = fixture.Runtime().AssetStore().AddMesh(Engine::Mesh::Box("transform-test", {2, 4, 6}));
    // Assigned after the bounds were already read as empty, so a result remembered from that first
    // query must not survive.
    holder.mesh = &mesh;
    EXPECT_EQ(renderer.WorldBounds().size, (Engine::Vec3{2, 4, 6}));
    object.SetLocalScale({2, 1, 1});
    object.SetPosition({0, 0, 5});
    // The scale doubles only x, 2 * 2 = 4, and the move shifts the centre without touching the
    // size.
    EXPECT_EQ(renderer.WorldBounds().size, (Engine::Vec3{4, 4, 6}));
    EXPECT_EQ(renderer.WorldBounds().center, (Engine::Vec3{0, 0, 5}));
}

}  // namespace
