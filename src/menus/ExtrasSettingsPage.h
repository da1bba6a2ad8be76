#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace kb {

class GameObject;
class Text;
class UiBuilder;

/// The settings panels' second page: the driving extras and comfort settings in two columns,
/// reached with the page button above the rows ("NextSettingsPage"), which swaps it with the
/// first page. Each cell is a button named after its handler ("ToggleParkingSensors"...) that steps
/// its stored value: on/off for the switches, a short list of steps for the sensitivities and
/// the dead zone. The stored values take effect when a level (re)starts.
class ExtrasSettingsPage : public Component
{
public:
    /// One cell: its stored key and the values it steps through (the first is the default).
    struct Cell
    {
        const char* labelKey;   ///< text-table key of the caption
        const char* fallback;   ///< the caption in English
        const char* key;        ///< SettingsKeys name
        bool isFloat;           ///< stored as a float (else an int)
        int stepCount;               ///< values in `steps`
        std::array<float, 6> steps;  ///< the values in order, the default first
    };
    static const std::array<Cell, 10> CELLS;

    /// Builds the page (inactive) and the page button under the panel's content `area`, around
    /// `firstPage` (the rows it swaps with).
    static ExtrasSettingsPage& Build(UiBuilder& area, GameObject& firstPage);

    /// The step a stored value stands at: the nearest step (a stored value off the list keeps
    /// its nearest step's text and the next press moves on from there).
    static int StepOf(const Cell& cell, float stored);
    /// The text a cell shows for a step.
    static std::string ValueText(const Cell& cell, int step, const std::string& on, const std::string& off);

    GameObject* firstPage = nullptr;
    GameObject* secondPage = nullptr;
    std::array<Text*, 10> valueTexts{};

    bool isSecondPageShown() const;
    /// Page button: swaps the two pages.
    void NextSettingsPage();
    /// Steps cell `index` to its next value and stores it.
    void StepCell(int index);
    /// Reads every stored value and shows it.
    void ReadAll();
    nlohmann::json StateJson() const;

    void ToggleParkingSensors() { StepCell(0); }
    void ToggleExtraViews() { StepCell(1); }
    void ToggleHornAndLights() { StepCell(2); }
    void ToggleLevelLine() { StepCell(3); }
    void ToggleStarsAndRecords() { StepCell(4); }
    void ToggleResponsivePedals() { StepCell(5); }
    void ToggleLeftHanded() { StepCell(6); }
    void StepWheelSensitivity() { StepCell(7); }
    void StepTiltSensitivity() { StepCell(8); }
    void StepTiltDeadZone() { StepCell(9); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    float Stored(const Cell& cell) const;
    void Show(int index);

    std::array<int, 10> m_steps{};
};

}  // namespace kb
