// libFuzzer target for the level layout reader and the layout checker: any bytes as a layout
// file. A layout that reads must hold only finite numbers in float range, and the checker
// must report on it without crashing, whatever its shape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "parking/LayoutCheck.h"
#include "parking/LayoutFile.h"

namespace {

bool IsFinite(const kb::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckNodes(const std::vector<kb::LayoutNode>& nodes)
{
    for (const kb::LayoutNode& node : nodes)
    {
        if (!IsFinite(node.position) || !IsFinite(node.rotation) || !IsFinite(node.size) ||
            !std::isfinite(node.gateWidth))
            std::abort();
        if (node.type == kb::LayoutNode::Type::ParkedCar && kb::LayoutFile::ParkedCarTemplateIndex(node.name) < 0)
            std::abort();
        CheckNodes(node.children);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    kb::Result<kb::Layout> layout = kb::LayoutFile::Parse(text, "fuzz.json");
    if (!layout)
    {
        if (layout.error().rfind("fuzz.json: ", 0) != 0)
            std::abort();  // every problem names the file
        return 0;
    }
    CheckNodes(layout.value().objects);
    kb::LayoutCheckLimits limits;
    limits.parkedCarTemplates = 3;
    limits.parkedCarSizes = {{4.2f, 1.8f}, {4.8f, 1.9f}};
    (void)kb::CheckLayout(layout.value(), limits);
    return 0;
}
