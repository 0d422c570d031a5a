/*
 * Keeps the table of component types by name and holds the helpers that loaders of authored
 * content share. Types enter the table through Add, mostly from static initialisers, and are
 * looked up by name later. The JSON helpers work in sequence: the nesting is measured on the raw
 * text first, then the text is parsed, and a failure of either step becomes an entry in
 * ContentErrors with an empty result.
 */
#include "engine/component_registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/resources.h"
#include "engine/scene.h"

namespace engine {

namespace {
std::map<std::string, ComponentType>& Types() {
    // Built on first use, because DEWDROP_COMPONENT calls Add during static initialisation, when a
    // global map here might not exist yet.
    static std::map<std::string, ComponentType> types;
    return types;
}
}  // namespace

bool ComponentRegistry::Add(ComponentType type) {
    std::string name = type.name;
    // With a duplicate name the first entry stays and the result is false.
    return Types().emplace(std::move(name), std::move(type)).second;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    // The pointer stays good as other types are added, since map entries do not move.
    return it == Types().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, type] : Types())
        names.push_back(name);
    return names;
}

GameObject* RefResolver::FindPath(GameObject* root, const std::string& path) {
    if (path.empty() || path == ".") return root;
    if (path[0] != '/') {
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // "/Canvas/Pages/Field" gives "Canvas" as the root's name and "Pages/Field" as the path to
    // find below it.
    std::string_view rest = std::string_view(path).substr(1);
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    for (GameObject* top : root->scene()->roots()) {
        if (top->name != first) continue;
        if (slash == std::string_view::npos) return top;
        // Roots may share a name, so a failed search goes on to the next one.
        if (Transform* t = top->transform()->Find(rest.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Copied before the free below, as the demangled buffer is owned by the caller; a failure
    // falls back to the raw name.
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    // Content authors know components by their registered names, not by C++ scopes.
    for (std::string scope : {"(anonymous namespace)::", "engine::"})
        for (size_t at = out.find(scope); at != std::string::npos; at = out.find(scope))
            out.erase(at, scope.size());
    return out;
}

std::string ContentFileName(const std::filesystem::path& file) {
    std::filesystem::path root = Resources::root().lexically_normal();
    std::filesystem::path relative = file.lexically_normal().lexically_relative(root);
    if (relative.empty() || relative.native().starts_with("..")) return file.string();
    // With the root /game/assets, the file /game/assets/levels/007.json becomes
    // "assets/levels/007.json".
    return (root.filename() / relative).string();
}

namespace {
// The line and column an editor shows for a byte offset.
std::string LineColumnAt(const std::string& text, size_t end) {
    // Both count from 1: in "{\n  x" the offset 4 gives 2:3.
    int line = 1, column = 1;
    for (size_t i = 0; i < std::min(end, text.size()); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}
}  // namespace

std::optional<size_t> JsonTooDeepAt(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the text
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, "[[[" returns offset 2. Brackets inside strings never get here.
            if (++depth > limit) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth zero is ignored and left for the parser to report.
            --depth;
        }
    }
    return std::nullopt;
}

std::string JsonTooDeepReason(int limit) {
    return "nested deeper than " + std::to_string(limit) + " levels";
}

std::optional<nlohmann::json> ParseContentJson(const std::string& text, ContentErrors& errors) {
    if (auto at = JsonTooDeepAt(text)) {
        errors.Add(LineColumnAt(text, *at), JsonTooDeepReason());
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // Only the text after the last ": " is kept, as the position is reported separately;
        // without one the whole message is used.
        size_t colon = what.rfind(": ");
        // The parser counts bytes from 1 and LineColumnAt from 0, so byte 5 becomes offset 4; zero
        // stays zero.
        errors.Add(LineColumnAt(text, e.byte == 0 ? 0 : e.byte - 1),
                   "not valid JSON (" +
                       (colon == std::string::npos ? what : what.substr(colon + 2)) + ")");
        return std::nullopt;
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond every double ("1e400"): the parser names it but not its place.
        std::string what = e.what();
        // The message quotes the number, and its first occurrence in the text gives the place.
        // Without quotes the place stays empty.
        size_t open = what.find('\''), close = what.rfind('\'');
        std::string number = open < close ? what.substr(open + 1, close - open - 1) : "";
        size_t at = number.empty() ? std::string::npos : text.find(number);
        errors.Add(at == std::string::npos ? "" : LineColumnAt(text, at),
                   "not valid JSON (the number " + number + " is too large)");
        return std::nullopt;
    }
}

}  // namespace engine
