// The preference store's file. The input is the bytes of "preferences.txt", optionally
// followed by the line "#### previous copy ####" and the bytes of its ".bak" copy. Opening
// must never crash whatever the bytes are; the store that opened (from the file, from the
// copy, or empty) must save, and reopening the saved file must give the same values. A
// second save of the same values writes the same bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/preferences.h"
#include "support.h"

namespace fs = std::filesystem;
using engine::Preferences;

namespace {

constexpr std::string_view kMarker = "\n#### previous copy ####\n";
fs::path g_file;

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    g_file = fuzz::Scratch() / Preferences::fileName;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::Text(data, size);
    const fs::path backup = Preferences::BackupFile(g_file);
    std::error_code ec;
    fs::remove(backup, ec);
    size_t marker = input.find(kMarker);
    Write(g_file, std::string_view(input).substr(0, marker));
    if (marker != std::string::npos)
        Write(backup, std::string_view(input).substr(marker + kMarker.size()));

    Preferences::Open(g_file);
    const std::string opened = fuzz::StoreLines();
    FUZZ_CHECK(Preferences::Save(), "the store opened but did not save:\n" + opened);
    const std::string saved = Read(g_file);

    Preferences::Open(g_file);
    FUZZ_CHECK(fuzz::StoreLines() == opened,
               "opened:\n" + opened + "after a save, reopened:\n" + fuzz::StoreLines());
    FUZZ_CHECK(Preferences::Save(), "the reopened store did not save");
    FUZZ_CHECK(Read(g_file) == saved, "the same values saved twice gave different files");
    return 0;
}
