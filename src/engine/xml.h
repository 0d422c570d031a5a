// Reading XML content (the language files): a document parsed from text or a file, its
// elements and attributes in document order, and parse errors that name the file, the line
// and column, and the reason.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content_error.h"

namespace pugi {
struct xml_node_struct;
}

namespace engine {

struct XmlAttribute {
    std::string name;
    std::string value;
};

// A view of one element of a document; valid while the document lives. An empty element
// (from a lookup that found nothing) answers with empty names, no attributes and no children.
class XmlElement {
  public:
    XmlElement() = default;
    explicit operator bool() const { return node_ != nullptr; }

    std::string name() const;
    // The text directly inside the element (the first text child), "" when none.
    std::string text() const;
    // Every attribute, in the order the document writes them.
    std::vector<XmlAttribute> attributes() const;
    std::optional<std::string> attribute(std::string_view name) const;
    // Child elements (comments, text and other nodes are skipped), in document order; with a
    // name, only those of that name.
    std::vector<XmlElement> children() const;
    std::vector<XmlElement> children(std::string_view name) const;
    // The first child element of that name, or an empty element.
    XmlElement child(std::string_view name) const;

  private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
  public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses `text`; `file` names it in errors. False when it is not well-formed XML.
    bool LoadText(std::string text, std::string file = "");
    bool LoadFile(const std::filesystem::path& file);

    bool ok() const { return !error_; }
    // What went wrong: file, "line:column" and the reason. Only when !ok().
    const std::optional<ContentError>& error() const { return error_; }
    // The document (root) element; empty when the document failed to load.
    XmlElement root() const;
    // "line:column" of an element in the text it was parsed from, for content errors.
    std::string Where(const XmlElement& element) const;

    // "line:column" (both from 1, columns counted in characters) of a byte offset.
    static std::string LineColumn(std::string_view text, size_t offset);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::optional<ContentError> error_;
};

}  // namespace engine
