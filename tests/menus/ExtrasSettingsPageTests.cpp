// The settings' second page: stored values map to their steps (values off the list to the
// nearest), and each step shows its text.
#include <gtest/gtest.h>

#include "data/SettingsKeys.h"
#include "menus/ExtrasSettingsPage.h"

namespace kb {
namespace {

// Checks the table behind the settings page without booting a game. CellOf finds a setting's cell
// by key, StepOf turns a stored number into a step of that cell, and ValueText turns the step into
// the text on show. An unknown key records a failure and still returns the first cell, so the
// caller has a valid reference and the remaining cases run.
const ExtrasSettingsPage::Cell& CellOf(const char* key)
{
    // The keys are compared by their characters, as two equal C strings may have different
    // addresses.
    for (const ExtrasSettingsPage::Cell& cell : ExtrasSettingsPage::CELLS)
        if (std::string_view(cell.key) == key)
            return cell;
    ADD_FAILURE() << key << " has no cell";
    return ExtrasSettingsPage::CELLS[0];
}

struct StepCase
{
    const char* name;
    const char* key;
    float stored;
    const char* shown;
};
// A value between steps goes to the closer one: 1.4 lies 0.1 from 1.5 and so reads 1.50×. A value
// past the end, such as 9, stops at the last step, 2.00×.
const StepCase STEP_CASES[] = {
    {"sensors on by default", SettingsKeys::PARKING_SENSORS, 1.0f, "On"},
    {"sensors off", SettingsKeys::PARKING_SENSORS, 0.0f, "Off"},
    {"responsive pedals off by default", SettingsKeys::RESPONSIVE_PEDALS, 0.0f, "Off"},
    {"any non-zero switch reads as on", SettingsKeys::LEFT_HANDED, 1.0f, "On"},
    {"wheel sensitivity as built", SettingsKeys::WHEEL_SENSITIVITY, 1.0f, "1.00\u00d7"},
    {"wheel sensitivity off the list: nearest", SettingsKeys::WHEEL_SENSITIVITY, 1.4f, "1.50\u00d7"},
    {"wheel sensitivity far out: the top step", SettingsKeys::WHEEL_SENSITIVITY, 9.0f, "2.00\u00d7"},
    {"dead zone", SettingsKeys::TILT_DEAD_ZONE, 0.1f, "0.10 g"},
};

TEST(ExtrasSettingsPage, StoredValuesShowTheirNearestStep)
{
    for (const StepCase& c : STEP_CASES)
    {
        SCOPED_TRACE(c.name);
        const ExtrasSettingsPage::Cell& cell = CellOf(c.key);
        // The words for on and off are passed in by the caller, so the result does not depend on a
        // language setting.
        EXPECT_EQ(ExtrasSettingsPage::ValueText(cell, ExtrasSettingsPage::StepOf(cell, c.stored), "On", "Off"), c.shown);
    }
}

TEST(ExtrasSettingsPage, EveryCellStartsAtItsKeysDefault)
{
    // Switch defaults are cast to float because the steps of every cell are compared as floats.
    const struct
    {
        const char* key;
        float defaultValue;
    } defaults[] = {
        {SettingsKeys::PARKING_SENSORS, float(SettingsKeys::PARKING_SENSORS_DEFAULT)},
        {SettingsKeys::EXTRA_VIEWS, float(SettingsKeys::EXTRA_VIEWS_DEFAULT)},
        {SettingsKeys::HORN_AND_LIGHTS, float(SettingsKeys::HORN_AND_LIGHTS_DEFAULT)},
        {SettingsKeys::LEVEL_LINE, float(SettingsKeys::LEVEL_LINE_DEFAULT)},
        {SettingsKeys::STARS_AND_RECORDS, float(SettingsKeys::STARS_AND_RECORDS_DEFAULT)},
        {SettingsKeys::RESPONSIVE_PEDALS, float(SettingsKeys::RESPONSIVE_PEDALS_DEFAULT)},
        {SettingsKeys::LEFT_HANDED, float(SettingsKeys::LEFT_HANDED_DEFAULT)},
        {SettingsKeys::WHEEL_SENSITIVITY, SettingsKeys::SENSITIVITY_DEFAULT},
        {SettingsKeys::TILT_SENSITIVITY, SettingsKeys::SENSITIVITY_DEFAULT},
        {SettingsKeys::TILT_DEAD_ZONE, SettingsKeys::TILT_DEAD_ZONE_DEFAULT},
    };
    for (const auto& d : defaults)
    {
        SCOPED_TRACE(d.key);
        // Step 0 must equal the key's default exactly. A new step therefore has to go after it,
        // not before it.
        EXPECT_EQ(CellOf(d.key).steps[0], d.defaultValue) << "an absent key shows, and keeps, today's behaviour";
    }
}

}  // namespace
}  // namespace kb
