/*
 * Turns argc and argv into the options of a run, or into an exit status when the run ends before
 * anything boots. CLI11 writes most flags straight into the options and checks single values as it
 * parses; rules that join two flags, such as a level and its scene, wait until the whole line is
 * read. A bad flag is reported on stderr with status 2 rather than thrown, so a caller must look
 * at exitStatus before it uses the options.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>

#include "data/ParkingMaps.h"
#include "platform/core/Log.h"

namespace kb {
namespace {

/// Empty when `text` is a level the run's map has (then in `level`); else why not. Without a
/// scene (or with the start or menu scene) the level is the one the menu offers on its first
/// map.
std::string CheckLevel(const std::string& sceneName, const std::string& text, int& level)
{
    const bool isFrontDoor = sceneName.empty() || sceneName == "Start" || sceneName == "Menu";
    const std::string map = isFrontDoor ? ParkingMaps::ALL[0].sceneName : sceneName;
    if (const ParkingMap* parkingMap = ParkingMaps::ForScene(map))
    {
        // Parsed here rather than by the option, so that the message quotes the number as given.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
        // from_chars stops at the first character that is no digit without reporting an error, so
        // "3x" parses as 3 and only the end test rejects it; a number too large for int fails the
        // error test instead. A number outside the range has already been stored in level by then,
        // so level counts only when the returned string is empty.
        if (error == std::errc() && end == text.data() + text.size() && level >= 1 && level <= parkingMap->levelCount)
            return {};
        return "--level " + text + ": " + map + " has levels 1 to " + std::to_string(parkingMap->levelCount);
    }
    // The names come from the map table, so the message follows the table when a map is added.
    std::string maps;
    for (const ParkingMap& parkingMap : ParkingMaps::ALL)
        maps += std::string(maps.empty() ? "" : ", ") + parkingMap.sceneName;
    return "--level: the scene '" + map + "' is not a parking map; only " + maps + " take a level";
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv)
{
    ParsedCommandLine parsed;
    AppOptions& o = parsed.options;

    CLI::App cli{"Kerbside: a 3D driving and parking game", "kerbside"};
    cli.set_version_flag("--version", std::string("kerbside ") + KB_VERSION);
    cli.add_flag("--headless", o.headless, "Run without window, GL or audio device");
    cli.add_option("--scene", o.sceneName, "Start in this scene (by name) instead of the start scene");
    // Held as text until the parse is over: the scene it is checked against may come later on the
    // command line.
    std::string levelText;
    CLI::Option* levelOption = cli.add_option("--level", levelText, "Parking maps: the level to play");
    // Checks run only on values that are given, so the default of -1 survives and means no limit.
    // A given 0 is a real limit: with --frames 0 the frame loop in RunGame never runs.
    cli.add_option("--seconds", o.seconds, "Stop after S seconds")->check(CLI::NonNegativeNumber);
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    // The lower bound keeps the delta above zero, which matters because RunGame divides by it:
    // --seconds 2 with --frame-dt 0.01 becomes 200 frames.
    cli.add_option("--frame-dt", o.frameDt, "Fixed frame delta in seconds (default 1/60 headless, with --input or --screenshot)")
        ->check(CLI::Range(0.0001, 0.333));
    // The callback runs only when the flag is given, so hasSeed tells an explicit --seed 0 from
    // the default seed of 0.
    cli.add_option("--seed", o.seed, "Seed of the game's random numbers")->each([&o](const std::string&) {
        o.hasSeed = true;
    });
    cli.add_option("--data-dir", o.dataDir, "Folder of the save file (default $XDG_DATA_HOME/kerbside)");
    cli.add_option("--config-dir", o.configDir, "Folder of settings.json (default $XDG_CONFIG_HOME/kerbside)");
    cli.add_option("--log-level", o.logLevel, "debug, info, warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}));
    cli.add_option("--input", o.inputScript, "Timed input script (see the README)");
    cli.add_option("--state-json", o.stateJson, "Write a JSON snapshot when the run ends (FILE, or - for stdout)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last rendered frame when the run ends");
    CLI::Option* width = cli.add_option("--width", o.width, "Window width in screen points (default: as last time)")
                             ->check(CLI::Range(WINDOW_WIDTH_MIN, WINDOW_WIDTH_MAX));
    CLI::Option* height = cli.add_option("--height", o.height, "Window height in screen points (default: as last time)")
                              ->check(CLI::Range(WINDOW_HEIGHT_MIN, WINDOW_HEIGHT_MAX));
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles; default: as last time)");
    cli.add_option("--quality", o.quality, "Graphics quality for this run: low, mid or high")
        ->check(CLI::IsMember({"low", "mid", "high"}));
    cli.add_flag("--gles", o.openGlEs, "Draw through an OpenGL ES 3.0 context, as on phones");

    try
    {
        cli.parse(argc, argv);
    }
    catch (const CLI::CallForHelp& e)
    {
        // exit() prints the help text and returns 0. This handler and the version one must stand
        // before the ParseError handler, since both exceptions derive from ParseError and would
        // otherwise end as status 2.
        parsed.exitStatus = cli.exit(e);
        return parsed;
    }
    catch (const CLI::CallForVersion& e)
    {
        parsed.exitStatus = cli.exit(e);
        return parsed;
    }
    catch (const CLI::ParseError& e)
    {
        std::fprintf(stderr, "kerbside: %s\nRun 'kerbside --help' for the flags.\n", e.what());
        parsed.exitStatus = 2;
        return parsed;
    }
    // Counted rather than compared with the defaults, so an explicit --width 1280 still wins over
    // the remembered width.
    o.hasWidth = width->count() > 0;
    o.hasHeight = height->count() > 0;
    if (levelOption->count() > 0)
    {
        if (std::string problem = CheckLevel(o.sceneName, levelText, o.level); !problem.empty())
        {
            std::fprintf(stderr, "kerbside: %s\n", problem.c_str());
            parsed.exitStatus = 2;
            return parsed;
        }
    }
    if (o.headless && !o.screenshot.empty())
    {
        std::fprintf(stderr, "kerbside: --screenshot needs a window; run without --headless "
                             "(SDL_VIDEODRIVER=offscreen works without a display)\n");
        parsed.exitStatus = 2;
    }
    return parsed;
}

}  // namespace kb
