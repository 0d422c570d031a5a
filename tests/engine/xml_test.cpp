// XML language files and packaged text resources: elements and attributes in document
// order, parse errors with file, line, column and reason, and resources found by name.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/resources.h"
#include "engine/xml.h"

using engine::Resources;
using engine::XmlDocument;
using engine::XmlElement;
namespace fs = std::filesystem;

// Loads XML into an XmlDocument from text or from a file and reads the tree back through
// XmlElement handles, then looks up text files by name through Resources. A load ends either with
// a usable root or with an error holding file, position and reason, and the tests look at both
// outcomes. The resource cases run in a fixture that builds a small folder tree on disk and points
// the shared static Resources root at it, so the previous root has to be saved before the change
// and put back afterwards.
TEST(XmlDocument, ReadsElementsAndAttributesInDocumentOrder) {
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadText(R"(<?xml version="1.0" encoding="utf-8"?>
<!-- a language file -->
<language name="Русский">
  <phrase key="item_seed_name" text="Семечко &amp; &lt;ещё&gt;"/>
  <note>skipped <phrase key="deep" text="ignored"/></note>
  <phrase text="text first" key="key second"/>
  <phrase key="short"/>
  text between
  <phrase key="item_seed_name" text="later wins"></phrase>
</language>)",
                             "Russian.xml"))
        << doc.error()->ToString();
    XmlElement root = doc.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "language");
    EXPECT_EQ(root.attribute("name"), "Русский");
    EXPECT_FALSE(root.attribute("missing").has_value());

    auto phrases = root.children("phrase");
    ASSERT_EQ(phrases.size(), 4u);  // the nested one is not a child of the root
    auto first = phrases[0].attributes();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].name, "key");
    EXPECT_EQ(first[0].value, "item_seed_name");
    EXPECT_EQ(first[1].value, "Семечко & <ещё>");
    auto swapped = phrases[1].attributes();
    EXPECT_EQ(swapped[0].name, "text");  // order as written, not by name
    EXPECT_EQ(swapped[0].value, "text first");
    EXPECT_EQ(phrases[2].attributes().size(), 1u);
    // Four phrases and the note: loose text between elements is not counted, and the second
    // item_seed_name phrase is kept, so the document itself does not merge duplicate keys.
    EXPECT_EQ(root.children().size(), 5u);
    EXPECT_EQ(root.child("note").text(), "skipped ");
    EXPECT_FALSE(root.child("absent"));
    // A missing child is an empty element that can still be queried, so lookups can be chained
    // without a check at each step.
    EXPECT_TRUE(root.child("absent").children().empty());
    EXPECT_EQ(root.child("absent").name(), "");
    EXPECT_EQ(doc.Where(phrases[1]), "6:3");
}

