#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ObjectPool.h"
#include "tests/TestSupport.h"

namespace {

class Pooled : public Engine::Component {
public:
    Engine::Vec3 positionOnActivate;
    int creations = 0;
    int activations = 0;
    int deactivations = 0;

protected:
    void OnCreate() override { ++creations; }
    void OnActivate() override {
        ++activations;
        positionOnActivate = Owner().Position();
    }
    void OnDeactivate() override { ++deactivations; }
};

// The same, copied from its template's prototype instead of built for each instance.
class CopiedPooled final : public Pooled {
protected:
    std::unique_ptr<Engine::Component> CopyForInstance() const override { return CopyOf(*this); }
};

class ObjectPoolTest : public ::testing::Test {
protected:
    HeadlessFixture fixture;
    Engine::ObjectTemplate pooledTemplate{"pooled", [](Engine::GameObject& root) { root.AddComponent<Pooled>(); }};
    Engine::ObjectPool<Pooled> pool;
};

TEST_F(ObjectPoolTest, TakesTheFirstInactiveElementAndGrowsOnlyWhenAllAreInUse) {
    Pooled* first = pool.Place(pooledTemplate, {0.0f, 0.0f, 1.0f});
    Pooled* second = pool.Place(pooledTemplate, {0.0f, 0.0f, 2.0f});
    ASSERT_NE(first, second);
    EXPECT_EQ(pool.Size(), 2u);
    EXPECT_EQ(pool.ActiveCount(), 2u);
    EXPECT_EQ(second->Owner().Position(), (Engine::Vec3{0.0f, 0.0f, 2.0f}));

    // Retiring is deactivating: the retired element comes back before any new one is made.
    first->Owner().SetActive(false);
    EXPECT_EQ(pool.ActiveCount(), 1u);
    Pooled* reused = pool.Place(pooledTemplate, {0.0f, 0.0f, 3.0f});
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->Owner().Position(), (Engine::Vec3{0.0f, 0.0f, 3.0f}));
    EXPECT_TRUE(reused->Owner().ActiveInHierarchy());
    EXPECT_EQ(pool.Size(), 2u);

    // Earlier elements are preferred when several are free.
    first->Owner().SetActive(false);
    second->Owner().SetActive(false);
    EXPECT_EQ(pool.Take(pooledTemplate), first);
}

TEST_F(ObjectPoolTest, TakeLeavesANewElementInactiveAndAFreeOneWhereItWas) {
    Pooled* taken = pool.Take(pooledTemplate);
    EXPECT_FALSE(taken->Owner().ActiveSelf());
    EXPECT_EQ(pool.ActiveCount(), 0u);
    // Not placed, so still free: the next take hands out the same element.
    EXPECT_EQ(pool.Take(pooledTemplate), taken);
    EXPECT_EQ(pool.Size(), 1u);
}

TEST_F(ObjectPoolTest, APlacedElementIsAlreadyInPlaceWhenItHearsOfItsActivation) {
    const Engine::Vec3 places[] = {{2.0f, 0.0f, 5.0f}, {-2.0f, 1.0f, 9.0f}};
    for (Engine::Vec3 place : places) {
        Pooled* element = pool.Place(pooledTemplate, place);
        EXPECT_EQ(element->positionOnActivate, place);
        element->Owner().SetActive(false);
    }
    // The reused element moved again before it heard of its second activation.
    EXPECT_EQ(pool.Size(), 1u);
}

// A spare made ahead has had its creation call and nothing else, built or copied, until it
// is placed.
TEST_F(ObjectPoolTest, AFilledPoolsSparesHearOfNoActivationUntilPlaced) {
    Engine::ObjectTemplate copiedTemplate{"copied", [](Engine::GameObject& root) { root.AddComponent<CopiedPooled>(); }};
    ASSERT_FALSE(pooledTemplate.CopiesPrototype());
    ASSERT_TRUE(copiedTemplate.CopiesPrototype());
    for (const Engine::ObjectTemplate* objectTemplate : {&pooledTemplate, &copiedTemplate}) {
        SCOPED_TRACE(objectTemplate->Name());
        Engine::ObjectPool<Pooled> spares;
        spares.Fill(*objectTemplate, 2);
        ASSERT_EQ(spares.Size(), 2u);
        for (const Pooled* spare : spares.Elements()) {
            EXPECT_FALSE(spare->Owner().ActiveSelf());
            EXPECT_EQ(spare->creations, 1);
            EXPECT_EQ(spare->activations, 0);
            EXPECT_EQ(spare->deactivations, 0);
        }
        Pooled* placed = spares.Place(*objectTemplate, {0.0f, 0.0f, 4.0f});
        EXPECT_EQ(placed, spares.Elements().front());
        EXPECT_EQ(placed->activations, 1);
        EXPECT_EQ(placed->positionOnActivate, (Engine::Vec3{0.0f, 0.0f, 4.0f}));
    }
}

}  // namespace
