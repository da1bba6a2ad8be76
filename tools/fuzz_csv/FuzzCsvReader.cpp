// libFuzzer target for the text-table reader: any bytes split into lines and fields, with the
// grid's shape checked against the lines it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/CSVReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kb::CSVReader::Grid grid = kb::CSVReader::SplitCsvGrid(text);
    const auto lines = kb::CSVReader::SplitLines(text);
    std::size_t width = 0;
    for (std::size_t y = 0; y < lines.size(); ++y)
    {
        const auto fields = kb::CSVReader::SplitCsvLine(lines[y]);
        width = fields.size() > width ? fields.size() : width;
        for (std::size_t x = 0; x < grid.size(); ++x)
        {
            // A line's cells are present up to its own field count and absent after it; no cell
            // is longer than its line or holds a line break.
            if (grid[x].size() != lines.size() || grid[x][y].has_value() != (x < fields.size()))
                std::abort();
            if (grid[x][y] && (grid[x][y]->size() > lines[y].size() || grid[x][y]->find('\n') != std::string_view::npos))
                std::abort();
        }
    }
    if (grid.size() != width)
        std::abort();
    return 0;
}
