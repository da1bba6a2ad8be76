/*
 * Turns a JSON record into the text of one file per identifier and back. Writing dumps the JSON,
 * encrypts it when asked under a password-derived key, and hands the text to an atomic write;
 * reading reverses these steps, once per candidate password, until one yields a JSON object.
 * Function-local statics carry the state between calls: the folder override, the random source
 * override and the list of paths whose read failed. Read puts a path on that list, and Write
 * refuses it until a later Read takes it off.
 */
#include "platform/storage/SaveFileStore.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Crypto.h"
#include "platform/storage/Rijndael256.h"
#include "platform/storage/UserFolders.h"

namespace kb {

namespace {

constexpr const char* LOG = "save";

// Empty means no override. The path is looked up on each use, so a change of folder applies from
// the next call on.
std::filesystem::path& FolderOverride()
{
    static std::filesystem::path folder;
    return folder;
}

constexpr const char* PASSWORD_SUFFIX = ".password";

/// Records whose file the system refused to read in this run: they may hold the player's
/// progress, so nothing is written over them until a later read succeeds.
std::vector<std::filesystem::path>& UnreadablePaths()
{
    static std::vector<std::filesystem::path> paths;
    return paths;
}

// Erasing first keeps a path in the list at most once, so marking twice or clearing an unmarked
// path does no harm.
void MarkUnreadable(const std::filesystem::path& path, bool isUnreadable)
{
    auto& paths = UnreadablePaths();
    std::erase(paths, path);
    if (isUnreadable)
        paths.push_back(path);
}

// Compares whole paths, not identifiers: after a change of data folder, the same identifier is no
// longer marked.
bool IsMarkedUnreadable(const std::filesystem::path& path)
{
    const auto& paths = UnreadablePaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

/// The password the record was last written with; empty when none is kept (or readable).
std::string RememberedPassword(std::string_view identifier)
{
    std::error_code ec;
    std::filesystem::path path = SaveFileStore::PasswordPathOf(identifier);
    // The error_code overload does not throw; a failed check counts as no remembered password.
    if (!std::filesystem::exists(path, ec))
        return {};
    Result<std::string> text = AtomicFile::Read(path);
    return text ? std::move(text).value() : std::string();
}

/// Passwords to try, in order, each once.
std::vector<std::string> Candidates(std::string_view identifier, const SaveFileOptions& options)
{
    // The current password goes in even when empty, so there is always at least one attempt; only
    // later ones are filtered. With password "a", remembered "b" and fallbacks "a" and "c", the
    // order is a, b, c.
    std::vector<std::string> candidates{options.password};
    auto add = [&](const std::string& password) {
        if (!password.empty() && std::find(candidates.begin(), candidates.end(), password) == candidates.end())
            candidates.push_back(password);
    };
    add(RememberedPassword(identifier));
    for (const std::string& password : options.fallbackPasswords)
        add(password);
    return candidates;
}

/// The JSON object in a record's decoded text, or why there is none.
Result<nlohmann::ordered_json> ParseRecord(std::string_view json)
{
    using R = Result<nlohmann::ordered_json>;
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead. Bytes from a wrong password are expected to end up here, so this is an ordinary
    // outcome.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded())
        return R::Fail("the decoded text is not valid JSON");
    if (!parsed.is_object())
        return R::Fail("the decoded JSON is not an object");
    return R::Ok(std::move(parsed));
}

SaveFileStore::RandomSource& RandomOverride()
{
    static SaveFileStore::RandomSource source;
    return source;
}

bool DrawRandom(std::span<std::uint8_t> out)
{
    // An injected source has the final say: if it returns false, the system source is not tried in
    // its place.
    if (RandomOverride())
        return RandomOverride()(out);
    return Crypto::SecureRandomBytes(out);
}

// The same password and salt give the same key, which is why the salt travels in the file. The
// intermediate vector is wiped here; the returned key is for the caller to wipe after use.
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
    // substr clamps to the text's length, so text shorter than the mark compares unequal and is
    // returned whole.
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

std::filesystem::path SaveFileStore::PasswordPathOf(std::string_view identifier)
{
    return DataDirectory() / (std::string(identifier) + PASSWORD_SUFFIX);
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

// The result depends on the arguments alone. For 100 bytes of JSON, padding gives 128 bytes of
// ciphertext, the payload is 32 + 32 + 128 = 192 bytes, and its Base64 form is 256 characters.
// DecodeText slices by this same order of salt, IV and ciphertext.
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
    // The minimum is 96 bytes, since padding gives even an empty text one block. This must come
    // before the slices below: on a shorter payload the unsigned subtraction for the ciphertext's
    // length would wrap.
    if (bytes.size() < SALT_BYTES + IV_BYTES + Rijndael256::BLOCK_BYTES)
        return R::Fail("too short for salt, IV and one block (" + std::to_string(bytes.size()) + " bytes; truncated?)");
    std::span<const std::uint8_t> salt(bytes.data(), SALT_BYTES);
    Rijndael256::Block iv;
    std::copy_n(bytes.begin() + SALT_BYTES, IV_BYTES, iv.begin());
    std::span<const std::uint8_t> cipher(bytes.data() + SALT_BYTES + IV_BYTES, bytes.size() - SALT_BYTES - IV_BYTES);
    // Checked before the key is derived, so a cut file gets its own message. A payload of 150
    // bytes leaves 86 for the ciphertext, 22 more than two blocks, and is refused.
    if (cipher.size() % Rijndael256::BLOCK_BYTES != 0)
        return R::Fail("ciphertext of " + std::to_string(cipher.size()) + " bytes is not whole blocks (truncated?)");
    Rijndael256::Key key = DeriveKey(password, salt);
    Result<std::vector<std::uint8_t>> plain = Rijndael256::DecryptCbc(key, iv, cipher);
    Crypto::Wipe(key);
    // Valid padding does not prove the password right, since wrong bytes can end in it by chance;
    // Read therefore also requires a JSON object.
    if (!plain)
        return R::Fail("cannot decrypt: " + plain.error());
    return R::Ok(std::string(plain.value().begin(), plain.value().end()));
}

// Only an earlier Read in this run can mark the path, so read a record before writing it. The
// password file is rewritten only when its text differs from the password in use, and a plain JSON
// write leaves it as it was.
Status SaveFileStore::Write(std::string_view identifier, const nlohmann::ordered_json& record,
                            const SaveFileOptions& options)
{
    if (IsMarkedUnreadable(PathOf(identifier)))
        return Status::Fail(PathOf(identifier).string() + " could not be read, so it is not written over");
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
    Status written = AtomicFile::Write(PathOf(identifier), text);
    // Kept after the record, so the file never names a password the record does not have.
    if (written && options.encode && RememberedPassword(identifier) != options.password)
        if (Status kept = AtomicFile::Write(PasswordPathOf(identifier), options.password); !kept)
            Log::Warning(LOG, kept.error() + "; the save is written, but its password is known only to the settings");
    // The status is the record's alone; a password file that could not be written costs a warning,
    // not the save.
    return written;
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
    // The status starts as Missing, which is what the early return for an absent file reports.
    ReadResult result;
    std::filesystem::path path = PathOf(identifier);
    // Both files are written through AtomicFile, so either can have left a temporary behind.
    for (const std::filesystem::path& written : {path, PasswordPathOf(identifier)})
        for (const std::string& name : AtomicFile::RemoveStaleTemporaries(written))
            Log::Info(LOG, "removed " + name + ", left by a save that was cut off");
    // Cleared up front and set again only if the read below fails, so calling Read again is how a
    // refused record becomes writable.
    MarkUnreadable(path, false);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return result;

    // Shared exit for each kind of damage. MoveAside has to run before the problem text is moved
    // into the result, because it logs that text.
    auto damaged = [&](std::string problem) {
        result.status = ReadStatus::Damaged;
        result.record = nlohmann::ordered_json();
        result.movedAsideTo = MoveAside(identifier, problem);
        result.problem = std::move(problem);
        return result;
    };

    // The size is checked before the content is loaded. If it cannot be determined, the check is
    // skipped and the read itself decides.
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > MAX_FILE_BYTES)
        return damaged("file of " + std::to_string(size) + " bytes is far larger than a save");
    Result<std::string> text = AtomicFile::Read(path);
    if (!text)
    {
        // Not damaged: the file may hold the progress once the system lets us read it.
        MarkUnreadable(path, true);
        Log::Warning(LOG, text.error() + "; left as it is, and not saved over in this run; starting new progress");
        result.status = ReadStatus::Unreadable;
        result.problem = text.error();
        return result;
    }

    // The flag must match how the file was written, as the form is not detected: encoded text read
    // here is no JSON object and would be moved aside as damaged.
    if (!options.encode)
    {
        Result<nlohmann::ordered_json> parsed = ParseRecord(StripBom(text.value()));
        if (!parsed)
            return damaged(parsed.error());
        result.status = ReadStatus::Ok;
        result.record = std::move(parsed).value();
        return result;
    }
    // The first failure belongs to the current password, so it is the one reported, not that of a
    // fallback.
    std::string firstProblem;
    for (const std::string& password : Candidates(identifier, options))
    {
        Result<std::string> decoded = DecodeText(text.value(), password);
        Result<nlohmann::ordered_json> parsed =
            decoded ? ParseRecord(decoded.value()) : Result<nlohmann::ordered_json>::Fail(decoded.error());
        if (parsed)
        {
            // A file opened by an older password is not rewritten here; the next encoded Write
            // moves it to the current one.
            result.status = ReadStatus::Ok;
            result.record = std::move(parsed).value();
            return result;
        }
        if (firstProblem.empty())
            firstProblem = parsed.error();
    }
    return damaged(firstProblem);
}

}  // namespace kb
