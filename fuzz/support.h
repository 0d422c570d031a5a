// Pieces the fuzz targets share: a quiet log, a scratch folder for the files a target writes,
// a check that stops the run when a property of a reader does not hold, and a readable text
// form of the preference store that the profile target reads its input from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// The log stays silent: the readers log every problem they meet, and a fuzzer feeds them
// problems by the million.
void Quiet();

// A folder of this process, in memory (/dev/shm) where there is one, removed at exit.
const std::filesystem::path& Scratch();

// Prints what did not hold and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const std::string& what);

std::string Text(const uint8_t* data, size_t size);

// The store as lines "<type>\t<key>\t<value>", type s (text), i (integer) or f (float),
// sorted by key. Tabs, line breaks, backslashes and bytes outside printable ASCII in keys
// and texts are written as \t, \n, \\ and \xHH. A float is written so that it reads back
// bit for bit, except that every NaN reads as the same NaN.
std::string StoreLines();
// Sets store values from such lines. Lines of another shape are skipped; an integer beyond
// 32 bits keeps its low 32 bits, so every integer and every float can be written.
void SetStoreFromLines(const std::string& text);

}  // namespace fuzz

#define FUZZ_CHECK(condition, what)                                              \
    do {                                                                         \
        if (!(condition)) ::fuzz::Fail(std::string(#condition) + "\n" + (what)); \
    } while (0)