// Columns count characters, not bytes: in "after non-ASCII text" the stray "<" is character 22 but
// byte 28, as four Cyrillic letters take one extra byte each and the Chinese one two. A byte-order
// mark takes no column and "\r\n" ends one line. With no element at all, the position is the end
// of the text, so the 16-character comment gives 1:17.
TEST(XmlDocument, ParseErrorsNameTheFileLineColumnAndReason) {
    struct Case {
        const char* what;
        std::string text;
        const char* where;
    } cases[] = {
        {"unclosed element", "<root>\n  <phrase key=\"a\" text=\"b\">\n</root>", "3:3"},
        {"bad attribute", "<root>\n<phrase key=a/>\n</root>", "2:13"},
        {"after non-ASCII text", "<root a=\"Ёжик\" b=\"\xe4\xb8\xad\" <", "1:22"},
        {"windows line ends", "<root>\r\n<a>\r\n<b></a>\r\n</root>", "3:6"},
        {"byte-order mark", "\xef\xbb\xbf<root><</root>", "1:8"},
        {"empty", "", "1:1"},
        {"only a comment", "<!-- nothing -->", "1:17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDocument doc;
        EXPECT_FALSE(doc.LoadText(c.text, "assets/languages/Broken.xml"));
        // Must be an ASSERT, because the next line dereferences error().
        ASSERT_FALSE(doc.ok());
        const auto& e = *doc.error();
        EXPECT_EQ(e.file, "assets/languages/Broken.xml");
        EXPECT_EQ(e.where, c.where);
        EXPECT_FALSE(e.reason.empty());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the reason's wording stays free.
        EXPECT_EQ(
            e.ToString().rfind("assets/languages/Broken.xml: " + std::string(c.where) + ": ", 0),
            0u)
            << e.ToString();
        EXPECT_FALSE(doc.root());
    }
}

TEST(XmlDocument, LoadsFilesAndReportsUnreadableOnes) {
    std::string pattern = (fs::temp_directory_path() / "dewdrop-xml-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, which is why the pattern is a writable string.
    fs::path dir = mkdtemp(pattern.data());
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // LoadFile reads it.
    std::ofstream(dir / "English.xml") << "<root>\n<phrase key=\"k\" text=\"v\"/>\n</root>\n";
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(dir / "English.xml"));
    EXPECT_EQ(doc.root().children("phrase").size(), 1u);
    // The same document is reused on purpose: a failed load must also drop the root left by the
    // earlier success.
    EXPECT_FALSE(doc.LoadFile(dir / "Missing.xml"));
    EXPECT_EQ(doc.error()->file, (dir / "Missing.xml").string());
    EXPECT_FALSE(doc.root());
    fs::remove_all(dir);
}

TEST(XmlDocument, LineColumnCountsCharacters) {
    EXPECT_EQ(XmlDocument::LineColumn("abc", 0), "1:1");
    EXPECT_EQ(XmlDocument::LineColumn("ab\ncd", 4), "2:2");
    EXPECT_EQ(XmlDocument::LineColumn("ё\nжж", 7), "2:3");
    EXPECT_EQ(XmlDocument::LineColumn("ab", 99), "1:3");
}

namespace {

class TextResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldRoot = Resources::root();
        std::string pattern = (fs::temp_directory_path() / "dewdrop-res-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "languages");
        fs::create_directories(root / "notes" / "Deep");
        std::ofstream(root / "languages" / "English.xml") << "<root/>";
        std::ofstream(root / "languages" / "Russian.txt") << "russian";
        std::ofstream(root / "languages" / "Both.txt") << "txt";
        std::ofstream(root / "languages" / "Both.xml") << "xml";
        std::ofstream(root / "notes" / "Deep" / "readme.json") << "{}";
        std::ofstream(root / "secret.xml") << "outside";
        // The root is deliberately spelled with "..", so lookups must work from a root that is not
        // in its simplest form.
        Resources::SetRoot(root / "languages" / "..");
    }
    void TearDown() override {
        Resources::SetRoot(oldRoot);
        fs::remove_all(root);
    }
    fs::path oldRoot, root;
};

}  // namespace

// Names match without regard to case and may leave out the extension, in which case .xml wins over
// .txt. Folders, absolute paths and names with ".." find nothing; secret.xml really exists under
// the root, so that row shows a refusal and not just a missing file.
TEST_F(TextResourcesTest, NamesMapOntoTheAssetsFolder) {
    struct Case {
        const char* name;
        const char* file;  // relative to the root, "" for none
    } cases[] = {
        {"Languages/English", "languages/English.xml"},
        {"languages/english", "languages/English.xml"},
        {"LANGUAGES/English.xml", "languages/English.xml"},
        {"Languages/Russian", "languages/Russian.txt"},
        {"Languages/Both", "languages/Both.xml"},
        {"Languages/Both.txt", "languages/Both.txt"},
        {"Notes/deep/README", "notes/Deep/readme.json"},
        {"Languages/German", ""},
        {"Languages", ""},
        {"Languages/", ""},
        {"Languages/../secret", ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = Resources::FindText(c.name);
        if (*c.file == '\0') {
            EXPECT_FALSE(found.has_value()) << *found;
            EXPECT_FALSE(Resources::LoadText(c.name).has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        // Compares the files themselves, since the returned path may be spelled differently from
        // the fixture's root.
        EXPECT_TRUE(fs::equivalent(*found, root / c.file)) << *found;
    }
    EXPECT_EQ(Resources::LoadText("Languages/Russian"), "russian");
    EXPECT_EQ(Resources::LoadText("Languages/Both"), "xml");
}
