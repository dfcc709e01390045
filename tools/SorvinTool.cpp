/*
 * Carries out each sorvin-tool command: `run` picks a handler from the first argument, and each
 * handler loads one file, works on its Shift-JIS text and prints UTF-8 results to `out`. Bad
 * arguments, unreadable files and bad passwords are thrown as `BadInput` from any depth and turned
 * by `run` into one "sorvin-tool: …" line on `err` with exit status 2. `check` without `--fix`,
 * `encrypt` and `decrypt` can also return nonzero statuses of their own. Passwords come only
 * through the `PasswordSource` given to `run`, and `readPasswordFromStdin` is the one the real
 * program passes.
 */
#include "SorvinTool.h"

#include "aids/CharCount.h"
#include "aids/MailRiskCheck.h"
#include "crypto/FileCipher.h"
#include "editor/Highlighter.h"
#include "editor/LineBreaker.h"
#include "editor/TextBuffer.h"
#include "editor/WrapLayout.h"
#include "fileio/ReplaceFile.h"
#include "text/Cp932Codec.h"
#include "text/ShiftJis.h"
#include "viewer/HeadlineScan.h"

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <iostream>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace sorvin::tool {
namespace {

// Exit status for every `BadInput` and every usage error; it differs from the 1 that `check`
// returns for text that is not mail-safe.
constexpr int kBadInput = 2;

const char* const kUsage = "usage: sorvin-tool wrap [--width N] [--nowrap] FILE\n"
                           "       sorvin-tool check FILE\n"
                           "       sorvin-tool check --fix FILE\n"
                           "       sorvin-tool headlines FILE\n"
                           "       sorvin-tool count FILE\n"
                           "       sorvin-tool encrypt FILE\n"
                           "       sorvin-tool decrypt FILE\n"
                           "       sorvin-tool --help | --version\n";

const char* const kHelp =
    "Works on Sorvin's Shift-JIS texts and encrypted files. Output is UTF-8;\n"
    "lines and columns count from 1.\n"
    "\n"
    "  wrap [--width N] [--nowrap] FILE\n"
    "                 LINE, START, BYTES and END of every display row (width 80)\n"
    "  check FILE     characters that mail readers garble, half-width kana, URLs and\n"
    "                 mail addresses; exit status 1 when the text is not mail-safe\n"
    "  headlines FILE OFFSET and TEXT of every headline\n"
    "  count FILE     the number of characters, line breaks not counted\n"
    "  encrypt FILE   encrypts FILE in place; the password is read from the terminal\n"
    "                 or from the first line of standard input, as UTF-8\n"
    "  decrypt FILE   decrypts FILE in place; exit status 1 for a wrong password\n"
    "\n"
    "Exit status 2: bad arguments, an unreadable file, or a password that is not\n"
    "UTF-8 or has a character with no Shift-JIS form.\n";

// Thrown by the handlers and caught only in `run`, which prints `message` after the "sorvin-tool:
// " prefix.
struct BadInput {
    std::string message;
};

// A regular file we can read; anything else is refused with one clear line.
void requireReadableFile(const std::string& path) {
    // `stat` follows symbolic links, so a link to a regular file passes; a missing path fails here
    // with the system's message, such as "No such file or directory".
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw BadInput{path + ": " + std::strerror(errno)};
    if (S_ISDIR(st.st_mode))
        throw BadInput{path + ": is a directory"};
    if (!S_ISREG(st.st_mode))
        throw BadInput{path + ": not a regular file"};
    if (::access(path.c_str(), R_OK) != 0)
        throw BadInput{path + ": " + std::strerror(errno)};
}

// The file is checked before `loadFile`, so a directory or a device gets its own message; a
// failure inside the load still becomes `BadInput` and never escapes `run`.
void load(TextBuffer& buffer, const std::string& path) {
    requireReadableFile(path);
    try {
        buffer.loadFile(path);
    } catch (const std::system_error& e) {
        throw BadInput{path + ": " + e.code().message()};
    }
}

// `EndOfText` and any value outside the enum both fall through to "eof".
const char* endingName(WrapLayout::RowEnding ending) {
    switch (ending) {
    case WrapLayout::RowEnding::LineBreak:
        return "ret";
    case WrapLayout::RowEnding::Wrap:
        return "wrap";
    case WrapLayout::RowEnding::EndOfText:
        break;
    }
    return "eof";
}

int wrapCommand(const std::vector<std::string>& args, std::ostream& out) {
    int width = 80;
    bool wrap = true;
    std::string file;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--nowrap") {
            wrap = false;
        } else if (args[i] == "--width" && i + 1 < args.size()) {
            try {
                std::size_t used = 0;
                width = std::stoi(args[++i], &used);
                // `stoi` stops at the first non-digit, so "80x" would give 80 with `used` 2;
                // comparing `used` with the length rejects it, and the catch turns this and stoi's
                // own errors into `BadInput`.
                if (used != args[i].size())
                    throw std::invalid_argument("");
            } catch (const std::exception&) {
                throw BadInput{"--width needs a number: " + args[i]};
            }
        } else if (file.empty()) {
            file = args[i];
        } else {
            throw BadInput{std::string("unexpected argument: ") + args[i]};
        }
    }
    if (file.empty())
        throw BadInput{"wrap needs a FILE"};
    TextBuffer buffer;
    WrapLayout layout(buffer);
    layout.setWrapByte(width);
    layout.setWordWrap(wrap);
    load(buffer, file);
    std::string lineOut;
    for (std::ptrdiff_t row = 0; row < layout.rowCount(); ++row) {
        const std::ptrdiff_t line = layout.rowToLine(row);
        const std::ptrdiff_t start = layout.rowStart(row);
        lineOut.clear();
        lineOut += std::to_string(line + 1) + '\t' +
                   std::to_string(start - buffer.lineStart(line)) + '\t' +
                   std::to_string(layout.rowEnd(row) - start) + '\t' +
                   endingName(layout.rowEnding(row)) + '\n';
        out << lineOut;
    }
    return 0;
}

