/*
 * Checks TextBuffer loading, editing and undo against expected text. Lines split on CR, LF or CR
 * LF and come back as CR LF, both from memory and from a file. Edits never split a CR LF. Undo
 * keeps 64 steps, merges typed edits into runs and treats an UndoGroup scope as one step. The last
 * test checks random edits against a plain string and a freshly loaded buffer.
 */
#include "editor/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

using namespace sorvin;

namespace {

// Each line comes without its break, as the load cases show.
std::vector<std::string> linesOf(const TextBuffer& b) {
    std::vector<std::string> out;
    for (std::ptrdiff_t i = 0; i < b.lineCount(); ++i)
        out.push_back(b.line(i));
    return out;
}

// Pieces are appended in the order forEachPiece passes them. The load cases expect a lone CR or LF
// to come out as CR LF here.
std::string savedBytes(const TextBuffer& b) {
    std::string out;
    b.forEachPiece(
        [&](const char* p, std::ptrdiff_t n) { out.append(p, static_cast<std::size_t>(n)); });
    return out;
}

// The file is opened in binary mode so no line ends are translated. Every case writes the same
// name, so each overwrites the last.
std::string writeTemp(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

} // namespace

TEST(TextBuffer, LoadSplitsLinesAndKeepsAMissingFinalBreak) {
    struct Case {
        std::string file;
        std::vector<std::string> lines;
        bool lastBreak;
        std::string saved;
    } cases[] = {
        {"", {}, false, ""},
        {"abc", {"abc"}, false, "abc"},
        {"abc\r\n", {"abc"}, true, "abc\r\n"},
        {"\r\n", {""}, true, "\r\n"},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}, false, "a\r\nb\r\nc\r\nd"},
        {"a\n\n", {"a", ""}, true, "a\r\n\r\n"},
        {"a\r", {"a"}, true, "a\r\n"},
        // 0x1A as the last byte is an end-of-file mark; elsewhere it is text.
        {"a\r\nb\x1A"
         "c\r\nd",
         {"a",
          "b\x1A"
          "c",
          "d"},
         false,
         "a\r\nb\x1A"
         "c\r\nd"},
        {"\x1A"
         "abc",
         {"\x1A"
          "abc"},
         false,
         "\x1A"
         "abc"},
        {"a\r\n\x1A", {"a"}, true, "a\r\n"},
        {"a\n\x1A", {"a"}, true, "a\r\n"},
        {"\x1A", {}, false, ""},
        {"\x1A\x1A", {"\x1A"}, false, "\x1A"},
        {"\x82\r\n\x82\xA0",
         {"\x82", "\x82\xA0"},
         false,
         "\x82\r\n\x82\xA0"}, // lone lead keeps the break
    };
    for (const auto& c : cases) {
        TextBuffer fromBytes;
        fromBytes.load(c.file);
        TextBuffer fromFile;
        fromFile.loadFile(writeTemp("sorvin-load.txt", c.file));
        for (const TextBuffer* b : {&fromBytes, &fromFile}) {
            EXPECT_EQ(linesOf(*b), c.lines) << c.file;
            EXPECT_EQ(b->lastLineHasBreak(), c.lastBreak) << c.file;
            EXPECT_EQ(savedBytes(*b), c.saved) << c.file;
            // The length counts CR LF bytes, so "a\n\n" saves as "a\r\n\r\n" and has length 6.
            EXPECT_EQ(b->length(), static_cast<std::ptrdiff_t>(c.saved.size()));
            EXPECT_FALSE(b->modified());
            EXPECT_FALSE(b->canUndo());
        }
    }
}

// Both a missing path and a directory throw std::system_error. The text, the modified flag and the
// undo history stay as they were before the call.
TEST(TextBuffer, FailedLoadKeepsTheText) {
    TextBuffer b;
    b.load("keep me");
    b.insert(0, "x");
    EXPECT_THROW(b.loadFile("/nonexistent/sorvin/file.txt"), std::system_error);
    EXPECT_THROW(b.loadFile(std::filesystem::temp_directory_path().string()), std::system_error);
    EXPECT_EQ(b.wholeText(), "xkeep me");
    EXPECT_TRUE(b.modified());
    EXPECT_TRUE(b.canUndo());
}

