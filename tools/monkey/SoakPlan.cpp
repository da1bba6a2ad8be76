/*
 * Turns a scene list into SoakScene entries, from a file or from text already in memory.
 * ReadSoakScenes loads the whole file and passes it to ParseSoakScenes, which gives up at the
 * first bad line, so a caller gets either the full list or an error.
 */
#include "SoakPlan.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace kb::monkey {

Result<std::vector<SoakScene>> ReadSoakScenes(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return Result<std::vector<SoakScene>>::Fail(file.string() + ": cannot open for reading");
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSoakScenes(text.str(), file.string());
}

Result<std::vector<SoakScene>> ParseSoakScenes(const std::string& text, const std::string& file)
{
    using R = Result<std::vector<SoakScene>>;
    std::vector<SoakScene> scenes;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        SoakScene scene;
        std::string level, extra;
        if (!(words >> scene.name))
            continue;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        if (words >> level)
        {
            auto [end, error] = std::from_chars(level.data(), level.data() + level.size(), scene.level);
            // The number must use up the whole word: "12x" stops at the x and is refused, as is 0.
            if (error != std::errc() || end != level.data() + level.size() || scene.level < 1)
                return R::Fail(where + "level '" + level + "' is not a level number");
        }
        if (words >> extra)
            return R::Fail(where + "'" + extra + "' after the level; one scene a line");
        scenes.push_back(std::move(scene));
    }
    if (scenes.empty())
        return R::Fail(file + ": names no scene");
    return R::Ok(std::move(scenes));
}

}  // namespace kb::monkey
