/*
 * Checks the path splitting helpers (folder part, file name, extension and extension change) in
 * POSIX and Windows styles. Windows paths are read as Shift-JIS: a lead byte takes the next byte
 * with it, so a trail byte equal to the backslash is not a separator. POSIX paths are plain bytes,
 * split only at slash and dot. The same functions also take UTF-16 strings as the window system
 * gives them.
 */
#include "text/PathParts.h"

#include <gtest/gtest.h>

using namespace sorvin;

TEST(PathParts, SplitsWithoutTakingTrailBytesForSeparators) {
    using path::Style;
    struct Case {
        std::string path;
        Style style;
        std::string folder, name, ext;
    } cases[] = {
        {"/home/u/notes.sv", Style::Posix, "/home/u/", "notes.sv", ".sv"},
        {"/home/u/notes", Style::Posix, "/home/u/", "notes", ""},
        {"/a.b/notes", Style::Posix, "/a.b/", "notes", ""},
        {"/x/a:b.txt", Style::Posix, "/x/", "a:b.txt", ".txt"},
        {"C:\\\x95\x5C\x8E\xA6\\m.txt", Style::Windows, "C:\\\x95\x5C\x8E\xA6\\", "m.txt", ".txt"},
        {"C:\\\x95\x5C", Style::Windows, "C:\\", "\x95\x5C", ""},
        {"C:memo.SV", Style::Windows, "C:", "memo.SV", ".SV"},
        {"a.b\\notes", Style::Windows, "a.b\\", "notes", ""},
        // 0x82 0x2E is not a character pair in CP932, but a lead byte still owns the next byte.
        {"d\\\x82.x", Style::Windows, "d\\", "\x82.x", ""},
        // Native paths are bytes: UTF-8 names whose bytes would be Shift-JIS lead
        // bytes (あ E3 81 82, 表 E8 A1 A8, ソ E3 82 BD) split at "/" and "." only.
        {"dir/a.bあ/notes", Style::Posix, "dir/a.bあ/", "notes", ""},
        {"/d/あ.sv", Style::Posix, "/d/", "あ.sv", ".sv"},
        {"/表示/表.txt", Style::Posix, "/表示/", "表.txt", ".txt"},
        {"/ソ/ソ.md", Style::Posix, "/ソ/", "ソ.md", ".md"},
        {"/Café/😀.é", Style::Posix, "/Café/", "😀.é", ".é"},
        {"/d/\x82.x", Style::Posix, "/d/", "\x82.x", ".x"},
        {"/d/\xE3/x", Style::Posix, "/d/\xE3/", "x", ""},
        {"noext", Style::Posix, "", "noext", ""},
    };
    // The folder keeps its trailing separator or drive colon, and the extension keeps its dot. The
    // extension is empty when the last dot lies in the folder part. In the second Windows case the
    // trail byte 0x5C is not a separator, so the name is the whole two-byte character.
    for (const auto& c : cases) {
        EXPECT_EQ(path::folderPart(c.path, c.style), c.folder) << c.path;
        EXPECT_EQ(path::fileName(c.path, c.style), c.name) << c.path;
        EXPECT_EQ(path::extension(c.path, c.style), c.ext) << c.path;
    }
}

TEST(PathParts, ChangeExtensionReplacesOrAppends) {
    using path::Style;
    // An existing extension is replaced, dot included. With none, the new one is appended, even
    // when a dot appears earlier in the folder part, as in the a.b and Shift-JIS folder cases.
    EXPECT_EQ(path::changeExtension("/d/notes.sv", ".$$$", Style::Posix), "/d/notes.$$$");
    EXPECT_EQ(path::changeExtension("/d/notes", ".org", Style::Posix), "/d/notes.org");
    EXPECT_EQ(path::changeExtension("a.b\\notes", ".crp", Style::Windows), "a.b\\notes.crp");
    EXPECT_EQ(path::changeExtension("/opt/Sorvin", ".ini", Style::Posix), "/opt/Sorvin.ini");
    EXPECT_EQ(path::changeExtension("dir/a.bあ/notes", ".org", Style::Posix),
              "dir/a.bあ/notes.org");
    EXPECT_EQ(path::changeExtension("/d/あ.sv", ".crp", Style::Posix), "/d/あ.crp");
    EXPECT_EQ(path::changeExtension("C:\\\x95\x5C.d\\m", ".ini", Style::Windows),
              "C:\\\x95\x5C.d\\m.ini");
}

TEST(PathParts, SplitsUnicodePathsAsTheWindowSystemGivesThem) {
    using path::Style;
    // The UTF-16 overloads split on the same slash and dot. A dot in a folder name does not make
    // an extension, as the last line shows.
    const std::u16string p = u"/home/u/表示.d/メール.SV";
    EXPECT_EQ(path::folderPart(p, Style::Posix), u"/home/u/表示.d/");
    EXPECT_EQ(path::fileName(p, Style::Posix), u"メール.SV");
    EXPECT_EQ(path::extension(p, Style::Posix), u".SV");
    EXPECT_EQ(path::extension(std::u16string_view(u"/a.b/c"), Style::Posix), u"");
}
