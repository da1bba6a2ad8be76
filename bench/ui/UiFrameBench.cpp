// Cost of the UI per frame on a busy screen (200 images, 40 labels, 20 buttons, a scrolling
// list of 25 items): pointer routing of a finger dragging the list, layout, text layout and
// recording every draw into the 2D batch; and the heap allocations of a steady-state frame
// (must be 0).
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Batch2D.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"
#include "support/AllocationCounter.h"

namespace kb {
namespace {

// List cell that shows its item as text. The label belongs to a child object and is only borrowed
// here; the cell factory must set it before UpdateContent runs, since the pointer is used
// unchecked.
class NumberCell : public RecyclingScrollCell<std::string>
{
public:
    Text* label = nullptr;
    void UpdateContent(const std::string& item) override { label->text = item; }
};

// Creates a child with a RectTransform whose pivot is its middle, and returns it so that callers
// can chain further components.
GameObject& Rect(Transform& parent, Vector2 at, Vector2 size)
{
    GameObject& go = GameObject::Create("w", &parent);
    go.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {0.5f, 0.5f}, at, size);
    return go;
}

void BuildScreen(Scene& scene)
{
    GameObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>();
    Transform& c = root.transform();
    const Sprite icon = SpriteAtlas::Shared().Get("button_round");
    // A grid of 20 columns and 10 rows: i = 45 falls in column 5, row 2, at x = 20 + 5 * 62 = 330
    // and y = 300 + 2 * 40 = 380.
    for (int i = 0; i < 200; ++i)
    {
        Image& image = Rect(c, {float(20 + (i % 20) * 62), float(300 + (i / 20) * 40)}, {50, 34}).AddComponent<Image>();
        image.sprite = icon;
        // One image in four, 50 in total, is a raycast target, so pointer routing has many
        // candidates besides the buttons.
        image.raycastTarget = i % 4 == 0;
        if (i % 10 == 0)
        {
            image.type = Image::Type::Filled;
            image.fillAmount = 0.6f;
        }
    }
    for (int i = 0; i < 40; ++i)
    {
        Text& text = Rect(c, {float(80 + (i % 8) * 150), float(120 + (i / 8) * 30)}, {140, 28}).AddComponent<Text>();
        // The letters outside ASCII take several bytes in UTF-8, so text layout also handles
        // multi-byte characters.
        text.text = "Şoför " + std::to_string(i) + " Größe";
        text.fontSize = 20;
    }
    for (int i = 0; i < 20; ++i)
    {
        GameObject& b = Rect(c, {float(40 + i * 60), 40}, {50, 50});
        b.AddComponent<Image>();
        b.AddComponent<Button>();
    }
    GameObject& list = Rect(c, {640, 660}, {1000, 100});
    list.AddComponent<Image>().color = Colors::clear;
    auto& view = list.AddComponent<RecyclingScrollView<std::string>>();
    // Set before UpdateData supplies the items, so the view can already build cells. The label is
    // wired up before the cell is returned, as UpdateContent relies on it.
    view.cellFactory = [](Transform& parent) -> RecyclingScrollCellBase& {
        GameObject& cell = GameObject::Create("cell", &parent);
        cell.AddComponent<RectTransform>().sizeDelta = Vector2(90, 90);
        cell.AddComponent<Image>();
        GameObject& l = GameObject::Create("label", &cell.transform());
        l.AddComponent<RectTransform>().Stretch();
        auto& nc = cell.AddComponent<NumberCell>();
        nc.label = &l.AddComponent<Text>();
        nc.label->alignment = TextAnchor::MiddleCenter;
        return nc;
    };
    std::vector<std::string> items;
    for (int i = 1; i <= 25; ++i)
        items.push_back(std::to_string(i));
    view.UpdateData(items);
}

// Runs one frame in a fixed order: open the input frame, inject the touch, let the engine run,
// then record the canvases into the batch. The touch has to be injected before RunFrame for that
// same frame to see it.
void Frame(Engine& engine, Batch2D& batch, int frame)
{
    Input::BeginFrame();
    // A finger sweeping the list back and forth, lifted and put down again every 120 frames.
    int phase = frame % 120;
    // A triangle wave of 8 units per frame: phase 0 gives x = 300, phase 30 gives 540, phase 60
    // peaks at 780 and phase 119 is back at 308.
    float x = 300.0f + float(phase < 60 ? phase : 120 - phase) * 8.0f;
    if (phase == 0)
        Input::InjectTouchDown(0, {x, 660.0f});
    else if (phase == 119)
        Input::InjectTouchUp(0, {x, 660.0f});
    else
        Input::InjectTouchMove(0, {x, 660.0f});
    engine.RunFrame(1.0f / 60.0f);
    batch.Begin(Vector2(1280.0f, 720.0f));
    UiRenderer::DrawCanvases(batch);
}

void BM_UiFrame(benchmark::State& state)
{
    Engine engine;
    engine.AddSystem<UiSystem>();
    engine.AddSystem<TweenSystem>();
    engine.AddScene("Bench", BuildScreen);
    engine.LoadSceneImmediate(0);
    // Input is reached through static calls, not owned by this engine, so it is reset before the
    // run.
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    Batch2D batch;
    int frame = 0;
    for (int i = 0; i < 240; ++i)   // warm-up: glyphs, cells, batch capacity
        Frame(engine, batch, frame++);
    // The warm-up covers exactly two 120-frame gestures, so this window starts at phase 0 and
    // again spans two whole gestures, touch down and up included.
    std::size_t before = bench::AllocationCount();
    for (int i = 0; i < 240; ++i)
        Frame(engine, batch, frame++);
    // Taken before the timed loop, so the count covers a fixed 240 frames however many iterations
    // the library chooses.
    std::size_t steady = bench::AllocationCount() - before;
    for (auto _ : state)
        Frame(engine, batch, frame++);
    state.counters["allocs_per_240_frames"] = double(steady);
    // Three indices make one triangle. This and the run count describe what the batch holds after
    // the last timed frame.
    state.counters["triangles"] = double(batch.indices().size() / 3);
    state.counters["draw_runs"] = double(batch.commands().size());
    // The library may call this function several times while it settles on an iteration count, so
    // the line can appear more than once.
    std::printf("steady-state heap allocations over 240 frames: %zu\n", steady);
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kb

BENCHMARK_MAIN();
