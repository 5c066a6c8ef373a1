// Moving about: places of the area, car boosting and flights.
#include "game/Dealing.h"

void Dealing::areas_DoubleClick() {}

void Dealing::areas_Change() {}

void Dealing::GoBtn_Action() {}

void Dealing::BoostCarButton_Action() {}

void Dealing::apumbrella_Change() {}

void Dealing::appreview_Paint(QPainter&) {}

void Dealing::FlyButton_Action() {}
