// Packs rasterised icons into one atlas PNG and writes its index as JSON:
//   kb_iconatlas <atlas.png> <atlas.json> <scale> name=icon.png ...
// Each icon keeps a 2-pixel border copied from its edge pixels, so linear filtering and
// mipmaps never pull in a neighbour. The index gives every icon's pixel rectangle (origin at
// the top-left, as in the PNG) and the scale it was rasterised at.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>


#include <stb/stb_image.h>

#include <stb/stb_image_write.h>

namespace {

constexpr int PAD = 2;

struct Icon
{
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    int x = 0;
    int y = 0;
};

// Skyline packing: each icon goes where its top ends lowest (then leftmost) on the outline
// of what is placed so far. Tall and wide icons mix far better than on shelves.
bool Pack(std::vector<Icon*>& icons, int atlasWidth, int& usedHeight)
{
    struct Segment { int x, y, width; };
    std::vector<Segment> skyline{{0, 0, atlasWidth}};
    usedHeight = 0;
    for (Icon* icon : icons)
    {
        int w = icon->width + 2 * PAD, h = icon->height + 2 * PAD;
        if (w > atlasWidth)
            return false;
        int bestTop = -1, bestX = 0, bestY = 0;
        for (std::size_t i = 0; i < skyline.size(); ++i)
        {
            int x = skyline[i].x;
            if (x + w > atlasWidth)
                break;
            int y = 0, covered = 0;
            for (std::size_t j = i; j < skyline.size() && covered < w; ++j)
            {
                y = std::max(y, skyline[j].y);
                covered = skyline[j].x + skyline[j].width - x;
            }
            if (bestTop < 0 || y + h < bestTop || (y + h == bestTop && x < bestX))
            {
                bestTop = y + h;
                bestX = x;
                bestY = y;
            }
        }
        if (bestTop < 0)
            return false;
        icon->x = bestX + PAD;
        icon->y = bestY + PAD;
        usedHeight = std::max(usedHeight, bestTop);
        // Raise the outline under the icon.
        std::vector<Segment> next;
        for (const Segment& seg : skyline)
        {
            int s0 = seg.x, s1 = seg.x + seg.width;
            if (s1 <= bestX || s0 >= bestX + w)
            {
                next.push_back(seg);
                continue;
            }
            if (s0 < bestX)
                next.push_back({s0, seg.y, bestX - s0});
            if (next.empty() || next.back().x + next.back().width <= bestX)
                next.push_back({bestX, bestTop, w});
            if (s1 > bestX + w)
                next.push_back({bestX + w, seg.y, s1 - (bestX + w)});
        }
        std::vector<Segment> merged;
        for (const Segment& seg : next)
            if (!merged.empty() && merged.back().y == seg.y && merged.back().x + merged.back().width == seg.x)
                merged.back().width += seg.width;
            else
                merged.push_back(seg);
        skyline = std::move(merged);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: kb_iconatlas <atlas.png> <atlas.json> <scale> name=icon.png ...\n");
        return 2;
    }
    const std::string pngPath = argv[1];
    const std::string jsonPath = argv[2];
    const float scale = std::stof(argv[3]);

    std::vector<Icon> icons;
    for (int i = 4; i < argc; ++i)
    {
        std::string arg = argv[i];
        auto eq = arg.find('=');
        if (eq == std::string::npos)
        {
            std::fprintf(stderr, "kb_iconatlas: '%s' is not name=file.png\n", arg.c_str());
            return 2;
        }
        Icon icon;
        icon.name = arg.substr(0, eq);
        std::string file = arg.substr(eq + 1);
        int channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &icon.width, &icon.height, &channels, 4);
        if (pixels == nullptr)
        {
            std::fprintf(stderr, "kb_iconatlas: cannot read %s: %s\n", file.c_str(), stbi_failure_reason());
            return 1;
        }
        icon.rgba.assign(pixels, pixels + std::size_t(icon.width) * std::size_t(icon.height) * 4);
        stbi_image_free(pixels);
        icons.push_back(std::move(icon));
    }

    std::vector<Icon*> order;
    for (Icon& icon : icons)
        order.push_back(&icon);
    std::sort(order.begin(), order.end(), [](const Icon* a, const Icon* b) {
        return a->height != b->height ? a->height > b->height : a->name < b->name;
    });
    // The size with the least area that holds every icon: a power-of-two width, and only as
    // many rows as the icons fill, rounded up to a multiple of 64 so the first six levels of
    // the mip chain halve exactly (the atlas is the biggest picture the game holds).
    int width = 0, atlasHeight = 0;
    long long bestArea = -1;
    for (int w = 256; w <= 8192; w *= 2)
    {
        int used = 0;
        if (!Pack(order, w, used))
            continue;
        const int h = (used + 63) / 64 * 64;
        long long area = (long long)w * h;
        if (h <= 8192 && (bestArea < 0 || area < bestArea || (area == bestArea && std::max(w, h) < std::max(width, atlasHeight))))
        {
            bestArea = area;
            width = w;
            atlasHeight = h;
        }
    }
    if (bestArea < 0)
    {
        std::fprintf(stderr, "kb_iconatlas: the icons do not fit in an 8192-pixel atlas\n");
        return 1;
    }
    int height = 0;
    Pack(order, width, height);  // the positions of the chosen size

    std::vector<unsigned char> atlas(std::size_t(width) * std::size_t(atlasHeight) * 4, 0);
    nlohmann::json index;
    index["width"] = width;
    index["height"] = atlasHeight;
    index["scale"] = scale;
    for (const Icon& icon : icons)
    {
        for (int y = -PAD; y < icon.height + PAD; ++y)
            for (int x = -PAD; x < icon.width + PAD; ++x)
            {
                int sx = std::clamp(x, 0, icon.width - 1), sy = std::clamp(y, 0, icon.height - 1);
                const unsigned char* src = &icon.rgba[(std::size_t(sy) * std::size_t(icon.width) + std::size_t(sx)) * 4];
                unsigned char* dst =
                    &atlas[(std::size_t(icon.y + y) * std::size_t(width) + std::size_t(icon.x + x)) * 4];
                std::copy(src, src + 4, dst);
            }
        index["sprites"][icon.name] = {{"x", icon.x}, {"y", icon.y}, {"w", icon.width}, {"h", icon.height}};
    }
    if (!stbi_write_png(pngPath.c_str(), width, atlasHeight, 4, atlas.data(), width * 4))
    {
        std::fprintf(stderr, "kb_iconatlas: cannot write %s\n", pngPath.c_str());
        return 1;
    }
    std::ofstream out(jsonPath, std::ios::trunc);
    out << index.dump(1) << "\n";
    if (!out)
    {
        std::fprintf(stderr, "kb_iconatlas: cannot write %s\n", jsonPath.c_str());
        return 1;
    }
    std::printf("kb_iconatlas: %zu icons in %dx%d\n", icons.size(), width, atlasHeight);
    return 0;
}
