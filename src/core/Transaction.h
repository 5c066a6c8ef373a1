#pragma once
// One entry of the running game's log of purchases, sales and payments.
#include <cstdint>
#include <string>

class Transaction {
public:
    Transaction(const std::string& action, const std::string& item, int64_t amount, int64_t price);
    // From the text form "action;item;amount;price". Inside action and item a ";" is written as a
    // backslash and a colon, and a backslash as two backslashes.
    explicit Transaction(const std::string& text);

    int64_t GetPrice() const { return price_; }
    std::string GetAction() const { return action_; }
    std::string GetItem() const { return item_; }
    int64_t GetAmount() const { return amount_; }
    std::string ToString() const;

private:
    std::string action_;
    std::string item_;
    int64_t amount_ = 0;
    int64_t price_ = 0;
};