// Returns null for `Other`, which makes `checkCommand` skip those tokens without printing them or
// moving its column.
const char* className(TokenKind kind) {
    switch (kind) {
    case TokenKind::Reserve:
        return "reserve";
    case TokenKind::Dbcs:
        return "kana";
    case TokenKind::Url:
        return "url";
    case TokenKind::Mail:
        return "mail";
    case TokenKind::Other:
        break;
    }
    return nullptr;
}

int checkCommand(const std::string& file, std::ostream& out) {
    TextBuffer buffer;
    load(buffer, file);
    const Highlighter highlighter;
    // The column printed for a token counts a tab as this many columns.
    const int tabs = LineBreakRules::defaults().tabSpaceCount;
    // A line's tokens a piece at a time: a one-line file of many megabytes would
    // otherwise hold millions of tokens at once.
    constexpr std::size_t kPieceBytes = 64 * 1024;
    std::vector<Token> tokens;
    bool unsafe = false;
    for (std::ptrdiff_t i = 0; i < buffer.lineCount(); ++i) {
        const std::string_view line = buffer.lineView(i);
        // Columns are carried along the line: tokens come in order.
        std::size_t walked = 0;
        int column = 0;
        for (std::size_t piece = 0; piece < line.size();) {
            // The returned position is where the next piece starts; the loop ends once it reaches
            // the line's length.
            piece = highlighter.tokenizePiece(line, piece, kPieceBytes, tokens);
            for (const Token& t : tokens) {
                const char* name = className(t.kind);
                if (!name)
                    continue;
                // The column moves on only from the previous printed token, so each line is walked
                // once; this needs tokens in increasing `start` order, across pieces too.
                column = advanceColumn(line, walked, t.start, column, tabs, 0);
                walked = t.start;
                // URLs and mail addresses are printed but leave the text mail-safe; only `Reserve`
                // and `Dbcs` tokens make the status 1.
                unsafe = unsafe || t.kind == TokenKind::Reserve || t.kind == TokenKind::Dbcs;
                out << (i + 1) << ':' << (column + 1) << '\t' << name << '\t'
                    << Cp932Codec::toUtf8(line.substr(t.start, t.length)) << '\n';
            }
        }
    }
    return unsafe ? 1 : 0;
}

// Replaces every risky place that has a safe replacement, in the file's own bytes
// (line ends and all else untouched), and prints each change.
int fixCommand(const std::string& file, std::ostream& out) {
    requireReadableFile(file);
    std::ifstream in(file, std::ios::binary);
    // Raw bytes are read rather than going through `TextBuffer`, so the rewritten file keeps its
    // CR LF pairs and everything else byte for byte.
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof())
        throw BadInput{file + ": " + std::strerror(errno)};
    MailRiskOptions options;
    options.lineLimit = 0;
    const Highlighter highlighter;
    const auto entries = findMailRisks(text, highlighter, options);
    std::size_t replaced = 0;
    // `replaced` counts the changes made; when it is 0 the file is not rewritten at all.
    const std::string fixed = replaceMailRisks(text, entries, &replaced);
    for (const MailRiskEntry& entry : entries) {
        // An entry with no replacement is left in the text and not printed, so the printed list
        // matches what `replaceMailRisks` changed.
        const auto replacement = mailRiskReplacement(text, entry);
        if (!replacement)
            continue;
        out << (entry.line + 1) << ':' << (entry.column + 1) << '\t'
            << Cp932Codec::toUtf8(text.substr(static_cast<std::size_t>(entry.offset), entry.length))
            << '\t' << Cp932Codec::toUtf8(*replacement) << '\n';
    }
    if (replaced > 0) {
        try {
            replaceFile(file, fixed);
        } catch (const ReplaceFileError& e) {
            // A failure to write the file is reported like an unreadable file, with exit status 2.
            throw BadInput{e.what()};
        }
    }
    return 0;
}

