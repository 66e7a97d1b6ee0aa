/*
 * Checks IniDocument against text. Parsing keeps every byte, so Text() gives back the input. Get
 * and the name lists match sections and keys whatever their case and the spaces around them. Set
 * changes as little text as it can, or refuses and changes nothing, and the two deletes remove
 * every matching line. One section's lines may sit under several headers of the same name, and
 * lookups, Set and the deletes treat them as one section. Each Set case is also read back through
 * a fresh Parse, so an edit must leave text that yields the same value.
 */
#include "platform/win/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumen::platform {
namespace {

using namespace std::string_literals;

TEST(IniDocumentTest, TextIsTheParsedBytesUnchanged) {
    // LF, CRLF and lone CR endings must all come back unchanged. So must embedded NULs (the s
    // suffix keeps them in the string), bytes above 0x7F, broken headers and lines that are not
    // entries.
    const std::vector<std::string> texts = {
        "",
        "[a]\r\nk=v\r\n",
        "[a]\nk=v",
        "no section=1\n[a\n;c\n  junk line\n\n[b] trailing\n",
        "a\rb\r\n\r\r\n\n",
        "[s\0x]\nk\0=v\0w\n"s,
        "\xff\xfe[\x80]\n=\n==\n",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(IniDocument::Parse(text).Text(), text);
    }
}

TEST(IniDocumentTest, GetReadsTheFirstMatchingKeyOfTheSection) {
    const std::string text =
        "orphan=before any section\n"
        "[Main]\n"
        "  Plain =  spaced value  \n"
        "dq=\"  quoted  \"\n"
        "sq='x'\n"
        "mixed=\"x'\n"
        "lone=\"\n"
        "twice=first\n"
        "TWICE=second\n"
        "empty=\n"
        "; hidden=comment\n"
        "no equals sign\n"
        "=no key\n"
        "eq=a=b\n"
        "[ Other ]\n"
        "twice=other section\n"
        "[broken\n"
        "afterbroken=still Other\n"
        "[main]\n"
        "late=second part of Main\n";
    // Section and key names match whatever their case and the spaces around them. A value is
    // trimmed and loses one pair of matching quotes, so the mixed and lone quotes stay as written
    // while dq keeps its inner spaces.
    const IniDocument doc = IniDocument::Parse(text);
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // twice finds its first line and never reaches TWICE, and late comes from the second [main]
    // header. orphan lies before any header, so no section owns it, not even "". "[broken" is no
    // header, so afterbroken stays in Other.
    const std::vector<Case> cases = {
        {"main", "plain", "spaced value"},
        {"MAIN", " Plain ", "spaced value"},
        {"Main", "dq", "  quoted  "},
        {"Main", "sq", "x"},
        {"Main", "mixed", "\"x'"},
        {"Main", "lone", "\""},
        {"Main", "twice", "first"},
        {"Main", "empty", ""},
        {"Main", "eq", "a=b"},
        {"Main", "late", "second part of Main"},
        {"other", "twice", "other section"},
        {"Other", "afterbroken", "still Other"},
        {"Main", "orphan", std::nullopt},
        {"", "orphan", std::nullopt},
        {"Main", "; hidden", std::nullopt},
        {"Main", "no equals sign", std::nullopt},
        {"Main", "", std::nullopt},
        {"Missing", "plain", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
    }
    // Each section name is listed once, in the spelling of its first header.
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"Main", "Other"}));
    // Keys of both parts of Main are listed in order, with twice only once. The comment, the line
    // without '=' and the line with an empty key are left out.
    EXPECT_EQ(doc.KeyNames("main"), (std::vector<std::string>{"Plain", "dq", "sq", "mixed", "lone",
                                                              "twice", "empty", "eq", "late"}));
    EXPECT_TRUE(doc.KeyNames("Missing").empty());
}

