/*
 * Keeps the renderer's quality choice in globals: a level index into a fixed table, and an
 * optional tuned set that takes precedence until a level is set again.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kb {
namespace {
// The position in the table is the level number, so LOW, MID and HIGH must keep pointing at their
// rows.
const QualitySettings::Level LEVELS[QualitySettings::LEVEL_COUNT] = {
    {"Fastest", false, 0, 0, 0.5f, false},
    {"Fast", false, 0, 0, 0.55f, false},
    {"Simple", false, 0, 0, 0.6f, false},
    {"Low", false, 0, 0, 0.7f, false},
    {"Mid", false, 0, 0, 1.0f, false},
    {"High", true, 1024, 4, 1.0f, true},
};
int g_level = QualitySettings::HIGH;
bool g_isTuned = false;
QualitySettings::Level g_tuned;
}  // namespace

void QualitySettings::SetQualityLevel(int level)
{
    g_level = std::clamp(level, 0, LEVEL_COUNT - 1);
    g_isTuned = false;
}
// Leaves the level index alone, so GetQualityLevel still reports the level chosen before.
void QualitySettings::Tune(const Level& settings)
{
    g_tuned = settings;
    g_isTuned = true;
}
int QualitySettings::GetQualityLevel() { return g_level; }
const QualitySettings::Level& QualitySettings::current() { return g_isTuned ? g_tuned : LEVELS[g_level]; }
const QualitySettings::Level& QualitySettings::levelAt(int level) { return LEVELS[std::clamp(level, 0, LEVEL_COUNT - 1)]; }

int QualitySettings::LevelFromName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < LEVEL_COUNT; ++i)
    {
        std::string levelName(LEVELS[i].name);
        for (char& c : levelName)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (levelName == lower)
            return i;
    }
    // Check for this before calling SetQualityLevel, which would clamp it to 0.
    return -1;
}

}  // namespace kb
