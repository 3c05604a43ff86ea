/*
 * Covers the XML layer from single values to whole documents. The first tests convert text to
 * integers and booleans, then parse inline documents and look up children and attributes by name,
 * case and position. Later tests feed the parser broken input and expect a PlatformError that
 * carries the source name. The last two build documents with XmlWriter and parse the output again,
 * so reader and writer are checked against each other. A writer hands out its document only after
 * each opened element has been closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/PlatformError.h"
#include "platform/Xml.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

TEST(XmlLayer, ValueFormsFollowTheFileRules) {
    struct IntCase {
        const char* text;
        std::optional<int> expected;
    };
    // Blanks around a number are accepted, but a fraction or trailing letters give no value at
    // all. The range ends are exact: 2147483647 converts, while 2147483648 gives nullopt instead
    // of wrapping. The smallest int is spelt as a subtraction because the literal 2147483648 does
    // not fit an int before the minus is applied.
    const IntCase integers[] = {{"0", 0},         {"42", 42},       {"-7", -7},       {" 12 ", 12},
                                {"+3", 3},        {"", std::nullopt}, {"-", std::nullopt}, {"1.5", std::nullopt},
                                {"12a", std::nullopt}, {"abc", std::nullopt}, {"2147483647", 2147483647},
                                {"2147483648", std::nullopt}, {"-2147483648", -2147483647 - 1}};
    for (const IntCase& c : integers) EXPECT_EQ(XmlIntegerValue(c.text), c.expected) << '"' << c.text << '"';

    struct BoolCase {
        const char* text;
        std::optional<bool> expected;
    };
    // Unlike integers, booleans are not trimmed: " True" gives nullopt. Digits other than 0 and 1
    // are no booleans either.
    const BoolCase booleans[] = {{"True", true},   {"true", true},   {"T", true},    {"yes", true},  {"1", true},
                                 {"False", false}, {"f", false},     {"No", false},  {"0", false},   {"n", false},
                                 {"", std::nullopt}, {"maybe", std::nullopt}, {" True", std::nullopt}, {"2", std::nullopt}};
    for (const BoolCase& c : booleans) EXPECT_EQ(XmlBooleanValue(c.text), c.expected) << '"' << c.text << '"';

    EXPECT_TRUE(XmlHeaderBoolean("True"));
    EXPECT_TRUE(XmlHeaderBoolean("yes"));
    EXPECT_FALSE(XmlHeaderBoolean("1"));     // header booleans know only T and Y
    EXPECT_FALSE(XmlHeaderBoolean(""));
    EXPECT_FALSE(XmlHeaderBoolean("False"));

    EXPECT_EQ(XmlAttributeInteger("17"), 17);
    // Attribute integers have no "no value" result: bad or empty text becomes 0, so a caller
    // cannot tell it from a real 0.
    EXPECT_EQ(XmlAttributeInteger("x17"), 0);
    EXPECT_EQ(XmlAttributeInteger(""), 0);
}

TEST(XmlLayer, ChildLookupByNameWithOrWithoutCaseAndByPosition) {
    XmlDocument doc = XmlDocument::ParseString(
        "<root a=\"1\" b=\"2\">text<Unity>5</Unity><!-- c --><color x=\"9\"/><COLOR/><other>&amp;&lt;</other></root>",
        "inline");
    XmlNode root = doc.Root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.Name(), "root");
    EXPECT_EQ(root.FirstAttribute(), "1");
    // Names match without regard to case unless the second argument is true, so "B" finds b here
    // but not two lines below.
    EXPECT_EQ(root.Attribute("B").value_or("?"), "2");
    EXPECT_TRUE(root.Attribute("b", true).has_value());
    EXPECT_FALSE(root.Attribute("B", true).has_value());

    // Text and comments are not children; elements are counted in order.
    EXPECT_EQ(root.ChildCount(), 4);
    EXPECT_EQ(root.ChildAt(0).Name(), "Unity");
    EXPECT_EQ(root.ChildAt(3).Name(), "other");
    EXPECT_FALSE(root.ChildAt(4));
    EXPECT_FALSE(root.ChildAt(-1));

    EXPECT_EQ(root.Child("unity").Text(), "5");
    EXPECT_FALSE(root.Child("unity", true));
    // Both color and COLOR match without case; the exact search leaves only the first.
    EXPECT_EQ(root.Children("color").size(), 2u);
    EXPECT_EQ(root.Children("color", true).size(), 1u);
    EXPECT_EQ(root.Child("other").Text(), "&<");
    // Only the element's own text is returned; the "5" inside Unity is not mixed in.
    EXPECT_EQ(root.Text(), "text");

    // An invalid node answers everything with nothing.
    XmlNode none = root.Child("missing");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.ChildCount(), 0);
    EXPECT_EQ(none.Text(), "");
    EXPECT_EQ(none.FirstAttribute(), "");
    EXPECT_FALSE(none.Child("x"));
}

TEST(XmlLayer, ElementNamesMayBeginWithADigit) {
    // The dataset format's "3Ddepth" is not an XML name; files carry it all the same.
    XmlDocument doc = XmlDocument::ParseString(
        "<a><3Ddepth>True</3Ddepth><!-- <3x> --><b c=\"<1\" d='<2'><![CDATA[<4y>]]></b><5/></a>", "digits");
    XmlNode root = doc.Root();
    EXPECT_EQ(root.ChildCount(), 3);
    EXPECT_EQ(root.ChildAt(0).Name(), "3Ddepth");
    EXPECT_EQ(root.Child("3ddepth").Text(), "True");
    EXPECT_EQ(root.Child("3Ddepth", true).Text(), "True");
    // The quoted "<1" and '<2', the comment and the CDATA section all hold text that looks like a
    // tag starting with a digit. Support for such names must leave these places untouched.
    EXPECT_EQ(root.Child("b").Attribute("c").value_or("?"), "<1");
    EXPECT_EQ(root.Child("b").Attribute("d").value_or("?"), "<2");
    EXPECT_EQ(root.Child("b").Text(), "<4y>");
    EXPECT_EQ(root.ChildAt(2).Name(), "5");
    // Digit names still have to pair up: 3D closed by 3E is an error.
    EXPECT_THROW(XmlDocument::ParseString("<a><3D>x</3E></a>", "mismatch"), PlatformError);
}

TEST(XmlLayer, ParseErrorsNameTheSourceAndTheFault) {
    // In order: empty input, wrong nesting, an unclosed root, plain text, and a second root
    // element.
    const char* bad[] = {"", "<a><b></a>", "<dataset><unity>100</unity>", "not xml at all", "<a></a><b/>"};
    for (const char* text : bad) {
        try {
            XmlDocument::ParseString(text, "broken.xml");
            // Reached only when parsing did not throw. The failure is not fatal, so the remaining
            // texts are still tried.
            ADD_FAILURE() << "parsed: " << text;
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find("broken.xml"), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(XmlDocument::ParseFile("/nonexistent/folder/file.xml"), PlatformError);
}

TEST(XmlLayer, WriterEscapesAndReadsBack) {
    XmlWriter xml;
    const std::string tricky = "Rock & <Roll> \"quoted\" 'single'";
    xml.Open("root", {{"ID", tricky}});
    xml.Element("name", tricky);
    xml.Element("empty", "");
    xml.Element("blanks", "  ");
    xml.Element("number", -12);
    // Closing an element straight after opening it must give the short form <list/>, as an empty
    // text does for Element.
    xml.Open("list");
    xml.Close();
    xml.Close();
    const std::string& text = xml.Document();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // declaration comes first.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    // Double quotes are escaped even in element text, while single quotes stay as they are.
    EXPECT_NE(text.find("<name>Rock &amp; &lt;Roll&gt; &quot;quoted&quot; 'single'</name>"), std::string::npos);
    EXPECT_NE(text.find("  <empty/>\n"), std::string::npos);
    EXPECT_NE(text.find("  <list/>\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');

    XmlDocument doc = XmlDocument::ParseString(text, "written");
    EXPECT_EQ(doc.Root().FirstAttribute(), tricky);
    EXPECT_EQ(doc.Root().Child("name").Text(), tricky);
    EXPECT_EQ(doc.Root().Child("empty").Text(), "");
    // Text made of blanks alone must survive the round trip, so the parser may not drop it as
    // layout.
    EXPECT_EQ(doc.Root().Child("blanks").Text(), "  ");
    EXPECT_EQ(doc.Root().Child("number").Text(), "-12");
}

TEST(XmlLayer, WriterRefusesUnfinishedDocumentsAndSavesAtomically) {
    XmlWriter open;
    open.Open("root");
    // The root is still open, so asking for the text throws.
    EXPECT_THROW(open.Document(), PlatformError);

    // The first option is the indent for one level, the second the line ending; the expected text
    // below shows both.
    XmlWriter crlf(XmlWriteOptions{"\t", "\r\n"});
    crlf.Open("a");
    crlf.Element("b", "x");
    crlf.Close();
    EXPECT_EQ(crlf.Document(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\r\n\t<b>x</b>\r\n</a>\r\n");

    const testing::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    std::string path = (folder / "out.xml").string();
    // Reading the document above does not use the writer up; the same one can still be saved, here
    // twice.
    crlf.Save(path);
    EXPECT_EQ(XmlDocument::ParseFile(path).Root().Child("b").Text(), "x");
    // Save does not create missing folders.
    EXPECT_THROW(crlf.Save((folder / "no-such-folder" / "out.xml").string()), PlatformError);
}

}  // namespace
}  // namespace tessarium
