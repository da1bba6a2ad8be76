// The two settings panels booted headless: the menu's start (first-start language, menu music,
// stored choices), the cycling buttons, out-of-range stored indices, and the effects slider,
// which sets the master volume only in a level.

#include <string>

#include <gtest/gtest.h>

#include "data/SettingsKeys.h"
#include "menus/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/storage/ScopedEnv.h"
#include "platform/storage/StoredSettings.h"
#include "platform/ui/Slider.h"
#include "services/LocalizationService.h"
#include "RebootableGame.h"

namespace kb {
namespace {

// Tests write the stored settings first and then boot, because the menu applies them at its start.
// A second Boot without a new StoreBeforeBoot continues on what the previous game stored.
class SettingsPanels : public test::RebootableGame
{
protected:
    void OpenMenuSettings() { Open("Settings"); }
    nlohmann::json settings() { return game->State()["settings"]; }
    // The reference lasts until the next Boot, which destroys the game. Menu and pause settings
    // both name their slider FxSound, so look it up again after changing scene.
    Slider& SliderNamed(const char* name)
    {
        GameObject* object = game->Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<Slider>();
    }
};

TEST_F(SettingsPanels, AFirstStartOnAGermanDeviceStoresGermanAndALaterDeviceChangeIsIgnored)
{
    {
        test::ScopedEnv lang("LANG", "de_DE.UTF-8");
        // Cleared so that a LANGUAGE variable on the machine running the tests cannot compete with
        // LANG.
        test::ScopedEnv language("LANGUAGE", nullptr);
        Boot();
        EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::LANGUAGE, -1), 3);
        // This key marks the first-start choice as made. The tests below store it themselves, so
        // that the device's language does not replace the one they set.
        EXPECT_TRUE(StoredSettings::HasKey(SettingsKeys::DEFAULT_LANGUAGE));
        EXPECT_EQ(LocalizationService::Localization(), "German");
        EXPECT_EQ(settings()["controlText"], "Pfeile");
    }
    test::ScopedEnv lang("LANG", "fr_FR.UTF-8");
    test::ScopedEnv language("LANGUAGE", nullptr);
    // Same folders, and the settings are not rewritten: the stored 3 has to win over the French
    // device.
    Boot();
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::LANGUAGE, -1), 3);
    EXPECT_EQ(LocalizationService::Localization(), "German");
}

TEST_F(SettingsPanels, AnotherDeviceLanguageStartsInEnglish)
{
    test::ScopedEnv lang("LANG", "ru_RU.UTF-8");
    test::ScopedEnv language("LANGUAGE", nullptr);
    Boot();
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::LANGUAGE, -1), 0);
    EXPECT_EQ(LocalizationService::Localization(), "English");
}

// `stored` is the index before the boot and `expected` the one after a single tap. A tap adds one,
// and a result outside the list becomes 0: control 2 gives 3 and so 0, 7 gives 8 and so 0, -4
// gives -3 and so 0.
struct CycleCase
{
    const char* name;
    const char* button;
    const char* key;
    int stored;
    int expected;
};
const CycleCase CYCLE_CASES[] = {
    {"arrows give the wheel", "Control", SettingsKeys::CONTROL, 0, 1},
    {"tilt gives arrows", "Control", SettingsKeys::CONTROL, 2, 0},
    {"a stored control beyond the top wraps to arrows", "Control", SettingsKeys::CONTROL, 7, 0},
    {"a negative stored control goes to arrows", "Control", SettingsKeys::CONTROL, -4, 0},
    {"mid gives high", "GraphicQuality", SettingsKeys::GRAPHIC, 1, 2},
    {"high gives low", "GraphicQuality", SettingsKeys::GRAPHIC, 2, 0},
    {"Italian gives French", "Language", SettingsKeys::LANGUAGE, 4, 5},
    {"French gives English", "Language", SettingsKeys::LANGUAGE, 5, 0},
};

TEST_F(SettingsPanels, EachCyclingButtonStepsAndWraps)
{
    for (const CycleCase& c : CYCLE_CASES)
    {
        SCOPED_TRACE(c.name);
        // Yields, for example, {"defaultLanguage": 1, "control": 7}. The file is written anew per
        // case, so no index from the previous one remains.
        StoreBeforeBoot(std::string(R"({"defaultLanguage": 1, ")") + c.key + "\": " + std::to_string(c.stored) + "}");
        Boot();
        OpenMenuSettings();
        game->Tap(c.button);
        game->StepFrames(2);
        // The default of -100 matches no expected index, so a missing key fails too.
        EXPECT_EQ(StoredSettings::GetInt(c.key, -100), c.expected);
        EXPECT_EQ(game->inputFailures(), 0);
    }
}

