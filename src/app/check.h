// `dewdrop check`: validates content files and folders and prints every problem.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/content_error.h"

namespace app {

// Checks one file; `shownAs` is the name to use in messages.
using FileChecker = std::function<engine::ContentErrors(const std::filesystem::path& file,
                                                        const std::string& shownAs)>;

// Which files a checker takes: those named `fileName`, or those with `extension` in a
// folder named `folder` (e.g. levels/*.json). To check a new kind of content, add a row
// to ContentCheckers() in check.cpp.
struct ContentChecker {
    std::string folder;
    std::string fileName;
    std::string extension;
    FileChecker check;
};
const std::vector<ContentChecker>& ContentCheckers();

// Checks every path (files, or folders walked recursively); with none, all shipped
// content. Prints one line per problem and a summary; returns the exit code: 0 without
// errors (warnings allowed), 1 otherwise.
int RunCheck(const std::vector<std::string>& paths);

}  // namespace app
