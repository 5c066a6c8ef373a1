#include "core/Drug.h"

#include <QHashFunctions>
#include <vector>

#include "core/Globals.h"
#include "core/Preferences.h"
#include "platform/Text.h"

namespace {
constexpr size_t kRecordFields = 8;
constexpr size_t kCheckSeed = 0x9E3779B97F4A7C15u;

int readPrice(const std::string& field) { return vt::ToInt32(vt::Val(field)); }
std::string flag(bool value) { return value ? "1" : "0"; }
}  // namespace

Drug::Drug(const std::string& name)
    : name_(name), quantity_(0), valid_(true), checkString_(Config::Get(Config::kPriceCheck)) {}

// Check values live only in memory, so a keyed digest of the value is enough to tell an edit from
// outside; a cryptographic hash made the market list, which checks every drug on each rebuild,
// spend most of a rebuild on it.
std::string Drug::checkFor(int value) const {
    const size_t digest = qHashBits(checkString_.data(), checkString_.size(), qHash(value, kCheckSeed));
    return std::string(reinterpret_cast<const char*>(&digest), sizeof digest);
}

void Drug::SetMaxPrice(int value) {
    maxPrice_ = value;
    maxPriceCheck_ = checkFor(value);
}

void Drug::SetMinPrice(int value) {
    minPrice_ = value;
    minPriceCheck_ = checkFor(value);
}

void Drug::SetPrice(int value) {
    price_ = value;
    priceCheck_ = checkFor(value);
}

void Drug::GeneratePrice() {
    oldPrice_ = price_;
    SetPrice(static_cast<int>(Globals::rng().InRange(minPrice_, maxPrice_)));
    available_ = true;
}

void Drug::Buy(int64_t n) {
    quantity_ += n;
    SetBoughtPrice(price_);
}

bool Drug::IsPriceValid() const {
    return priceCheck_ == checkFor(price_) && maxPriceCheck_ == checkFor(maxPrice_) &&
           minPriceCheck_ == checkFor(minPrice_);
}

std::string Drug::ToString() const {
    return vt::Join({flag(available_), vt::Str(boughtPrice_), vt::Str(maxPrice_), vt::Str(minPrice_),
                     vt::Str(oldPrice_), vt::Str(price_), vt::Str(quantity_), flag(valid_)},
                    ",");
}

bool Drug::FromString(const std::string& text, std::string* why) {
    // A damaged record must not leave a half-restored drug behind, so everything is checked first.
    std::vector<std::string> fields = text.empty() ? std::vector<std::string>{} : vt::Split(text, ",");
    if (fields.size() < kRecordFields) {
        if (why) {
            *why = "drug record \"" + text + "\" has " + std::to_string(fields.size()) + " fields, needs " +
                   std::to_string(kRecordFields);
        }
        return false;
    }
    int maxPrice = readPrice(fields[2]);
    int minPrice = readPrice(fields[3]);
    if (minPrice > maxPrice) {
        if (why) {
            *why = "drug record \"" + text + "\" has its minimum price " + vt::Str(minPrice) +
                   " above its maximum price " + vt::Str(maxPrice);
        }
        return false;
    }
    SetAvailable(fields[0] == "1");
    SetBoughtPrice(readPrice(fields[1]));
    SetMaxPrice(maxPrice);
    SetMinPrice(minPrice);
    SetOldPrice(readPrice(fields[4]));
    SetPrice(readPrice(fields[5]));
    SetQuantity(vt::ToInteger(vt::Val(fields[6])));
    SetValid(fields[7] == "1");
    return true;
}
