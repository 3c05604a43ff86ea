/*
 * Reads XML through pugixml, converts between text and values, and writes XML as a growing string.
 * ParseFile loads the bytes and passes them to ParseString, which disguises element names that
 * begin with a digit, parses the result and insists on exactly one document element. XmlNode then
 * walks the pugixml tree without owning it and removes the disguise from names. XmlWriter keeps a
 * stack of open elements and holds back the end of a start tag until it knows whether content
 * follows. Its text can be fetched or saved only once that stack is empty.
 */
#include "platform/Xml.h"

#include <pugixml.hpp>

#include <limits>

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// A pugixml node around null is an empty node with no name, children or attributes. That is why
// the accessors below need no null check of their own.
pugi::xml_node Wrap(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

// Element names that begin with a digit are not XML names, but the dataset format has one ("3Ddepth") and
// files written by other programs carry it. Before parsing, such names get this prefix (name characters only);
// Name() and the name lookups take it off again, so callers see the names as written in the file.
constexpr std::string_view kDigitNamePrefix = "_tessarium-digit-";

// Turns "_tessarium-digit-3Ddepth" into "3Ddepth" and leaves other names alone. The result points
// into `name`, so it lasts only as long as that string. substr stops at the end of a shorter name,
// so no length check is needed.
std::string_view NameWithoutPrefix(const char* name) {
    std::string_view have(name);
    if (have.substr(0, kDigitNamePrefix.size()) == kDigitNamePrefix) have.remove_prefix(kDigitNamePrefix.size());
    return have;
}

bool NameMatches(const char* name, std::string_view wanted, bool matchCase) {
    std::string_view have = NameWithoutPrefix(name);
    return matchCase ? have == wanted : EqualsNoCase(have, wanted);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` has a start or end tag whose name begins with a digit (a quick look; comments, CDATA and
// attribute values are sorted out by PrefixDigitNames).
bool MayHaveDigitNames(std::string_view text) {
    // For "</3Ddepth>" the slash is skipped before the digit is tested. A "<3" inside a comment
    // also gives true, which costs only an unneeded copy.
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        size_t next = i + 1;
        if (next < text.size() && text[next] == '/') ++next;
        if (next < text.size() && IsDigit(text[next])) return true;
    }
    return false;
}

// Copies `text`, giving every element name that begins with a digit the prefix above. Comments, CDATA sections,
// processing instructions, declarations and quoted attribute values are copied unchanged.
std::string PrefixDigitNames(std::string_view text) {
    std::string out;
    // The prefix has 17 characters, so the 256 spare bytes take 15 of them before the string may
    // have to grow.
    out.reserve(text.size() + 256);
    size_t i = 0;
    // Copies from `i` through the end mark and moves `i` behind it. When the mark is missing the
    // rest of the text is copied as it is, leaving the parser to judge it.
    auto copyThrough = [&](std::string_view end) {
        size_t stop = text.find(end, i);
        size_t until = stop == std::string_view::npos ? text.size() : stop + end.size();
        out.append(text.substr(i, until - i));
        i = until;
    };
    while (i < text.size()) {
        size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        i = open;
        std::string_view rest = text.substr(i);
        // Comments and CDATA also begin with "<!", so they are tested before the general case.
        // Otherwise the first '>' inside them would be taken for their end.
        if (rest.substr(0, 4) == "<!--") {
            copyThrough("-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            copyThrough("]]>");
        } else if (rest.substr(0, 2) == "<?") {
            copyThrough("?>");
        } else if (rest.substr(0, 2) == "<!") {
            copyThrough(">");
        } else {
            // A start or end tag: prefix a name that begins with a digit, then copy up to the closing '>',
            // passing over quoted attribute values.
            out += '<';
            ++i;
            if (i < text.size() && text[i] == '/') {
                out += '/';
                ++i;
            }
            if (i < text.size() && IsDigit(text[i])) out.append(kDigitNamePrefix);
            // Holds the quote character that opened the current value, or 0 outside a value. In
            // <3Ddepth a="1>0"> the first '>' is therefore copied as part of the value and only
            // the second ends the tag.
            char quote = 0;
            while (i < text.size()) {
                char c = text[i++];
                out += c;
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
        }
    }
    return out;
}

// Leaves bytes outside A to Z alone, so letters beyond ASCII in UTF-8 text must match exactly. The
// result does not depend on the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whitespace-only text is dropped where it separates elements (indentation), but kept when it is the whole
// content of an element, so a name of blanks survives a write and a read.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Reading

std::string XmlNode::Name() const { return node_ ? std::string(NameWithoutPrefix(Wrap(node_).name())) : std::string(); }

int XmlNode::ChildCount() const {
    int count = 0;
    for (pugi::xml_node child : Wrap(node_).children()) {
        if (child.type() == pugi::node_element) ++count;
    }
    return count;
}

// `index` counts down on elements only: with the children text, <a>, comment, <b>, index 1 passes
// <a> and returns <b>. Each call walks from the first child, so to visit many children Children()
// is cheaper.
XmlNode XmlNode::ChildAt(int index) const {
    if (index < 0) return XmlNode();
    for (pugi::xml_node child : Wrap(node_).children()) {
        if (child.type() != pugi::node_element) continue;
        if (index == 0) return XmlNode(child.internal_object());
        --index;
    }
    return XmlNode();
}

XmlNode XmlNode::Child(std::string_view name, bool matchCase) const {
    for (pugi::xml_node child : Wrap(node_).children()) {
        if (child.type() == pugi::node_element && NameMatches(child.name(), name, matchCase)) {
            // Stores only the raw pugixml pointer. The tree stays with the XmlDocument, which must
            // outlive the node.
            return XmlNode(child.internal_object());
        }
    }
    return XmlNode();
}

std::vector<XmlNode> XmlNode::Children() const {
    std::vector<XmlNode> result;
    for (pugi::xml_node child : Wrap(node_).children()) {
        if (child.type() == pugi::node_element) result.push_back(XmlNode(child.internal_object()));
    }
    return result;
}

// The matches come in document order; the list is empty when there are none.
std::vector<XmlNode> XmlNode::Children(std::string_view name, bool matchCase) const {
    std::vector<XmlNode> result;
    for (pugi::xml_node child : Wrap(node_).children()) {
        if (child.type() == pugi::node_element && NameMatches(child.name(), name, matchCase)) {
            result.push_back(XmlNode(child.internal_object()));
        }
    }
    return result;
}

bool XmlNode::HasAttributes() const { return static_cast<bool>(Wrap(node_).first_attribute()); }

// Takes whichever attribute stands first, whatever its name. An empty result can also mean an
// empty value; HasAttributes tells the two cases apart.
std::string XmlNode::FirstAttribute() const {
    pugi::xml_attribute attribute = Wrap(node_).first_attribute();
    return attribute ? std::string(attribute.value()) : std::string();
}

// The first match in file order wins. An attribute that is present but empty gives an empty
// string, not nullopt.
std::optional<std::string> XmlNode::Attribute(std::string_view name, bool matchCase) const {
    for (pugi::xml_attribute attribute : Wrap(node_).attributes()) {
        if (NameMatches(attribute.name(), name, matchCase)) return std::string(attribute.value());
    }
    return std::nullopt;
}

// Looks at direct children only, so an element holding a<b>c</b>d gives "ad".
std::string XmlNode::Text() const {
    std::string text;
    for (pugi::xml_node child : Wrap(node_).children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// The special members are defined here because pugi::xml_document is only declared in the header,
// and unique_ptr needs the full type to delete it.
XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
// The pugixml document stays at its place on the heap when it is moved, so nodes already taken
// remain valid. The moved-from object holds null, and Root must not be called on it.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::ParseFile(const std::string& path) {
    std::string bytes = ReadWholeFile(path, kMaxXmlFileBytes);
    return ParseString(bytes, path);
}

XmlDocument XmlDocument::ParseString(std::string_view text, const std::string& sourceName) {
    XmlDocument parsed;
    parsed.sourceName_ = sourceName;
    // Declared outside the `if` because `text` may point into it until load_buffer has run.
    // load_buffer makes its own copy, so neither string is needed afterwards.
    std::string prefixed;
    if (MayHaveDigitNames(text)) {
        prefixed = PrefixDigitNames(text);
        text = prefixed;
    }
    pugi::xml_parse_result result =
        parsed.document_->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    if (!result) {
        throw PlatformError("Cannot read the XML file \"" + sourceName + "\": " + result.description() +
                            " (at byte " + std::to_string(result.offset) + ")");
    }
    // pugixml accepts several elements at the top level, but an XML document has exactly one, so
    // they are counted here. Comments and declarations add 0.
    int elements = 0;
    for (pugi::xml_node node : parsed.document_->children()) elements += node.type() == pugi::node_element;
    if (elements == 0) {
        throw PlatformError("Cannot read the XML file \"" + sourceName + "\": no document element found");
    }
    if (elements > 1) {
        throw PlatformError("Cannot read the XML file \"" + sourceName + "\": more than one document element");
    }
    return parsed;
}

// For a document that was never parsed, the element's internal pointer is null, which makes the
// returned node invalid.
XmlNode XmlDocument::Root() const { return XmlNode(document_->document_element().internal_object()); }

// ---------------------------------------------------------------------------------------------------------------
// Value forms

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Folding ASCII case never changes the length, so texts of different lengths cannot be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Trims blanks at both ends, reads at most one sign and then accepts nothing but digits. "+7"
// gives 7, while "+-7", "7.0" and "1 2" give nullopt.
std::optional<int> XmlIntegerValue(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    // A sign alone is not a number.
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is one above the largest int, because the sign is applied later and the
        // smallest int has that magnitude. Leaving the loop here also keeps a long row of digits
        // from overflowing `value`.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // With a 32-bit int, "2147483648" passes the loop but is refused here, while "-2147483648" is
    // accepted.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// Blanks are not trimmed, so " True" gives nullopt. The rest of the text is not looked at: "10" is
// true and "0.5" is false.
std::optional<bool> XmlBooleanValue(std::string_view text) {
    if (text.empty()) return std::nullopt;
    switch (text[0]) {
        case '0': case 'F': case 'f': case 'N': case 'n': return false;
        case '1': case 'T': case 't': case 'Y': case 'y': return true;
        default: return std::nullopt;
    }
}

// Unlike XmlBooleanValue, this reads "1" as false and has no third result for unknown text.
bool XmlHeaderBoolean(std::string_view text) {
    return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
}

// A number outside the range of int reads as 0 as well, so callers cannot tell a bad value from a
// real 0.
int XmlAttributeInteger(std::string_view text) { return XmlIntegerValue(text).value_or(0); }

// Expects raw text: "&amp;" passed in comes out as "&amp;amp;". The apostrophe needs no escape
// because WriteStartTag puts attribute values in double quotes.
std::string XmlEscape(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            case '\r': out += "&#13;"; break;   // a raw CR would be folded into LF by every reader
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            default: out += c; break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

XmlWriter::XmlWriter(XmlWriteOptions options) : options_(std::move(options)) {
    // No line end follows here, since StartLine writes one in front of each line.
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

// Open calls this before it pushes its name and Close after it has popped it. The stack size is
// then the element's own depth, and both tags get the same indentation.
void XmlWriter::StartLine() {
    out_ += options_.lineEnd;
    for (size_t i = 0; i < open_.size(); ++i) out_ += options_.indent;
}

// Must run before anything is written inside an element; otherwise the child would land within the
// parent's unfinished start tag.
void XmlWriter::FinishStartTag() {
    if (startTagPending_) {
        out_ += '>';
        startTagPending_ = false;
    }
}

// Leaves the tag without its end, so that the caller can choose between ">" and "/>".
void XmlWriter::WriteStartTag(std::string_view name, std::initializer_list<XmlAttribute> attributes) {
    out_ += '<';
    out_ += name;
    for (const XmlAttribute& attribute : attributes) {
        out_ += ' ';
        out_ += attribute.name;
        out_ += "=\"";
        out_ += XmlEscape(attribute.value, true);
        out_ += '"';
    }
}

void XmlWriter::Open(std::string_view name, std::initializer_list<XmlAttribute> attributes) {
    FinishStartTag();
    StartLine();
    WriteStartTag(name, attributes);
    startTagPending_ = true;
    // Stores a copy of the name, as the caller's view may be gone by the time Close needs it.
    open_.emplace_back(name);
}

void XmlWriter::Close() {
    if (open_.empty()) throw PlatformError("XmlWriter: Close without an open element");
    std::string name = std::move(open_.back());
    open_.pop_back();
    // The tag is still pending only if nothing was written since Open, so the element is empty.
    // Open("a") followed by Close() gives <a/>, but with an Element call in between </a> goes on a
    // line of its own.
    if (startTagPending_) {
        out_ += "/>";
        startTagPending_ = false;
    } else {
        StartLine();
        out_ += "</";
        out_ += name;
        out_ += '>';
    }
    // An empty stack means the outermost element has just ended, and the document finishes with a
    // line end.
    if (open_.empty()) out_ += options_.lineEnd;
}

// Never enters the stack, because it is complete when the call returns. The text stands directly
// between the tags, since a line break or indentation there would become part of the value.
void XmlWriter::Element(std::string_view name, std::string_view text, std::initializer_list<XmlAttribute> attributes) {
    FinishStartTag();
    StartLine();
    WriteStartTag(name, attributes);
    if (text.empty()) {
        out_ += "/>";
    } else {
        out_ += '>';
        out_ += XmlEscape(text, false);
        out_ += "</";
        out_ += name;
        out_ += '>';
    }
    if (open_.empty()) out_ += options_.lineEnd;
}

void XmlWriter::Element(std::string_view name, int value) { Element(name, std::to_string(value)); }

const std::string& XmlWriter::Document() const {
    // The name reported is the innermost open element, the one the next Close would end.
    if (!open_.empty()) throw PlatformError("XmlWriter: element <" + open_.back() + "> is still open");
    return out_;
}

// Document() is evaluated before WriteFileAtomic is called, so an element left open throws before
// the file is touched.
void XmlWriter::Save(const std::string& path) const { WriteFileAtomic(path, Document()); }

}  // namespace tessarium
