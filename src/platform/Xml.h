#pragma once
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A thin layer over pugixml for the program's XML files (colour tables and projects, BrickLink data, the
// wanted list). Reading gives light-weight views of the elements of a parsed document; writing streams a
// document into a string and saves it through WriteFileAtomic.
//
// pugixml itself stays out of this header. A note for code that calls pugixml directly: with C++20 a u8"..."
// literal is a const char8_t*, which does not convert to const char* but does convert to bool, so
// xml_attribute::set_value, xml_text::set and operator= silently take their bool overloads and store "true".
// Use plain "..." literals (the source files are UTF-8) with pugixml.

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace tessarium {

// One element of a parsed document. Children are element children only: text, comments and processing
// instructions between elements are not counted and not returned. A default-made node is invalid; every
// accessor of an invalid node returns an empty or invalid value.
class XmlNode {
public:
    XmlNode() = default;

    bool Valid() const { return node_ != nullptr; }
    explicit operator bool() const { return Valid(); }

    std::string Name() const;

    int ChildCount() const;
    // The element child at 0-based position `index`; invalid when there is none.
    XmlNode ChildAt(int index) const;
    // The first element child with this name; `matchCase` false compares ASCII letters without regard to case.
    XmlNode Child(std::string_view name, bool matchCase = false) const;
    std::vector<XmlNode> Children() const;
    std::vector<XmlNode> Children(std::string_view name, bool matchCase = false) const;

    bool HasAttributes() const;
    // The value of the element's first attribute; empty when it has none.
    std::string FirstAttribute() const;
    // The value of the named attribute; nullopt when the element has no such attribute.
    std::optional<std::string> Attribute(std::string_view name, bool matchCase = false) const;

    // The element's own character data (text and CDATA children joined), entities resolved.
    std::string Text() const;

private:
    friend class XmlDocument;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

// A parsed document. Nodes taken from it are valid while the document lives.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses the file at `path`. Throws PlatformError naming the file when it cannot be read or is not
    // well-formed XML (with the parser's message and the byte offset of the fault). One leniency: element
    // names may begin with a digit (the dataset format's "3Ddepth"), which strict XML does not allow.
    static XmlDocument ParseFile(const std::string& path);
    // Parses `text`; `sourceName` names the text in error messages.
    static XmlDocument ParseString(std::string_view text, const std::string& sourceName);

    // The document (root) element; invalid for an empty document.
    XmlNode Root() const;
    const std::string& SourceName() const { return sourceName_; }

private:
    std::unique_ptr<pugi::xml_document> document_;
    std::string sourceName_;
};

// ASCII comparison without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Escapes & < > " for element text and attribute values; in attribute values line breaks and tabs are
// written as character references too, so they survive the attribute-value normalisation of a reader.
std::string XmlEscape(std::string_view text, bool attribute = false);

// Value forms of the program's XML files.
// Integer element: optional sign and decimal digits (surrounding blanks allowed); nullopt when it is not one.
std::optional<int> XmlIntegerValue(std::string_view text);
// Boolean element: the first character decides, either case: 0, F or N = false; 1, T or Y = true; anything
// else (also an empty value) gives nullopt.
std::optional<bool> XmlBooleanValue(std::string_view text);
// Header boolean: true exactly when the first character is T or Y, either case.
bool XmlHeaderBoolean(std::string_view text);
// Attribute integer: a decimal integer, anything else reads as 0.
int XmlAttributeInteger(std::string_view text);
// How booleans are written.
inline const char* XmlBooleanText(bool value) { return value ? "True" : "False"; }

struct XmlAttribute {
    std::string_view name;
    std::string_view value;
};

struct XmlWriteOptions {
    std::string indent = "  ";       // per nesting level; empty for no indentation
    std::string lineEnd = "\n";      // "\r\n" for files that need CR LF
};

// Streams a document into a string: the declaration <?xml version="1.0" encoding="UTF-8"?>, then elements,
// each on its own line, indented by nesting depth. Names are written as given; text and attribute values
// are escaped. An element without content is written as <name/>.
class XmlWriter {
public:
    explicit XmlWriter(XmlWriteOptions options = {});

    // Starts an element that will hold child elements; close it with Close().
    void Open(std::string_view name, std::initializer_list<XmlAttribute> attributes = {});
    void Close();
    // A complete element holding only text.
    void Element(std::string_view name, std::string_view text, std::initializer_list<XmlAttribute> attributes = {});
    void Element(std::string_view name, int value);

    // The finished document; throws PlatformError while elements are still open.
    const std::string& Document() const;
    // Saves the finished document at `path` through WriteFileAtomic: a failed write leaves an existing file
    // as it was. Throws PlatformError naming the file.
    void Save(const std::string& path) const;

private:
    void FinishStartTag();
    void StartLine();
    void WriteStartTag(std::string_view name, std::initializer_list<XmlAttribute> attributes);

    XmlWriteOptions options_;
    std::string out_;
    std::vector<std::string> open_;
    bool startTagPending_ = false;
};

}  // namespace tessarium