TEST(TextBuffer, EditsKeepLinesAndNormaliseLineEnds) {
    TextBuffer b;
    b.load("ab\r\ncd");
    // The inserted text becomes "X\r\nY\r\nZ", 7 bytes. Placed at offset 1, it ends at 8, which is
    // the value returned.
    EXPECT_EQ(b.insert(1, "X\nY\rZ"), 8);
    EXPECT_EQ(linesOf(b), (std::vector<std::string>{"aX", "Y", "Zb", "cd"}));
    EXPECT_TRUE(b.modified());
    // An erase that starts or ends inside a CR LF takes the whole line break.
    b.erase(3, 6);
    EXPECT_EQ(b.wholeText(), "aXZb\r\ncd");
    b.erase(1, 2);
    EXPECT_EQ(linesOf(b), (std::vector<std::string>{"aZb", "cd"}));
    EXPECT_EQ(b.lineOfOffset(0), 0);
    EXPECT_EQ(b.lineOfOffset(5), 1);
    // An insert aimed between CR and LF lands before the CR.
    b.insert(4, "!");
    EXPECT_EQ(b.wholeText(), "aZb!\r\ncd");
}

TEST(TextBuffer, DeleteLineTakesItsLineBreak) {
    struct Case {
        std::string text;
        std::ptrdiff_t line;
        std::string result;
    } cases[] = {
        {"a\r\nb\r\nc", 1, "a\r\nc"}, {"a\r\nb\r\nc", 2, "a\r\nb\r\n"},
        {"a\r\nb\r\n", 1, "a\r\n"},   {"a", 0, ""},
        {"\r\n\r\nx", 0, "\r\nx"},
    };
    // A line is removed together with its own break. The last line has no break, so only its text
    // goes and the break before it stays, as in "a\r\nb\r\nc" becoming "a\r\nb\r\n".
    for (const auto& c : cases) {
        TextBuffer b;
        b.load(c.text);
        b.deleteLine(c.line);
        EXPECT_EQ(b.wholeText(), c.result) << c.text;
    }
    TextBuffer b;
    b.load("a");
    // A line index equal to the line count throws std::out_of_range.
    EXPECT_THROW(b.deleteLine(1), std::out_of_range);
}

TEST(TextBuffer, UndoHistoryHoldsSixtyFourChanges) {
    TextBuffer b;
    // There are 65 separate changes but only 64 fit, so the first insert of "a" can no longer be
    // undone.
    for (int i = 0; i < 65; ++i)
        b.insert(b.length(), std::string(1, static_cast<char>('a' + i % 26)));
    int undone = 0;
    while (b.canUndo()) {
        b.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 64);
    EXPECT_EQ(b.wholeText(), "a"); // the oldest change dropped out
    b.redo();
    EXPECT_EQ(b.wholeText(), "ab");
    EXPECT_TRUE(b.canRedo());
    b.insert(0, "z"); // a new change empties redo
    EXPECT_FALSE(b.canRedo());
    // clear() drops both undo and redo and resets the modified flag.
    b.clear();
    EXPECT_FALSE(b.canUndo());
    EXPECT_FALSE(b.modified());
}

TEST(TextBuffer, TypingCoalescesUntilSealedOrLineBreak) {
    TextBuffer b;
    b.insert(0, "a", EditKind::Typing);
    b.insert(1, "\x82\xA0", EditKind::Typing);
    b.insert(3, "c", EditKind::Typing);
    b.sealUndo();
    b.insert(4, "d", EditKind::Typing);
    b.erase(3, 4, EditKind::Typing); // backspace over "c", then over the double-byte character
    b.erase(1, 3, EditKind::Typing);
    EXPECT_EQ(b.wholeText(), "ad");
    // The first undo restores both erased pieces, "c" and the double-byte character, at bytes 1 to
    // 4, yet keeps "d". The typed erases form a step apart from the typed insert before them. The
    // second undo removes "d" and the third removes the three inserts made before sealUndo().
    auto r = b.undo();
    EXPECT_EQ(b.wholeText(), "a\x82\xA0"
                             "cd");
    EXPECT_EQ(r.from, 1);
    EXPECT_EQ(r.to, 4);
    b.undo();
    EXPECT_EQ(b.wholeText(), "a\x82\xA0"
                             "c");
    b.undo();
    EXPECT_EQ(b.wholeText(), "");
    EXPECT_FALSE(b.canUndo());
}

