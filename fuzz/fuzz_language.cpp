// Language files: XML read by the game's XML reader, then the phrase table a language file
// gives: every direct "phrase" child of the root is one phrase, the value of its first
// attribute the key and of its second the text, attribute names unread, a later phrase
// replacing an earlier one, and a phrase with fewer than two attributes skipped. Reading
// must never crash; every element and every error must be placed at a line and column
// inside the text.
#include <map>
#include <string>
#include <vector>

#include "engine/xml.h"
#include "support.h"

namespace {

std::map<std::string, std::string> Phrases(const engine::XmlElement& root) {
    std::map<std::string, std::string> phrases;
    for (const engine::XmlElement& phrase : root.children("phrase")) {
        std::vector<engine::XmlAttribute> attributes = phrase.attributes();
        if (attributes.size() < 2) continue;
        phrases[attributes[0].value] = attributes[1].value;
    }
    return phrases;
}

// "line:column" must name a place of the text: a line that exists and a column within it
// (one past its last character at most).
void CheckPlace(const std::string& text, const std::string& where) {
    size_t colon = where.find(':');
    FUZZ_CHECK(colon != std::string::npos, "not a line and column: " + where);
    size_t line = std::stoul(where.substr(0, colon));
    size_t column = std::stoul(where.substr(colon + 1));
    FUZZ_CHECK(line >= 1 && column >= 1, where);
    size_t start = 0;
    for (size_t n = 1; n < line; ++n) {
        start = text.find('\n', start);
        FUZZ_CHECK(start != std::string::npos, where + " is past the last line");
        ++start;
    }
    size_t characters = 0;
    for (size_t i = start; i < text.size() && text[i] != '\n'; ++i)
        characters += (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80;
    FUZZ_CHECK(column <= characters + 1,
               where + " is past the end of its line of " + std::to_string(characters));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    engine::XmlDocument document;
    if (!document.LoadText(text, "Fuzz.xml")) {
        FUZZ_CHECK(document.error().has_value(), "a failed load without an error");
        (void)document.error()->ToString();
        CheckPlace(text, document.error()->where);
        FUZZ_CHECK(!document.root(), "a failed load still has a root");
        return 0;
    }
    engine::XmlElement root = document.root();
    if (!root) return 0;
    (void)Phrases(root);

    // Every element, without recursion: a language file may nest deeper than a stack.
    std::vector<engine::XmlElement> open{root};
    while (!open.empty()) {
        engine::XmlElement element = open.back();
        open.pop_back();
        (void)element.name();
        (void)element.text();
        (void)element.attribute("key");
        (void)element.child("phrase");
        CheckPlace(text, document.Where(element));
        for (const engine::XmlElement& child : element.children())
            open.push_back(child);
    }
    return 0;
}
