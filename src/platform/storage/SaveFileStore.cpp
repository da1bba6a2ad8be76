#include "platform/storage/SaveFileStore.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Crypto.h"
#include "platform/storage/Rijndael256.h"
#include "platform/storage/UserFolders.h"

namespace kb {

namespace {

constexpr const char* LOG = "save";

std::filesystem::path& FolderOverride()
{
    static std::filesystem::path folder;
    return folder;
}

SaveFileStore::RandomSource& RandomOverride()
{
    static SaveFileStore::RandomSource source;
    return source;
}

bool DrawRandom(std::span<std::uint8_t> out)
{
    if (RandomOverride())
        return RandomOverride()(out);
    return Crypto::SecureRandomBytes(out);
}

Rijndael256::Key DeriveKey(std::string_view password, std::span<const std::uint8_t> salt)
{
    std::vector<std::uint8_t> derived =
        Crypto::Pbkdf2HmacSha1(password, salt, SaveFileStore::KEY_ITERATIONS, Rijndael256::KEY_BYTES);
    Rijndael256::Key key;
    std::copy(derived.begin(), derived.end(), key.begin());
    Crypto::Wipe(derived);
    return key;
}

std::string_view StripBom(std::string_view text)
{
    if (text.substr(0, SaveFileStore::BOM.size()) == SaveFileStore::BOM)
        text.remove_prefix(SaveFileStore::BOM.size());
    return text;
}

std::string DumpJson(const nlohmann::ordered_json& record)
{
    // Replacing invalid UTF-8 instead of throwing: a bad byte in a name must not stop a save.
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

void SaveFileStore::SetDataDirectory(std::filesystem::path folder)
{
    FolderOverride() = std::move(folder);
}

std::filesystem::path SaveFileStore::DataDirectory()
{
    return FolderOverride().empty() ? UserFolders::DataFolder() : FolderOverride();
}

std::filesystem::path SaveFileStore::PathOf(std::string_view identifier)
{
    return DataDirectory() / std::string(identifier);
}

bool SaveFileStore::Exists(std::string_view identifier)
{
    std::error_code ec;
    return std::filesystem::exists(PathOf(identifier), ec);
}

void SaveFileStore::SetRandomSource(RandomSource source)
{
    RandomOverride() = std::move(source);
}

std::string SaveFileStore::EncodeText(std::string_view jsonText, std::string_view password, const Salt& salt,
                                      const Iv& iv)
{
    Rijndael256::Key key = DeriveKey(password, salt);
    std::vector<std::uint8_t> cipher = Rijndael256::EncryptCbc(
        key, iv, std::span(reinterpret_cast<const std::uint8_t*>(jsonText.data()), jsonText.size()));
    Crypto::Wipe(key);
    std::vector<std::uint8_t> payload;
    payload.reserve(SALT_BYTES + IV_BYTES + cipher.size());
    payload.insert(payload.end(), salt.begin(), salt.end());
    payload.insert(payload.end(), iv.begin(), iv.end());
    payload.insert(payload.end(), cipher.begin(), cipher.end());
    return Crypto::Base64Encode(payload);
}

Result<std::string> SaveFileStore::DecodeText(std::string_view fileText, std::string_view password)
{
    using R = Result<std::string>;
    Result<std::vector<std::uint8_t>> payload = Crypto::Base64Decode(StripBom(fileText));
    if (!payload)
        return R::Fail(payload.error());
    const std::vector<std::uint8_t>& bytes = payload.value();
    if (bytes.size() < SALT_BYTES + IV_BYTES + Rijndael256::BLOCK_BYTES)
        return R::Fail("too short for salt, IV and one block (" + std::to_string(bytes.size()) + " bytes; truncated?)");
    std::span<const std::uint8_t> salt(bytes.data(), SALT_BYTES);
    Rijndael256::Block iv;
    std::copy_n(bytes.begin() + SALT_BYTES, IV_BYTES, iv.begin());
    std::span<const std::uint8_t> cipher(bytes.data() + SALT_BYTES + IV_BYTES, bytes.size() - SALT_BYTES - IV_BYTES);
    if (cipher.size() % Rijndael256::BLOCK_BYTES != 0)
        return R::Fail("ciphertext of " + std::to_string(cipher.size()) + " bytes is not whole blocks (truncated?)");
    Rijndael256::Key key = DeriveKey(password, salt);
    Result<std::vector<std::uint8_t>> plain = Rijndael256::DecryptCbc(key, iv, cipher);
    Crypto::Wipe(key);
    if (!plain)
        return R::Fail("cannot decrypt: " + plain.error());
    return R::Ok(std::string(plain.value().begin(), plain.value().end()));
}

Status SaveFileStore::Write(std::string_view identifier, const nlohmann::ordered_json& record,
                            const SaveFileOptions& options)
{
    std::string json = DumpJson(record);
    std::string text(BOM);
    if (options.encode)
    {
        Salt salt;
        Iv iv;
        // Never fall back to a predictable salt or IV: without randomness there is no write.
        if (!DrawRandom(salt) || !DrawRandom(iv))
            return Status::Fail(PathOf(identifier).string() + ": no secure random bytes for the encoding; not written");
        text += EncodeText(json, options.password, salt, iv);
    }
    else
        text += json;
    return AtomicFile::Write(PathOf(identifier), text);
}

std::filesystem::path SaveFileStore::MoveAside(std::string_view identifier, std::string_view problem)
{
    Result<std::filesystem::path> aside = AtomicFile::MoveAside(PathOf(identifier));
    std::string where = aside ? "moved aside as " + aside.value().filename().string()
                              : "could not move it aside (" + aside.error() + ")";
    Log::Warning(LOG, std::string(identifier) + " is damaged: " + std::string(problem) + "; " + where +
                          "; starting new progress");
    return aside ? aside.value() : std::filesystem::path();
}

SaveFileStore::ReadResult SaveFileStore::Read(std::string_view identifier, const SaveFileOptions& options)
{
    ReadResult result;
    std::filesystem::path path = PathOf(identifier);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return result;

    auto damaged = [&](std::string problem) {
        result.status = ReadStatus::Damaged;
        result.record = nlohmann::ordered_json();
        result.movedAsideTo = MoveAside(identifier, problem);
        result.problem = std::move(problem);
        return result;
    };

    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > MAX_FILE_BYTES)
        return damaged("file of " + std::to_string(size) + " bytes is far larger than a save");
    Result<std::string> text = AtomicFile::Read(path);
    // Unreadable for a reason of the system (permissions, I/O) is handled like damage too:
    // left in place, the next save would replace a file that may still hold the progress.
    if (!text)
        return damaged(text.error());

    std::string json;
    if (options.encode)
    {
        Result<std::string> decoded = DecodeText(text.value(), options.password);
        if (!decoded)
            return damaged(decoded.error());
        json = std::move(decoded).value();
    }
    else
        json = std::string(StripBom(text.value()));

    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded())
        return damaged("the decoded text is not valid JSON");
    if (!parsed.is_object())
        return damaged("the decoded JSON is not an object");
    result.status = ReadStatus::Ok;
    result.record = std::move(parsed);
    return result;
}

}  // namespace kb
