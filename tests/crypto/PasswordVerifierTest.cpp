/*
 * Tests the password verifier. makePasswordVerifier derives a fixed-size verifier from a password
 * and a salt, either fresh or given, and passwordMatchesVerifier checks a password against a
 * stored verifier. Known outputs fix the verifier's content, whose first 16 bytes are the salt
 * itself.
 */
#include "crypto/PasswordVerifier.h"

#include <gtest/gtest.h>

namespace sorvin {
namespace {

// Fills the salt with first, first + 1 and so on, so each expected verifier visibly begins with
// its salt.
PasswordSalt countingSalt(unsigned char first) {
    PasswordSalt salt;
    for (std::size_t i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<unsigned char>(first + i);
    return salt;
}

// Pins the layout and the iteration count: existing files depend on both.
TEST(PasswordVerifierTest, MatchesKnownPbkdf2Output) {
    struct Case {
        std::string_view password;
        unsigned char saltStart;
        PasswordVerifierBytes expected;
    };
    const Case cases[] = {
        {"secret", 0, {0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,
                       11,   12,   13,   14,   15,   0xd7, 0x5e, 0x39, 0x13, 0xe9, 0x7d,
                       0x88, 0x52, 0x91, 0x80, 0xcb, 0x05, 0xb5, 0x85, 0xf8, 0x46}},
        // Shift-JIS bytes as typed.
        {"\x88\x9f\x82\xa0", 16, {16,   17,   18,   19,   20,   21,   22,   23,   24,   25,   26,
                                  27,   28,   29,   30,   31,   0xe0, 0xe3, 0xa9, 0xc6, 0x5f, 0xf0,
                                  0x37, 0x60, 0xc1, 0xd2, 0xe4, 0x35, 0xc6, 0xe2, 0x96, 0x9b}},
    };
    for (const Case& c : cases) {
        const auto verifier = makePasswordVerifier(c.password, countingSalt(c.saltStart));
        ASSERT_TRUE(verifier);
        EXPECT_EQ(*verifier, c.expected);
        EXPECT_TRUE(passwordMatchesVerifier(c.expected.data(), c.password));
    }
}

// Two verifiers of one password differ because each draws its own salt, yet both accept that
// password. Near misses and the empty password fail, and flipping a bit in the last byte or in the
// salt breaks the match.
TEST(PasswordVerifierTest, FreshSaltEachTimeAndOnlyTheSamePasswordPasses) {
    const auto first = makePasswordVerifier("zulp.");
    const auto second = makePasswordVerifier("zulp.");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(passwordMatchesVerifier(first->data(), "zulp."));
    EXPECT_TRUE(passwordMatchesVerifier(second->data(), "zulp."));
    for (std::string_view wrong : {"zulp", "zulp.x", "Zulp.", ""})
        EXPECT_FALSE(passwordMatchesVerifier(first->data(), wrong)) << wrong;

    auto damaged = *first;
    damaged[31] ^= 1;
    EXPECT_FALSE(passwordMatchesVerifier(damaged.data(), "zulp."));
    damaged = *first;
    damaged[0] ^= 1; // the salt is part of what is checked
    EXPECT_FALSE(passwordMatchesVerifier(damaged.data(), "zulp."));
}

} // namespace
} // namespace sorvin
