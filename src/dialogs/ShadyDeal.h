#pragma once
// A stranger's batch of one drug at half its lowest price; one purchase in five is a police sting.
// Offered by the day's events, which call ShadyDeal::Get()->Show(); Show() returns once the player
// has bought, been stung (the police window is then up, its fight still to come), refused or closed it.
#include <string>

#include "platform/Window.h"

class GameCanvas;
class QLabel;
class QPushButton;
class SelectAllNumbers;

class ShadyDeal : public vt::AppWindow {
    Q_OBJECT
public:
    // The open offer, or a new one with a newly drawn drug and batch.
    static ShadyDeal* Get();
    // Shows the offer modally and returns once it has closed.
    void Show();

    GameCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;  // the offer, or why the purchase was refused
    QLabel* StaticText2 = nullptr;
    SelectAllNumbers* EditField1 = nullptr;  // units wanted
    QLabel* StaticText3 = nullptr;
    QPushButton* PushButton1 = nullptr;  // "Take Offer"
    QPushButton* PushButton2 = nullptr;  // "Refuse Offer"

    int whichdrug = 0;
    int newprice = 0;  // per unit
    int howmuch = 0;   // units on offer
    std::string drugname;

    // Holds the field between 0 and the batch.
    void EditField1_TextChange();
    void PushButton1_Action();
    void PushButton2_Action();

private:
    ShadyDeal();
    void Event_Open();

    bool showing_ = false;
};
