#pragma once
// Numbers and text read and written the same under every locale, and the field helpers that the
// stored formats (settings, saved games, area files) are built on.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// The leading decimal number of the text (sign, digits, one decimal point, exponent); 0 when there is none.
double Val(const std::string& text);

// The one Double-to-Integer conversion of the program: drops the fraction; NaN gives 0 and values
// outside the range give the nearest end of it.
int64_t ToInteger(double value);
int32_t ToInt32(double value);

// Plain decimal text: no grouping, "-" for negatives. Doubles that are whole are written without a
// fraction or exponent; others with as many digits as it takes to read them back.
std::string Str(int64_t value);
std::string Str(double value);
inline std::string Str(int value) { return Str(static_cast<int64_t>(value)); }

// Number patterns: "\$###,###", "###,###", "#", "#.00", "000", "00", "00\:".
// Amounts are rounded to the nearest whole number for the "#" patterns; 0 shows as "$0", and the
// minus sign of money stands before the dollar sign, as English money is written: "-$45,193".
std::string Format(double value, const std::string& pattern);

// Field n (counted from 1) of the text split at sep; empty past the last field.
std::string NthField(const std::string& text, const std::string& sep, int n);
// Number of fields: separators + 1; an empty text has 0 fields.
int CountFields(const std::string& text, const std::string& sep);
// n separators give n + 1 pieces.
std::vector<std::string> Split(const std::string& text, const std::string& sep);
std::string Join(const std::vector<std::string>& parts, const std::string& sep);
// The lines of a text file from any editor: LF, CR LF and CR all end a line, and a final line
// end adds no empty line.
std::vector<std::string> TextLines(const std::string& text);

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace vt
