// The SDL event pump end to end: events pushed into SDL's queue come out as kb::Input state
// in the next frame, with the window's real size used for the y flip.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/sdl/DesktopPlatform.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputFrameSystem.h"

namespace kb {
namespace {

// Every test gets a fresh engine with the desktop platform installed on it, while the platform
// itself is shut down only after the last test of the suite. Tests push SDL events and then run a
// frame, because Input changes only when the frame's pump has read the queue.
class SdlPumpTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { ShutdownDesktopPlatform(); }

    void SetUp() override
    {
        engine = std::make_unique<Engine>();
        engine->AddSystem<InputFrameSystem>();
        DesktopOptions options;
        options.width = 640;
        options.height = 360;
        options.hidden = true;
        options.vsync = false;
        Status opened = InstallDesktopPlatform(*engine, options);
        ASSERT_TRUE(opened.ok()) << opened.error();
        // The engine gets an empty scene to run, so nothing but the pushed events acts on the
        // input state.
        engine->AddScene("Empty", [](Scene&) {});
        engine->LoadSceneImmediate(0);
        engine->RunFrame(1.0f / 60.0f);  // drains start-up events
    }

    // SDL copies the event into its queue and returns 1 on success, 0 if a filter dropped it. The
    // assertion leaves only this helper when it fails; the calling test goes on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Frame() { engine->RunFrame(1.0f / 60.0f); }

    std::unique_ptr<Engine> engine;
};

TEST_F(SdlPumpTest, MouseButtonBecomesTouchZeroAtFlippedPosition)
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &w, &h);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 20;
    down.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    Push(down);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // SDL counts y down from the top in window units, while Input counts up from the bottom in
    // drawable pixels. With a drawable 360 high, 20 becomes 360 - 20 = 340; with one 720 high it
    // would be 720 - 40 = 680.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, float(h) - 20.0f * float(h) / 360.0f);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 110;
    move.motion.y = 30;
    // The relative motion matches the step from (100, 20) to (110, 30). SDL's positive yrel points
    // down, hence the negative mouse axis expected below.
    move.motion.xrel = 10;
    move.motion.yrel = 10;
    move.motion.state = SDL_BUTTON_LMASK;
    Push(move);
    Frame();
    EXPECT_GT(Input::GetAxisMouseX(), 0.0f);
    EXPECT_LT(Input::GetAxisMouseY(), 0.0f) << "down the window is negative";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
}

TEST_F(SdlPumpTest, EscapeIsBackAndQuitStopsTheEngine)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    Frame();
    EXPECT_TRUE(Input::backPressed());
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    // No key-up is pushed, so this frame shows that backPressed ends by itself even though Escape
    // was never released.
    Frame();
    EXPECT_FALSE(Input::backPressed()) << "one frame only";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(engine->isQuitRequested());
}

TEST_F(SdlPumpTest, FocusLossPausesAndFocusGainResumes)
{
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    lost.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    Push(lost);
    Frame();
    EXPECT_TRUE(engine->isApplicationPaused());
    // The copy keeps the window ID, so both events concern the same window and only the kind of
    // change differs.
    SDL_Event gained = lost;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(gained);
    Frame();
    EXPECT_FALSE(engine->isApplicationPaused());
}

TEST_F(SdlPumpTest, ScreenSizeFollowsTheDrawableWhenTheWindowIsResized)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_SetWindowSize(window, 800, 450);
    Frame();
    int w = 0, h = 0;
    // The expected size is read back from SDL after the frame, so the first check compares Input
    // with the real drawable and not with the size asked for.
    SDL_GL_GetDrawableSize(window, &w, &h);
    EXPECT_EQ(Input::screenSize(), Vector2(float(w), float(h))) << "UI and touches use drawable pixels";
    EXPECT_EQ(w, 800) << "the offscreen driver has no HiDPI scale";
    SDL_SetWindowSize(window, 640, 360);
    Frame();
    EXPECT_EQ(Input::screenSize(), Vector2(640.0f, 360.0f));
}

