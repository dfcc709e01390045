// A writer run in a process of its own, so that a test can kill it at any
// moment: writer_crash_helper WRITER PATH [ARGUMENT]. Exits 0 when the write
// completed, 1 when the writer reported a failure.
#include "WriterCrashContent.h"

#include "crypto/EncryptedFile.h"
#include "crypto/FileCipher.h"
#include "fileio/ReplaceFile.h"
#include "settings/IniFile.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: writer_crash_helper WRITER PATH [ARGUMENT]\n");
        return 2;
    }
    const std::string writer = argv[1];
    const std::string path = argv[2];
    const std::string argument = argc > 3 ? argv[3] : "";
    try {
        if (writer == "replace") {
            sorvin::replaceFile(path, sorvin::crashtest::content(sorvin::crashtest::kLargeSize, 2));
            return 0;
        }
        if (writer == "settings") {
            sorvin::IniFile ini(path);
            ini.writeString("Editor", "Key0", sorvin::crashtest::kNewValue);
            return 0;
        }
        if (writer == "encrypted-save") {
            // The encrypted save and the backup: encrypted in memory on the way to the disk.
            sorvin::writeEncryptedFile(path, sorvin::crashtest::content(sorvin::crashtest::kLargeSize, 6),
                                       argument, 0);
            return 0;
        }
        if (writer == "encrypt")
            return sorvin::EncryptFileInPlace(path, argument, false) ? 0 : 1;
        if (writer == "decrypt")
            return sorvin::DecryptFileInPlace(path, argument, false) == sorvin::kDecryptDone ? 0
                                                                                             : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "unknown writer %s\n", writer.c_str());
    return 2;
}
