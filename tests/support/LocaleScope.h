#pragma once
// Switches the whole process, C library and Qt alike, to a locale for the scope's lifetime.
#include <QLocale>
#include <clocale>
#include <string>

class LocaleScope {
public:
    explicit LocaleScope(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)), qtSaved_(QLocale()) {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
        if (active_) QLocale::setDefault(QLocale(QString::fromLatin1(name).section('.', 0, 0)));
    }
    ~LocaleScope() {
        std::setlocale(LC_ALL, saved_.c_str());
        QLocale::setDefault(qtSaved_);
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

    bool Active() const { return active_; }

private:
    std::string saved_;
    QLocale qtSaved_;
    bool active_ = false;
};
