/*
 * Finds each sound and picture in the Resources folder and caches it in a static slot, one per
 * accessor, built by the two macros below. A run counter raised by ForgetLoaded tells every slot
 * whether its cache belongs to the current run; a slot whose recorded run differs looks for its
 * file again on its next Get. Sounds are tried once per run and kept whatever the load yields,
 * while pictures are tried again at each call until one loads.
 */
#include "core/MediaLoaders.h"

#include "platform/Files.h"

namespace Media {

namespace {
// Empty when the bundle has no Resources folder.
QString FileInResources(const char* fileName) {
    const QString resources = vt::Paths::Resources();
    if (!vt::Files::IsFolder(resources)) return {};
    return vt::Paths::Child(resources, fileName);
}

// Counts the runs ForgetLoaded began; a slot holds what it loaded in the current one only.
unsigned& currentRun() {
    // Starts at 1 so that a new slot's loadedInRun_ of 0 never matches, and its first Get always
    // loads.
    static unsigned run = 1;
    return run;
}
}  // namespace

void ForgetLoaded() { ++currentRun(); }

SoundRef SoundSlot::Get() {
    // The run is recorded before loading, so whatever the load yields is kept until the next
    // ForgetLoaded, and a file missing now is not looked for again in this run.
    if (loadedInRun_ != currentRun()) {
        loadedInRun_ = currentRun();
        const QString path = FileInResources(fileName_);
        permaSound_ = path.isEmpty() ? nullptr : vt::Sound::Load(path);
    }
    return permaSound_;
}

vt::Picture PictureSlot::Get() {
    if (loadedInRun_ != currentRun()) {
        loadedInRun_ = currentRun();
        // A new run drops the old picture, so the check below loads the file afresh.
        pic_ = nullptr;
    }
    if (!pic_) {
        const QString path = FileInResources(fileName_);
        if (!path.isEmpty()) pic_ = vt::LoadPicture(path, whiteTransparent_);
    }
    return pic_;
}

void Play(const SoundRef& sound) {
    if (sound) sound->Play();
}

#define VT_SOUND(accessor, file)          \
    SoundRef accessor() {                 \
        static SoundSlot slot(file);      \
        return slot.Get();                \
    }

#define VT_PICTURE(accessor, file, whiteTransparent) \
    vt::Picture accessor() {                         \
        static PictureSlot slot(file, whiteTransparent); \
        return slot.Get();                           \
    }

VT_SOUND(rifle, "rifle.aif")
VT_SOUND(police2, "police.aif")
VT_SOUND(pistol, "pistol.aif")
VT_SOUND(cashregister, "cash register.aif")
VT_SOUND(boostcar, "boostcar.aif")

VT_PICTURE(coat, "coat.jpg", false)
VT_PICTURE(lawyer, "lawyer.jpg", false)
VT_PICTURE(chemlabicon, "chemlabicon.gif", true)
VT_PICTURE(NoWeaponIcon, "NoWeaponIcon.jpg", false)
VT_PICTURE(NoWeapon, "NoWeapon.jpg", false)
VT_PICTURE(smallrifle, "small rifle.gif", true)
VT_PICTURE(endgame1, "endgame.jpg", false)
VT_PICTURE(smallpistol, "small pistol.gif", true)
VT_PICTURE(shadydeal1, "shadydeal.jpg", false)
VT_PICTURE(chemlab, "chemlab.gif", true)
VT_PICTURE(police1, "police.jpg", false)
VT_PICTURE(lawyericon, "lawyericon.jpg", false)
VT_PICTURE(airport, "airport.gif", false)
VT_PICTURE(hospital, "hospital.gif", true)
VT_PICTURE(bodyarmor, "bodyarmor.jpg", false)
VT_PICTURE(aparrow, "aparrow.gif", true)
VT_PICTURE(arrest, "arrest.jpg", false)
VT_PICTURE(moneybag, "moneybag.gif", true)
VT_PICTURE(loanshark, "loan shark.jpg", false)
VT_PICTURE(vtlogo, "vtlogo.jpg", false)
VT_PICTURE(money, "money.jpg", false)

#undef VT_SOUND
#undef VT_PICTURE

}  // namespace Media
