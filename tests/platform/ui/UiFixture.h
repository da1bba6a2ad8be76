/*
 * Drives an engine's UI with made-up touches and records what its events deliver. Each touch
 * helper hands a lambda to Frame, which opens the input frame, runs the lambda and then one engine
 * frame, so the systems see a touch in the frame it was injected. Rectangles hang under the shared
 * canvas unless a parent is given. Recorder keeps counts and positions that a test reads after its
 * touches.
 */
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace kb::test {

/// An engine with the UI and tween systems, a 1280x720 screen and one canvas. Touches are
/// injected between frames exactly as the device pump would inject them.
class UiFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the engine and scene used below come from it. Input is
        // static and shared between tests, so it is reset before the screen size is set.
        EngineFixture::SetUp();
        Input::Reset();
        Input::SetScreenSize(1280, 720);
        engine->AddSystem<UiSystem>();
        tweens = &engine->AddSystem<TweenSystem>();
        canvasObject = &scene().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        Input::Reset();
    }

    void SetScreen(int width, int height) { Input::SetScreenSize(width, height); }

    RectTransform& MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 position, Vector2 size)
    {
        // A null parent means the canvas, not the scene root.
        GameObject& go = scene().CreateObject(name, parent != nullptr ? parent : &canvasObject->transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.Place(anchorMin, anchorMax, pivot, position, size);
        return rt;
    }
    /// A centred rectangle with an image (a raycast target).
    Image& MakeImage(const std::string& name, Vector2 center, Vector2 size, Transform* parent = nullptr)
    {
        // With both anchors at zero and the pivot in the middle, a center of (100, 50) and a size
        // of (40, 20) cover 80 to 120 in x and 40 to 60 in y.
        RectTransform& rt = MakeRect(name, parent, Vector2(0.0f), Vector2(0.0f), Vector2(0.5f), center, size);
        return rt.gameObject().AddComponent<Image>();
    }

    // One frame with input: the frame opens, the touches land, then the frame runs.
    void Down(int finger, Vector2 p) { Frame([&] { Input::InjectTouchDown(finger, p); }); }
    void MoveTo(int finger, Vector2 p) { Frame([&] { Input::InjectTouchMove(finger, p); }); }
    void Up(int finger, Vector2 p) { Frame([&] { Input::InjectTouchUp(finger, p); }); }
    void Tap(Vector2 p)
    {
        // Press and release take a frame each, so a tap moves time on by two FRAME_DT.
        Down(0, p);
        Up(0, p);
    }
    // Calls the injector once, so one lambda can put several fingers into the same frame; separate
    // Down calls would spread them over several.
    template <class F>
    void Frame(F inject)
    {
        Input::BeginFrame();
        inject();
        engine->RunFrame(FRAME_DT);
    }
    void Idle(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Frame([] {});
    }

    // Borrowed pointers, filled by SetUp and not to be used after TearDown.
    TweenSystem* tweens = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

/// Counts events of any signature (bind with Event::Add<&Recorder::On...>).
struct Recorder
{
    int clicks = 0;
    int downs = 0;
    int ups = 0;
    int drags = 0;
    int beginDrags = 0;
    int endDrags = 0;
    // Moves of (10, 0) and (5, 2) add up to (15, 2), however many frames they took.
    Vector2 dragSum{0.0f};
    Vector2 lastPosition{0.0f};
    std::vector<float> values;

    void OnClick() { ++clicks; }
    void OnValue(float v) { values.push_back(v); }
    void OnDown(const PointerEventData& d) { ++downs; lastPosition = d.position; }
    void OnUp(const PointerEventData& d) { ++ups; lastPosition = d.position; }
    void OnDrag(const PointerEventData& d) { ++drags; dragSum += d.delta; lastPosition = d.position; }
    void OnBeginDrag(const PointerEventData&) { ++beginDrags; }
    void OnEndDrag(const PointerEventData&) { ++endDrags; }
};

}  // namespace kb::test
