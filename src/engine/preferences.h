// The player's preference store: text, integer and float values by key, kept in one file
// in the data folder. Writes are atomic and the previous good copy is kept, so a crash or a
// power cut while saving never loses what was saved before; a damaged file falls back to
// that copy, else to an empty store, and says which in the log.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Preferences {
public:
    // Loads the store kept in `file` (creating nothing until the first Save).
    static void Open(const std::filesystem::path& file);
    // A store in memory only (nothing is ever written); the state before Open.
    static void OpenInMemory();
    static const std::filesystem::path& file();

    static bool Has(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store to its file now; false (and a log line) when it could not.
    static bool Save();
};

}  // namespace engine
