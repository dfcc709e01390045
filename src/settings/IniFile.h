#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvin {

// Raised when the settings file cannot be replaced. what() is
// "<path> に書き込めません" in UTF-8, the path inserted byte for byte as given to
// IniFile (so the whole message is UTF-8 when the file-system path is).
class IniWriteError : public std::runtime_error {
public:
    explicit IniWriteError(std::string path);
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// An INI file with the semantics of the Windows private-profile functions:
// - section and key names compare without regard to ASCII letter case (the
//   second byte of a Shift-JIS character is never folded);
// - white space around names and values is ignored; a value enclosed in a
//   matching pair of ' or " loses them on read;
// - the first of several sections or keys of one name is the one that counts;
// - a section keeps the letter case of the write that created it; a new key is
//   appended at the end of its section (after its last non-blank line), a new
//   section at the end of the file; a write to an existing key replaces its
//   value in place and keeps the key's spelling;
// - a value is read up to kMaxValueLength bytes, never splitting a double-byte
//   character;
// - comments (";"), blank lines, lines before the first section and any other
//   line that is neither "[section]" nor "key=value" are ignored and kept as
//   they are, line ends included.
// All names and values are Shift-JIS bytes and never converted.
//
// One object serves one read or write session: the file is read once when the
// object is made and kept in memory; every change is written through at once,
// as the platform does, by replacing the whole file through a temporary file in
// the same folder (fsync, then rename), so a crash leaves the old or the new
// file, never a half-written one. The file's permission bits are kept. A change
// that leaves the text as it is writes nothing.
class IniFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    // `path` is the file-system path as given to open(). A missing file reads as
    // empty and is created by the first write. A file that exists but cannot be
    // read also reads as empty; every write to it then fails, so that it is never
    // replaced by one holding only the new keys.
    explicit IniFile(std::string path);

    const std::string& path() const { return m_path; }
    // Whether the file existed when read or has been written since.
    bool exists() const { return m_exists; }

    // The value, or `defaultValue` when the section or the key is missing. A key
    // with an empty value gives the empty string.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    bool sectionExists(std::string_view section) const;
    // The key names of the section, in file order and spelled as in the file,
    // each name once.
    std::vector<std::string> readSection(std::string_view section) const;

    // Each of these throws IniWriteError when the file cannot be replaced (the
    // object then keeps the state of the file on disk), and std::invalid_argument
    // for a name or value that cannot be stored: a line break anywhere, an empty
    // name, "]" in a section name, "=" in a key name, a key name that starts
    // with "[" or ";".
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key in the section (so no duplicate shows up).
    void deleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    void eraseSection(std::string_view section);

    // The text of the file as it would be written now.
    std::string text() const;

    // Whether two section or key names are the same name.
    static bool namesEqual(std::string_view a, std::string_view b);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        std::string text; // without its line end
        std::string eol;  // "\r\n", "\n", "\r" or "" for a last line without one
        Kind kind = Kind::Other;
        // Section: the name; Key: the key name; both trimmed.
        std::size_t nameStart = 0;
        std::size_t nameLength = 0;
        std::size_t valueStart = 0; // Key: first byte after "=" and its blanks
        std::string_view name() const { return {text.data() + nameStart, nameLength}; }
    };
    struct Range {
        std::size_t header; // index of the section line
        std::size_t end;    // index of the next section line or lines.size()
    };

    static Line parseLine(std::string text, std::string eol);
    static bool findRange(const std::vector<Line>& lines, std::string_view section, Range& range);
    static std::size_t findKey(const std::vector<Line>& lines, const Range& range,
                               std::string_view key);
    std::string newLineEnd() const;
    void commit(std::vector<Line> lines);
    void replaceFile(const std::string& content) const;

    std::string m_path;
    std::vector<Line> m_lines;
    bool m_exists = false;
    bool m_unreadable = false;
};

} // namespace sorvin
