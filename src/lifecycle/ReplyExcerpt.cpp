// What the error log keeps of a score server's reply: its first line, short, and never the
// account's password, in whatever form the server echoes it back.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "lifecycle/ScoreSubmission.h"

namespace ScoreSubmission {

namespace {

const char* const kMask = "********";
// Leading zeros could otherwise make one written character arbitrarily long.
constexpr size_t kMostDigits = 8;

struct Unit {
    uint32_t codePoint;
    std::string bytes;  // as UTF-8 (or the one byte that was not valid UTF-8)
};

// The password's characters; bytes that are not UTF-8 stand for themselves.
std::vector<Unit> unitsOf(const std::string& text) {
    std::vector<Unit> units;
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        uint32_t codePoint = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t i = 1; i < length; ++i) {
            const unsigned char next = at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
            if ((next >> 6) != 2) length = 0;
            if (length == 0) break;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (length == 0) {
            length = 1;
            codePoint = lead;
        }
        units.push_back({codePoint, text.substr(at, length)});
        at += length;
    }
    return units;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Reads up to `most` digits of the base at `at`; false when there is none.
bool readNumber(std::string_view text, size_t& at, int base, size_t most, uint64_t& value) {
    value = 0;
    size_t digits = 0;
    while (at < text.size() && digits < most) {
        const int digit = hexValue(text[at]);
        if (digit < 0 || digit >= base) break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        ++at;
        ++digits;
    }
    return digits > 0;
}

bool startsWith(std::string_view text, size_t at, std::string_view prefix, bool ignoreCase = false) {
    if (text.size() - std::min(at, text.size()) < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[at + i], b = prefix[i];
        if (ignoreCase) {
            a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
            b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        }
        if (a != b) return false;
    }
    return true;
}

void addEnd(std::vector<size_t>& ends, size_t end) {
    if (std::find(ends.begin(), ends.end(), end) == ends.end()) ends.push_back(end);
}

// Where one byte of the password can end when written at `at`: as itself, percent-encoded in
// either case of hex, or as "+" for a blank.
void byteEnds(std::string_view text, size_t at, unsigned char byte, std::vector<size_t>& ends) {
    if (at >= text.size()) return;
    if (static_cast<unsigned char>(text[at]) == byte) addEnd(ends, at + 1);
    if (byte == ' ' && text[at] == '+') addEnd(ends, at + 1);
    for (std::string_view escape : {"%", "\\x"}) {
        size_t digitsAt = at + escape.size();
        uint64_t value;
        if (startsWith(text, at, escape, true) && digitsAt + 2 <= text.size() &&
            readNumber(text, digitsAt, 16, 2, value) && digitsAt == at + escape.size() + 2 && value == byte) {
            addEnd(ends, digitsAt);
        }
    }
}

// Where one character of the password can end when written at `at`: its bytes one by one, or
// one of the escapes of web pages and scripts that name the whole character.
std::vector<size_t> unitEnds(std::string_view text, size_t at, const Unit& unit) {
    std::vector<size_t> ends{at};
    for (char byte : unit.bytes) {
        std::vector<size_t> next;
        for (size_t from : ends) byteEnds(text, from, static_cast<unsigned char>(byte), next);
        ends.swap(next);
    }

    struct Escape {
        std::string_view prefix;
        int base;
        size_t most;
        bool semicolon;
    };
    for (const Escape& escape : {Escape{"&#x", 16, kMostDigits, true}, Escape{"&#", 10, kMostDigits, true},
                                 Escape{"\\u", 16, 4, false}, Escape{"%u", 16, 4, false}}) {
        if (!startsWith(text, at, escape.prefix, true)) continue;
        size_t end = at + escape.prefix.size();
        uint64_t value;
        if (!readNumber(text, end, escape.base, escape.most, value) || value != unit.codePoint) continue;
        addEnd(ends, end);
        if (escape.semicolon && end < text.size() && text[end] == ';') addEnd(ends, end + 1);
    }

    struct Named {
        uint32_t codePoint;
        std::string_view entity;
    };
    for (const Named& named : {Named{'&', "&amp;"}, Named{'<', "&lt;"}, Named{'>', "&gt;"}, Named{'"', "&quot;"},
                               Named{'\'', "&apos;"}, Named{0xA0, "&nbsp;"}}) {
        if (named.codePoint == unit.codePoint && startsWith(text, at, named.entity, true)) {
            addEnd(ends, at + named.entity.size());
        }
    }
    // A backslash before a quote, a slash or itself, as JSON and scripts write them.
    if (unit.codePoint < 0x80 && std::ispunct(static_cast<int>(unit.codePoint)) && startsWith(text, at, "\\") &&
        at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == unit.codePoint) {
        addEnd(ends, at + 2);
    }
    return ends;
}

// The end of the longest writing of the password that starts at `at`, or npos.
size_t passwordEnd(std::string_view text, size_t at, const std::vector<Unit>& password) {
    std::vector<size_t> ends{at};
    for (const Unit& unit : password) {
        std::vector<size_t> next;
        for (size_t from : ends) {
            for (size_t end : unitEnds(text, from, unit)) addEnd(next, end);
        }
        if (next.empty()) return std::string::npos;
        ends.swap(next);
    }
    return *std::max_element(ends.begin(), ends.end());
}

}  // namespace

std::string MaskPassword(const std::string& text, const std::string& password) {
    if (password.empty()) return text;
    const std::vector<Unit> units = unitsOf(password);
    std::string masked;
    // The text is walked once from left to right: the mask itself is never looked at again, so
    // a password of asterisks cannot be found inside it.
    for (size_t at = 0; at < text.size();) {
        const size_t end = passwordEnd(text, at, units);
        if (end == std::string::npos) {
            masked += text[at++];
        } else {
            masked += kMask;
            at = end;
        }
    }
    return masked;
}

std::string LoggedExcerpt(const std::string& reply, const std::string& password) {
    const std::string masked = MaskPassword(reply, password);
    const size_t lineEnd = masked.find_first_of("\r\n");
    std::string line = masked.substr(0, lineEnd);
    bool cut = lineEnd != std::string::npos &&
               masked.find_first_not_of(" \t\r\n", lineEnd) != std::string::npos;
    // Counted in characters: a multi-byte character is never split.
    size_t characters = 0;
    for (size_t at = 0; at < line.size(); ++at) {
        if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) continue;
        if (characters++ == kLoggedReplyCharacters) {
            line.resize(at);
            cut = true;
            break;
        }
    }
    return cut ? line + "..." : line;
}

}  // namespace ScoreSubmission
