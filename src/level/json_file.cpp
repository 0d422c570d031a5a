#include "level/json_file.h"

#include <algorithm>
#include <vector>

#include "engine/field_reader.h"
#include "engine/resources.h"

namespace {

// "3:7" for a byte offset into the text; lines and columns count from 1.
std::string LineColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// nlohmann's message without its "[json.exception...] parse error at line x, column y: "
// prefix, which the place already says.
std::string ParseReason(const std::string& what) {
    auto colon = what.find(": ");
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    return "not valid JSON: " + reason;
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(const std::string& text,
                                            engine::ContentErrors& errors) {
    if (auto at = engine::JsonTooDeepAt(text)) {
        errors.Add(LineColumn(text, *at + 1), engine::JsonTooDeepReason());
        return std::nullopt;
    }
    try {
        // A key given twice in one object: the later value wins, silently in JSON, so the
        // designer hears of it. The stack holds, per open object, the keys seen so far.
        std::vector<std::vector<std::string>> keys;
        std::vector<std::string> twice;
        auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            using Event = nlohmann::json::parse_event_t;
            if (event == Event::object_start) keys.emplace_back();
            if (event == Event::object_end && !keys.empty()) keys.pop_back();
            if (event == Event::key && !keys.empty()) {
                const std::string& key = parsed.get_ref<const std::string&>();
                auto& seen = keys.back();
                if (std::find(seen.begin(), seen.end(), key) != seen.end())
                    twice.push_back(key);
                else
                    seen.push_back(key);
            }
            return true;
        };
        nlohmann::json value = nlohmann::json::parse(text, watch);
        for (const std::string& key : twice)
            errors.Warn(key, "the key \"" + key +
                                 "\" is given twice in one object; the later value is used");
        return value;
    } catch (const nlohmann::json::parse_error& e) {
        errors.Add(LineColumn(text, e.byte), ParseReason(e.what()));
        return std::nullopt;
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond every double ("1e400"): the parser names it but not its place.
        std::string what = e.what();
        size_t open = what.find('\''), close = what.rfind('\'');
        std::string number = open < close ? what.substr(open + 1, close - open - 1) : "";
        size_t at = number.empty() ? std::string::npos : text.find(number);
        errors.Add(at == std::string::npos ? "" : LineColumn(text, at + 1),
                   "not valid JSON: the number " + number + " is too large");
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ParseJsonFile(const std::filesystem::path& path,
                                            engine::ContentErrors& errors) {
    std::string why;
    auto text = engine::Resources::ReadFile(path, &why);
    if (!text) {
        errors.Add("", "cannot be read: " + why);
        return std::nullopt;
    }
    return ParseJsonText(*text, errors);
}

namespace {

constexpr size_t kShortLength = 40;

// Appends the value as a designer writes it until `out` is longer than the messages show;
// a value of a million cells costs no more than one of three.
void AppendShort(const nlohmann::json& value, std::string& out) {
    if (out.size() > kShortLength) return;
    if (value.is_array() || value.is_object()) {
        bool object = value.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= kShortLength; ++it) {
            if (!first) out += ", ";
            first = false;
            if (object) {
                out += nlohmann::json(it.key()).dump(-1, ' ', false,
                                                     nlohmann::json::error_handler_t::replace);
                out += ": ";
            }
            AppendShort(*it, out);
        }
        out += object ? '}' : ']';
        return;
    }
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string JsonShort(const nlohmann::json& value) {
    std::string spaced;
    AppendShort(value, spaced);
    if (spaced.size() > kShortLength) spaced = spaced.substr(0, kShortLength - 3) + "...";
    return spaced;
}
