/*
 * Loads a settings file as a list of lines, each keeping its own line end. parseLine marks each
 * line as a section header, a key or neither, and records the offsets of its name and value. Reads
 * look for the first section whose name matches without regard to case (Shift-JIS aware), then the
 * first key of that name before the next header. writeString, deleteKey and eraseSection each
 * build a new line list and hand it to commit, which writes the whole text and keeps the new list
 * only when the write succeeds. A file that exists but cannot be read gives defaults on every read
 * and throws on every change.
 */
#include "IniFile.h"
#include "fileio/ReplaceFile.h"

#include "text/ShiftJis.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sorvin {
namespace {

constexpr std::size_t npos = std::string::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Position of the first single-byte character `c` at or after `from` (a character
// start), or npos; a second byte with the value of `c` is skipped.
std::size_t findChar(std::string_view s, char c, std::size_t from = 0) {
    // The loop advances one whole character at a time, so only bytes at character starts are
    // compared.
    for (std::size_t i = from; i < s.size(); i += sjis::charLength(s, i)) {
        if (s[i] == c && sjis::charLength(s, i) == 1)
            return i;
    }
    return npos;
}

std::size_t skipBlanks(std::string_view s, std::size_t from) {
    while (from < s.size() && isBlank(s[from]))
        ++from;
    return from;
}

// End of `s` without its trailing blanks; `from` is a character start.
std::size_t trimmedEnd(std::string_view s, std::size_t from) {
    std::size_t end = from;
    // end moves only past characters that are not single-byte blanks, so it stops after the last
    // such character. For example, "ab \t" from 0 gives 2, and a double-byte character is never
    // taken for a blank.
    for (std::size_t i = from; i < s.size();) {
        const std::size_t len = sjis::charLength(s, i);
        i += len;
        if (len != 1 || !isBlank(s[i - 1]))
            end = i;
    }
    return end;
}

bool isBlankLine(std::string_view s) {
    return skipBlanks(s, 0) == s.size();
}

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Names with outer blanks are refused because parseLine trims names, so such a name could not be
// found again after it was written.
bool hasOuterBlanks(std::string_view s) {
    return !s.empty() && (isBlank(s.front()) || trimmedEnd(s, 0) != s.size());
}

void checkSectionName(std::string_view section) {
    if (section.empty() || hasLineBreak(section) || findChar(section, ']') != npos ||
        hasOuterBlanks(section))
        throw std::invalid_argument("設定ファイルのセクション名が正しくありません");
}

// Each refused shape would change how parseLine reads the written line: an '=' would end the name
// early, a leading '[' would make a section header, and a leading ';' would make a comment.
void checkKeyName(std::string_view key) {
    if (key.empty() || hasLineBreak(key) || findChar(key, '=') != npos || key.front() == '[' ||
        key.front() == ';' || hasOuterBlanks(key))
        throw std::invalid_argument("設定ファイルのキー名が正しくありません");
}

// A line break would split the value into further lines at the next load.
void checkValue(std::string_view value) {
    if (hasLineBreak(value))
        throw std::invalid_argument("改行を含む値は設定ファイルに書き込めません");
}

// For `Key = "a b"  ` the value is `a b`: trailing blanks go first, then matching quotes are
// dropped when the closing one starts a character. A longer value is cut at kMaxValueLength, or
// shorter at a character boundary.
std::string valueOf(std::string_view text, std::size_t valueStart) {
    std::string_view v = text.substr(valueStart);
    v = v.substr(0, trimmedEnd(v, 0));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front() &&
        sjis::isCharStart(v, 0, v.size() - 1))
        v = v.substr(1, v.size() - 2);
    if (v.size() > IniFile::kMaxValueLength) {
        // Cut before a double-byte character that would lose its second byte.
        v = v.substr(0, sjis::charStartAt(v, 0, IniFile::kMaxValueLength));
    }
    return std::string(v);
}

// The file's read-only state as Windows knows it: no write permission bit at all
// makes a file or folder read-only, also for the superuser, who passes access().
bool isWritable(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

} // namespace

bool IniFile::namesEqual(std::string_view a, std::string_view b) {
    return sjis::equalsNoCase(a, b);
}

IniWriteError::IniWriteError(std::string path)
    : std::runtime_error(path + " に書き込めません"), m_path(std::move(path)) {}

// A missing file or folder leaves m_exists false with no lines, so reads give defaults and the
// first write creates the file. Any other open failure marks the file as present but unreadable.
IniFile::IniFile(std::string path) : m_path(std::move(path)) {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_exists = errno != ENOENT && errno != ENOTDIR;
        m_unreadable = m_exists;
        return;
    }
    m_exists = true;
    std::string content;
    struct stat st {};
    // Anything but a regular file is treated as unreadable.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_unreadable = true;
    } else {
        content.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read interrupted by a signal is retried. Any other failure makes the file
            // unreadable, and the part already read is dropped.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                m_unreadable = true;
                break;
            }
            if (n == 0)
                break;
            content.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // An unreadable file keeps no lines, so every read returns its default and commit throws.
    if (m_unreadable)
        return;

    // CR LF, LF and a lone CR all end a line; each line keeps its own line end so
    // that an unchanged line is written back byte for byte.
    std::size_t start = 0;
    // For example, "a\r\nb\rc" gives line a ending in CR LF, line b ending in CR, and line c with
    // an empty end. Content that ends in a line break adds no empty last line.
    while (start < content.size()) {
        const std::size_t brk = content.find_first_of("\r\n", start);
        if (brk == npos) {
            m_lines.push_back(parseLine(content.substr(start), ""));
            break;
        }
        const std::size_t eolLength =
            (content[brk] == '\r' && brk + 1 < content.size() && content[brk + 1] == '\n') ? 2 : 1;
        m_lines.push_back(
            parseLine(content.substr(start, brk - start), content.substr(brk, eolLength)));
        start = brk + eolLength;
    }
}

