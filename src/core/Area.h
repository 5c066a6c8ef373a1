#pragma once
// One playable region: five places, a picture, a loan shark, and where the player is.
#include <array>
#include <string>

#include "platform/Media.h"

class Area {
public:
    Area(const std::string& name, int id);

    // index -1 is the current place.
    std::string GetCity(int index) const;
    void SetCity(int index, const std::string& name);
    vt::Picture GetPicture() const { return preview_; }
    void SetPicture(vt::Picture picture) { preview_ = std::move(picture); }
    void SetShark(const std::string& name) { sharkName_ = name; }
    std::string GetShark() const { return sharkName_; }
    std::string GetName() const { return name_; }
    void MoveTo(int index) { currentCity_ = index; }
    int GetLocation() const { return currentCity_; }
    int GetID() const { return id_; }

private:
    std::string name_;
    std::array<std::string, 5> cities_;
    vt::Picture preview_;
    std::string sharkName_;
    int currentCity_ = 0;
    int id_ = 0;
};
