#pragma once
// One tradable good. Today's price and the two ends of its range carry a check value that only
// their setters write, so a value changed behind the game's back fails IsPriceValid.
#include <cstdint>
#include <string>

class Drug {
public:
    explicit Drug(const std::string& name);

    void SetMaxPrice(int value);
    void SetMinPrice(int value);
    int GetMaxPrice() const { return maxPrice_; }
    int GetMinPrice() const { return minPrice_; }
    // Yesterday's price moves to oldPrice; today's is drawn from the range; the drug goes on sale.
    void GeneratePrice();
    void Buy(int64_t n);
    int64_t GetQuantity() const { return quantity_; }
    void SetBoughtPrice(int value) { boughtPrice_ = value; }
    int GetBoughtPrice() const { return boughtPrice_; }
    void Sell(int64_t n) { quantity_ -= n; }
    void SetAvailable(bool flag) { available_ = flag; }
    bool IsAvailable() const { return available_; }
    std::string GetName() const { return name_; }
    void SetPrice(int value);
    void SetQuantity(int64_t value) { quantity_ = value; }
    int GetOldPrice() const { return oldPrice_; }
    int GetPrice() const { return price_; }
    void SetOldPrice(int value) { oldPrice_ = value; }
    void SetValid(bool flag) { valid_ = flag; }
    bool IsValid() const { return valid_; }
    bool IsPriceValid() const;

    // "available,boughtPrice,maxPrice,minPrice,oldPrice,price,quantity,valid".
    std::string ToString() const;
    // Refuses (returns false, leaves the drug untouched, says why in *why) a record with fewer than
    // eight fields or a range whose minimum is above its maximum.
    bool FromString(const std::string& text, std::string* why = nullptr);

private:
    friend struct DrugTestAccess;
    std::string checkFor(int value) const;

    int maxPrice_ = 0;
    int minPrice_ = 0;
    int price_ = 0;
    std::string name_;
    int64_t quantity_ = 0;
    int boughtPrice_ = 0;
    int oldPrice_ = 0;
    bool available_ = false;
    bool valid_ = false;
    std::string priceCheck_;
    std::string maxPriceCheck_;
    std::string minPriceCheck_;
    // The guard's constant, taken once so that a drug's checks never change under it.
    std::string checkString_;
};
