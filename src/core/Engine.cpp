#include "core/Engine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/Text.h"

namespace {

// Stored texts were written with keys of five characters; anything after them never counted.
constexpr size_t kKeyBytesUsed = 5;

class RC4 {
public:
    explicit RC4(const std::string& key) { init(key); }

    void init(const std::string& key) {
        for (int i = 0; i < 256; ++i) state_[i] = static_cast<uint8_t>(i);
        x_ = 0;
        y_ = 0;
        size_t used = std::min(key.size(), kKeyBytesUsed);
        uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            uint8_t keyByte = used == 0 ? 0 : static_cast<uint8_t>(key[i % used]);
            j = static_cast<uint8_t>(j + state_[i] + keyByte);
            std::swap(state_[i], state_[j]);
        }
    }

    // XORs the text with the stream's next bytes; the same call enciphers and deciphers.
    std::string crypt(std::string text) {
        for (char& c : text) c = static_cast<char>(static_cast<uint8_t>(c) ^ nextByte());
        return text;
    }

private:
    uint8_t nextByte() {
        x_ = static_cast<uint8_t>(x_ + 1);
        y_ = static_cast<uint8_t>(y_ + state_[x_]);
        std::swap(state_[x_], state_[y_]);
        return state_[static_cast<uint8_t>(state_[x_] + state_[y_])];
    }

    std::array<uint8_t, 256> state_{};
    uint8_t x_ = 0;
    uint8_t y_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A group the program wrote is three digits; anything else (a file changed by hand) is read as
// its leading number and cut to a byte, so a damaged file gives wrong text rather than a failure.
uint8_t groupValue(const char* group) {
    if (isDigit(group[0]) && isDigit(group[1]) && isDigit(group[2]))
        return static_cast<uint8_t>((group[0] - '0') * 100 + (group[1] - '0') * 10 + (group[2] - '0'));
    return static_cast<uint8_t>(vt::ToInt32(vt::Val(std::string(group, 3))));
}

}  // namespace

namespace Engine {

std::string encrypter(const std::string& plain, const std::string& key) {
    std::string cipher = RC4(key).crypt(plain);
    std::string digits;
    digits.reserve(cipher.size() * 3);
    for (char c : cipher) {
        auto value = static_cast<uint8_t>(c);
        digits += static_cast<char>('0' + value / 100);
        digits += static_cast<char>('0' + value / 10 % 10);
        digits += static_cast<char>('0' + value % 10);
    }
    return digits;
}

std::string decrypt(const std::string& digits, const std::string& key) {
    std::string cipher;
    size_t groups = digits.size() / 3;
    cipher.reserve(groups);
    for (size_t g = 0; g < groups; ++g) cipher += static_cast<char>(groupValue(digits.data() + 3 * g));
    return RC4(key).crypt(std::move(cipher));
}

}  // namespace Engine
