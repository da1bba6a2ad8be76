// libFuzzer target for the settings reader: the bounds, the parse and the writer of
// settings.json, and the store on top of them. The first byte picks the path:
//   0: the bytes are a settings text: what reads must be written back compactly, and what is
//      written must read back to the same text;
//   1: the bytes are settings.json on disk, read by StoredSettings as at a start, queried,
//      changed and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/storage/SettingsFileText.h"
#include "platform/storage/StoredSettings.h"

namespace {

void CheckText(std::string_view text)
{
    kb::Result<nlohmann::json> parsed = kb::SettingsFileText::Parse(text);
    if (!parsed)
        return;
    std::string written = kb::SettingsFileText::Format(parsed.value());
    // Numbers may grow a little in writing ("1e5" is written 100000.0), never with the nesting
    // (a 10 KB file once came back as 50 MB).
    if (written.size() > 6 * text.size() + 64)
        std::abort();
    kb::Result<nlohmann::json> again = kb::SettingsFileText::Parse(written);
    if (!again || kb::SettingsFileText::Format(again.value()) != written)
        std::abort();
}

const std::filesystem::path& Folder()
{
    // Under TMPDIR, which run-target points to a folder of its own; one folder per process, as
    // libFuzzer may run several.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kb-fuzz-settings-" + std::to_string(::getpid()));
    return folder;
}

void CheckStore(std::string_view bytes)
{
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    std::ofstream(Folder() / kb::StoredSettings::FILE_NAME, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    kb::StoredSettings::SetDirectory(Folder());
    for (const char* key : {"control", "music", "savePassword", "a", ""})
    {
        (void)kb::StoredSettings::HasKey(key);
        (void)kb::StoredSettings::GetInt(key, 3);
        (void)kb::StoredSettings::GetFloat(key, 0.5f);
        (void)kb::StoredSettings::GetString(key, "none");
    }
    kb::StoredSettings::SetInt("control", 1);
    kb::StoredSettings::Reload();
    if (kb::StoredSettings::GetInt("control", 0) != 1)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kb::Log::SetLevel(kb::Log::Level::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0)
        CheckText(body);
    else
        CheckStore(body);
    return 0;
}
