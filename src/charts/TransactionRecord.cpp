#include "charts/TransactionRecord.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>

#include "core/Controls.h"
#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Menu.h"
#include "core/Preferences.h"
#include "platform/Text.h"

namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 284;
constexpr int kMinHeight = 170;
constexpr int kMaxHeight = 32000;
// The list ends this far above the window's bottom edge, the total this far above it.
constexpr int kListGap = kHeight - 253;
constexpr int kTotalGap = kHeight - 258;

void enable(QAction* item) {
    if (item) item->setEnabled(true);
}

}  // namespace

std::string TotalSpentText() {
    return "Total spent: " + vt::Format(static_cast<double>(Globals::stats[1] + Globals::stats[2]), "\\$###,###");
}

TransactionRecord::TransactionRecord() : vt::AppWindow(Kind::Floating, kWidth, kHeight) {
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    SetTitle("Transaction Record");

    transbox = new ZebraListBox(content(), 4);
    transbox->setGeometry(0, 0, kWidth, 253);
    transbox->SetColumnWidths("57,120,58");
    transbox->SetHasHeading(true);
    transbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    totalspent = new QLabel(content());
    totalspent->setGeometry(9, 258, 322, 20);
    totalspent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Centred while the content still has its fixed size, which centring would otherwise shrink.
    CenterOnScreen();
    allowHeightChanges();
    AddMenuHandlers();
    Event_Open();
    show();
}

// The window grows and shrinks in height only; the list follows and the total stays beneath it.
void TransactionRecord::allowHeightChanges() {
    content()->setMinimumSize(kWidth, kMinHeight);
    content()->setMaximumSize(kWidth, kMaxHeight);
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    // A fixed-size layout that has run already left the window's own limits fixed too.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    // Only the height is free: the width stays that of the list.
    setMaximumWidth(minimumWidth());
    resize(kWidth, kHeight);
}

void TransactionRecord::resizeEvent(QResizeEvent* event) {
    vt::AppWindow::resizeEvent(event);
    const int height = content()->height();
    transbox->setGeometry(0, 0, kWidth, height - kListGap);
    totalspent->move(9, height - kTotalGap);
}

void TransactionRecord::UpdateTransactions() {
    transbox->DeleteAllRows();
    transbox->SetHeading(0, "Action");
    transbox->SetHeading(1, "Item");
    transbox->SetHeading(2, "Amount");
    transbox->SetHeading(3, "Price");
    for (const Transaction& t : Globals::transactions) {
        const int row = transbox->AddRow(t.GetAction());
        transbox->SetCell(row, 1, t.GetItem());
        transbox->SetCell(row, 2, vt::Str(t.GetAmount()));
        transbox->SetCell(row, 3, vt::Format(static_cast<double>(t.GetPrice()), "\\$###,###"));
    }
    transbox->SetColumnCount(4);
    transbox->SetScrollPosition(transbox->ListCount());
}

void TransactionRecord::Event_Open() {
    UpdateTransactions();
    totalspent->setText(vt::Q(TotalSpentText()));
    Preferences::LoadPos(this);
}

void TransactionRecord::Event_EnableMenuItems() {
    enable(FileClose());
    enable(FileSaveAs());
}

void TransactionRecord::Event_Close() {
    Maintenance::transopen = false;
    Preferences::SavePos(this);
}

void TransactionRecord::AddMenuHandlers() {
    bindMenu("FileClose", [this] { return _FileClose_Action(); });
}

bool TransactionRecord::_FileClose_Action() {
    Close();
    return false;
}
