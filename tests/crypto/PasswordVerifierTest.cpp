#include "crypto/PasswordVerifier.h"

#include <gtest/gtest.h>

namespace sorvin {
namespace {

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
                       11,   12,   13,   14,   15,   0xfa, 0x2b, 0xcf, 0x7f, 0xb8, 0x56,
                       0x4b, 0xdd, 0x67, 0x71, 0x4f, 0x8c, 0x91, 0x0c, 0x3c, 0x36}},
        // Shift-JIS bytes as typed.
        {"\x88\x9f\x82\xa0", 16, {16,   17,   18,   19,   20,   21,   22,   23,   24,   25,   26,
                                  27,   28,   29,   30,   31,   0x70, 0xb7, 0xe4, 0xae, 0xad, 0x20,
                                  0x19, 0xff, 0x67, 0xa3, 0x0c, 0x4f, 0x1e, 0x26, 0xec, 0x3c}},
    };
    for (const Case& c : cases) {
        const auto verifier = makePasswordVerifier(c.password, countingSalt(c.saltStart));
        ASSERT_TRUE(verifier);
        EXPECT_EQ(*verifier, c.expected);
        EXPECT_TRUE(passwordMatchesVerifier(c.expected.data(), c.password));
    }
}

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