TEST(IniDocumentTest, SetChangesOnlyWhatItMust) {
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // A replaced value keeps everything before it on the line but drops its old trailing spaces.
    // New lines take the file's line ending. A new key goes after the section's last key, ahead of
    // blanks and comments. A new section follows a blank line unless the text already ends with
    // one.
    const std::vector<Case> cases = {
        {"in place, keeping the key's case and spacing",
         "; top\r\n[Main]\r\nKey = old  \r\nz=1\r\n", "main", "KEY", "new",
         "; top\r\n[Main]\r\nKey = new\r\nz=1\r\n"},
        {"the first of duplicate keys", "[s]\nk=1\nk=2\n", "s", "k", "3", "[s]\nk=3\nk=2\n"},
        {"a key line without an ending keeps none", "[s]\nk=1", "s", "k", "2", "[s]\nk=2"},
        {"new key after the last key, before blanks and comments", "[a]\nx=1\n; note\n\n[b]\ny=2\n",
         "A", "new", "v", "[a]\nx=1\nnew=v\n; note\n\n[b]\ny=2\n"},
        {"new key in a section without keys", "[a]\n; only a comment\n[b]\n", "a", "k", "v",
         "[a]\nk=v\n; only a comment\n[b]\n"},
        {"new key in the first part of a repeated section", "[a]\nx=1\n[b]\n[a]\ny=2\n", "a", "k",
         "v", "[a]\nx=1\nk=v\n[b]\n[a]\ny=2\n"},
        {"new key after a last line without an ending", "[a]\r\nx=1", "a", "k", "v",
         "[a]\r\nx=1\r\nk=v\r\n"},
        {"new section after a blank line, in the file's style", "[a]\nx=1\n", "b", "k", "v",
         "[a]\nx=1\n\n[b]\nk=v\n"},
        {"no second blank line before a new section", "[a]\r\nx=1\r\n\r\n", "b", "k", "v",
         "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
        {"an empty document becomes CRLF", "", " New ", " k ", "v", "[New]\r\nk=v\r\n"},
        {"a one-line document without an ending becomes CRLF", "; c", "s", "k", "v",
         "; c\r\n\r\n[s]\r\nk=v\r\n"},
        {"keys before any section are not the section's", "k=orphan\n[s]\n", "s", "k", "v",
         "k=orphan\n[s]\nk=v\n"},
        {"unknown lines stay put", "[s]\njunk\n[x\nk=1\n", "s", "k", "2", "[s]\njunk\n[x\nk=2\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse(c.before);
        EXPECT_TRUE(doc.Set(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(doc.Text(), c.after) << c.what;
        // Every edit must read back to the value just set.
        EXPECT_EQ(IniDocument::Parse(doc.Text()).Get(c.section, c.key), c.value) << c.what;
    }
}

TEST(IniDocumentTest, SetRefusesWhatCannotBeReadBack) {
    struct Case {
        std::string section, key, value;
    };
    // A section is refused for a line break, ']' or NUL. A key is refused if it is empty or blank,
    // contains '=' or CR, or starts with '[' or ';'. A value is refused for a line break, CR or
    // NUL.
    const std::vector<Case> cases = {
        {"a\nb", "k", "v"}, {"a]b", "k", "v"},       {"a\0b"s, "k", "v"}, {"s", "", "v"},
        {"s", "  ", "v"},   {"s", "k=x", "v"},       {"s", "[k", "v"},    {"s", ";k", "v"},
        {"s", "k\rx", "v"}, {"s", "k", "v\n[evil]"}, {"s", "k", "v\r"},   {"s", "k", "v\0w"s},
    };
    const std::string text = "[s]\nk=old\n";
    for (const Case& c : cases) {
        IniDocument doc = IniDocument::Parse(text);
        EXPECT_FALSE(doc.Set(c.section, c.key, c.value)) << c.section << "/" << c.key;
        // A refused Set leaves the text byte for byte as parsed.
        EXPECT_EQ(doc.Text(), text);
    }
}

TEST(IniDocumentTest, DeleteRemovesEveryLineOfTheKeyOrSection) {
    const std::string text =
        "top=1\n"
        "[a]\n"
        "k=1\n"
        "; about b\n"
        "[B]\n"
        "K=2\n"
        "x=3\n"
        "k=4\n"
        "\n"
        "[c]\n"
        "k=5\n"
        "[b]\n"
        "k=6\n";

    IniDocument keys = IniDocument::Parse(text);
    // Removes K=2 and k=4 under [B] and k=6 under the later [b], but keeps both headers and x=3.
    EXPECT_TRUE(keys.DeleteKey("b", "k"));
    EXPECT_EQ(keys.Text(), "top=1\n[a]\nk=1\n; about b\n[B]\nx=3\n\n[c]\nk=5\n[b]\n");
    // Once nothing matches, the call gives false, and so does a section that does not exist.
    EXPECT_FALSE(keys.DeleteKey("b", "k"));
    EXPECT_FALSE(keys.DeleteKey("none", "top"));

    IniDocument sections = IniDocument::Parse(text);
    // Both [B] and [b] go, each from its header to the next header or the end, including the blank
    // line. "; about b" stays as the last line of [a].
    EXPECT_TRUE(sections.DeleteSection("B"));
    EXPECT_EQ(sections.Text(), "top=1\n[a]\nk=1\n; about b\n[c]\nk=5\n");
    EXPECT_FALSE(sections.DeleteSection("b"));
    // The sections that remain read as before.
    EXPECT_EQ(sections.Get("a", "k"), "1");
}

}  // namespace
}  // namespace lumen::platform
