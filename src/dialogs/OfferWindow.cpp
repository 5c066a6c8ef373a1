/*
 * Helpers shared by the offer windows. They include widget builders with fixed layout rules and a
 * payment logger that also feeds the statistics. There is also a money formatter, a draw of a drug
 * on sale, and a modal runner that refuses to run twice for the same window.
 */
#include "dialogs/OfferWindow.h"

#include <QLabel>
#include <QPushButton>

#include "core/Globals.h"
#include "platform/Fonts.h"
#include "platform/Responder.h"
#include "platform/Text.h"

namespace Offer {

namespace {

constexpr int kLastDrugIndex = 15;

// The bounds and null checks come first, so an index past the end of the list, or an empty slot,
// counts as not on sale.
bool isOnSale(int index) {
    return index >= 0 && index < static_cast<int>(Globals::currentDrugs.size()) && Globals::currentDrugs[index] &&
           Globals::currentDrugs[index]->IsAvailable();
}

bool anyOnSale() {
    // Scans the same 0..15 range the draw uses, so true here means the draw's loop has some index
    // to stop on.
    for (int i = 0; i <= kLastDrugIndex; ++i) {
        if (isOnSale(i)) return true;
    }
    return false;
}

}  // namespace

QLabel* AddSentence(QWidget* parent, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setGeometry(left, top, width, height);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* AddButton(QWidget* parent, const std::string& caption, int left, int top, int width, int textSize) {
    auto* button = new QPushButton(vt::Q(caption), parent);
    button->setGeometry(left, top, width, 20);
    if (textSize > 0) vt::SetTextSize(button, textSize);
    return button;
}

QLabel* AddLabel(QWidget* parent, const std::string& text, int left, int top, int width, int height) {
    auto* label = new QLabel(vt::Q(text), parent);
    label->setGeometry(left, top, width, height);
    return label;
}

void Disable(QPushButton* take, QPushButton* refuse) {
    take->setEnabled(false);
    take->setDefault(false);
    refuse->setDefault(true);
}

void RecordPayment(const std::string& action, const std::string& item, int64_t amount, int64_t price, int statIndex) {
    Globals::stats[statIndex] += amount * price;
    Globals::TransAdd(action, item, amount, price);
}

std::string Money(double amount) { return vt::Format(amount, "\\$###,###"); }

int DrawDrugOnSale() {
    if (!anyOnSale()) return -1;
    int index = -1;
    do {
        index = static_cast<int>(Globals::rng().InRange(0, kLastDrugIndex));
    } while (!isOnSale(index));
    return index;
}

void ShowModally(vt::AppWindow* window, bool& showing) {
    if (showing || window->isClosing()) return;
    QPointer<vt::AppWindow> guard(window);
    showing = true;
    vt::responder().RunModal(window);
    // showing is a member of the window. If the window was deleted during the modal run, the guard
    // is empty and the flag is not written.
    if (guard) showing = false;
}

}  // namespace Offer
