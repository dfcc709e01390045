// Any bytes parse as a settings file; a written key reads back as written, also
// after the file is read again; a value with a line break is refused.
#include "FuzzInput.h"

#include "settings/IniFile.h"
#include "text/ShiftJis.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace {

const std::string& filePath() {
    // tmpfs where there is one: every write of the file is flushed to disk.
    static const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/sorvin-fuzz-" + std::to_string(::getpid()) + ".ini";
    static const bool removedAtExit = std::atexit([] { ::unlink(path.c_str()); }) == 0;
    (void)removedAtExit;
    return path;
}

// A name the file can hold as it is: no blanks, no line break, none of the
// characters that end a section or key name, and no lead byte left without its
// second byte (it would take the "]" or "=" after it).
std::string cleanName(const std::string& name) {
    std::string out;
    for (const char c : name)
        if (static_cast<unsigned char>(c) > ' ' &&
            std::string_view("[]=;").find(c) == std::string_view::npos)
            out += c;
    std::size_t end = 0;
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t n = sorvin::sjis::charLength(out, pos);
        if (n == 2)
            end = pos + 2;
        else if (!sorvin::sjis::isLeadByte(static_cast<unsigned char>(out[pos])))
            end = pos + 1;
        pos += n;
    }
    out.resize(end);
    return out.empty() ? std::string("k") : out;
}

bool storableAsIs(std::string_view value) {
    if (value.empty())
        return true;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    if (blank(value.front()) || blank(value.back()))
        return false;
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == '"' || value.front() == '\'');
    return !quoted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::string section = cleanName(in.bytes(12));
    const std::string key = cleanName(in.bytes(12));
    const std::string value = in.bytes(200);
    {
        std::ofstream file(filePath(), std::ios::binary | std::ios::trunc);
        const auto rest = in.rest();
        file.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    }

    sorvin::IniFile ini(filePath());
    (void)ini.readString(section, key, "");
    (void)ini.readSection(section);
    const bool hasBreak = value.find_first_of("\r\n") != std::string::npos;
    try {
        ini.writeString(section, key, value);
        FUZZ_CHECK(!hasBreak);
    } catch (const std::invalid_argument&) {
        FUZZ_CHECK(hasBreak);
        return 0;
    }
    if (storableAsIs(value)) {
        FUZZ_CHECK(ini.readString(section, key, "\x01") ==
                   value.substr(0, sorvin::IniFile::kMaxValueLength));
        const sorvin::IniFile again(filePath());
        FUZZ_CHECK(again.readString(section, key, "\x01") == ini.readString(section, key, "\x01"));
        FUZZ_CHECK(again.text() == ini.text());
    }
    return 0;
}
