#include "core/PopupMenu.h"

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
    // activated, unlike currentIndexChanged, also reports a pick of the item already selected.
    connect(this, &QComboBox::activated, this, [this] {
        if (onChange) onChange();
    });
}

void PopupMenu::SetListIndex(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    if (onChange) onChange();
}
