// The cipher of saved games, high-score tables and the account password: stored texts of every
// earlier run must keep deciphering, so its output is pinned down byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "core/Engine.h"

namespace {

// Textbook RC4, kept apart from the game's code so that the two check each other.
std::string ReferenceKeystream(const std::string& key, size_t length) {
    // Key scheduling: step i mixes in key byte i % key.size(), so a key shorter than 256 bytes
    // repeats.
    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<uint8_t>(key[i % key.size()])) % 256;
        std::swap(s[i], s[j]);
    }
    std::string stream;
    int x = 0, y = 0;
    // Every output byte continues the same state, so one text is enciphered as a single stream
    // with no restart.
    for (size_t n = 0; n < length; ++n) {
        x = (x + 1) % 256;
        y = (y + s[x]) % 256;
        std::swap(s[x], s[y]);
        stream += static_cast<char>(s[(s[x] + s[y]) % 256]);
    }
    return stream;
}

std::string ReferenceDigits(const std::string& plain, const std::string& key) {
    std::string stream = ReferenceKeystream(key, plain.size());
    std::string digits;
    for (size_t i = 0; i < plain.size(); ++i) {
        char group[4];
        // Each enciphered byte becomes three zero-padded decimal digits. The uint8_t cast keeps
        // the value in 0..255 rather than letting a char go negative.
        std::snprintf(group, sizeof group, "%03d", static_cast<uint8_t>(plain[i] ^ stream[i]));
        digits += group;
    }
    return digits;
}

// Writes the given byte values in the same three-digit form, so a published hex vector can be
// compared with the game's digits.
std::string Digits(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) {
        char group[4];
        std::snprintf(group, sizeof group, "%03d", b);
        out += group;
    }
    return out;
}

std::string PatternText(size_t length) {
    std::string text;
    // 37 is odd, so (i * 37 + 11) % 256 takes every byte value exactly once over any 256
    // consecutive i.
    for (size_t i = 0; i < length; ++i) text += static_cast<char>((i * 37 + 11) % 256);
    return text;
}

}  // namespace

TEST(EngineCipher, MatchesPublishedRc4Vectors) {
    // Key "Key", "Plaintext" -> BB F3 16 E8 D9 40 AF 0A D3; key "Wiki", "pedia" -> 10 21 BF 04 20.
    EXPECT_EQ(Engine::encrypter("Plaintext", "Key"), Digits({0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}));
    // The same vector is also pinned as literal digits, so it does not depend on the Digits
    // helper.
    EXPECT_EQ(Engine::encrypter("Plaintext", "Key"), "187243022232217064175010211");
    EXPECT_EQ(Engine::encrypter("pedia", "Wiki"), Digits({0x10, 0x21, 0xBF, 0x04, 0x20}));
    EXPECT_EQ(Engine::decrypt("187243022232217064175010211", "Key"), "Plaintext");
}

TEST(EngineCipher, OnlyTheFirstFiveKeyBytesCount) {
    // The published vector for the six-byte key "Secret" no longer holds: only "Secre" is used.
    const std::string fullKeyRc4 = Digits({0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5});
    EXPECT_NE(Engine::encrypter("Attack at dawn", "Secret"), fullKeyRc4);
    EXPECT_EQ(Engine::encrypter("Attack at dawn", "Secret"), Engine::encrypter("Attack at dawn", "Secre"));
    EXPECT_EQ(Engine::encrypter("Attack at dawn", "Secret"), ReferenceDigits("Attack at dawn", "Secre"));
    // On deciphering too, key bytes past the fifth are ignored, so "SecreXYZ" reads what "Secret"
    // wrote.
    EXPECT_EQ(Engine::decrypt(Engine::encrypter("Attack at dawn", "Secret"), "SecreXYZ"), "Attack at dawn");
}

TEST(EngineCipher, GameKeysGiveReferenceDigits) {
    // "ab" is shorter than five bytes and is cycled through the key schedule.
    for (const std::string key : {"^Hn4j", "%Qm7z", "&Kv9x", "ab"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Engine::encrypter("Rollo Quint,10000", key), ReferenceDigits("Rollo Quint,10000", key));
    }
}

TEST(EngineCipher, LongTextsAreOneContinuousStream) {
    // These lengths sit on both sides of 256 and 512, so a stream that restarted at a 256-byte
    // boundary would differ from the reference.
    for (size_t length : {255u, 256u, 510u, 511u, 5000u}) {
        SCOPED_TRACE(length);
        std::string plain = PatternText(length);
        std::string digits = Engine::encrypter(plain, "^Hn4j");
        EXPECT_EQ(digits, ReferenceDigits(plain, "^Hn4j"));
        EXPECT_EQ(Engine::decrypt(digits, "^Hn4j"), plain);
    }
}

TEST(EngineCipher, RoundTripsEveryKindOfText) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"zero bytes inside", std::string("a\0b\0\0c", 6)},
        {"all byte values", PatternText(256)},
        {"UTF-8", "Jos\xC3\xA9 \xE2\x82\xAC"},
        {"separators", "a*$^b;c,d\te\rf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string digits = Engine::encrypter(c.text, "%Qm7z");
        // Three digits per byte: an empty text gives no digits.
        EXPECT_EQ(digits.size(), 3 * c.text.size());
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(Engine::decrypt(digits, "%Qm7z"), c.text);
        EXPECT_EQ(Engine::encrypter(c.text, "%Qm7z"), digits) << "same text, same key, same digits";
    }
}

TEST(EngineCipher, ZeroBytesThatRc4ProducesComeBack) {
    // Enciphering the keystream itself makes every output byte zero.
    std::string keystream = ReferenceKeystream("&Kv9x", 300);
    std::string digits = Engine::encrypter(keystream, "&Kv9x");
    // 300 zero bytes give 900 '0' digits; deciphering must not take a "000" group as the end of
    // the text.
    EXPECT_EQ(digits, std::string(900, '0'));
    EXPECT_EQ(Engine::decrypt(digits, "&Kv9x"), keystream);
}

TEST(EngineCipher, IncompleteGroupsAtTheEndAreDropped) {
    std::string digits = Engine::encrypter("Plain", "Key");
    // One or two trailing digits do not make a group and are dropped.
    EXPECT_EQ(Engine::decrypt(digits + "1", "Key"), "Plain");
    EXPECT_EQ(Engine::decrypt(digits + "12", "Key"), "Plain");
    EXPECT_EQ(Engine::decrypt("12", "Key"), "");
    EXPECT_EQ(Engine::decrypt("", "Key"), "");
}

TEST(EngineCipher, DamagedDigitsGiveWrongTextOfTheRightLength) {
    std::string digits = Engine::encrypter("Plaintext", "Key");
    // The second group becomes non-digits, yet deciphering still gives nine bytes. A wrong key
    // likewise gives the right length without any error.
    digits.replace(3, 3, "x9!");
    std::string deciphered = Engine::decrypt(digits, "Key");
    EXPECT_EQ(deciphered.size(), 9u);
    EXPECT_NE(deciphered, "Plaintext");
    EXPECT_EQ(Engine::decrypt(Engine::encrypter("Plaintext", "Key"), "Kez").size(), 9u);
}

TEST(EngineCipher, EmptyKeyDoesNotFail) {
    std::string digits = Engine::encrypter("text", "");
    // Four bytes give twelve digits even with no key.
    EXPECT_EQ(digits.size(), 12u);
    EXPECT_EQ(Engine::decrypt(digits, ""), "text");
}
