/*
 * Turns content problems into lines of text and tells whether a list holds more than warnings.
 */
#include "engine/content_error.h"

namespace engine {

std::string ContentError::ToString() const {
    // An empty file or place is left out together with its colon.
    std::string s = file.empty() ? "" : file + ": ";
    if (!where.empty()) s += where + ": ";
    if (warning) s += "warning: ";
    return s + reason;
}

bool ContentErrors::hasErrors() const {
    for (auto& e : list_)
        if (!e.warning) return true;
    return false;
}

std::string ContentErrors::ToString() const {
    std::string s;
    for (auto& e : list_)
        s += e.ToString() + "\n";
    return s;
}

}  // namespace engine