// A bad index is not repaired at the start, just skipped when applied; it takes a tap on the
// cycling button to bring it back into range.
TEST_F(SettingsPanels, OutOfRangeStoredIndicesAreStoredBackUnchangedAndLeaveTheTexts)
{
    StoreBeforeBoot(R"({"defaultLanguage": 1, "control": 7, "graphic": 9, "language": 12})");
    // Set before the boot, so that finding MID afterwards shows that the stored 9 was not applied.
    QualitySettings::SetQualityLevel(QualitySettings::MID);
    Boot();
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::CONTROL, -1), 7);
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::GRAPHIC, -1), 9);
    EXPECT_EQ(StoredSettings::GetInt(SettingsKeys::LANGUAGE, -1), 12);
    EXPECT_EQ(settings()["controlText"], "");
    EXPECT_EQ(settings()["graphicText"], "");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::MID);
}

struct GraphicCase
{
    const char* name;
    int stored;
    int qualityLevel;
    const char* text;
};
const GraphicCase GRAPHIC_CASES[] = {
    {"low is level 3", 0, 3, "Low"},
    {"mid is level 4", 1, 4, "Medium"},
    {"high is level 5", 2, 5, "High"},
};

TEST_F(SettingsPanels, TheStoredGraphicsLevelSetsTheRenderersQualityAtMenuStart)
{
    for (const GraphicCase& c : GRAPHIC_CASES)
    {
        SCOPED_TRACE(c.name);
        StoreBeforeBoot(R"({"defaultLanguage": 1, "graphic": )" + std::to_string(c.stored) + "}");
        // Zero is none of the expected levels 3 to 5, so the value read after the boot must come
        // from the stored index plus 3, not from the previous case.
        QualitySettings::SetQualityLevel(0);
        Boot();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.qualityLevel);
        EXPECT_EQ(settings()["graphicText"], LocalizationService::Instance()->GetTextByKey(c.stored == 0   ? "low"
                                                                                         : c.stored == 1 ? "mid"
                                                                                                         : "high"));
    }
}

TEST_F(SettingsPanels, TheMenuMusicPlaysAtTheStoredVolumeAlsoAfterAFade)
{
    StoreBeforeBoot(R"({"defaultLanguage": 1, "music": 0.8, "fx": 0.3})");
    Boot();
    SoundManager* sound = SoundManager::instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->musicSource->isPlaying());
    EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.8f);
    EXPECT_FLOAT_EQ(sound->sfxAudioSource->volume, 0.3f);

    // The fade lowers the playing volume and not the stored one, so entering the menu again has to
    // bring 0.8 back. The same SoundManager is used before and after the load.
    sound->FadeMusic();
    game->StepSeconds(2.5f);
    ASSERT_FLOAT_EQ(sound->musicSource->volume, 0.0f);
    game->engine().LoadSceneImmediate(game->engine().SceneIndexOf("Menu"));
    game->StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(sound->musicSource->volume, 0.8f);
}

TEST_F(SettingsPanels, TheEffectsSliderSetsTheMasterVolumeInALevelButNotInTheMenu)
{
    StoreBeforeBoot(R"({"defaultLanguage": 1, "tutorial_game": 1})");
    Boot();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    OpenMenuSettings();
    // In the menu the slider stores its value at once but leaves the master volume at 1.
    SliderNamed("FxSound").SetValue(0.2f);
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat(SettingsKeys::FX), 0.2f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

    // Carries the 0.2 over from the menu through the stored settings alone, as the first game is
    // gone by now.
    Boot("Industrial", 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.2f) << "the level starts at the stored effects volume";
    game->Tap("pause");
    game->StepFrames(2);
    game->Tap("pauseSettings");
    game->StepFrames(2);
    EXPECT_FLOAT_EQ(SliderNamed("FxSound").value(), 0.2f);
    // In the level one move has two effects: the master volume follows immediately and the new
    // value is stored.
    SliderNamed("FxSound").SetValue(0.65f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.65f);
    EXPECT_FLOAT_EQ(StoredSettings::GetFloat(SettingsKeys::FX), 0.65f);
    EXPECT_EQ(game->inputFailures(), 0);
}

}  // namespace
}  // namespace kb
