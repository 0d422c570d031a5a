#include "level/json_file.h"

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
    try {
        return nlohmann::json::parse(text);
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
    auto text = engine::Resources::ReadFile(path);
    if (!text) {
        errors.Add("", "cannot be read");
        return std::nullopt;
    }
    return ParseJsonText(*text, errors);
}

std::string JsonShort(const nlohmann::json& value) {
    std::string s = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // dump() writes arrays without spaces; designers write [4, 9].
    std::string spaced;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' && (i == 0 || s[i - 1] != '\\')) inString = !inString;
        spaced += c;
        if (!inString && (c == ',' || c == ':')) spaced += ' ';
    }
    if (spaced.size() > 40) spaced = spaced.substr(0, 37) + "...";
    return spaced;
}
