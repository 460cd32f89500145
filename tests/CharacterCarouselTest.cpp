/*
 * Drives the character scene frame by frame with scripted pointer input and checks how the
 * carousel answers in its row, sounds, texts, buttons, stored values and scene changes. Store
 * values are set before the scene loads, because the first frame builds the row from the stored
 * selection and the roster; pointer helpers then run one frame per call, and the tests read the
 * result between frames. The app, its store and the game's statics carry over from one load to the
 * next within a test, so tests that load repeatedly reset the statics first and clear the store
 * where old values would matter. Sounds are read as a stream: a call that throws its result away
 * marks the point from which the next one counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/KeyValueStore.h"
#include "flow/GameNames.h"
#include "flow/GameStatics.h"
#include "platform/headless/RecordingAudioOutput.h"
#include "scenes/GameScenes.h"
#include "screens/CharacterInfo.h"
#include "screens/CharacterManager.h"
#include "screens/CharacterScroller.h"
#include "player/PlayerController.h"
#include "screens/UIManager.h"
#include "services/CoinManager.h"
#include "services/SoundManager.h"
#include "tests/TestSupport.h"

namespace {

using Engine::GameObject;
using Engine::Vec3;

// The character scene on the headless backend at 64 frames a second, so game time and the
// pointer's measured speed are exact binary fractions and a drag of 100 pixels in one frame
// moves the row exactly 2.5 units with the default gain.
class CarouselTest : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 64.0f;

    // The statics are reset before the app is built, so nothing an earlier test left in them
    // reaches this one. The scenes can be registered only once the app and its runtime exist, and
    // a test still has to load one itself.
    CarouselTest() {
        GameStatics::ResetAll();
        Headless::HeadlessApp::Settings settings;
        settings.dataFolder = folder.Path();
        settings.seed = 7;
        settings.frameTime = FrameTime;
        app = std::make_unique<Headless::HeadlessApp>(settings);
        RegisterGameScenes(app->Runtime());
    }

    // Loads "Character" with the carousel at its class defaults (the scene sets its own
    // spacing); `tune` may change the carousel, the roster or the store before the first frame.
    void Load(const std::function<void(CharacterScroller&)>& tune = {}) {
        app->Runtime().LoadSceneNow(SceneNames::Character);
        // The pointer belongs to the scene just loaded and is not owned here. After another scene
        // load it has to be fetched again, as Load does on each call.
        carousel = app->Runtime().ActiveScene().Find("CharacterScroller")->GetComponent<CharacterScroller>();
        // The scene's own values are overwritten before the tuning function runs, so that function
        // has the last word. All of this comes before the first frame, which lays out the row with
        // the values it finds.
        UseClassDefaults(*carousel);
        if (tune) {
            tune(*carousel);
        }
        Frames(1);
    }

    // Takes the values from a freshly constructed carousel rather than repeating the numbers, so
    // the tests follow the class. A new tunable field has to be added here too, or the scene's
    // value for it stays in force.
    static void UseClassDefaults(CharacterScroller& target) {
        const CharacterScroller defaults;
        target.minCharacterScale = defaults.minCharacterScale;
        target.maxCharacterScale = defaults.maxCharacterScale;
        target.spaceBetweenCharacters = defaults.spaceBetweenCharacters;
        target.movingAmount = defaults.movingAmount;
        target.thresholdX = defaults.thresholdX;
        target.rotatingSpeed = defaults.rotatingSpeed;
        target.snappingTime = defaults.snappingTime;
        target.scrollingSpeed = defaults.scrollingSpeed;
        target.lockedColor = defaults.lockedColor;
        target.unlockColor = defaults.unlockColor;
    }

    // Shortens the shared roster, so it must run after the scene load has made the manager and
    // before the first frame builds the row; the tuning function of Load is that moment. A count
    // above the roster's size would append empty entries instead.
    static void KeepFirst(size_t count) {
        auto& characters = CharacterManager::Instance()->characters;
        characters.resize(count);
    }

    void Frames(int count) { app->StepFrames(static_cast<uint64_t>(count)); }
    // Runs exactly one frame with this pointer state. The flags are passed separately because a
    // press frame counts as held as well, while a release frame does not.
    void Pointer(bool down, bool held, bool up, float x, float y = 900.0f) {
        Engine::PointerState pointer;
        pointer.wentDown = down;
        pointer.held = held;
        pointer.wentUp = up;
        pointer.position = {x, y};
        app->Step(pointer);
    }
    void Down(float x) { Pointer(true, true, false, x); }
    void Held(float x) { Pointer(false, true, false, x); }
    void Up(float x) { Pointer(false, false, true, x); }
    // Down, one held frame `travel` pixels on, up where it held.
    void Drag(float travel, float from = 500.0f) {
        // Three frames in all. The release repeats the held position, so it adds no travel of its
        // own, and the glide it may start takes its first step in that same frame.
        Down(from);
        Held(from + travel);
        Up(from + travel);
    }

    GameObject& At(size_t index) { return *carousel->Characters().at(index).Get(); }
    const CharacterInfo& InfoAt(size_t index) { return *At(index).GetComponent<CharacterInfo>(); }
    // Works because a character's sequence number equals its index in the row, which the
    // first-frame test checks. There must be a current character, so this cannot be called with an
    // empty roster.
    size_t CentredIndex() {
        return static_cast<size_t>(carousel->CurrentCharacter()->GetComponent<CharacterInfo>()->characterSequenceNumber);
    }
    std::vector<float> RowX() {
        std::vector<float> xs;
        for (const auto& character : carousel->Characters()) {
            xs.push_back(character.Get()->Position().x);
        }
        return xs;
    }

    // The names of the effects played since the last call, in order.
    std::vector<std::string> Played() {
        const ZarvoGames::SoundManager& sounds = *ZarvoGames::SoundManager::Instance();
        std::vector<std::string> names;
        const auto& audio = app->Audio();
        // The counter runs over event numbers since the recording began and moves on past skipped
        // events too, so each one is looked at once.
        for (; seenAudio < audio.TotalEvents(); ++seenAudio) {
            // Turns the running event number into an index among the events still held. With 1000
            // recorded and 256 held, the oldest held is number 744, so event 900 sits at index
            // 156.
            const Engine::AudioEvent& event = audio.At(static_cast<size_t>(seenAudio - (audio.TotalEvents() - audio.Count())));
            if (event.kind != Engine::AudioEvent::Kind::OneShot) {
                continue;
            }
            const char* name = event.clip == sounds.tick.clip     ? "tick"
                               : event.clip == sounds.unlock.clip ? "unlock"
                               : event.clip == sounds.button.clip ? "button"
                                                                  : "other";
            names.emplace_back(name);
        }
        return names;
    }

    // Looks at direct children only and passes over those without a renderer. It reads the
    // material each renderer draws with, not the shared one, because the tint must show on the
    // character while the template keeps its colour.
    static std::vector<Engine::Rgba> OwnColours(GameObject& character) {
        std::vector<Engine::Rgba> colours;
        for (GameObject* child : character.Children()) {
            if (auto* renderer = child->GetComponent<Engine::MeshRenderer>()) {
                colours.push_back(renderer->DrawMaterial()->color);
            }
        }
        return colours;
    }

    // Declared before the app so that it is destroyed after it: members go in reverse order, and
    // the app works in this folder until its own end.
    TempFolder folder;
    std::unique_ptr<Headless::HeadlessApp> app;
    CharacterScroller* carousel = nullptr;
    // Counts on through scene loads, since the app and its recording live as long as the test.
    uint64_t seenAudio = 0;
};

constexpr Engine::Rgba Black{0.0f, 0.0f, 0.0f, 1.0f};
constexpr Engine::Rgba White{1.0f, 1.0f, 1.0f, 1.0f};

// Uses a bare object with no scene and no frame run, so it also fixes the state before the first
// frame: an empty row, no current character and nothing turning.
TEST(CarouselDefaultsTest, TheClassGivesTheDesignersDefaults) {
    const CharacterScroller carousel;
    EXPECT_EQ(carousel.minCharacterScale, 1.0f);
    EXPECT_EQ(carousel.maxCharacterScale, 1.5f);
    EXPECT_EQ(carousel.spaceBetweenCharacters, 10.0f);
    EXPECT_EQ(carousel.movingAmount, 2.0f);
    EXPECT_EQ(carousel.thresholdX, 5.0f);
    EXPECT_EQ(carousel.rotatingSpeed, 50.0f);
    EXPECT_EQ(carousel.snappingTime, 0.3f);
    EXPECT_EQ(carousel.scrollingSpeed, 0.25f);
    EXPECT_EQ(carousel.lockedColor, Black);
    EXPECT_EQ(carousel.unlockColor, White);
    EXPECT_TRUE(carousel.Characters().empty());
    EXPECT_EQ(carousel.CurrentCharacter(), nullptr);
    EXPECT_FALSE(carousel.IsCurrentCharRotating());
}

TEST_F(CarouselTest, AStoredSelectionIsClampedIntoTheRowAtTheFirstFrame) {
    struct Case {
        const char* name;
        int stored;
        size_t centred;
    };
    // Five characters have the indices 0 to 4, so a stored 7 ends at 4 and a stored -3 at 0, while
    // 2 is in range and stays.
    const Case cases[] = {{"seven with five characters", 7, 4}, {"minus three", -3, 0}, {"two", 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        Engine::Store::SetInt(CharacterManager::Selected_Character_Key, c.stored);
        Load([](CharacterScroller&) { KeepFirst(5); });
        ASSERT_EQ(carousel->Characters().size(), 5u);
        EXPECT_EQ(CentredIndex(), c.centred);
        // The centred character stands two units forward, which is the full moving amount.
        EXPECT_EQ(carousel->CurrentCharacter()->Position(), (Vec3{0.0f, 0.0f, 2.0f}));
        EXPECT_EQ(Engine::Store::GetInt(CharacterManager::Selected_Character_Key), c.stored) << "reading never writes";
    }
}

TEST_F(CarouselTest, TheFirstFrameCentresTheSelectionLargerAndForwardWithTheRestInARow) {
    Engine::Store::SetInt(CharacterManager::Selected_Character_Key, 1);
    Load();
    const size_t count = CharacterManager::Instance()->characters.size();
    ASSERT_EQ(carousel->Characters().size(), count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const CharacterInfo& info = InfoAt(i);
        EXPECT_EQ(info.characterSequenceNumber, static_cast<int>(i));
        // With index 1 selected and a spacing of 10, character 0 stands at -10, character 2 at 10
        // and character 3 at 20. Only the selected one is moved forward.
        Vec3 expected = i == 1 ? Vec3{0.0f, 0.0f, 2.0f} : Vec3{10.0f * (static_cast<float>(i) - 1.0f), 0.0f, 0.0f};
        EXPECT_EQ(At(i).Position(), expected);
        // The others keep the base scale until the row first moves.
        EXPECT_EQ(At(i).LocalScale(), Vec3::One() * (i == 1 ? 1.5f : 1.0f));
    }
    EXPECT_EQ(CentredIndex(), 1u);
    // No release has chosen a character yet, so there is no previous one.
    EXPECT_EQ(carousel->LastCurrentCharacter(), nullptr);
    EXPECT_TRUE(carousel->IsCurrentCharRotating());
}

TEST_F(CarouselTest, LockedCharactersAreTintedDarkOnTheirOwnMaterialsOnly) {
    // A 1 under this key marks the character at index 2 as bought, which gives the row an unlocked
    // character that is not free beside the locked ones.
    Engine::Store::SetInt("TIGER", 1);
    Load();
    for (size_t i = 0; i < carousel->Characters().size(); ++i) {
        const CharacterInfo& info = InfoAt(i);
        SCOPED_TRACE(info.characterName);
        for (Engine::Rgba colour : OwnColours(At(i))) {
            EXPECT_EQ(colour, info.IsUnlocked() ? White : Black);
        }
        // The template's shared material, the one the ball wears, keeps its colour.
        const Engine::GameObject& look = CharacterManager::Instance()->characters[i]->Prototype();
        EXPECT_EQ(look.GetComponentInChildren<Engine::MeshRenderer>()->SharedMaterial()->color, White);
    }
    EXPECT_TRUE(InfoAt(2).IsUnlocked()) << "a bought character shows unlocked";
}

TEST_F(CarouselTest, ACharacterGrowsAndComesForwardLinearlyWithinHalfASpacing) {
    struct Case {
        float travel;  // pixels in one frame: 40 pixels move the row one unit
        float distance;
        float scale;
        float z;
    };
    // Half a spacing is 5 units, and both values fall off linearly over it. At distance 1 the
    // share left is 0.8, so the scale is 1 + 0.5 * 0.8 = 1.4 and z is 2 * 0.8 = 1.6. At 5 the
    // share is zero, and at 7.5 it stays zero rather than going negative.
    const Case cases[] = {
        {40.0f, 1.0f, 1.4f, 1.6f}, {100.0f, 2.5f, 1.25f, 1.0f}, {-100.0f, 2.5f, 1.25f, 1.0f},
        {200.0f, 5.0f, 1.0f, 0.0f}, {300.0f, 7.5f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.travel);
        GameStatics::ResetAll();
        Load();
        GameObject& first = At(0);
        Down(500.0f);
        // The finger stays down for the checks, because a release would start a glide and change
        // the distances.
        Held(500.0f + c.travel);
        EXPECT_FLOAT_EQ(std::fabs(first.Position().x), c.distance);
        EXPECT_FLOAT_EQ(first.LocalScale().x, c.scale);
        EXPECT_FLOAT_EQ(first.LocalScale().y, c.scale);
        EXPECT_FLOAT_EQ(first.Position().z, c.z);
        EXPECT_EQ(first.Position().y, 0.0f);
        // Its neighbour is ten units away now less or more the move: at its smallest, at the back.
        EXPECT_EQ(At(1).LocalScale(), Vec3::One());
        EXPECT_EQ(At(1).Position().z, 0.0f);
    }
}

TEST_F(CarouselTest, TheRowFollowsTheFinger) {
    struct Case {
        const char* name;
        float travel;
        float move;
    };
    const Case cases[] = {{"finger to the left", -100.0f, -2.5f}, {"finger to the right", 100.0f, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        Load();
        std::vector<float> before = RowX();
        Down(500.0f);
        Held(500.0f + c.travel);
        std::vector<float> after = RowX();
        // Each character must shift by the same amount, so the spacing survives the drag. 100
        // pixels in one frame are 6400 px/s; a tenth of that times the gain of 0.25 and a frame of
        // 1/64 s gives 2.5 units.
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_FLOAT_EQ(after[i] - before[i], c.move) << i;
        }
        EXPECT_TRUE(carousel->IsMoving());
        EXPECT_FALSE(carousel->IsCurrentCharRotating());
    }
}

TEST_F(CarouselTest, ThePointersSpeedIsMeasuredOverTheWholeStepSinceTheLastMove) {
    Load();
    Down(500.0f);
    // Four pixels, then four more: the second frame reaches the threshold, over two frames.
    Held(504.0f);
    // Four pixels are under the threshold of five, so the row stays. The carousel must keep
    // measuring from the press, or a slow drag would never add up to a move.
    EXPECT_EQ(At(0).Position().x, 0.0f);
    // If only the last frame's time were counted, the 8 pixels would read as 512 px/s and move the
    // row 0.2 units, twice the expected distance.
    Held(508.0f);
    // 8 pixels over 2/64 s is 256 px/s: a tenth of it times the gain and a frame is 0.1 units.
    EXPECT_FLOAT_EQ(At(0).Position().x, 0.1f);
}

// The pointer's speed is travel over game time; with the time standing still it has no measure,
// and the row waits for a frame that takes time instead of going to infinity.
TEST_F(CarouselTest, ADragWhileGameTimeStandsStillMovesTheRowOnceTimeRunsAgain) {
    Load();
    // Time is stopped only after Load, so the first frame has laid out the row normally.
    Engine::Time::SetTimeScale(0.0f);
    Down(500.0f);
    Held(600.0f);
    Held(600.0f);
    for (float x : RowX()) {
        ASSERT_TRUE(std::isfinite(x));
    }
    EXPECT_EQ(At(0).Position().x, 0.0f);
    EXPECT_FALSE(carousel->IsMoving());
    Engine::Time::SetTimeScale(1.0f);
    // The pointer does not move in this frame. The row moves all the same because the 100 pixels
    // are still measured from the press: the frames without time must not have used them up.
    Held(600.0f);
    EXPECT_FLOAT_EQ(At(0).Position().x, 2.5f) << "the whole travel over the one frame that took time";
}

TEST_F(CarouselTest, ATapBelowTheThresholdDoesNothing) {
    Load();
    // A few frames of turning come first, so the angle compared later is that of a character
    // already in motion.
    Frames(3);
    std::vector<float> before = RowX();
    float angle = carousel->CurrentCharacter()->EulerAngles().y;
    Played();
    Down(500.0f);
    // The travel is 4.9 pixels, just under the threshold of 5. As the row never moved, the release
    // has nothing to settle: it chooses no character and leaves the previous one unset.
    Held(504.9f);
    Up(504.9f);
    Frames(30);
    EXPECT_EQ(RowX(), before);
    EXPECT_TRUE(Played().empty()) << "no tick without a glide";
    EXPECT_FALSE(carousel->IsMoving());
    EXPECT_TRUE(carousel->IsCurrentCharRotating());
    EXPECT_GT(carousel->CurrentCharacter()->EulerAngles().y, angle) << "still turning";
    EXPECT_EQ(carousel->LastCurrentCharacter(), nullptr);
}

TEST_F(CarouselTest, AReleaseWithTheRowCentredTicksMovesNothingAndTurnsTheSameCharacterAgain) {
    Load();
    GameObject* centred = carousel->CurrentCharacter();
    Down(500.0f);
    Held(600.0f);
    // The way back undoes the 2.5 units of the way out. Unlike a tap, this press has moved the
    // row, so its release counts as a choice and ticks although the distance left to glide is
    // zero.
    Held(500.0f);
    std::vector<float> back = RowX();
    ASSERT_FLOAT_EQ(centred->Position().x, 0.0f);
    EXPECT_FALSE(carousel->IsCurrentCharRotating());
    Played();
    Up(500.0f);
    EXPECT_EQ(Played(), std::vector<std::string>{"tick"});
    EXPECT_EQ(carousel->CurrentCharacter(), centred);
    // The choice fell on the same character again, so the previous and the current one are equal
    // here; code using the previous character must allow for that.
    EXPECT_EQ(carousel->LastCurrentCharacter(), centred);
    EXPECT_TRUE(carousel->IsCurrentCharRotating());
    Frames(10);
    EXPECT_EQ(RowX(), back);
}

TEST_F(CarouselTest, OfTwoEquallyNearCharactersTheEarlierInTheRowIsChosen) {
    Engine::Store::SetInt(CharacterManager::Selected_Character_Key, 1);
    Load();
    // Half a spacing to the right: character 0 at -5 and character 1 at +5.
    Down(500.0f);
    Held(700.0f);
    // The tie has to be exact for this test to mean anything, hence the exact comparisons; they
    // hold because the frame time is a binary fraction. A later character wins only when it is
    // strictly nearer.
    ASSERT_EQ(At(0).Position().x, -5.0f);
    ASSERT_EQ(At(1).Position().x, 5.0f);
    Up(700.0f);
    EXPECT_EQ(CentredIndex(), 0u);
    Frames(30);
    EXPECT_NEAR(At(0).Position().x, 0.0f, 1e-5f);
}

TEST_F(CarouselTest, AGlideOfFourUnitsLandsTheChosenCharacterExactlyOnTheCentreInAboutTheSnappingTime) {
    Engine::Store::SetInt(CharacterManager::Selected_Character_Key, 2);
    Load();
    Played();
    Down(500.0f);
    Held(340.0f);
    ASSERT_EQ(At(2).Position().x, -4.0f);
    // The glide's first step comes with the release; it moves at a constant speed.
    Up(340.0f);
    EXPECT_EQ(Played(), std::vector<std::string>{"tick"});
    EXPECT_EQ(CentredIndex(), 2u);
    // The speed is the distance at the release divided by the snapping time. 4 / 0.3 / 64 is about
    // 0.2083 units a frame; nineteen such steps cover about 3.958, and the twentieth only the
    // remaining 0.042.
    const float step = 4.0f / 0.3f * FrameTime;
    EXPECT_FLOAT_EQ(At(2).Position().x, -4.0f + step);
    // Starts at one because the release frame has already taken the first step. The limit of 100
    // in the loop ends the test if the turn never starts.
    int frames = 1;
    std::vector<float> path{At(2).Position().x};
    while (carousel->IsCurrentCharRotating() == false && frames < 100) {
        Frames(1);
        ++frames;
        path.push_back(At(2).Position().x);
    }
    // Twenty steps of 1/64 s: nineteen whole ones and a shortened last.
    EXPECT_EQ(frames, 21) << "the turn starts the frame after the last step";
    EXPECT_NEAR(static_cast<float>(frames - 1) * FrameTime, 0.3f, FrameTime);
    // The path's last entry is the frame in which the turn began, so the entry before it is the
    // landing and the one before that the last whole step.
    EXPECT_NEAR(path[path.size() - 2], 0.0f, 1e-5f) << "the last step lands on the centre";
    EXPECT_LT(path[path.size() - 2] - path[path.size() - 3], step) << "the last step is the short one";
    EXPECT_NEAR(At(2).Position().z, 2.0f, 1e-5f);
    EXPECT_NEAR(At(2).LocalScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(At(3).Position().x, 10.0f, 1e-5f);
    float landed = At(2).Position().x;
    Frames(10);
    EXPECT_EQ(At(2).Position().x, landed) << "the glide has ended";
}

TEST_F(CarouselTest, APressDuringAGlideStopsTheRowWhereItIs) {
    Load();
    Drag(-160.0f);  // 4 units left of the centre: the glide brings the first character back
    // The release and these four frames take five steps of about 0.208 units, so some 2.96 of the
    // 4 units are still open when the press comes.
    Frames(4);
    Down(500.0f);
    std::vector<float> stopped = RowX();
    ASSERT_LT(At(0).Position().x, -0.5f) << "stopped half-way";
    for (int i = 0; i < 30; ++i) {
        Held(500.0f);
    }
    EXPECT_EQ(RowX(), stopped) << "nothing glides on under a still finger";
    EXPECT_FALSE(carousel->IsCurrentCharRotating());
}

// Each release, a tap's too once a press has cut a glide, ends in one glide from where the
// row stands onto the nearest character.
TEST_F(CarouselTest, AReleaseAfterAPressThatCutAGlideGlidesOnceOntoTheNearestCharacter) {
    struct Case {
        const char* name;
        float travel;  // of the second press, in pixels
        size_t centred;
    };
    // When the second press comes, character 2 stands at about 2.96. The tap leaves it nearest.
    // 240 pixels back are 6 units and put character 1 at about -1.04. 320 pixels on are 8 units
    // and put character 2 at about -5.04 and character 3 at 4.96, just nearer.
    const Case cases[] = {
        {"a tap", 0.0f, 2},
        {"a drag back", 240.0f, 1},
        {"a drag on past half a spacing", -320.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        Engine::Store::SetInt(CharacterManager::Selected_Character_Key, 1);
        Load();
        Drag(-240.0f);  // 6 units on: the glide heads for character 2
        ASSERT_EQ(CentredIndex(), 2u);
        Frames(4);
        Played();
        // With no travel this is a tap, which on a resting row does nothing. Here the cut glide
        // has left the row off the centre, so the release must start a new one or the row would
        // stay between two characters.
        Drag(c.travel);
        EXPECT_EQ(Played(), std::vector<std::string>{"tick"}) << "one glide, one tick";
        EXPECT_EQ(CentredIndex(), c.centred);
        Frames(40);
        EXPECT_EQ(At(c.centred).Position().x, 0.0f);
        EXPECT_NEAR(At(c.centred).Position().z, 2.0f, 1e-5f);
        EXPECT_TRUE(carousel->IsCurrentCharRotating());
        std::vector<float> rested = RowX();
        Frames(10);
        EXPECT_EQ(RowX(), rested) << "no second glide runs on";
    }
}

// Random flicks, many of them landing during a glide, at the scene's own spacing and gain:
// whenever the row comes to rest, a character stands exactly at the centre, and it is the one
// whose name, price and buttons are shown.
TEST_F(CarouselTest, EveryRestAfterRandomFlicksCentresTheCharacterThatIsShown) {
    // The large balance keeps price out of the picture: a locked character that costs more than
    // the balance shows no Unlock button, and the checks below expect the button to depend on the
    // lock alone.
    Engine::Store::SetInt(ZarvoGames::CoinManager::PPK_COINS, 100000);
    Load([](CharacterScroller& scroller) {
        scroller.spaceBetweenCharacters = 1.9f;
        scroller.scrollingSpeed = 0.1f;
    });
    const Engine::UIText& nameShown =
        *app->Runtime().ActiveScene().Find("CharacterUI")->FindChild("Name")->GetComponent<Engine::UIText>();
    // The fixed seed repeats the same flicks on each run of a build, so the sequence number in the
    // trace is enough to find a failing one again.
    std::mt19937 dice(20240611u);
    auto roll = [&dice](int low, int high) { return std::uniform_int_distribution<int>(low, high)(dice); };
    for (int sequence = 0; sequence < 400; ++sequence) {
        SCOPED_TRACE(sequence);
        for (int flick = roll(1, 3); flick > 0; --flick) {
            float x = static_cast<float>(roll(200, 880));
            Down(x);
            // Zero held frames make the flick a tap. At this gain 100 pixels move the row one
            // unit, so a single step of up to 250 pixels can pass a whole character.
            for (int held = roll(0, 3); held > 0; --held) {
                x += static_cast<float>(roll(-250, 250));
                Held(x);
            }
            Up(x);
            Frames(roll(0, 22));  // a glide takes about 19 frames
        }
        Frames(40);
        // The nearest character is worked out from the positions alone, so the carousel's own idea
        // of the current one is checked against the row and not against itself.
        size_t nearest = 0;
        for (size_t i = 0; i < carousel->Characters().size(); ++i) {
            if (std::fabs(At(i).Position().x) < std::fabs(At(nearest).Position().x)) {
                nearest = i;
            }
        }
        ASSERT_EQ(At(nearest).Position().x, 0.0f) << "the row rests on a character";
        ASSERT_EQ(CentredIndex(), nearest);
        const CharacterInfo& info = InfoAt(nearest);
        EXPECT_EQ(nameShown.text, info.characterName);
        EXPECT_EQ(carousel->characterCostUI->ActiveSelf(), !info.IsUnlocked());
        EXPECT_EQ(carousel->characterOwnedTxt->Owner().ActiveSelf(), info.IsUnlocked());
        if (!info.IsUnlocked()) {
            EXPECT_EQ(carousel->characterPriceTxt->text, std::to_string(info.characterPrice));
        }
        EXPECT_EQ(carousel->unlockButtonObject->ActiveSelf(), !info.IsUnlocked());
        EXPECT_EQ(carousel->selectButonObject->ActiveSelf(), info.IsUnlocked());
        // Every fiftieth sequence buys the character at rest if it is locked. It comes after the
        // checks, so later sequences meet bought characters as well as locked ones.
        if (sequence % 50 == 49 && !info.IsUnlocked()) {
            carousel->UnlockBtn();
            EXPECT_TRUE(info.IsUnlocked()) << "Unlock buys the character at the centre";
        }
    }
}

TEST_F(CarouselTest, ARowDraggedPastHalfASpacingGlidesToTheNextCharacter) {
    Load();
    GameObject* first = carousel->CurrentCharacter();
    // 240 pixels are 6 units: the first character stands at -6 and the second at 4, so the second
    // is nearer and the row glides 4 units further.
    Drag(-240.0f);
    EXPECT_EQ(CentredIndex(), 1u);
    EXPECT_EQ(carousel->LastCurrentCharacter(), first);
    Frames(30);
    EXPECT_NEAR(At(1).Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(At(1).Position().z, 2.0f, 1e-5f);
    EXPECT_NEAR(At(0).Position().x, -10.0f, 1e-5f);
    EXPECT_EQ(At(0).Position().z, 0.0f);
    EXPECT_TRUE(carousel->IsCurrentCharRotating());
}

TEST_F(CarouselTest, TheTurnBackFromThreeHundredFiftyDegreesRunsThroughTheAngleValues) {
    Load();
    GameObject& centred = *carousel->CurrentCharacter();
    Down(500.0f);
    // Set after the press and before the drag, because the turn back takes its starting angle when
    // the row begins to move.
    centred.SetEulerAngles({0.0f, 350.0f, 0.0f});
    Held(600.0f);
    std::vector<float> angles{centred.EulerAngles().y};
    while (centred.EulerAngles().y > 0.0f && angles.size() < 400) {
        // The finger rests while the turn goes on by itself at 180 degrees a second, or 2.8125 a
        // frame. After 124 frames 1.25 degrees are left, and the 125th ends at exactly zero.
        Held(600.0f);
        angles.push_back(centred.EulerAngles().y);
    }
    // 350 / 180 s at 64 frames a second: the first pass ran with the drag, 124 more follow.
    EXPECT_EQ(angles.size(), 125u);
    EXPECT_EQ(angles.back(), 0.0f);
    EXPECT_NEAR(angles.front(), 350.0f * (1.0f - FrameTime / (350.0f / 180.0f)), 1e-3f);
    for (size_t i = 1; i < angles.size(); ++i) {
        ASSERT_LT(angles[i], angles[i - 1]) << "down through every value, never the short way up to 360";
    }
    Frames(5);
    EXPECT_EQ(centred.EulerAngles().y, 0.0f);
}

TEST_F(CarouselTest, TheCentredCharacterTurnsAtTheRotatingSpeed) {
    Load();
    GameObject& centred = *carousel->CurrentCharacter();
    float start = centred.EulerAngles().y;
    Frames(64);
    EXPECT_NEAR(centred.EulerAngles().y - start, 50.0f, 1e-3f);
    // Eight seconds at 50 degrees are 400 in all, so the angle passes 360 once and the range check
    // sees a value that has wrapped.
    Frames(64 * 7);
    float angle = centred.EulerAngles().y;
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f) << "read back as a rotation reads it";
}

TEST_F(CarouselTest, ThePriceOrOwnershipAndButtonsFollowTheCentredCharacterAndTheBalance) {
    struct Case {
        const char* name;
        int selected;
        int coins;
        bool bought;
        const char* shown;  // the price, or the word in its place
        bool unlockShown;
        bool selectShown;
    };
    // The shipped roster: Pearl free, Tiger (index 2) costs 60. A stored selection of 2 with
    // Tiger locked is what a store edited by hand could hold.
    const Case cases[] = {
        {"the free character, selected", 0, 0, false, "Selected", false, true},
        {"a locked one the balance covers", 2, 60, false, "60", true, false},
        {"a locked one priced above the balance", 2, 59, false, "60", false, false},
        {"a bought one, selected", 2, 0, true, "Selected", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        // Resetting the statics is not enough here: a purchase or balance kept in the store from
        // the case before would change what is shown. The values of this case go in after the
        // clearing.
        app->Runtime().Store().DeleteAll();
        Engine::Store::SetInt(CharacterManager::Selected_Character_Key, c.selected);
        Engine::Store::SetInt(ZarvoGames::CoinManager::PPK_COINS, c.coins);
        if (c.bought) {
            Engine::Store::SetInt("TIGER", 1);
        }
        Load();
        Frames(1);
        EXPECT_EQ(carousel->totalCoinsTxt->text, std::to_string(c.coins));
        EXPECT_TRUE(carousel->characterPriceUI->ActiveSelf());
        bool owned = carousel->characterOwnedTxt->Owner().ActiveSelf();
        EXPECT_NE(carousel->characterCostUI->ActiveSelf(), owned) << "the price or the word, never both";
        EXPECT_EQ(owned ? carousel->characterOwnedTxt->text : carousel->characterPriceTxt->text, c.shown);
        EXPECT_EQ(carousel->unlockButtonObject->ActiveSelf(), c.unlockShown);
        EXPECT_EQ(carousel->selectButonObject->ActiveSelf(), c.selectShown);
        // Only the character priced one coin above the balance gets here: it can be neither bought
        // nor selected, so the Unlock button must be disabled as well as hidden.
        if (!c.unlockShown && !c.selectShown) {
            EXPECT_FALSE(carousel->unlockBtn->interactable);
        }
    }
}

TEST_F(CarouselTest, AnOwnedCharacterThatIsNotTheSelectedOneReadsOwned) {
    Load();
    Frames(1);
    EXPECT_EQ(carousel->characterOwnedTxt->text, "Selected") << "Pearl, the stored selection";
    // Centring a character does not select it. The stored selection is still index 0, so the free
    // character now at the centre is owned but not selected.
    Drag(-240.0f);
    Frames(30);
    ASSERT_EQ(CentredIndex(), 1u);
    ASSERT_TRUE(InfoAt(1).isFree) << "the roster's second free character";
    EXPECT_TRUE(carousel->characterOwnedTxt->Owner().ActiveSelf());
    EXPECT_FALSE(carousel->characterCostUI->ActiveSelf());
    EXPECT_EQ(carousel->characterOwnedTxt->text, "Owned");
}

TEST_F(CarouselTest, UnlockPaysTintsAndSwapsTheButtonsOrDoesNothing) {
    struct Case {
        const char* name;
        int coins;
        bool unlocks;
    };
    const Case cases[] = {{"with enough coins", 100, true}, {"one coin short", 59, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        app->Runtime().Store().DeleteAll();
        Engine::Store::SetInt(CharacterManager::Selected_Character_Key, 2);
        Engine::Store::SetInt(ZarvoGames::CoinManager::PPK_COINS, c.coins);
        Load();
        Frames(1);
        Played();
        // Calls the handler directly, even in the case where the button is hidden, so the refusal
        // has to come from the handler and not from the button. The price is 60: 100 coins become
        // 40, and 59 stay untouched.
        carousel->UnlockBtn();
        Frames(1);
        EXPECT_EQ(InfoAt(2).IsUnlocked(), c.unlocks);
        EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), c.unlocks ? 40 : 59);
        EXPECT_EQ(carousel->totalCoinsTxt->text, c.unlocks ? "40" : "59");
        for (Engine::Rgba colour : OwnColours(At(2))) {
            EXPECT_EQ(colour, c.unlocks ? White : Black);
        }
        EXPECT_EQ(Played(), c.unlocks ? std::vector<std::string>{"unlock"} : std::vector<std::string>{});
        // Hidden in both cases for different reasons: after the purchase there is nothing left to
        // unlock, and with 59 coins the price is out of reach.
        EXPECT_FALSE(carousel->unlockButtonObject->ActiveSelf());
        EXPECT_EQ(carousel->selectButonObject->ActiveSelf(), c.unlocks);
        EXPECT_EQ(carousel->characterOwnedTxt->Owner().ActiveSelf(), c.unlocks) << "a bought one reads Owned";
        EXPECT_EQ(carousel->characterCostUI->ActiveSelf(), !c.unlocks);
    }
}

TEST_F(CarouselTest, SelectStoresTheCentredNumberAndBackLeavesTheSelection) {
    struct Case {
        const char* name;
        bool select;  // else back
        int storedAfter;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"select", true, 1, {"button", "button"}},
        {"back", false, 0, {"button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatics::ResetAll();
        app->Runtime().Store().DeleteAll();
        Load();
        Drag(-240.0f);
        Frames(30);
        ASSERT_EQ(CentredIndex(), 1u);
        Played();
        if (c.select) {
            carousel->SelectBtn();
        } else {
            carousel->BackBtn();
        }
        EXPECT_EQ(Played(), c.sounds);
        // Back must leave the key absent rather than write the default. The selected index then
        // still reads as 0, so only this check tells the two apart.
        EXPECT_EQ(Engine::Store::HasKey(CharacterManager::Selected_Character_Key), c.storedAfter != 0);
        EXPECT_EQ(CharacterManager::Instance()->SelectedIndex(), c.storedAfter);
        // The selection must already be flushed when the button's handler returns, before the
        // scene changes.
        EXPECT_FALSE(app->Runtime().Store().HasUnflushedChanges());
        EXPECT_EQ(app->Runtime().ActiveScene().Name(), SceneNames::Character) << "the load comes at the frame's end";
        Frames(1);
        EXPECT_EQ(app->Runtime().ActiveScene().Name(), SceneNames::Gameplay);
    }
}

TEST_F(CarouselTest, AnEmptyRosterShowsNoCharacterAndOnlyTheBackButton) {
    Load([](CharacterScroller&) { KeepFirst(0); });
    Frames(1);
    EXPECT_TRUE(carousel->Characters().empty());
    EXPECT_EQ(carousel->CurrentCharacter(), nullptr);
    EXPECT_FALSE(carousel->characterPriceUI->ActiveSelf());
    EXPECT_FALSE(carousel->unlockButtonObject->ActiveSelf());
    EXPECT_FALSE(carousel->selectButonObject->ActiveSelf());
    EXPECT_TRUE(app->Runtime().ActiveScene().Find("BackButton") != nullptr ||
                carousel->characterPriceUI->Parent()->FindChild("BackButton") != nullptr);
    Played();
    // The same drag moves a filled row on by one character. Here it must pass through press, move
    // and release without a current character to work on.
    Drag(-240.0f);
    Frames(5);
    EXPECT_TRUE(Played().empty()) << "nothing to glide to";
    // Unlock must cope with there being no character at the centre, and Back must still lead to
    // the game scene, or the player could not get out.
    carousel->UnlockBtn();
    carousel->BackBtn();
    Frames(1);
    EXPECT_EQ(app->Runtime().ActiveScene().Name(), SceneNames::Gameplay);
}

// ----- From the game scene and back -----

TEST_F(CarouselTest, TheBallWearsTheCharacterChosenInTheCarousel) {
    Engine::Store::SetInt(ZarvoGames::CoinManager::PPK_COINS, 500);
    app->Runtime().LoadSceneNow(SceneNames::Gameplay);
    Frames(2);
    UIManager::Instance()->CharacterBtn();
    // The scene change may take several frames after the button, so the loop waits for it, with 60
    // frames as the limit; the assertion after it reports a change that never came.
    for (int i = 0; i < 60 && app->Runtime().ActiveScene().Name() != SceneNames::Character; ++i) {
        Frames(1);
    }
    ASSERT_EQ(app->Runtime().ActiveScene().Name(), SceneNames::Character);
    // Fetched directly and not through Load, so the carousel keeps the spacing and gain the scene
    // gives it.
    carousel = app->Runtime().ActiveScene().Find("CharacterScroller")->GetComponent<CharacterScroller>();
    Frames(1);
    // Two characters along, to Tiger, which is locked: buy it, then choose it.
    for (int step = 0; step < 2; ++step) {
        Down(700.0f);
        // Scaled by the scene's spacing so that each drag passes one character. With a spacing of
        // 1.9 and a gain of 0.1 the travel is 114 pixels, which moves the row 1.14 units or 0.6 of
        // a spacing: past the half, so the next character is nearest.
        Held(700.0f - 2.0f * 40.0f * carousel->spaceBetweenCharacters * 0.75f);
        Up(700.0f - 2.0f * 40.0f * carousel->spaceBetweenCharacters * 0.75f);
        Frames(30);
    }
    ASSERT_EQ(CentredIndex(), 2u);
    // The purchase has to come first, as this character is locked until it is paid for. It costs
    // 60 of the 500 coins, which leaves the 440 checked at the end.
    carousel->UnlockBtn();
    carousel->SelectBtn();
    Frames(3);
    ASSERT_EQ(app->Runtime().ActiveScene().Name(), SceneNames::Gameplay);
    const Engine::GameObject& tiger = CharacterManager::Instance()->characters[2]->Prototype();
    // Looked up only after the game scene is back, because the ball belongs to that scene and one
    // fetched earlier would be from the scene that was left.
    const PlayerController* ball = PlayerController::Instance();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->meshFilter->mesh, tiger.GetComponentInChildren<Engine::MeshHolder>()->mesh);
    EXPECT_EQ(ball->meshRender->SharedMaterial()->color, White) << "the ball shows the painted faces as they are";
    EXPECT_EQ(ZarvoGames::CoinManager::Instance()->Coins(), 440);
}

}  // namespace
