/*
 * Makes and checks the 32-byte verifier, both through derive(): the unsalted overload draws a
 * random salt and hands it to the salted one, which stores the salt first and the derived bytes
 * after it. passwordMatchesVerifier re-derives from the salt at the field's start and compares the
 * rest.
 */
#include "crypto/PasswordVerifier.h"

#include <algorithm>
#include <climits>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace sorvin {
namespace {

// 32 - 16 = 16 derived bytes, exactly filling the field after the salt.
constexpr std::size_t kDerivedSize = kVerifierSize - kVerifierSaltSize;

bool derive(std::string_view password, const unsigned char* salt, unsigned char* out) {
    // The OpenSSL call takes an int length, so a longer password yields no verifier and never
    // matches.
    if (password.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                             static_cast<int>(kVerifierSaltSize), kVerifierIterations, EVP_sha256(),
                             static_cast<int>(kDerivedSize), out) == 1;
}

} // namespace

std::optional<PasswordVerifierBytes> makePasswordVerifier(std::string_view password) {
    PasswordSalt salt;
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1)
        return std::nullopt;
    return makePasswordVerifier(password, salt);
}

std::optional<PasswordVerifierBytes> makePasswordVerifier(std::string_view password,
                                                          const PasswordSalt& salt) {
    PasswordVerifierBytes verifier{};
    std::copy(salt.begin(), salt.end(), verifier.begin());
    if (!derive(password, salt.data(), verifier.data() + kVerifierSaltSize))
        return std::nullopt;
    return verifier;
}

bool passwordMatchesVerifier(const unsigned char* field, std::string_view password) {
    unsigned char derived[kDerivedSize];
    if (!derive(password, field, derived))
        return false;
    // Failure reaching this comparison already returned false, so an OpenSSL error never counts as
    // a match.
    const bool match = CRYPTO_memcmp(derived, field + kVerifierSaltSize, kDerivedSize) == 0;
    OPENSSL_cleanse(derived, sizeof derived);
    return match;
}

} // namespace sorvin
