#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The one-way verifier that encrypted files carry in their 32-byte password field:
//   bytes  0-15  random salt
//   bytes 16-31  the first 16 bytes of PBKDF2-HMAC-SHA256(password, salt, kVerifierIterations)
// The iteration count is not stored, so it is part of the file format: changing it
// makes every existing file refuse its password.
namespace sorvin {

inline constexpr std::size_t kVerifierSize = 32;
inline constexpr std::size_t kVerifierSaltSize = 16;
// About 50 ms per verification on a current desktop core: slow for guessing, still
// fine for the backup, which runs it on the user-interface thread.
inline constexpr int kVerifierIterations = 140000;

using PasswordVerifierBytes = std::array<unsigned char, kVerifierSize>;
using PasswordSalt = std::array<unsigned char, kVerifierSaltSize>;

// A verifier with a fresh random salt; nothing when no random bytes could be had.
std::optional<PasswordVerifierBytes> makePasswordVerifier(std::string_view password);

// A verifier with the given salt (for known-answer checks of the format).
std::optional<PasswordVerifierBytes> makePasswordVerifier(std::string_view password,
                                                          const PasswordSalt& salt);

// Whether `password` verifies against the 32 bytes at `field`, compared in
// constant time.
bool passwordMatchesVerifier(const unsigned char* field, std::string_view password);

} // namespace sorvin