int headlinesCommand(const std::string& file, std::ostream& out) {
    TextBuffer buffer;
    load(buffer, file);
    for (const HeadlineNode& node : scanHeadlines(buffer.wholeTextView())) {
        // The 60-byte cut may halve a character; print only whole ones.
        std::string_view text = node.text;
        std::size_t whole = 0;
        // When the 60-byte cut ends on a lead byte, the cursor yields it as a one-byte character;
        // the loop stops there, so `whole` covers only the complete characters before it.
        for (sjis::CharCursor c(text); !c.atEnd(); c.next()) {
            if (c.length() == 1 && sjis::isLeadByte(static_cast<unsigned char>(*c.pos())))
                break;
            whole = static_cast<std::size_t>(c.pos() - text.data()) + c.length();
        }
        out << node.offset << '\t' << Cp932Codec::toUtf8(text.substr(0, whole)) << '\n';
    }
    return 0;
}

int countCommand(const std::string& file, std::ostream& out) {
    TextBuffer buffer;
    load(buffer, file);
    out << totalCharCount(buffer.wholeTextView()) << '\n';
    return 0;
}

int cipherCommand(bool encrypt, const std::string& file, std::ostream& err,
                  const PasswordSource& passwordSource) {
    requireReadableFile(file);
    // The editor keys files with the Shift-JIS bytes of the password; a character
    // without that form would silently turn into "〓", a password nobody typed.
    std::size_t unmappable = 0;
    // `unmappable` counts characters with no Shift-JIS form; the help also treats input that is
    // not UTF-8 as unmappable, and either case makes the status 2.
    const std::string password = Cp932Codec::fromUtf8(passwordSource(), &unmappable);
    if (unmappable > 0)
        throw BadInput{"the password is not UTF-8 text or has a character with no Shift-JIS form"};
    // An empty password returns `kDecryptFailed` rather than `kBadInput`.
    if (password.empty()) {
        err << "sorvin-tool: empty password\n";
        return kDecryptFailed;
    }
    if (encrypt) {
        if (EncryptFileInPlace(file, password, false))
            return 0;
        err << "sorvin-tool: " << file << ": encryption failed\n";
        return kDecryptFailed;
    }
    // The decrypt result becomes the exit status as it is; only the refused and failed results get
    // a message.
    const int result = DecryptFileInPlace(file, password, false);
    if (result == kDecryptRefused)
        err << "sorvin-tool: " << file << ": not an encrypted file or wrong password\n";
    else if (result == kDecryptFailed)
        err << "sorvin-tool: " << file << ": decryption failed\n";
    return result;
}

} // namespace

// `--help`, `-h` and `--version` are honoured only as the sole argument, `wrap` parses its own
// argument list, and `check --fix` needs exactly three arguments; every other command needs
// exactly two.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const PasswordSource& password) {
    if (args.empty()) {
        err << kUsage;
        return kBadInput;
    }
    const std::string& command = args[0];
    if (args.size() == 1 && (command == "--help" || command == "-h")) {
        out << kUsage << '\n' << kHelp;
        return 0;
    }
    if (args.size() == 1 && command == "--version") {
        // `SORVIN_VERSION` is joined with the literals around it, so it must expand to a string
        // literal.
        out << "sorvin-tool " SORVIN_VERSION "\n";
        return 0;
    }
    try {
        if (command == "wrap")
            return wrapCommand(args, out);
        if (command == "check" && args.size() == 3 && args[1] == "--fix")
            return fixCommand(args[2], out);
        if (args.size() != 2) {
            err << kUsage;
            return kBadInput;
        }
        const std::string& file = args[1];
        if (command == "check")
            return checkCommand(file, out);
        if (command == "headlines")
            return headlinesCommand(file, out);
        if (command == "count")
            return countCommand(file, out);
        if (command == "encrypt" || command == "decrypt")
            return cipherCommand(command == "encrypt", file, err, password);
        err << "sorvin-tool: unknown command: " << command << '\n' << kUsage;
        return kBadInput;
    } catch (const BadInput& e) {
        err << "sorvin-tool: " << e.message << '\n';
        return kBadInput;
    }
}

std::string readPasswordFromStdin() {
    std::string line;
    // On a terminal, echo is turned off while the line is read and the saved settings are put back
    // afterwards; the prompt goes to standard error so that standard output stays free of it.
    if (::isatty(STDIN_FILENO)) {
        std::cerr << "Password: " << std::flush;
        termios saved{};
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::getline(std::cin, line);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << '\n';
    } else {
        std::getline(std::cin, line);
    }
    // A line piped in with a CR LF ending, "pw\r\n", yields "pw" and not "pw\r".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace sorvin::tool