// A line stays of the default kind, kept only for writing back, when it is blank, starts with ';',
// starts with '[' without a later ']', or has nothing before its '='. For "  Top = 12" the key
// name starts at 2 with length 3, and the value starts at 8.
IniFile::Line IniFile::parseLine(std::string text, std::string eol) {
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    const std::string_view s = line.text;
    const std::size_t first = skipBlanks(s, 0);
    if (first >= s.size() || s[first] == ';')
        return line;
    if (s[first] == '[') {
        const std::size_t close = findChar(s, ']', first + 1);
        if (close == npos)
            return line;
        // The section name is the text between '[' and the first ']' without outer blanks; any
        // text after ']' is ignored.
        const std::size_t nameStart = skipBlanks(s, first + 1);
        const std::string_view inner = s.substr(0, close);
        line.kind = Kind::Section;
        line.nameStart = nameStart;
        line.nameLength = trimmedEnd(inner, nameStart) - nameStart;
        return line;
    }
    const std::size_t equals = findChar(s, '=', first);
    if (equals == npos)
        return line;
    const std::size_t nameEnd = trimmedEnd(s.substr(0, equals), first);
    if (nameEnd == first)
        return line;
    line.kind = Kind::Key;
    line.nameStart = first;
    line.nameLength = nameEnd - first;
    line.valueStart = skipBlanks(s, equals + 1);
    return line;
}

// Only the first header with that name counts, and its range runs to the next header of any name.
// Keys under a repeated header are therefore not seen by reads, writeString or deleteKey.
bool IniFile::findRange(const std::vector<Line>& lines, std::string_view section, Range& range) {
    std::size_t i = 0;
    while (i < lines.size() &&
           !(lines[i].kind == Kind::Section && sjis::equalsNoCase(lines[i].name(), section)))
        ++i;
    if (i == lines.size())
        return false;
    range.header = i;
    for (++i; i < lines.size() && lines[i].kind != Kind::Section; ++i) {
    }
    range.end = i;
    return true;
}

std::size_t IniFile::findKey(const std::vector<Line>& lines, const Range& range,
                             std::string_view key) {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (lines[i].kind == Kind::Key && sjis::equalsNoCase(lines[i].name(), key))
            return i;
    }
    return npos;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    Range range{};
    if (!findRange(m_lines, section, range))
        return std::string(defaultValue);
    const std::size_t k = findKey(m_lines, range, key);
    if (k == npos)
        return std::string(defaultValue);
    return valueOf(m_lines[k].text, m_lines[k].valueStart);
}

bool IniFile::sectionExists(std::string_view section) const {
    Range range{};
    return findRange(m_lines, section, range);
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
    std::vector<std::string> keys;
    Range range{};
    if (!findRange(m_lines, section, range))
        return keys;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        // A key repeated in the section is listed only once, at its first line, because findKey
        // returns that line.
        if (m_lines[i].kind == Kind::Key && findKey(m_lines, range, m_lines[i].name()) == i)
            keys.emplace_back(m_lines[i].name());
    }
    return keys;
}

