#include "menus/Settings.h"

#include <string>

#include "data/SettingsKeys.h"
#include "menus/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/storage/StoredSettings.h"
#include "services/DeviceLanguage.h"

namespace kb {

int Settings::LanguageIndexOfDevice(std::string_view deviceLanguage)
{
    for (std::size_t i = 0; i < LANGUAGE_NAMES.size(); ++i)
        if (deviceLanguage == LANGUAGE_NAMES[i])
            return int(i);
    return 0;
}

void Settings::ChooseFirstStartLanguage()
{
    if (StoredSettings::HasKey(SettingsKeys::DEFAULT_LANGUAGE))
        return;
    StoredSettings::SetInt(SettingsKeys::LANGUAGE, LanguageIndexOfDevice(DeviceLanguage::Name()));
    StoredSettings::SetInt(SettingsKeys::DEFAULT_LANGUAGE, 1);
}

void Settings::Start()
{
    ReadVolumes();
    AudioListener::SetVolume(1.0f);
    if (SoundManager* sound = SoundManager::instance())
        sound->MenuMusic();
    // Through the handlers, whether or not the sliders moved: a fade left the music channel
    // silent, and the menu music must play at the stored volume.
    MusicSound();
    FxSound();
    ChooseFirstStartLanguage();
    ReadAndSelectAll();
}

}  // namespace kb
