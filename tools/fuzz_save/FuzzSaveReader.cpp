// libFuzzer target for the save-file reader: the file text decoder (BOM, Base64, salt/IV
// split, key derivation, Rijndael-256-CBC, padding), the JSON parse and the record reader.
// The first byte picks the path:
//   0: the bytes are a whole save file, read as the game reads "gd";
//   1: the bytes are the decrypted text (cannot be reached through the cipher by chance);
//   2: the bytes are encoded first with a fixed salt and IV, then decoded: must round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/GameData.h"
#include "platform/storage/SaveFileStore.h"

namespace {

constexpr const char* PASSWORD = "fuzzpassw";

void ReadRecord(std::string_view json)
{
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return;
    kb::Result<kb::GameData> record = kb::GameData::FromJson(parsed);
    if (record)
    {
        // A record that reads must write and read back to itself.
        kb::Result<kb::GameData> again = kb::GameData::FromJson(record.value().ToJson());
        if (!again || !(again.value() == record.value()))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3)
    {
    case 0:
        if (kb::Result<std::string> json = kb::SaveFileStore::DecodeText(body, PASSWORD))
            ReadRecord(json.value());
        break;
    case 1:
        ReadRecord(body);
        break;
    default:
    {
        kb::SaveFileStore::Salt salt{};
        kb::SaveFileStore::Iv iv{};
        salt[0] = data[0];
        std::string text = kb::SaveFileStore::EncodeText(body, PASSWORD, salt, iv);
        kb::Result<std::string> back = kb::SaveFileStore::DecodeText(text, PASSWORD);
        if (!back || back.value() != body)
            std::abort();
        ReadRecord(back.value());
        break;
    }
    }
    return 0;
}
