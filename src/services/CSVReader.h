#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

/// Reads the comma-separated text tables. Not a general CSV parser: it keeps the exact field
/// rules the tables are written for.
///
/// A line is split into fields, left to right; each field is one of
/// - empty: a comma, carriage return or line feed follows at once;
/// - quoted: `"` text `"`, where the text (at least one character) may hold commas and `""`
///   for a quote, but no line break of the line splitting;
/// - plain: a run of characters other than comma, carriage return and line feed;
/// and one comma after a field is consumed. So a line ending in a comma has no empty last
/// field, while a carriage return at the end of a line yields one extra empty field.
class CSVReader
{
public:
    /// One cell; absent where a line has fewer fields than the widest line.
    using Cell = std::optional<std::string>;
    /// grid[column][line].
    using Grid = std::vector<std::vector<Cell>>;

    /// Splits the whole text into lines at each line feed (a carriage return stays at the end
    /// of its line) and each line into fields; every `""` in a field becomes `"`.
    static Grid SplitCsvGrid(std::string_view text);
    /// The fields of one line, as written (doubled quotes kept).
    static std::vector<std::string> SplitCsvLine(std::string_view line);
    /// Lines of the text, as the grid numbers them.
    static std::vector<std::string_view> SplitLines(std::string_view text);
};

}  // namespace kb
