// The player's preference store: text, integer and float values by key, kept in one file
// in the data folder. Writes are atomic and the previous good copy is kept, so a crash or a
// power cut while saving never loses what was saved before; a damaged file falls back to
// that copy, else to an empty store, and says which in the log.
//
// Each value keeps its type: a getter answers only for a key that holds its own type and
// gives the fallback otherwise (GetInt of a float key gives the fallback, as does GetString
// of an integer key); Has answers for any type, and a setter replaces the value whatever its
// type was. Changes live in memory until Save.
//
// The file ("preferences.txt") is a header line with the format number and the number of
// entries, then one line per entry, sorted by key: the entry's own checksum in hex, a space
// and the JSON entry ["s" | "i" | "f", key, value]; text that is not valid UTF-8 is written
// as {"hex": "..."}. Files of the earlier format (one checksum over the whole list) still
// read. A damaged entry costs only itself: it is taken from the newest backup that has it
// (".bak", then ".bak.2", ".bak.3", one generation per save), and the damaged file is kept
// aside as "<file>.damaged-<time>" instead of being overwritten.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Preferences {
  public:
    // Loads the store kept in `file` (creating nothing until the first Save).
    static void Open(const std::filesystem::path& file);
    // A store in memory only (nothing is ever written); the state before Open.
    static void OpenInMemory();
    // The store's file; empty in memory.
    static const std::filesystem::path& file();
    // "<file>.bak", the previous good copy.
    static std::filesystem::path BackupFile(const std::filesystem::path& file);
    // Every backup generation, newest first: "<file>.bak", "<file>.bak.2", "<file>.bak.3".
    static constexpr int kBackupGenerations = 3;
    static std::vector<std::filesystem::path> BackupFiles(const std::filesystem::path& file);

    // What the last Open found, for telling the player.
    struct LoadReport {
        enum class State {
            Clean,     // the file read whole, or there was nothing saved yet
            Repaired,  // the file was damaged or missing; everything came back from a backup
            Lost,      // some entries (or all) could not be read from the file or any backup
        };
        State state = State::Clean;
        int restored = 0;                 // entries taken from a backup
        int lost = 0;                     // entries (an estimate) that nothing could give back
        std::filesystem::path keptAside;  // where the damaged file was kept, if it was
        std::string detail;               // the log line that said all this
    };
    static const LoadReport& lastLoad();
    // True after a Save that failed, until one succeeds.
    static bool lastSaveFailed();
    // The player's data folder: $XDG_DATA_HOME/dewdrop, else ~/.local/share/dewdrop.
    static std::filesystem::path DefaultFolder();
    static constexpr const char* fileName = "preferences.txt";

    static bool Has(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every key, in sorted order.
    static std::vector<std::string> Keys();
    // Writes the store to its file now; false (and a log line) when it could not.
    static bool Save();
    // Called after every save that reached the file; the browser build writes its
    // storage back then. Null: nothing.
    static void SetSavedHook(void (*hook)());
};

}  // namespace engine
