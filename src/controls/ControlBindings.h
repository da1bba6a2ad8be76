#pragma once

namespace kb {

/// One line of the controls help: an action with its keys and gamepad buttons. The English
/// words are the labels' fallbacks and the README's "Driving controls" table, which is this
/// table line for line (a test compares them).
struct ControlBinding
{
    const char* actionKey;   ///< text-table key of the action
    const char* action;      ///< the action in English
    const char* keyboard;    ///< the keys, written alike in every language ("" when none)
    const char* gamepadKey;  ///< text-table key of the gamepad column; null: written alike in every language
    const char* gamepad;     ///< the gamepad column in English ("" when the pad has none)
};

/// The desktop bindings in the order the help lists them. DesktopControls and the scenes'
/// back handling implement them; change both together.
inline constexpr ControlBinding CONTROL_BINDINGS[] = {
    {"helpPedals", "Gas / brake (held)", "W, \u2191 / S, \u2193", "padPedals", "Right / left trigger"},
    {"helpSteer", "Steer", "A, \u2190 / D, \u2192", "padSteer", "Left stick"},
    {"helpGear", "Gear P / R / D", "1, P / 2 / 3", nullptr, "Y / X / A"},
    {"helpSignals", "Indicators / hazards", "Q, E / H", "padSignals", "Shoulders / D-pad down"},
    {"helpViews", "Mirror / camera view", "M / C", "padViews", "D-pad left / up, right stick press"},
    {"helpExtraViews", "Cockpit / top-down view", "V", "padExtraViews", "Right stick up"},
    {"helpHorn", "Horn / headlights", "G / L", "padHorn", "Left stick press / right stick down"},
    {"helpReset", "Reset car", "R", "padReset", "D-pad right"},
    {"helpPause", "Pause", "", nullptr, "Start"},
    {"helpBack", "Back", "Esc", nullptr, "B, Back"},
    {"helpHelp", "Controls help", "F1", "padHelp", "Back, held"},
    {"helpFullscreen", "Fullscreen", "F11", nullptr, ""},
};

}  // namespace kb
