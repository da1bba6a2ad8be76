#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace kb {

/// How a record is kept: encoded (the normal case) with a password, or as plain JSON.
struct SaveFileOptions
{
    bool encode = true;    ///< false: the file is the JSON text itself (debugging)
    std::string password;  ///< key source for the encoding; never logged
    /// Tried in order when neither `password` nor the one the record was last written with
    /// opens the file (the game's default password, for a file from before a change).
    std::vector<std::string> fallbackPasswords;
};

/// Records kept by identifier in the persistent data folder, one file per identifier.
/// File text: UTF-8 byte-order mark, then Base64 of salt(32) ‖ IV(32) ‖ ciphertext, where the
/// ciphertext is the record's JSON text (UTF-8) under Rijndael-256/CBC/PKCS#7 with the key
/// PBKDF2-HMAC-SHA1(password, salt, 10 iterations, 32 bytes). Salt and IV are fresh per
/// write. Writes are atomic; a file that cannot be decoded is moved aside, never replaced.
/// The password a record was last written with is kept beside it ("<identifier>.password"),
/// so losing the setting that names it (a typo in the settings file) cannot lose the record.
/// A file the system will not let us read is not damaged: it is left as it is and, in this
/// run, never written over.
class SaveFileStore
{
public:
    static constexpr std::size_t SALT_BYTES = 32;
    static constexpr std::size_t IV_BYTES = 32;
    static constexpr int KEY_ITERATIONS = 10;
    /// Larger files are not save files of this game and are treated as damaged.
    static constexpr std::size_t MAX_FILE_BYTES = 1 << 20;
    static constexpr std::string_view BOM = "\xEF\xBB\xBF";

    using Salt = std::array<std::uint8_t, SALT_BYTES>;
    using Iv = std::array<std::uint8_t, IV_BYTES>;

    /// Uses `folder` instead of the platform's data folder (--data-dir, tests); empty: back to
    /// the platform folder.
    static void SetDataDirectory(std::filesystem::path folder);
    static std::filesystem::path DataDirectory();
    /// "<data folder>/<identifier>".
    static std::filesystem::path PathOf(std::string_view identifier);
    /// Where the password the record was last written with is kept.
    static std::filesystem::path PasswordPathOf(std::string_view identifier);
    static bool Exists(std::string_view identifier);

    /// Serialises, encodes and atomically writes the record, then keeps its password beside
    /// it; creates the folder if missing. Refused for a record that could not be read.
    static Status Write(std::string_view identifier, const nlohmann::ordered_json& record,
                        const SaveFileOptions& options);

    enum class ReadStatus
    {
        Ok,          ///< `record` holds the file's JSON object
        Missing,     ///< no file: a new player
        Damaged,     ///< cannot be decoded; moved aside (see `movedAsideTo`), to be treated as missing
        Unreadable,  ///< the system refused the read; left in place and not written over this run
    };
    struct ReadResult
    {
        ReadStatus status = ReadStatus::Missing;
        nlohmann::ordered_json record;
        std::string problem;                 ///< what failed, for Damaged and Unreadable
        std::filesystem::path movedAsideTo;  ///< empty if the move itself failed
    };
    /// Reads, decodes and parses the record (a JSON object), trying `password`, then the one
    /// the record was last written with, then the fallbacks. A damaged file is moved aside
    /// with one warning line naming what failed; an unreadable one gets one warning with what
    /// the system said. Temporaries left by a write cut off by a kill are removed first.
    static ReadResult Read(std::string_view identifier, const SaveFileOptions& options);

    /// Moves the identifier's file aside because its content was rejected by the caller (for
    /// example a field of the wrong type), with one warning line naming `problem`.
    static std::filesystem::path MoveAside(std::string_view identifier, std::string_view problem);

    /// The Base64 text (without the byte-order mark) for a JSON text and a given salt and IV.
    static std::string EncodeText(std::string_view jsonText, std::string_view password, const Salt& salt, const Iv& iv);
    /// The JSON text inside a file's text (with or without the byte-order mark).
    static Result<std::string> DecodeText(std::string_view fileText, std::string_view password);

    /// Source of salts and IVs; the default is the OS's secure random source. Tests inject a
    /// fixed one; null restores the default.
    using RandomSource = std::function<bool(std::span<std::uint8_t> out)>;
    static void SetRandomSource(RandomSource source);
};

}  // namespace kb
