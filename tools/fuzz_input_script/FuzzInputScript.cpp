// libFuzzer target for the input-script parser: whatever the text, it parses into actions
// that keep the script's rules, or fails with one short message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kb::Log::SetLevel(kb::Log::Level::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = kb::ParseInputScript(text, "fuzz.txt");
    if (!parsed)
    {
        // Long lines and words are quoted cut, so a message stays one short line.
        if (parsed.error().size() > 1024 || parsed.error().find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    using Kind = kb::InputAction::Kind;
    double previous = 0.0;
    for (const kb::InputAction& a : parsed.value())
    {
        if (!std::isfinite(a.time) || a.time < previous || a.line < 1)
            std::abort();
        previous = a.time;
        const bool isPointer = a.kind == Kind::Press || a.kind == Kind::Release || a.kind == Kind::Tap ||
                               a.kind == Kind::Drag || a.kind == Kind::Move;
        if (isPointer && (a.control.empty() || a.control.front() == '#'))
            std::abort();
        if (!isPointer && a.key == kb::Key::Unknown)
            std::abort();
        if (a.kind == Kind::Drag && (!std::isfinite(a.dragSeconds) || a.dragSeconds < 0.0f ||
                                     !std::isfinite(a.dragDelta.x) || !std::isfinite(a.dragDelta.y)))
            std::abort();
        if (!std::isfinite(a.offset.x) || !std::isfinite(a.offset.y))
            std::abort();
    }
    return 0;
}
