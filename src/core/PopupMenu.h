#pragma once
// A popup menu whose selection set in code runs its Change handler, also when the index is the
// one already selected; the windows rely on that to redraw what the popup picks.
#include <QComboBox>
#include <functional>

class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    // Runs on every pick by the player (the item already selected included) and on every
    // SetListIndex.
    std::function<void()> onChange;

    // -1 when nothing is selected.
    int ListIndex() const { return currentIndex(); }
    // An index outside the items selects none.
    void SetListIndex(int index);
};