// New lines use the first line end found in the file, so a file with LF ends gets LF. A file with
// no line end at all gets CR LF.
std::string IniFile::newLineEnd() const {
    for (const Line& line : m_lines) {
        if (!line.eol.empty())
            return line.eol;
    }
    return "\r\n";
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    checkSectionName(section);
    checkKeyName(key);
    checkValue(value);

    // The change is made on a copy so that a failed commit leaves m_lines as it was.
    std::vector<Line> lines = m_lines;
    const std::string eol = newLineEnd();
    Range range{};
    if (findRange(lines, section, range)) {
        const std::size_t k = findKey(lines, range, key);
        if (k != npos) {
            Line& line = lines[k];
            // Everything up to valueStart (the name, '=' and blanks) is kept, and the rest of the
            // line is replaced, so quotes or trailing blanks of the old value go. When the text is
            // unchanged and the file exists, nothing is written.
            std::string text = line.text.substr(0, line.valueStart);
            text.append(value);
            if (text == line.text && m_exists)
                return;
            line.text = std::move(text);
        } else {
            // The new key goes after the section's last non-blank line, so blank lines before the
            // next header stay in place. For [A], x=1, a blank line, [B], it lands right after
            // x=1. That line is given a line end if it had none.
            std::size_t last = range.end - 1;
            while (last > range.header && isBlankLine(lines[last].text))
                --last;
            if (lines[last].eol.empty())
                lines[last].eol = eol;
            std::string text(key);
            text += '=';
            text.append(value);
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                         parseLine(std::move(text), eol));
        }
    } else {
        // A new section goes at the end, after the last line is given a line end if the file ended
        // without one.
        if (!lines.empty() && lines.back().eol.empty())
            lines.back().eol = eol;
        std::string header = "[";
        header.append(section);
        header += ']';
        lines.push_back(parseLine(std::move(header), eol));
        std::string text(key);
        text += '=';
        text.append(value);
        lines.push_back(parseLine(std::move(text), eol));
    }
    commit(std::move(lines));
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    Range range{};
    // Every key of that name in the first matching section is removed, repeats included. Nothing
    // is written when no such key exists.
    if (!findRange(m_lines, section, range) || findKey(m_lines, range, key) == npos)
        return;
    std::vector<Line> lines;
    lines.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const bool inSection = i > range.header && i < range.end;
        if (!(inSection && m_lines[i].kind == Kind::Key &&
              sjis::equalsNoCase(m_lines[i].name(), key)))
            lines.push_back(m_lines[i]);
    }
    commit(std::move(lines));
}

// Every section of that name is removed together with its lines up to the next header. Lines
// before the first header are always kept, because erasing starts false.
void IniFile::eraseSection(std::string_view section) {
    if (!sectionExists(section))
        return;
    std::vector<Line> lines;
    lines.reserve(m_lines.size());
    bool erasing = false;
    for (const Line& line : m_lines) {
        if (line.kind == Kind::Section)
            erasing = sjis::equalsNoCase(line.name(), section);
        if (!erasing)
            lines.push_back(line);
    }
    commit(std::move(lines));
}

std::string IniFile::text() const {
    std::size_t size = 0;
    for (const Line& line : m_lines)
        size += line.text.size() + line.eol.size();
    std::string content;
    content.reserve(size);
    for (const Line& line : m_lines) {
        content += line.text;
        content += line.eol;
    }
    return content;
}

// Swapping the new lines in lets text() build from them. On any failure they are swapped back so
// the object still matches the file, and the error is passed on.
void IniFile::commit(std::vector<Line> lines) {
    if (m_unreadable)
        throw IniWriteError(m_path);
    std::swap(m_lines, lines);
    try {
        replaceFile(text());
    } catch (...) {
        std::swap(m_lines, lines);
        throw;
    }
    m_exists = true;
}

void IniFile::replaceFile(const std::string& content) const {
    namespace fs = std::filesystem;
    // Replace the file a symbolic link points to, not the link itself.
    std::string target = m_path;
    // A symbolic link is resolved to its real file, and a link whose target cannot be resolved
    // throws.
    struct stat st {};
    bool existing = ::lstat(target.c_str(), &st) == 0;
    if (existing && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(m_path.c_str(), nullptr);
        if (real == nullptr)
            throw IniWriteError(m_path);
        target = real;
        std::free(real);
        existing = ::stat(target.c_str(), &st) == 0;
    }
    // Besides the file, its folder must exist and be writable. A path without a folder part is
    // checked against the current folder.
    if (existing && (!S_ISREG(st.st_mode) || !isWritable(target, st)))
        throw IniWriteError(m_path);
    // A folder without write permission is read-only, also for the superuser.
    fs::path folder = fs::path(target).parent_path();
    if (folder.empty())
        folder = ".";
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) ||
        !isWritable(folder.string(), folderStat))
        throw IniWriteError(m_path);

    try {
        sorvin::replaceFile(target, content);
    } catch (const ReplaceFileError&) {
        throw IniWriteError(m_path);
    }
}

} // namespace sorvin
