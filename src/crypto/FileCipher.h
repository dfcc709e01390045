#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The file cipher: converts a file on disk between its plain and its encrypted
// form in place, so that the result always stands under the file's own name.
//
// Encrypted layout (little-endian):
//   0   1  kind byte 0x17
//   1   1  form byte: 0x01 password field is a verifier (written),
//                     0x00 password field is the masked password (read only)
//   2   6  "LOCKED"
//   8   4  the plain file's last-write time, MS-DOS packed local time, 0 = none
//   12 32  password field
//   44 N   body: plain byte k XOR P[(k mod 1024) mod L] for the password P of L bytes
//
// Passwords are byte strings (Shift-JIS as typed); all their bytes are the key.
namespace sorvin {

class FileOps;

inline constexpr std::size_t kCipherHeaderSize = 44;
// The key starts again at the password's first byte at every block of the body.
inline constexpr std::size_t kCipherBlockSize = 1024;

// Mask of the earlier header form, whose password field holds the password bytes
// XOR this byte. It must equal the value with which the existing files of that form
// were written; it is never used to write.
inline constexpr unsigned char kLegacyPasswordMask = 0xA5;

// Results of DecryptFileInPlace.
inline constexpr int kDecryptDone = 0;
inline constexpr int kDecryptRefused = 1; // header not recognised or password refused
inline constexpr int kDecryptFailed = 2;  // anything else

struct CipherHeaderCheck {
    bool accepted = false;
    std::uint32_t stamp = 0; // from a recognised header only, else 0
    bool earlierForm = false; // a recognised header of the earlier form 0x00
};

// Encrypts the plain file at `path` under `password`. With `keepOld` the plain
// content stays beside it under the ".org" name. True when the file under `path`
// now holds the encrypted form; on false it holds what it held before and no
// temporary or ".org" file of this call is left. A file the user may not write
// is refused.
bool EncryptFileInPlace(const std::string& path, std::string_view password, bool keepOld);
bool EncryptFileInPlace(const std::string& path, std::string_view password, bool keepOld,
                        FileOps& ops);

// Decrypts the encrypted file at `path`. With `keepOld` the encrypted content
// stays beside it under the ".crp" name. Returns kDecryptDone, kDecryptRefused or
// kDecryptFailed; on anything but kDecryptDone the file is as it was and no
// temporary or ".crp" file of this call is left. A file the user may not write
// is refused with kDecryptFailed.
int DecryptFileInPlace(const std::string& path, std::string_view password, bool keepOld);
int DecryptFileInPlace(const std::string& path, std::string_view password, bool keepOld,
                       FileOps& ops);

// Byte k of the first `count` bytes becomes byte k XOR P[k mod L]; the key starts
// at P's first byte at every call. Nothing happens for an empty password.
void XorWithPassword(char* buffer, std::size_t count, std::string_view password);

// Fills the first 44 bytes of `buffer` with a header of form 0x01. False when the
// verifier could not be made (no random salt); the buffer is then undefined.
[[nodiscard]] bool BuildCipherHeader(char* buffer, std::string_view password, std::uint32_t stamp);

// Tests `password` against the 44 header bytes at `header`. In the earlier form a
// password longer than the 32-byte field never passes, as the field cannot hold it.
CipherHeaderCheck CheckCipherHeader(const char* header, std::string_view password);

} // namespace sorvin
