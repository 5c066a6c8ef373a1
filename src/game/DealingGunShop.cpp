// The gun shop tab.
#include "game/Dealing.h"
#include "game/DealingControls.h"

void Dealing::weaponBuy_Action() {}

void Dealing::gunlist_Change() {}

void Dealing::pistolIcon_Open() { pistolIcon->SetBackdrop(smallNonePic); }

void Dealing::rifleButton_Action() {}

void Dealing::pistolButton_Action() {}

void Dealing::CurrentRifle_Open() {}

void Dealing::gunarrows_Down() {}

void Dealing::gunarrows_Up() {}
