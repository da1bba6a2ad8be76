/*
 * Feeds hand-made InputEvents to InputEventTranslator and checks what arrives in the static Input
 * state. Small builders make the events; a test passes them to Handle, starts a new frame with
 * Input::BeginFrame where one is needed, and then reads touches, keys, axes or acceleration. Input
 * is shared by all tests, so it is reset before each one. The last test gives the translator a
 * real Engine, to follow window events through to the application's pause and quit state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputEventTranslator.h"

namespace kb {
namespace {

using T = InputEvent::Type;

// Builds a press, release or move of the left button, which is number 1; a test for another button
// overwrites the field. Positions and deltas are in window coordinates, with y growing downwards.
InputEvent Mouse(T type, Vector2 pos, Vector2 delta = Vector2(0.0f), bool down = false)
{
    InputEvent e;
    e.type = type;
    e.position = pos;
    e.delta = delta;
    e.isDown = down;
    e.button = 1;
    return e;
}

// The id is the one the device reports. It can be any number and differs from the small fingerId
// under which Input lists the touch.
InputEvent Finger(T type, std::int64_t id, Vector2 pos)
{
    InputEvent e;
    e.type = type;
    e.deviceFinger = id;
    e.position = pos;
    return e;
}

InputEvent KeyEvent(Key key, bool down, bool repeat = false)
{
    InputEvent e;
    e.type = T::Key;
    e.key = key;
    e.isDown = down;
    e.isRepeat = repeat;
    return e;
}

// For events that say everything with their type, such as losing focus or removing a gamepad.
InputEvent Simple(T type)
{
    InputEvent e;
    e.type = type;
    return e;
}

// Searches by fingerId, so the tests don't depend on the order in which Input lists its touches.
// Returns null when no touch has that id; a touch that ended in the current frame is still found.
const Touch* FindTouch(int fingerId)
{
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).fingerId == fingerId)
            return &Input::GetTouch(i);
    return nullptr;
}

class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Input::Reset();
        // The height is needed to flip y: window y becomes 720 - y in Input.
        translator.SetScreenSize(1280, 720);
    }
    void NextFrame() { Input::BeginFrame(); }
    InputEventTranslator translator;
};

TEST_F(TranslatorTest, LeftMouseButtonIsTouchZeroWithPointerAxesAndFlippedY)
{
    translator.Handle(Mouse(T::MouseButton, {100.0f, 20.0f}, {}, true));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Window y 20 from the top is 700 from the bottom.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 700.0f);

    NextFrame();
    // Position and delta are flipped in different ways: y 60 becomes 720 - 60 = 660, while the
    // movement of 40 only changes its sign.
    translator.Handle(Mouse(T::MouseMove, {130.0f, 60.0f}, {30.0f, 40.0f}));
    EXPECT_FLOAT_EQ(Input::GetAxisMouseX(), 30.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisMouseY(), -40.0f) << "moving down the window is negative y";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(130.0f, 660.0f));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30.0f, -40.0f));

    NextFrame();
    EXPECT_EQ(Input::GetAxisMouseX(), 0.0f) << "axes are per frame";
    // A held touch without a move in the new frame falls back from Moved to Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    translator.Handle(Mouse(T::MouseButton, {130.0f, 60.0f}, {}, false));
    // The touch stays listed as Ended for the rest of this frame so that readers can react to the
    // lift; the next BeginFrame removes it.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    NextFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Moving with the button up moves the pointer only.
    translator.Handle(Mouse(T::MouseMove, {10.0f, 10.0f}, {5.0f, 0.0f}));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector2(10.0f, 710.0f));
}

TEST_F(TranslatorTest, RightMouseButtonIsNoTouch)
{
    InputEvent right = Mouse(T::MouseButton, {5.0f, 5.0f}, {}, true);
    right.button = 3;
    translator.Handle(right);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TranslatorTest, TwoFingersAreSeparateTouchesBesideTheMouse)
{
    translator.Handle(Mouse(T::MouseButton, {10.0f, 10.0f}, {}, true));
    // Id 0 belongs to the mouse, so fingers are numbered from 1 in order of arrival: device id
    // 9001 becomes touch 1 and 42 becomes touch 2, whatever the size of the ids.
    translator.Handle(Finger(T::FingerDown, 9001, {100.0f, 100.0f}));
    translator.Handle(Finger(T::FingerDown, 42, {900.0f, 300.0f}));
    ASSERT_EQ(Input::touchCount(), 3);
    const Touch* a = FindTouch(1);
    const Touch* b = FindTouch(2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->position, Vector2(100.0f, 620.0f));
    EXPECT_EQ(b->position, Vector2(900.0f, 420.0f));

    NextFrame();
    translator.Handle(Finger(T::FingerMove, 42, {950.0f, 300.0f}));
    EXPECT_EQ(FindTouch(2)->phase, TouchPhase::Moved);
    EXPECT_EQ(FindTouch(1)->phase, TouchPhase::Stationary);
    // Ends touch 1, but its id becomes free only with the next frame, which is why a frame starts
    // before the new finger goes down.
    translator.Handle(Finger(T::FingerUp, 9001, {100.0f, 100.0f}));
    EXPECT_EQ(FindTouch(1)->phase, TouchPhase::Ended);

    // A new finger takes the lowest free id again.
    NextFrame();
    translator.Handle(Finger(T::FingerDown, 7, {1.0f, 1.0f}));
    ASSERT_NE(FindTouch(1), nullptr);
    EXPECT_EQ(FindTouch(1)->phase, TouchPhase::Began);
    EXPECT_EQ(FindTouch(2)->phase, TouchPhase::Stationary);

    // Moves and lifts of unknown fingers are ignored.
    translator.Handle(Finger(T::FingerMove, 555, {3.0f, 3.0f}));
    translator.Handle(Finger(T::FingerUp, 555, {3.0f, 3.0f}));
    // Still the mouse, finger 7 as touch 1 and finger 42 as touch 2.
    EXPECT_EQ(Input::touchCount(), 3);

    // Carries no finger id and ends all finger touches at once.
    translator.Handle(Simple(T::FingerCancel));
    EXPECT_EQ(FindTouch(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(FindTouch(2)->phase, TouchPhase::Ended);
    EXPECT_NE(FindTouch(0)->phase, TouchPhase::Ended) << "the mouse is not a finger";
}

struct KeyCase
{
    const char* name;
    InputEvent event;
    // The expected answer of Input::backPressed after the event has been handled.
    bool back;
};

InputEvent Pad(GamepadButton button, bool down)
{
    InputEvent e;
    e.type = T::GamepadButton;
    e.gamepadButton = button;
    e.isDown = down;
    return e;
}

TEST_F(TranslatorTest, BackKeyComesFromEscapeAndGamepadBackAndB)
{
    const KeyCase cases[] = {
        {"Escape pressed", KeyEvent(Key::Escape, true), true},
        {"Escape released", KeyEvent(Key::Escape, false), false},
        {"Space pressed", KeyEvent(Key::Space, true), false},
        {"gamepad B", Pad(GamepadButton::East, true), true},
        {"gamepad Back", Pad(GamepadButton::Back, true), true},
        {"gamepad A", Pad(GamepadButton::South, true), false},
        {"gamepad B released", Pad(GamepadButton::East, false), false},
    };
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the previous case pressed, or a back key from there could pass for this
        // one's.
        Input::Reset();
        // A key release means something only after a press, so the key goes down first. The
        // BeginFrame below then ends the frame of that press, leaving only the release to be
        // judged.
        if (!c.event.isDown && c.event.type == T::Key)
            translator.Handle(KeyEvent(c.event.key, true));
        Input::BeginFrame();
        translator.Handle(c.event);
        EXPECT_EQ(Input::backPressed(), c.back);
    }
}

TEST_F(TranslatorTest, KeysReportDownOncePerPressAndIgnoreRepeats)
{
    translator.Handle(KeyEvent(Key::W, true));
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    NextFrame();
    // The third argument marks the event as a repeat, as sent while a key is held. The key has to
    // go on counting as held without being reported as newly pressed.
    translator.Handle(KeyEvent(Key::W, true, true));
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_FALSE(Input::GetKeyDown(Key::W)) << "a repeat is no new press";
    translator.Handle(KeyEvent(Key::W, false));
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetKey(Key::W));
}

TEST_F(TranslatorTest, GamepadSticksReadUpPositiveAndClearWhenRemoved)
{
    translator.Handle(Simple(T::GamepadAdded));
    EXPECT_TRUE(Input::gamepadConnected());
    InputEvent axis;
    axis.type = T::GamepadAxis;
    axis.axis = GamepadAxis::LeftY;
    axis.value = -0.5f;  // pushed up, as devices report it
    translator.Handle(axis);
    // Vertical stick axes change sign so that up is positive; the trigger below passes through
    // unchanged.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 0.5f);
    axis.axis = GamepadAxis::RightTrigger;
    axis.value = 0.75f;
    translator.Handle(axis);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.75f);
    // Left pressed on purpose: no release follows once the gamepad is gone, so the removal itself
    // has to clear the button and the stick value of 0.5.
    translator.Handle(Pad(GamepadButton::South, true));
    translator.Handle(Simple(T::GamepadRemoved));
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftY), 0.0f);
}

TEST_F(TranslatorTest, AccelerometerPrefersDeviceSensorThenGamepadThenKeys)
{
    // Emulated: E tilts right, easing towards 40 degrees.
    translator.Handle(KeyEvent(Key::E, true));
    // After 0.1 s the tilt is at 12 of 40 degrees. The long step of a full second below must land
    // on the limit and not beyond it.
    translator.Update(0.1f);
    EXPECT_FLOAT_EQ(translator.emulatedTilt(), 12.0f);
    EXPECT_GT(Input::acceleration().x, 0.0f);
    translator.Update(1.0f);
    EXPECT_FLOAT_EQ(translator.emulatedTilt(), InputEventTranslator::MAX_TILT_DEGREES);
    // The emulated reading is a gravity vector of length 1 that is only turned: at 40 degrees x is
    // sin 40, about 0.643. Upright it points straight down, with y at -1.
    EXPECT_NEAR(Input::acceleration().x, std::sin(40.0f * Mathf::Deg2Rad), 1e-5f);
    EXPECT_NEAR(glm::length(Input::acceleration()), 1.0f, 1e-5f);
    // With no key held the tilt returns to 0 instead of staying where it was.
    translator.Handle(KeyEvent(Key::E, false));
    translator.Update(1.0f);
    EXPECT_FLOAT_EQ(translator.emulatedTilt(), 0.0f);
    EXPECT_NEAR(Input::acceleration().y, -1.0f, 1e-5f);

    InputEvent pad;
    pad.type = T::Acceleration;
    pad.source = InputEvent::Source::GamepadSensor;
    pad.vector = Vector3(0.3f, -0.9f, 0.1f);
    translator.Handle(pad);
    EXPECT_EQ(translator.accelerometerSource(), InputEventTranslator::AccelerometerSource::GamepadSensor);
    // Q is held through a whole second of updates, long enough for emulation to replace the
    // reading if the sensor did not take precedence.
    translator.Handle(KeyEvent(Key::Q, true));
    translator.Update(1.0f);
    EXPECT_EQ(Input::acceleration(), pad.vector) << "keys do not override a sensor";

    InputEvent device = pad;
    device.source = InputEvent::Source::DeviceSensor;
    device.vector = Vector3(-0.2f, -0.98f, 0.0f);
    translator.Handle(device);
    // The gamepad reading comes last on purpose: the source is chosen by rank, not by which event
    // arrived most recently.
    translator.Handle(pad);
    EXPECT_EQ(translator.accelerometerSource(), InputEventTranslator::AccelerometerSource::DeviceSensor);
    EXPECT_EQ(Input::acceleration(), device.vector) << "the device's own sensor wins";
}

/// Records OnApplicationPause calls.
class PauseRecorder : public Component
{
public:
    // Points to a list owned by the test and has to be set before the first pause, as the callback
    // uses it without a check.
    std::vector<bool>* calls = nullptr;

protected:
    void OnApplicationPause(bool paused) override { calls->push_back(paused); }
};

TEST(InputEventTranslatorEngine, FocusLossAndMinimisePauseTheApplicationOnce)
{
    Engine engine;
    std::vector<bool> calls;
    // The builder captures the list by reference and connects the recorder to it when the scene is
    // loaded, before any window event is sent.
    engine.AddScene("Empty", [&](Scene&) { GameObject::Create("Recorder").AddComponent<PauseRecorder>().calls = &calls; });
    engine.LoadSceneImmediate(0);
    Input::Reset();
    InputEventTranslator translator(&engine);

    // Lost focus and minimising are two separate reasons to pause. The first one pauses, the
    // second changes nothing, regaining focus removes only one of them, and restoring the window
    // removes the last, so the recorder hears exactly one true and one false.
    translator.Handle(Simple(T::FocusLost));
    EXPECT_TRUE(engine.isApplicationPaused());
    translator.Handle(Simple(T::Minimized));
    translator.Handle(Simple(T::FocusGained));
    EXPECT_TRUE(engine.isApplicationPaused()) << "still minimised";
    translator.Handle(Simple(T::Restored));
    EXPECT_FALSE(engine.isApplicationPaused());
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));

    // Quitting is only recorded as a request on the engine, which the test can read afterwards.
    translator.Handle(Simple(T::Quit));
    EXPECT_TRUE(engine.isQuitRequested());
}

}  // namespace
}  // namespace kb
