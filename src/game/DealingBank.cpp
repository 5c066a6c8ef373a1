// The finances tab: the bank and the loan shark.
#include "core/Controls.h"
#include "core/Preferences.h"
#include "game/Dealing.h"

void Dealing::LittleArrows1_Up() {}

void Dealing::LittleArrows1_Down() {}

void Dealing::DepositButton_Action() {}

void Dealing::WithdrawButton_Action() {}

void Dealing::allbut_Open() { allbut->SetText(Preferences::LoadPref("allExcept")); }

void Dealing::allbut_Close() { Preferences::SavePref("allExcept", allbut->Text()); }

void Dealing::allcheck_Action() {}

void Dealing::repayButton_Action() {}

void Dealing::borrowButton_Action() {}

void Dealing::LittleArrows11_Up() {}

void Dealing::LittleArrows11_Down() {}
