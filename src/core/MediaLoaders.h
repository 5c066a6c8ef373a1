#pragma once
// The program's own sounds and pictures in the bundle's Resources folder. Each accessor loads its
// file on first use and hands every caller the same object for the rest of the run; nullptr when
// the file could not be loaded, which is never reported.
#include <memory>

#include "platform/Media.h"

namespace Media {

using SoundRef = std::shared_ptr<vt::Sound>;

// A sound is looked for once per run: a file missing at the first call stays missing.
class SoundSlot {
public:
    explicit SoundSlot(const char* fileName) : fileName_(fileName) {}
    SoundRef Get();

private:
    const char* fileName_;
    SoundRef permaSound_;
    unsigned loadedInRun_ = 0;  // none
};

// A picture is looked for at every call until it has been loaded once.
class PictureSlot {
public:
    PictureSlot(const char* fileName, bool whiteTransparent) : fileName_(fileName), whiteTransparent_(whiteTransparent) {}
    vt::Picture Get();

private:
    const char* fileName_;
    bool whiteTransparent_;
    vt::Picture pic_;
    unsigned loadedInRun_ = 0;  // none
};

// Every slot lets go of what it loaded and looks for its file again, as at the start of a run.
void ForgetLoaded();

// Plays the sound when there is one.
void Play(const SoundRef& sound);

SoundRef rifle();         // "rifle.aif"
SoundRef police2();       // "police.aif"
SoundRef pistol();        // "pistol.aif"
SoundRef cashregister();  // "cash register.aif"
SoundRef boostcar();      // "boostcar.aif"

vt::Picture coat();          // "coat.jpg"
vt::Picture lawyer();        // "lawyer.jpg"
vt::Picture chemlabicon();   // "chemlabicon.gif", white transparent
vt::Picture NoWeaponIcon();  // "NoWeaponIcon.jpg"
vt::Picture NoWeapon();      // "NoWeapon.jpg"
vt::Picture smallrifle();    // "small rifle.gif", white transparent
vt::Picture endgame1();      // "endgame.jpg"
vt::Picture smallpistol();   // "small pistol.gif", white transparent
vt::Picture shadydeal1();    // "shadydeal.jpg"
vt::Picture chemlab();       // "chemlab.gif", white transparent
vt::Picture police1();       // "police.jpg"
vt::Picture lawyericon();    // "lawyericon.jpg"
vt::Picture airport();       // "airport.gif", white stays white
vt::Picture hospital();      // "hospital.gif", white transparent
vt::Picture bodyarmor();     // "bodyarmor.jpg"
vt::Picture aparrow();       // "aparrow.gif", white transparent
vt::Picture arrest();        // "arrest.jpg"
vt::Picture moneybag();      // "moneybag.gif", white transparent
vt::Picture loanshark();     // "loan shark.jpg"
vt::Picture vtlogo();        // "vtlogo.jpg"
vt::Picture money();         // "money.jpg"

}  // namespace Media
