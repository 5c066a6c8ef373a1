#pragma once
// What the offer windows of the day's events have in common. Each is its own window class with one
// instance behind a static Get(); the events call Get() and then Show(), which keeps the player in
// the offer until he answers it. The terms are drawn once, when Get() makes the window.
#include <QPointer>
#include <cstdint>
#include <string>

#include "platform/Window.h"

class QLabel;
class QPushButton;
class QWidget;

namespace Offer {

// A several-line label for the offer's sentence, text from the top left.
QLabel* AddSentence(QWidget* parent, int left, int top, int width, int height);
// textSize 0 keeps the system's default size.
QPushButton* AddButton(QWidget* parent, const std::string& caption, int left, int top, int width, int textSize = 0);
QLabel* AddLabel(QWidget* parent, const std::string& text, int left, int top, int width, int height);

// The refusal takes over as default button when the offer cannot be taken.
void Disable(QPushButton* take, QPushButton* refuse);

// Logs a payment and counts it in statistic statIndex (1 drugs, 2 everything else); the
// transaction record's total is shown again once the payment is counted in it.
void RecordPayment(const std::string& action, const std::string& item, int64_t amount, int64_t price, int statIndex);

// "$1,234": how the offers write money.
std::string Money(double amount);

// Index of a drug on sale today, drawn from 0 to 15 until one is; -1 when the running game has none
// on sale, so that no draw goes on for ever.
int DrawDrugOnSale();

// Runs the window modally until it closes. A window that is already before the player (an offer
// reopened by a day that runs while it is open) is left as it is.
void ShowModally(vt::AppWindow* window, bool& showing);

// The instance behind an accessor: the open window, or a new one.
template <class Window, class Make>
Window* OpenOrMake(QPointer<Window>& instance, Make make) {
    if (!instance || instance->isClosing()) instance = make();
    return instance;
}

}  // namespace Offer
