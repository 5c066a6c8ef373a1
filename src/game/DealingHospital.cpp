// The hospital tab.
#include "game/Dealing.h"

void Dealing::PushButton5_Action() {}

void Dealing::PushButton6_Action() {}
