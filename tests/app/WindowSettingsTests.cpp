// The window opens as the player left it: each run is the real game binary in an offscreen
// window, with its own config folder; the screenshot's size is the window's drawable size.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/storage/TempFolder.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

/// Width and height from a PNG file's header (0, 0 when it is not one).
std::pair<int, int> PngSize(const fs::path& file)
{
    const std::string bytes = test::ReadBytes(file);
    // A PNG starts with an 8-byte signature, then 8 bytes of chunk length and type, then width and
    // height in 4 bytes each: 24 in all. The comparison starts at byte 1 because the first
    // signature byte is not a letter.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    // Reads four bytes, highest first: 0, 0, 5, 0 gives 5 * 256 = 1280. Without the unsigned cast,
    // bytes above 127 could count as negative.
    auto word = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// Each test gets its own folder, while the runs inside one test share it; that is how a later run
// sees the settings an earlier one stored.
class WindowSettingsRuns : public ::testing::Test
{
protected:
    /// Runs a few frames of the UI test scene with `flags`; returns the screenshot's size.
    std::pair<int, int> Run(const std::string& flags, std::string* log = nullptr)
    {
        const fs::path shot = folder.path() / "shot.png";
        // Without this, a run that takes no screenshot would be measured by the picture of the run
        // before.
        fs::remove(shot);
        // The error stream is joined to the output, so warnings land in the same pipe whichever
        // stream they use.
        const std::string command = std::string(KB_KERBSIDE_BIN) + " --scene UiTest --frames 3 --log-level warning" +
                                    " --data-dir " + (folder.path() / "data").string() + " --config-dir " +
                                    config().string() + " --screenshot " + shot.string() + " " + flags + " 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[4096];
            std::size_t n;
            // The pipe is read to its end before closing, so the game cannot stall on a full pipe
            // and the log is complete.
            while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                output.append(buffer, n);
            EXPECT_EQ(pclose(pipe), 0) << output;
        }
        if (log != nullptr)
            *log = output;
        return PngSize(shot);
    }
    fs::path config() const { return folder.path() / "config"; }
    nlohmann::json Stored() const
    {
        // Reads the file anew on each call, so call it after the run whose result matters.
        // Unreadable JSON gives a discarded value instead of an exception.
        std::ifstream in(config() / "settings.json");
        return nlohmann::json::parse(in, nullptr, false);
    }

    test::TempFolder folder;
};

TEST_F(WindowSettingsRuns, SizeIsRememberedAndFlagsWin)
{
    // The order of the runs matters: each expectation builds on the size stored by the run before
    // it.
    EXPECT_EQ(Run(""), std::make_pair(1280, 720)) << "first start: the default size";
    EXPECT_EQ(Run("--width 800 --height 500"), std::make_pair(800, 500));
    EXPECT_EQ(Stored()["windowWidth"], 800);
    EXPECT_EQ(Run(""), std::make_pair(800, 500)) << "the next start opens as the last one closed";
    EXPECT_EQ(Run("--width 1024"), std::make_pair(1024, 500)) << "a flag wins; the other side is remembered";
    EXPECT_EQ(Run(""), std::make_pair(1024, 500));
    EXPECT_TRUE(Stored().contains("windowX"));
    EXPECT_TRUE(Stored().contains("windowY"));
}

TEST_F(WindowSettingsRuns, FullscreenIsRememberedWithTheWindowedSizeBehindIt)
{
    Run("--width 900 --height 600 --fullscreen");
    EXPECT_EQ(Stored()["windowFullscreen"], 1);
    EXPECT_EQ(Stored()["windowWidth"], 900) << "the size to come back to, not the screen's";
    Run("");
    EXPECT_EQ(Stored()["windowFullscreen"], 1) << "started fullscreen again";
    EXPECT_EQ(Stored()["windowHeight"], 600);
}

TEST_F(WindowSettingsRuns, DamagedValuesFallBackOneByOneWithAWarning)
{
    // No run has happened yet in this test, so the folder must be made before the file can be
    // written.
    fs::create_directories(config());
    std::ofstream(config() / "settings.json")
        << R"({"windowWidth": 99999, "windowHeight": "tall", "windowX": 40, "windowY": 30, "windowFullscreen": 7})";
    std::string log;
    // Width and height are both bad, so both fall back and the picture is 1280 by 720; windowX in
    // the same file is good and must survive, as checked at the end.
    EXPECT_EQ(Run("", &log), std::make_pair(1280, 720));
    struct Case { const char* name; const char* says; };
    const Case cases[] = {
        {"width out of range", "settings.json: windowWidth is 99999, outside 320..7680"},
        {"height of the wrong type", "settings.json: windowHeight is not a whole number"},
        {"fullscreen neither 0 nor 1", "settings.json: windowFullscreen is 7, outside 0..1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
    }
    EXPECT_EQ(Stored()["windowWidth"], 1280) << "the run ends by storing a sound placement";
    EXPECT_EQ(Stored()["windowX"], 40) << "the good values were used";
}

}  // namespace
}  // namespace kb
