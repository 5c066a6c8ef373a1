/*
 * Reads and writes an area's five place names by index, where -1 reads the current place.
 */
#include "core/Area.h"

Area::Area(const std::string& name, int id) : name_(name), id_(id) {}

std::string Area::GetCity(int index) const {
    if (index == -1) index = currentCity_;
    if (index < 0 || index >= static_cast<int>(cities_.size())) return "";
    return cities_[index];
}

void Area::SetCity(int index, const std::string& name) {
    // Writes outside 0 to 4 are ignored, just as reads there give an empty name.
    if (index >= 0 && index < static_cast<int>(cities_.size())) cities_[index] = name;
}