/// A pad plugged in by software: SDL's virtual joystick, typed as a game controller so SDL's
/// built-in mapping for such pads names its buttons.
class VirtualPad
{
public:
    VirtualPad()
    {
        // The test window never has the focus, and SDL keeps pads quiet for unfocused windows.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The arguments after the type are the numbers of axes, buttons and hats. The call returns
        // a device index, which is valid only until the device list changes, so the instance ID is
        // kept for later use.
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(m_index, 0) << SDL_GetError();
        m_instance = SDL_JoystickGetDeviceInstanceID(m_index);
    }
    // Unplugging here removes the pad even when an assertion ends the test early, so it cannot
    // show up as connected in the next test.
    ~VirtualPad() { Unplug(); }
    void Unplug()
    {
        // The ID is reset to -1 after the first call, which makes a second call, such as the
        // destructor's after an explicit Unplug, do nothing.
        if (m_instance < 0)
            return;
        // The index is looked up again from the instance ID because indices shift: with two pads
        // at 0 and 1, detaching the first moves the second to 0.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == m_instance)
                SDL_JoystickDetachVirtual(i);
        m_instance = -1;
    }
    /// Only a pad the game opened takes values.
    bool Press(SDL_GameControllerButton button, bool isDown)
    {
        // SDL finds a joystick by instance ID only while it is open, so a false result also tells
        // a test that the pump has not opened this pad.
        SDL_Joystick* joystick = SDL_JoystickFromInstanceID(m_instance);
        return joystick != nullptr && SDL_JoystickSetVirtualButton(joystick, button, isDown ? 1 : 0) == 0;
    }

private:
    int m_index = -1;
    SDL_JoystickID m_instance = -1;
};

TEST_F(SdlPumpTest, GamepadPluggedInDuringPlayIsReadAndUnpluggingReleasesIt)
{
    EXPECT_FALSE(Input::gamepadConnected());
    VirtualPad pad;
    Frame();
    ASSERT_TRUE(Input::gamepadConnected()) << "the pad plugged in during play is opened";

    ASSERT_TRUE(pad.Press(SDL_CONTROLLER_BUTTON_A, true));
    Frame();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));

    // Button A is still down at this point and no release is sent, so the release seen below can
    // come only from the pad's removal.
    pad.Unplug();
    Frame();
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South)) << "a held button lets go with its pad";
}

TEST_F(SdlPumpTest, SecondPadTakesOverWhenTheFirstIsUnplugged)
{
    VirtualPad first;
    // A frame between the two pads lets the first be opened before the second exists, which
    // settles which one is read.
    Frame();
    VirtualPad second;
    Frame();
    ASSERT_TRUE(Input::gamepadConnected());
    EXPECT_FALSE(second.Press(SDL_CONTROLLER_BUTTON_Y, true)) << "one pad is read at a time";

    first.Unplug();
    // This one frame has to both drop the first pad and open the second, since the checks that
    // follow allow no gap.
    Frame();
    EXPECT_TRUE(Input::gamepadConnected());
    ASSERT_TRUE(second.Press(SDL_CONTROLLER_BUTTON_Y, true)) << "the second pad was opened";
    Frame();
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::North));
    second.Unplug();
    Frame();
    EXPECT_FALSE(Input::gamepadConnected());
}

TEST_F(SdlPumpTest, ScreenshotWritesTheLastFrame)
{
    std::string path = testing::TempDir() + "kb_sdl_shot.png";
    // The picture comes from the frame SetUp ran, as this test runs none of its own.
    ASSERT_TRUE(WriteScreenshot(path).ok());
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_GT(SDL_RWsize(file), 100);
    SDL_RWclose(file);
    // The folder does not exist, so the write must come back as a failed status.
    EXPECT_FALSE(WriteScreenshot("/nonexistent-folder/shot.png").ok());
}

}  // namespace
}  // namespace kb
