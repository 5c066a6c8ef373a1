/*
 * Converts between numbers and text and splits text into fields and lines, with no shared state
 * between the functions. Val reads a number leniently from the start of a string, ToInteger and
 * ToInt32 saturate instead of overflowing, and Str prints the shortest text that reads back as the
 * same double. Format knows only a fixed set of patterns and falls back to a rounded whole number.
 * Split is the base of NthField and CountFields, and Join reverses it.
 */
#include "platform/Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace vt {

// Reads the longest number at the start after spaces and tabs, ignoring what follows: " 12.5kg"
// gives 12.5, while "abc", "-" or "." give 0. An exponent without digits is left off, so "3e"
// gives 3, and a result too large for a double gives 0.
double Val(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digitsStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    bool hasDigits = i > digitsStart;
    if (i < text.size() && text[i] == '.') {
        size_t fracStart = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        hasDigits = hasDigits || i > fracStart;
    }
    if (!hasDigits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
        size_t expDigits = j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        if (j > expDigits) i = j;
    }
    // from_chars reads the point as the decimal point whatever the locale; it takes no plus sign.
    if (text[start] == '+') ++start;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    return std::isfinite(value) ? value : 0;
}

int64_t ToInteger(double value) {
    if (std::isnan(value)) return 0;
    // 9.2e18 lies just under the int64 limit of about 9.223e18; casting anything beyond it would
    // be undefined, so it saturates.
    if (value >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(value));
}

// Saturates through ToInteger and truncates toward zero: 3e9 gives 2147483647, and -2.7 gives -2.
int32_t ToInt32(double value) {
    int64_t v = ToInteger(value);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

std::string Str(int64_t value) { return std::to_string(value); }

namespace {

// printf's forms without printf's locale: the point is always the decimal point.
std::string fixed(double value, int decimals) {
    char buf[400];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return std::string(buf, result.ptr);
}

std::string general(double value, int precision) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return std::string(buf, result.ptr);
}

}  // namespace

std::string Str(double value) {
    if (std::isnan(value)) return "0";
    // Whole numbers print without a point or an exponent, so 1e20 gives its 21 digits. The 1e300
    // bound keeps the digits within fixed's 400-character buffer.
    if (std::trunc(value) == value && std::fabs(value) < 1e300) return fixed(value, 0);
    std::string text;
    // Tries 15, 16 and then 17 significant digits and keeps the first that reads back exactly; 0.1
    // stops at 15, and 17 always reads back.
    for (int precision = 15; precision <= 17; ++precision) {
        text = general(value, precision);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value) break;
    }
    return text;
}

namespace {

std::string wholeDigits(double magnitude) { return fixed(std::round(magnitude), 0); }

// Puts a comma before each full group of three counted from the right: "1234567" gives
// "1,234,567", and "123" is unchanged.
std::string grouped(const std::string& digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string padded(const std::string& digits, size_t width) {
    return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

}  // namespace

std::string Format(double value, const std::string& pattern) {
    if (std::isnan(value)) value = 0;
    // A value is negative only if it stays nonzero after rounding as the pattern shows it, so -0.4
    // under "#" prints "0", not "-0", and -0.004 under "#.00" prints "0.00".
    bool negative = value < 0 && std::round(std::fabs(value) * (pattern == "#.00" ? 100 : 1)) != 0;
    double magnitude = std::fabs(value);
    std::string sign = negative ? "-" : "";

    if (pattern == "\\$###,###" || pattern == "$###,###") return sign + "$" + grouped(wholeDigits(magnitude));
    if (pattern == "###,###") return sign + grouped(wholeDigits(magnitude));
    if (pattern == "#") return sign + wholeDigits(magnitude);
    if (pattern == "#.00") return sign + fixed(magnitude, 2);
    if (pattern == "000") return sign + padded(wholeDigits(magnitude), 3);
    if (pattern == "00") return sign + padded(wholeDigits(magnitude), 2);
    if (pattern == "00\\:" || pattern == "00:") return sign + padded(wholeDigits(magnitude), 2) + ":";
    return sign + wholeDigits(magnitude);
}

// Neighbouring separators give empty fields: "a,,b" gives three parts. Empty text gives one empty
// part, and an empty separator returns the whole text.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    if (sep.empty()) {
        parts.push_back(text);
        return parts;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

// Fields count from 1; any n outside the fields gives an empty string.
std::string NthField(const std::string& text, const std::string& sep, int n) {
    if (n < 1) return "";
    std::vector<std::string> parts = Split(text, sep);
    return n <= static_cast<int>(parts.size()) ? parts[n - 1] : "";
}

int CountFields(const std::string& text, const std::string& sep) {
    // Empty text has no fields, although Split returns one empty part for it.
    if (text.empty()) return 0;
    return static_cast<int>(Split(text, sep).size());
}

std::string Join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// CR, LF and CRLF each end a line. A last line without an ending is kept only when it is not
// empty, so "a\n" gives {"a"} and "a\n\n" gives {"a", ""}.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace vt
