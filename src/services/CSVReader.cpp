#include "services/CSVReader.h"

#include <algorithm>

namespace kb {
namespace {

bool IsBreak(char c) { return c == ',' || c == '\r' || c == '\n'; }

// A quoted field starting at `open` (the opening quote). The content is one or more units,
// each a character other than a quote or a doubled quote, followed by the closing quote.
// Greedy with backtracking: when the greedy run finds no closing quote, the field ends at the
// last doubled quote that has content before it, its first quote closing the field.
bool MatchQuoted(std::string_view line, std::size_t open, std::size_t& contentEnd, std::size_t& next)
{
    std::size_t p = open + 1;
    int units = 0;
    std::size_t lastPairWithContent = std::string_view::npos;
    while (p < line.size())
    {
        if (line[p] != '"')
        {
            ++p;
            ++units;
            continue;
        }
        if (p + 1 < line.size() && line[p + 1] == '"')
        {
            if (units >= 1)
                lastPairWithContent = p;
            p += 2;
            ++units;
            continue;
        }
        break;  // a lone quote
    }
    if (p < line.size() && units >= 1)
    {
        contentEnd = p;
        next = p + 1;
        return true;
    }
    if (lastPairWithContent != std::string_view::npos)
    {
        contentEnd = lastPairWithContent;
        next = lastPairWithContent + 1;
        return true;
    }
    return false;
}

std::string Unquote(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        out.push_back(field[i]);
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"')
            ++i;
    }
    return out;
}

}  // namespace

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string> CSVReader::SplitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t p = 0;
    while (p < line.size())
    {
        std::size_t next = p;
        if (IsBreak(line[p]))
        {
            // An empty field. Before a comma the comma is consumed; before a carriage return
            // nothing is, and the scan moves on by one character: the same step either way.
            fields.emplace_back();
            ++p;
            continue;
        }
        std::size_t contentEnd = 0;
        if (line[p] == '"' && MatchQuoted(line, p, contentEnd, next))
        {
            fields.emplace_back(line.substr(p + 1, contentEnd - p - 1));
        }
        else
        {
            next = p;
            while (next < line.size() && !IsBreak(line[next]))
                ++next;
            fields.emplace_back(line.substr(p, next - p));
        }
        if (next < line.size() && line[next] == ',')
            ++next;
        p = next;
    }
    return fields;
}

CSVReader::Grid CSVReader::SplitCsvGrid(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    std::size_t width = 0;
    for (std::string_view line : lines)
    {
        rows.push_back(SplitCsvLine(line));
        width = std::max(width, rows.back().size());
    }
    Grid grid(width, std::vector<Cell>(lines.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            grid[x][y] = Unquote(rows[y][x]);
    return grid;
}

}  // namespace kb
