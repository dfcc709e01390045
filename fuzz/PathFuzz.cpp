// Native paths are the file system's bytes: folder, name and extension split at
// "/" and "." bytes only, and a sibling name never leaves the folder nor names
// another file of it.
#include "FuzzInput.h"

#include "text/PathParts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace path = sorvin::path;
    FuzzInput in(data, size);
    const std::string extension = "." + in.bytes(4);
    const std::string p(in.rest());

    const std::string_view folder = path::folderPart(p, path::Style::Posix);
    const std::string_view name = path::fileName(p, path::Style::Posix);
    FUZZ_CHECK(std::string(folder) + std::string(name) == p);
    FUZZ_CHECK(folder.empty() || folder.back() == '/');
    FUZZ_CHECK(name.find('/') == std::string_view::npos);
    const std::string_view ext = path::extension(p, path::Style::Posix);
    FUZZ_CHECK(ext.empty() || (ext.front() == '.' && ext.find('.', 1) == std::string_view::npos));
    FUZZ_CHECK(name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext);

    if (extension.find('/') != std::string::npos || name.empty())
        return 0;
    const std::string sibling = path::changeExtension(p, extension, path::Style::Posix);
    // Same folder, the same stem, the new extension: never another file's name.
    FUZZ_CHECK(path::folderPart(sibling, path::Style::Posix) == folder);
    const std::string_view stem = name.substr(0, name.size() - ext.size());
    FUZZ_CHECK(path::fileName(sibling, path::Style::Posix) == std::string(stem) + extension);
    return 0;
}