TEST(TextBuffer, AnUndoGroupIsOneStep) {
    TextBuffer b;
    b.load("hello world");
    {
        // Typing over a selection: the erase and the typed text are one step.
        TextBuffer::UndoGroup group(b);
        // In "hello world", offsets 0 to 5 hold "hello".
        b.erase(0, 5);
        b.insert(0, "J", EditKind::Typing);
    }
    b.insert(1, "o", EditKind::Typing); // the typing run goes on in the same step
    EXPECT_EQ(b.wholeText(), "Jo world");
    {
        // Moving "world" to the front.
        TextBuffer::UndoGroup group(b);
        // In "Jo world", "world" takes offsets 3 to 8.
        b.erase(3, 8);
        b.insert(0, "world");
    }
    EXPECT_EQ(b.wholeText(), "worldJo ");
    // The returned range is where undo put the erased text back: "world" at 3 to 8, then "hello"
    // at 0 to 5.
    auto r = b.undo();
    EXPECT_EQ(b.wholeText(), "Jo world");
    EXPECT_EQ(r.from, 3);
    EXPECT_EQ(r.to, 8);
    r = b.undo();
    EXPECT_EQ(b.wholeText(), "hello world");
    EXPECT_EQ(r.from, 0);
    EXPECT_EQ(r.to, 5);
    EXPECT_FALSE(b.canUndo());
    b.redo();
    b.redo();
    EXPECT_EQ(b.wholeText(), "worldJo ");
}

// Random edits checked against a plain string with the same rules.
TEST(TextBuffer, RandomEditsMatchAPlainModel) {
    std::mt19937 rng(7);
    const std::string pieces[] = {"a", "\r\n", "\x82\xA0", "xyz", "\r\n\r\n", "q\r\nr"};
    TextBuffer b;
    std::string model;
    for (int step = 0; step < 3000; ++step) {
        if (model.empty() || rng() % 3 != 0) {
            std::ptrdiff_t pos = rng() % (model.size() + 1);
            // Pieces never hold a lone CR, so a CR before pos always starts a CR LF. Moving back
            // keeps the model in step with the buffer, which inserts before the CR.
            if (pos > 0 && pos < static_cast<std::ptrdiff_t>(model.size()) &&
                model[pos - 1] == '\r')
                --pos;
            const std::string& piece = pieces[rng() % std::size(pieces)];
            b.insert(pos, piece);
            model.insert(static_cast<std::size_t>(pos), piece);
        } else {
            std::ptrdiff_t from = rng() % model.size();
            std::ptrdiff_t to = from + rng() % 5;
            to = std::min<std::ptrdiff_t>(to, model.size());
            // The erase ends are widened the same way the buffer widens them: the start moves back
            // before a CR and the end moves past the LF.
            if (from > 0 && model[from - 1] == '\r')
                --from;
            if (to > 0 && to < static_cast<std::ptrdiff_t>(model.size()) && model[to - 1] == '\r')
                ++to;
            b.erase(from, to);
            model.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        }
        if (step % 97 == 0 || step == 2999) {
            ASSERT_EQ(b.wholeText(), model);
            TextBuffer fresh;
            fresh.load(model);
            ASSERT_EQ(linesOf(b), linesOf(fresh));
            // The slot count and every lineStart must equal those of a fresh load, so the line
            // table kept through edits matches one built from scratch.
            ASSERT_EQ(b.slotCount(), fresh.slotCount());
            for (std::ptrdiff_t s = 0; s < fresh.slotCount(); ++s)
                ASSERT_EQ(b.lineStart(s), fresh.lineStart(s));
        }
    }
}
