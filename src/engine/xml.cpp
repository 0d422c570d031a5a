/*
 * Parses XML with pugixml and hands out light XmlElement handles, each holding just a node pointer
 * into the tree its XmlDocument owns. Names, values and text are copied into strings, but the
 * handles themselves are valid only while that tree lives: a new load or the document's
 * destruction ends them. A failed load is recorded in error_, and root() then gives an empty
 * element. The source text is kept beside the tree so that Where and the load errors can turn byte
 * offsets into line and column.
 */
#include "engine/xml.h"

#include <pugixml.hpp>

#include "engine/resources.h"

namespace engine {

struct XmlDocument::Impl {
    pugi::xml_document document;
    std::string text;  // the parsed text, for turning offsets into lines and columns
};

namespace {
// A null pointer makes an empty pugixml handle, which reads as empty strings and no children, so
// an empty element can be queried without a check.
pugi::xml_node Node(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}
}  // namespace

// --- XmlElement ----------------------------------------------------------------------------

std::string XmlElement::name() const {
    return Node(node_).name();
}

// Gives the first text or CDATA child only: for "a<b/>c" that is "a".
std::string XmlElement::text() const {
    return Node(node_).child_value();
}

std::vector<XmlAttribute> XmlElement::attributes() const {
    std::vector<XmlAttribute> out;
    for (pugi::xml_attribute a : Node(node_).attributes())
        out.push_back({a.name(), a.value()});
    return out;
}

// An absent attribute gives nullopt, while one written as "" gives an empty string; callers can
// tell the two apart.
std::optional<std::string> XmlElement::attribute(std::string_view name) const {
    for (pugi::xml_attribute a : Node(node_).attributes())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    for (pugi::xml_node c : Node(node_).children())
        if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object()));
    return out;
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> out;
    for (pugi::xml_node c : Node(node_).children())
        if (c.type() == pugi::node_element && name == c.name())
            out.push_back(XmlElement(c.internal_object()));
    return out;
}

XmlElement XmlElement::child(std::string_view name) const {
    for (pugi::xml_node c : Node(node_).children())
        if (c.type() == pugi::node_element && name == c.name())
            return XmlElement(c.internal_object());
    return {};
}

// --- XmlDocument ---------------------------------------------------------------------------

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the Impl needs its full type, which only this source file has.
XmlDocument::~XmlDocument() = default;
// Moving passes on the Impl pointer, so the tree stays where it is and elements taken earlier
// remain valid. The moved-from document has no Impl until it is loaded again.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

// Both numbers start at 1: offset 4 in "ab\ncd" gives "2:2". An offset past the end is taken as
// the end.
std::string XmlDocument::LineColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        unsigned char c = text[i];
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xc0) != 0x80) {  // count characters, not UTF-8 continuation bytes
            ++column;
        }
    }
    // A byte-order mark opens the text but is no character of its first line.
    if (line == 1 && text.starts_with("\xef\xbb\xbf") && offset >= 3) --column;
    return std::to_string(line) + ":" + std::to_string(column);
}

bool XmlDocument::LoadText(std::string text, std::string file) {
    impl_ = std::make_unique<Impl>();
    impl_->text = std::move(text);
    error_.reset();
    // load_buffer parses its own copy, leaving the kept text unchanged, and the fixed UTF-8
    // encoding avoids a conversion. Offsets in the tree therefore match bytes of the kept text.
    pugi::xml_parse_result result = impl_->document.load_buffer(
        impl_->text.data(), impl_->text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (result) {
        // Language files nest two levels deep; far deeper nesting is refused like deep JSON,
        // walked without recursion.
        constexpr int kMaxDepth = 128;
        int depth = 0;
        // Visits the nodes in document order, with top-level nodes at depth 0, so the first node
        // at depth 129 is refused. Text nodes count as a level too.
        pugi::xml_node node = impl_->document.first_child();
        while (node) {
            if (depth > kMaxDepth) {
                ptrdiff_t offset = node.offset_debug();
                error_ = ContentError{
                    std::move(file), LineColumn(impl_->text, offset < 0 ? 0 : size_t(offset)),
                    "nested deeper than " + std::to_string(kMaxDepth) + " levels"};
                // The error is built before this, since the reset destroys the node whose offset
                // it needs.
                impl_->document.reset();
                return false;
            }
            if (node.first_child()) {
                node = node.first_child();
                ++depth;
                continue;
            }
            // Climbs until an ancestor has a next sibling. After the last node this passes the
            // document node itself and leaves node empty, which ends the outer loop.
            while (node && !node.next_sibling()) {
                node = node.parent();
                --depth;
            }
            if (node) node = node.next_sibling();
        }
        return true;
    }
    error_ =
        ContentError{std::move(file), LineColumn(impl_->text, static_cast<size_t>(result.offset)),
                     result.description()};
    return false;
}

bool XmlDocument::LoadFile(const std::filesystem::path& file) {
    std::string why;
    auto text = Resources::ReadFile(file, &why);
    if (!text) {
        // Drops the tree of an earlier load, as a failed parse does. The error has no position
        // because there is no text.
        impl_ = std::make_unique<Impl>();
        error_ = ContentError{file.string(), "", "cannot be read: " + why};
        return false;
    }
    return LoadText(std::move(*text), file.string());
}

XmlElement XmlDocument::root() const {
    // A failed parse may leave part of a tree behind; this check keeps it from being read as a
    // whole document.
    if (error_) return {};
    pugi::xml_node element = impl_->document.document_element();
    return element ? XmlElement(element.internal_object()) : XmlElement();
}

// The element must come from this document's current tree, because its offset is looked up in this
// document's text. For "<root>" the name is at offset 1, and stepping back to the bracket gives
// "1:1".
std::string XmlDocument::Where(const XmlElement& element) const {
    if (!element) return "";
    ptrdiff_t offset = Node(element.node_).offset_debug();
    if (offset < 0) return "";
    // The offset is that of the name; point at the "<" that opens the element.
    auto at = static_cast<size_t>(offset);
    if (at > 0 && at <= impl_->text.size() && impl_->text[at - 1] == '<') --at;
    return LineColumn(impl_->text, at);
}

}  // namespace engine
