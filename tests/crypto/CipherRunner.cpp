// cipher_runner encrypt|decrypt PATH PASSWORD: one in-place conversion in a
// process of its own, for tests that race conversions or kill them midway.
// Exit code: DecryptFileInPlace's result, or for encryption 0 (done) or 2.
#include "crypto/FileCipher.h"

#include <string>

int main(int argc, char** argv) {
    if (argc != 4)
        return 3;
    const std::string command = argv[1];
    if (command == "encrypt")
        return sorvin::EncryptFileInPlace(argv[2], argv[3], false) ? 0 : sorvin::kDecryptFailed;
    if (command == "decrypt")
        return sorvin::DecryptFileInPlace(argv[2], argv[3], false);
    return 3;
}
