/*
 * Exercises the engine's component lifecycle by having test components append their calls to one
 * shared list and comparing that list with an exact expected sequence. Objects are added to the
 * fixture's scene, frames are advanced with Frames, and activation, destruction or scene loads
 * happen between frames or from inside a frame callback. Since whole sequences are compared, a
 * missing, extra or reordered call fails a test. Later tests cover sets kept across scene reloads
 * and templates, where the state of the resulting objects matters as well as the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "tests/TestSupport.h"

namespace {

// Shared by the recorders of a test, so calls made on different objects land in one list in the
// order they happened.
std::vector<std::string> journal;

// Writes its label and the name of the call to the journal for each lifecycle call. A test can
// hook onFrame to act in the middle of a frame.
class Recorder : public Engine::Component {
public:
    explicit Recorder(std::string label) : name(std::move(label)) {}
    std::string name;
    std::function<void(Recorder&)> onFrame;

protected:
    void OnCreate() override { journal.push_back(name + ".create"); }
    void OnActivate() override { journal.push_back(name + ".activate"); }
    void OnFirstFrame() override { journal.push_back(name + ".first"); }
    void OnFrame() override {
        // Recorded before the hook runs, so whatever the hook triggers appears in the journal
        // after this entry.
        journal.push_back(name + ".frame");
        if (onFrame) {
            onFrame(*this);
        }
    }
    void OnDeactivate() override { journal.push_back(name + ".deactivate"); }
    void OnDestroyed() override { journal.push_back(name + ".destroy"); }
};

// Together with Late, brackets a plain Recorder, which declares no order of its own: -10 runs
// before it and 10 after it, whatever order they were added in.
class Early : public Recorder {
public:
    static constexpr int ExecutionOrder = -10;
    using Recorder::Recorder;
};

class Late : public Recorder {
public:
    static constexpr int ExecutionOrder = 10;
    using Recorder::Recorder;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The journal outlives a single test, so entries left by an earlier one would break the exact
    // comparisons.
    void SetUp() override { journal.clear(); }
    HeadlessFixture fixture;
};

// Creation and activation happen inside AddComponent, so they follow the order of adding: late,
// plain, early. Execution order applies to the frame calls, giving early, plain, late. First-frame
// calls of the three components are finished before the first of their ordinary frame calls.
// Destroying the object deactivates both its components before destroying either, in the order of
// adding.
TEST_F(LifecycleTest, CallsRunInOrderWithExecutionOrderFirst) {
    auto& scene = fixture.Scene();
    auto& a = scene.CreateObject("a");
    a.AddComponent<Late>("late");
    a.AddComponent<Recorder>("plain");
    scene.CreateObject("b").AddComponent<Early>("early");
    fixture.Frames(2);
    scene.Destroy(a);
    std::vector<std::string> expected = {
        "late.create",  "late.activate",  "plain.create", "plain.activate", "early.create", "early.activate",
        "early.first",  "plain.first",    "late.first",   "early.frame",    "plain.frame",  "late.frame",
        "early.frame",  "plain.frame",    "late.frame",   "late.deactivate", "plain.deactivate",
        "late.destroy", "plain.destroy"};
    EXPECT_EQ(journal, expected);
}

// Deactivating the parent reaches the child's component at once, though the child's own flag stays
// true. The frame run while inactive records nothing and does not use up the first-frame call,
// which comes after reactivation.
TEST_F(LifecycleTest, ActivationCascadesAndFirstFrameWaitsForActivity) {
    auto& scene = fixture.Scene();
    auto& parent = scene.CreateObject("parent");
    auto& child = parent.CreateChild("child");
    child.AddComponent<Recorder>("child");
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    fixture.Frames(1);
    parent.SetActive(true);
    fixture.Frames(1);
    std::vector<std::string> expected = {"child.create", "child.activate", "child.deactivate", "child.activate",
                                         "child.first", "child.frame"};
    EXPECT_EQ(journal, expected);
}

// Frames with nothing new in between, activated by another's frame call or from outside: the
// first frame comes in the frame after the activation.
TEST_F(LifecycleTest, AWaitingComponentGetsItsFirstFrameInTheFrameAfterItsActivation) {
    auto& scene = fixture.Scene();
    auto& byFrame = scene.CreateObject("byFrame");
    byFrame.AddComponent<Recorder>("byFrame");
    byFrame.SetActive(false);
    auto& byHand = scene.CreateObject("byHand");
    byHand.AddComponent<Recorder>("byHand");
    byHand.SetActive(false);
    auto& switcher = scene.CreateObject("switcher").AddComponent<Recorder>("switcher");
    int frames = 0;
    switcher.onFrame = [&](Recorder&) {
        // The third switcher frame activates byFrame, so its activation sits right after the third
        // "switcher.frame". Its first frame opens frame four. byHand, activated after frame five,
        // gets its own in frame six, where the frame calls follow creation order and not
        // activation order: byFrame, byHand, switcher.
        if (++frames == 3) {
            byFrame.SetActive(true);
        }
    };
    fixture.Frames(5);
    byHand.SetActive(true);
    fixture.Frames(1);
    std::vector<std::string> expected = {
        "byFrame.create", "byFrame.activate", "byFrame.deactivate", "byHand.create", "byHand.activate",
        "byHand.deactivate", "switcher.create", "switcher.activate",
        "switcher.first", "switcher.frame", "switcher.frame", "switcher.frame", "byFrame.activate",
        "byFrame.first", "byFrame.frame", "switcher.frame", "byFrame.frame", "switcher.frame", "byHand.activate",
        "byHand.first", "byFrame.frame", "byHand.frame", "switcher.frame"};
    EXPECT_EQ(journal, expected);
}

// The object is created and destroyed within one frame call, so its journal holds creation,
// activation, deactivation and destruction, but no first frame or frame.
TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartNextFrameAndDestroyedOnesStayReadable) {
    auto& scene = fixture.Scene();
    Engine::Ref<Engine::GameObject> spawned;
    auto& spawner = scene.CreateObject("spawner").AddComponent<Recorder>("spawner");
    spawner.onFrame = [&](Recorder& self) {
        self.onFrame = nullptr;
        auto& made = fixture.Scene().CreateObject("made");
        made.AddComponent<Recorder>("made");
        spawned = &made;
        // The reference stops giving the object once it is destroyed, so a plain pointer is needed
        // to look at it afterwards.
        auto* raw = &made;
        fixture.Scene().Destroy(*raw);
        // Memory stays valid until the end of the frame; the reference reads as none.
        EXPECT_EQ(raw->Name(), "made");
        EXPECT_TRUE(raw->IsDestroyed());
        EXPECT_FALSE(spawned);
    };
    fixture.Frames(2);
    std::vector<std::string> expected = {"spawner.create", "spawner.activate", "spawner.first", "spawner.frame",
                                         "made.create",    "made.activate",    "made.deactivate", "made.destroy",
                                         "spawner.frame"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameWaitsAndSceneLoadKeepsSurvivors) {
    auto& runtime = fixture.Runtime();
    runtime.RegisterScene("Next", [](Engine::Scene& scene) { scene.CreateObject("fresh").AddComponent<Recorder>("fresh"); });
    auto& scene = fixture.Scene();
    auto& keeper = scene.CreateObject("keeper");
    keeper.AddComponent<Recorder>("keeper");
    keeper.SurviveSceneLoads();
    auto& doomed = scene.CreateObject("doomed");
    doomed.AddComponent<Recorder>("doomed");
    auto& later = scene.CreateObject("later");
    later.AddComponent<Recorder>("later");
    // Unlike Destroy, this leaves the object alive until the frame runs, which the next check
    // relies on.
    scene.DestroyAtEndOfFrame(later);
    EXPECT_FALSE(later.IsDestroyed());
    // The request is carried out during the following frame. The same Scene object then holds the
    // new content, so the reference taken before the load is still used for the lookups below.
    runtime.RequestSceneLoad("Next");
    fixture.Frames(1);
    EXPECT_EQ(scene.Name(), "Next");
    EXPECT_NE(scene.Find("keeper"), nullptr);
    EXPECT_NE(scene.Find("fresh"), nullptr);
    EXPECT_EQ(scene.Find("doomed"), nullptr);
    EXPECT_EQ(scene.Find("later"), nullptr);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "doomed.destroy"), journal.end());
    EXPECT_EQ(std::find(journal.begin(), journal.end(), "keeper.destroy"), journal.end());
}

// A panel kept through reloads of "Panel": a root with a recorder and a label under it.
void BuildKeptPanel(Engine::Scene& scene) {
    // True means the kept set is back in the scene. Going on to build would add a second panel, so
    // the builder must stop here.
    if (scene.TakeKept("panel")) {
        return;
    }
    // Objects made between BeginKept and EndKept form the set that a later TakeKept with the same
    // key asks for.
    scene.BeginKept("panel");
    auto& root = scene.CreateObject("panel");
    root.AddComponent<Recorder>("panel");
    auto& label = root.CreateChild("label");
    label.AddComponent<Engine::UIRect>();
    label.AddComponent<Engine::UIText>().text = "built";
    scene.EndKept();
}

// Each case builds a panel, alters it as a game would, loads a scene and checks whether the
// original root survived. Changed values are put back on return, but destroying an object of the
// set or adding a component to it makes the reload build a new one.
TEST_F(LifecycleTest, AKeptSetComesBackAsBuiltOnlyThroughAReloadOfItsScene) {
    struct Case {
        const char* name;
        const char* reload;
        void (*play)(Engine::GameObject& label);
        bool keptAfter;
    };
    const Case cases[] = {
        {"a reload of its scene", "Panel", [](Engine::GameObject&) {}, true},
        {"a reload after its label was destroyed", "Panel", [](Engine::GameObject& label) { Engine::Scenes::Destroy(label); }, false},
        {"a reload after a component was added", "Panel", [](Engine::GameObject& label) { label.AddComponent<Recorder>("extra"); }, false},
        {"a load of another scene", "Other", [](Engine::GameObject&) {}, false},
    };
    auto& runtime = fixture.Runtime();
    runtime.RegisterScene("Panel", BuildKeptPanel);
    runtime.RegisterScene("Other", [](Engine::Scene&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading another scene drops a set kept by the previous case, as the last case itself
        // shows, so each case starts with a newly built panel.
        runtime.LoadSceneNow("Other");
        runtime.LoadSceneNow("Panel");
        // Uses up the panel's first-frame call, so that seeing "panel.first" after the reload
        // proves the call is made anew.
        fixture.Frames(1);
        Engine::GameObject* root = fixture.Scene().Find("panel");
        ASSERT_NE(root, nullptr);
        // Reads as none once the root is destroyed, which tells the original root from a rebuilt
        // one with the same name.
        Engine::Ref<Engine::GameObject> kept(root);
        Engine::GameObject& label = *root->Children()[0];
        // Text, position and active flag are all moved away from their built values, so the checks
        // after the reload can tell restoring from leaving alone.
        label.GetComponent<Engine::UIText>()->text = "played";
        label.SetLocalPosition({5, 0, 0});
        label.SetActive(false);
        c.play(label);
        fixture.Frames(1);
        journal.clear();
        runtime.LoadSceneNow(c.reload);
        EXPECT_EQ(kept.Get() != nullptr, c.keptAfter);
        if (c.keptAfter) {
            // The surviving set is deactivated when its scene goes and activated when the builder
            // takes it back, without a destroy or create call.
            const std::vector<std::string> parkedAndBack = {"panel.deactivate", "panel.activate"};
            EXPECT_EQ(journal, parkedAndBack) << "no destruction, no creation";
            journal.clear();
            fixture.Frames(1);
            const std::vector<std::string> firstFrameAgain = {"panel.first", "panel.frame"};
            EXPECT_EQ(journal, firstFrameAgain);
            const Engine::GameObject& back = *kept.Get()->Children()[0];
            EXPECT_EQ(back.GetComponent<Engine::UIText>()->text, "built");
            EXPECT_EQ(back.LocalPosition(), Engine::Vec3{});
            EXPECT_TRUE(back.ActiveInHierarchy());
        } else if (std::string(c.reload) == "Panel") {
            ASSERT_NE(fixture.Scene().Find("panel"), nullptr) << "built again";
            EXPECT_EQ(fixture.Scene().Find("panel")->Children()[0]->GetComponent<Engine::UIText>()->text, "built");
        }
    }
}

// Records what its creation call could see of another object. The position {-1, -1, -1} marks that
// part was still null then.
class PartUser : public Engine::Component {
public:
    Engine::GameObject* part = nullptr;
    Engine::Vec3 seenAtCreation;

protected:
    void OnCreate() override { seenAtCreation = part != nullptr ? part->LocalPosition() : Engine::Vec3{-1, -1, -1}; }
};

TEST_F(LifecycleTest, TemplatesMeasureWithoutInstancesAndInstancesReferToTheirOwnParts) {
    Engine::ObjectTemplate platform("platform", [](Engine::GameObject& root) {
        auto& ground = root.CreateChild("ground");
        ground.SetLocalPosition({0, 0, 2});
        ground.AddComponent<Engine::MeshHolder>().mesh = nullptr;
        auto& user = root.AddComponent<PartUser>();
        // Assigned after AddComponent, yet instances see the part in OnCreate. For a template the
        // creation call therefore comes after the builder has finished, not inside AddComponent as
        // it does for an object in a scene.
        user.part = &ground;
    });
    size_t before = fixture.Scene().ObjectCount();
    const auto& prototype = platform.Prototype();
    EXPECT_EQ(prototype.Children().size(), 1u);
    // The prototype and its child can be inspected without adding to the scene's object count.
    EXPECT_EQ(fixture.Scene().ObjectCount(), before);

    auto& first = platform.Instantiate(fixture.Scene(), {0, 0, 10});
    auto& second = platform.Instantiate(fixture.Scene(), {0, 0, 20});
    auto* firstUser = first.GetComponent<PartUser>();
    auto* secondUser = second.GetComponent<PartUser>();
    // Each instance must point at its own ground; a pointer shared with the prototype or the other
    // instance would fail here.
    EXPECT_EQ(firstUser->part, first.Children()[0]);
    EXPECT_EQ(secondUser->part, second.Children()[0]);
    EXPECT_EQ(firstUser->seenAtCreation, (Engine::Vec3{0, 0, 2}));
    // The part's local z of 2 adds to the instance's 20, giving 22 in the world.
    EXPECT_EQ(second.Children()[0]->Position(), (Engine::Vec3{0, 0, 22}));
}

}  // namespace
