#include "core/Transaction.h"

#include "platform/Text.h"

namespace {
// Items carry outside text (area and place names come from folder names), so a ";" inside a
// field is written as "\:" and the backslash itself as "\\". Texts without either character keep
// the plain form, and a backslash before any other character reads back as it stands.
constexpr char kEscape = '\\';
constexpr char kSeparator = ';';
constexpr char kEscapedSeparator = ':';

std::string escapeField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == kEscape) {
            out += {kEscape, kEscape};
        } else if (c == kSeparator) {
            out += {kEscape, kEscapedSeparator};
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeField(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == kEscape && next == kEscape) {
            out += kEscape;
            ++i;
        } else if (text[i] == kEscape && next == kEscapedSeparator) {
            out += kSeparator;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

int64_t readWhole(const std::string& field) { return vt::ToInteger(vt::Val(field)); }
}  // namespace

Transaction::Transaction(const std::string& action, const std::string& item, int64_t amount, int64_t price)
    : action_(action), item_(item), amount_(amount), price_(price) {}

Transaction::Transaction(const std::string& text)
    : action_(unescapeField(vt::NthField(text, ";", 1))),
      item_(unescapeField(vt::NthField(text, ";", 2))),
      amount_(readWhole(vt::NthField(text, ";", 3))),
      price_(readWhole(vt::NthField(text, ";", 4))) {}

std::string Transaction::ToString() const {
    return vt::Join({escapeField(action_), escapeField(item_), vt::Str(amount_), vt::Str(price_)}, ";");
}
