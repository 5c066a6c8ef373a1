#include "core/Controls.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <numeric>

#include "core/Menu.h"
#include "platform/Clipboard.h"
#include "platform/Fonts.h"
#include "platform/Text.h"

Q_DECLARE_METATYPE(vt::Picture)

// ---------------------------------------------------------------------------------------------
// Text fields

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (onTextChange) onTextChange();
    });
}

std::string TextField::Text() const { return vt::S(text()); }

void TextField::SetText(const std::string& text) {
    const QString wanted = vt::Q(text);
    if (wanted != this->text()) {
        setText(wanted);  // textChanged runs the handler
    } else if (onTextChange) {
        onTextChange();
    }
}

void TextField::KeepOnOneLine() {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        QString flat = text;
        for (QChar& c : flat) {
            if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        }
        if (flat == text) return;
        const int cursor = cursorPosition();
        setText(flat);
        setCursorPosition(cursor);
    });
}

void TextField::EnableSelectAllWhenFilled() {
    if (text().isEmpty()) return;
    if (QAction* item = EditSelectAll()) item->setEnabled(true);
}

void TextField::SelectWholeText() { setSelection(0, static_cast<int>(text().length())); }

void TextField::focusOutEvent(QFocusEvent* event) {
    const int start = selectionStart();
    const int length = static_cast<int>(selectedText().length());
    QLineEdit::focusOutEvent(event);
    // Qt drops the selection as the keys go to the menu bar; the Edit menu is there to cut or
    // copy it, and Escape comes back to it.
    if (event->reason() == Qt::MenuBarFocusReason && start >= 0) setSelection(start, length);
}

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kReturn = 13;
constexpr char16_t kForwardDelete = 127;

// The character a key stands for, as the game's key handlers know them.
QString KeyCharacter(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Backspace: return QString(QChar(kBackspace));
        case Qt::Key_Return: return QString(QChar(kReturn));
        case Qt::Key_Enter: return QString(QChar(3));
        case Qt::Key_Delete: return QString(QChar(kForwardDelete));
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return QString(QChar(9));
        case Qt::Key_Escape: return QString(QChar(27));
        case Qt::Key_Left: return QString(QChar(28));
        case Qt::Key_Right: return QString(QChar(29));
        case Qt::Key_Up: return QString(QChar(30));
        case Qt::Key_Down: return QString(QChar(31));
        default: return event->text();
    }
}

// Copying, cutting, undoing and selecting are menu commands rather than typing.
bool IsEditingCommand(const QKeyEvent* event) {
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
           event->matches(QKeySequence::SelectAll);
}

// The window's default and cancel buttons still answer these after the field has ignored them.
bool BelongsToWindow(const QKeyEvent* event) {
    return event->key() == Qt::Key_Escape || event->key() == Qt::Key_Enter;
}

QString DigitsOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') digits += c;
    }
    return digits;
}

}  // namespace

NumberField::NumberField(QWidget* parent) : TextField(parent) {
    // Text may come in only through the paths that keep its digits alone.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

bool NumberField::Event_KeyDown(const QString& key) {
    if (key.size() != 1) return true;
    const char16_t c = key.at(0).unicode();
    if (c == kBackspace || c == kReturn || c == kForwardDelete) return false;
    return !QStringLiteral("0123456789").contains(key);
}

void NumberField::PasteDigits(const QString& text) {
    const QString digits = DigitsOf(text);
    if (!digits.isEmpty()) insert(digits);
}

std::function<bool()> NumberField::MenuHandler(const std::string& itemName) {
    if (itemName != "EditPaste") return nullptr;
    return [this] {
        pasteClipboard();
        return false;
    };
}

void NumberField::pasteClipboard() {
    if (!isReadOnly()) PasteDigits(vt::Clipboard::Text());
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        event->accept();
        return;
    }
    if (IsEditingCommand(event) || !Event_KeyDown(KeyCharacter(event))) {
        TextField::keyPressEvent(event);
        return;
    }
    if (BelongsToWindow(event)) {
        event->ignore();
    } else {
        event->accept();
    }
}

void NumberField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        // The menu's own Paste item is the one wired to the field's paste(), by name or by pointer.
        const bool pastes = disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
                            disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
        if (!pastes) continue;
        connect(action, &QAction::triggered, this, [this] { PasteDigits(vt::Clipboard::Text()); });
    }
    menu->popup(event->globalPos());
}

void NumberField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && vt::Clipboard::HasSelection()) {
        if (!isReadOnly()) PasteDigits(vt::Clipboard::SelectionText());
        event->accept();
        return;
    }
    TextField::mouseReleaseEvent(event);
}

SelectAllField::SelectAllField(QWidget* parent) : TextField(parent) {}

void SelectAllField::Event_EnableMenuItems() { EnableSelectAllWhenFilled(); }

bool SelectAllField::_EditSelectAll_Action() {
    SelectWholeText();
    return false;
}

std::function<bool()> SelectAllField::MenuHandler(const std::string& itemName) {
    if (itemName != "EditSelectAll") return nullptr;
    return [this] { return _EditSelectAll_Action(); };
}

SelectAllNumbers::SelectAllNumbers(QWidget* parent) : NumberField(parent) {}

void SelectAllNumbers::Event_EnableMenuItems() { EnableSelectAllWhenFilled(); }

bool SelectAllNumbers::_EditSelectAll_Action() {
    SelectWholeText();
    return false;
}

std::function<bool()> SelectAllNumbers::MenuHandler(const std::string& itemName) {
    if (itemName != "EditSelectAll") return NumberField::MenuHandler(itemName);
    return [this] { return _EditSelectAll_Action(); };
}

// ---------------------------------------------------------------------------------------------
// Striped list

namespace {

const QColor kSelectedRow(61, 128, 223);
const QColor kStripe(237, 243, 254);
const QColor kGridLine(200, 200, 200);
constexpr int kCellMargin = 3;
constexpr int kItalicRole = Qt::UserRole + 1;
constexpr int kPictureRole = Qt::UserRole + 2;

// Draws every cell through the list's own background and text events.
class ZebraDelegate : public QStyledItemDelegate {
public:
    explicit ZebraDelegate(ZebraListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        const int column = index.column();
        const QSize cell = option.rect.size();
        painter->save();
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), cell));

        list_->Event_CellBackgroundPaint(*painter, cell, row, column);
        drawPicture(*painter, cell, index);
        const QRect textArea = textAreaOf(cell, index);

        const QFont font = fontOf(option, index);
        painter->setFont(font);
        painter->setPen(Qt::black);
        const QFontMetrics metrics(font);
        const int baseline = (cell.height() + metrics.ascent() - metrics.descent()) / 2;
        list_->Event_CellTextPaint(*painter, row, column, textArea.x(), baseline);

        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment horizontal =
            alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
        const QString text = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textArea.width());
        painter->drawText(textArea, static_cast<int>(horizontal | Qt::AlignVCenter), text);

        if (list_->VerticalGridLines() && column < list_->columnCount() - 1) {
            painter->setPen(kGridLine);
            painter->drawLine(cell.width() - 1, 0, cell.width() - 1, cell.height() - 1);
        }
        painter->restore();
    }

    // The list sets its columns' widths itself and its rows are one line high, so nothing here
    // depends on the cell's text; the view asks at every change of the first row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {list_->header()->sectionSize(index.column()), list_->RowHeight()};
    }

    // A text cut short in its cell (a long name of the player's, a flight to a long place) shows
    // whole as the cell's tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (QFontMetrics(fontOf(option, index)).horizontalAdvance(text) <= textAreaOf(option.rect.size(), index).width()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(event->globalPos(), text, view, option.rect);
        }
        return true;
    }

private:
    static QFont fontOf(const QStyleOptionViewItem& option, const QModelIndex& index) {
        QFont font = option.font;
        font.setItalic(index.data(kItalicRole).toBool());
        return font;
    }

    // A cell of the first column may start with a picture; one taller than the row is scaled down
    // to fit it.
    static QSize pictureSize(const QSize& cell, const QModelIndex& index) {
        const vt::Picture picture = index.column() == 0 ? index.data(kPictureRole).value<vt::Picture>() : nullptr;
        if (!picture || picture->isNull()) return {};
        QSize size = picture->size();
        if (size.height() > cell.height()) size.scale(size.width(), cell.height(), Qt::KeepAspectRatio);
        return size;
    }

    static void drawPicture(QPainter& painter, const QSize& cell, const QModelIndex& index) {
        const QSize size = pictureSize(cell, index);
        if (size.isEmpty()) return;
        painter.drawImage(QRect(QPoint(0, (cell.height() - size.height()) / 2), size),
                          *index.data(kPictureRole).value<vt::Picture>());
    }

    // In the cell's own coordinates, beside its picture.
    static QRect textAreaOf(const QSize& cell, const QModelIndex& index) {
        const QSize picture = pictureSize(cell, index);
        const int x = kCellMargin + (picture.isEmpty() ? 0 : picture.width() + kCellMargin);
        return {x, 0, cell.width() - x - kCellMargin, cell.height()};
    }

    ZebraListBox* list_;
};

// The list lays itself out again after every change of its rows, and each layout asks the heading
// for its size, which Qt measures from the heading texts anew. The size is kept here until the
// texts, their number, the font or the style change. The heading is one pixel taller than a row,
// as the market list's strip over it is: the style's own measure is a pixel more, which pushes
// the last row of a list laid out for its rows (the price chart's twelve) under its lower edge.
class ZebraHeader : public QHeaderView {
public:
    explicit ZebraHeader(ZebraListBox* list) : QHeaderView(Qt::Horizontal, list), list_(list) {
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { size_ = QSize(); });
    }

    void setModel(QAbstractItemModel* model) override {
        if (this->model()) disconnect(this->model(), &QAbstractItemModel::headerDataChanged, this, nullptr);
        QHeaderView::setModel(model);
        size_ = QSize();
        if (model) connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { size_ = QSize(); });
    }

    QSize sizeHint() const override {
        if (!size_.isValid()) size_ = QSize(QHeaderView::sizeHint().width(), list_->RowHeight() + 1);
        return size_;
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) size_ = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    ZebraListBox* list_;
    mutable QSize size_;
};

}  // namespace

ZebraListBox::ZebraListBox(QWidget* parent, int columns) : QTreeWidget(parent) {
    setHeader(new ZebraHeader(this));
    setColumnCount(columns);
    setItemDelegate(new ZebraDelegate(this));
    // Lists were laid out for the small text of their rows; the desktop's larger default would hide the last ones.
    vt::SetTextSize(this, 12);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHeaderHidden(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setStretchLastSection(true);
    header()->setMinimumSectionSize(kCellMargin);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ZebraListBox::reportSelection);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (onDoubleClick) onDoubleClick();
    });
}

int ZebraListBox::RowHeight() const { return fontMetrics().height() + 2; }

void ZebraListBox::SetColumnCount(int columns) {
    setColumnCount(columns);
    applyColumnWidths();
}

void ZebraListBox::SetColumnWidths(const std::string& widths) {
    columnWidths_ = widths;
    applyColumnWidths();
}

void ZebraListBox::applyColumnWidths() {
    const int available = viewport()->width();
    const std::vector<std::string> given = columnWidths_.empty() ? std::vector<std::string>{} : vt::Split(columnWidths_, ",");
    std::vector<int> widths(columnCount(), -1);
    int taken = 0;
    int unset = 0;
    for (int i = 0; i < columnCount(); ++i) {
        std::string wanted = i < static_cast<int>(given.size()) ? vt::S(vt::Q(given[i]).trimmed()) : std::string();
        if (wanted.empty() || wanted == "*") {
            ++unset;
            continue;
        }
        const double number = vt::Val(wanted);
        widths[i] = wanted.back() == '%' ? vt::ToInt32(available * number / 100.0) : vt::ToInt32(number);
        taken += widths[i];
    }
    const int share = unset ? std::max((available - taken) / unset, 16) : 0;
    for (int& width : widths) {
        if (width < 0) width = share;
    }
    // Columns wider than the list would let a click on the last one scroll the first out of
    // sight; the last column is cut to the room left instead.
    if (!widths.empty()) {
        const int others = std::accumulate(widths.begin(), widths.end() - 1, 0);
        widths.back() = std::max(std::min(widths.back(), available - others), kCellMargin);
    }
    for (int i = 0; i < columnCount(); ++i) header()->resizeSection(i, widths[i]);
}

// The room for the columns changes with the list's size and when the vertical scroll bar comes or goes.
bool ZebraListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) applyColumnWidths();
    return QTreeWidget::viewportEvent(event);
}

void ZebraListBox::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    // The view marks its first row current as it takes the focus; with nothing chosen yet, the
    // first arrow key would then pass that row by. Without a current row, any key chooses it.
    if (ListIndex() < 0) selectionModel()->clearCurrentIndex();
}

void ZebraListBox::SetHasHeading(bool shown) { setHeaderHidden(!shown); }

void ZebraListBox::SetHeading(int column, const std::string& text) { headerItem()->setText(column, vt::Q(text)); }

std::string ZebraListBox::Heading(int column) const { return vt::S(headerItem()->text(column)); }

void ZebraListBox::SetTextSize(int size) {
    vt::SetTextSize(this, size);
}

void ZebraListBox::SetVerticalGridLines(bool shown) {
    verticalGridLines_ = shown;
    viewport()->update();
}

int ZebraListBox::AddRow(const std::string& firstCell) { return AddRow(std::vector<std::string>{firstCell}); }

int ZebraListBox::AddRow(const std::vector<std::string>& cells) {
    // Filled before it joins the list, so that the list hears of the row once, not once per cell.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(cells.size()));
    for (const std::string& cell : cells) texts << vt::Q(cell);
    auto* item = new QTreeWidgetItem(texts);
    addTopLevelItem(item);
    return indexOfTopLevelItem(item);
}

void ZebraListBox::DeleteAllRows() {
    settingIndex_ = true;
    // Rows removed, not the model reset that clear() does: a reset also makes the heading measure
    // its texts again, and the market list is rebuilt several times a day.
    model()->removeRows(0, topLevelItemCount());
    settingIndex_ = false;
    reportSelection();
}

void ZebraListBox::SetRows(const std::vector<Row>& rows) {
    const int wanted = static_cast<int>(rows.size());
    settingIndex_ = true;
    if (ListCount() > wanted) {
        // The view would otherwise choose a neighbour of a chosen row that goes.
        if (ListIndex() >= wanted) {
            clearSelection();
            setCurrentItem(nullptr);
        }
        model()->removeRows(wanted, ListCount() - wanted);
    }
    for (int row = 0; row < wanted; ++row) {
        if (row < ListCount()) {
            showRowAt(row, rows[row]);
        } else {
            SetRowPicture(AddRow(rows[row].cells), rows[row].picture);
        }
    }
    settingIndex_ = false;
    reportSelection();
}

void ZebraListBox::showRowAt(int row, const Row& shown) {
    QTreeWidgetItem* item = topLevelItem(row);
    for (int column = 0; column < columnCount(); ++column) {
        const QString text = column < static_cast<int>(shown.cells.size()) ? vt::Q(shown.cells[column]) : QString();
        if (item->text(column) != text) item->setText(column, text);
        for (int role : {kItalicRole, static_cast<int>(Qt::TextAlignmentRole)}) {
            if (item->data(column, role).isValid()) item->setData(column, role, QVariant());
        }
    }
    if (RowPicture(row) != shown.picture) SetRowPicture(row, shown.picture);
}

std::string ZebraListBox::Cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? vt::S(item->text(column)) : std::string();
}

void ZebraListBox::SetCell(int row, int column, const std::string& text) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(column, vt::Q(text));
}

void ZebraListBox::SetCellItalic(int row, int column, bool italic) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setData(column, kItalicRole, italic);
}

bool ZebraListBox::CellItalic(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->data(column, kItalicRole).toBool();
}

void ZebraListBox::SetCellAlignment(int row, int column, Qt::Alignment alignment) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setTextAlignment(column, alignment);
}

void ZebraListBox::SetRowPicture(int row, vt::Picture picture) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return;
    item->setData(0, kPictureRole, picture ? QVariant::fromValue(picture) : QVariant());
}

vt::Picture ZebraListBox::RowPicture(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kPictureRole).value<vt::Picture>() : nullptr;
}

// One row at most is selected, and rows have no rows under them.
int ZebraListBox::ListIndex() const {
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? -1 : selection.first().top();
}

void ZebraListBox::SetListIndex(int row) {
    settingIndex_ = true;
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        setCurrentItem(item);
        item->setSelected(true);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    settingIndex_ = false;
    reportedIndex_ = ListIndex();
    if (onChange) onChange();
}

bool ZebraListBox::Selected(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->isSelected();
}

void ZebraListBox::SetScrollPosition(int row) {
    if (ListCount() == 0) return;
    scrollToItem(topLevelItem(std::clamp(row, 0, ListCount() - 1)), QAbstractItemView::PositionAtTop);
}

void ZebraListBox::reportSelection() {
    if (settingIndex_) return;
    const int now = ListIndex();
    if (now == reportedIndex_) return;
    reportedIndex_ = now;
    if (onChange) onChange();
}

bool ZebraListBox::Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int /*column*/) {
    if (Selected(row)) {
        g.fillRect(QRect(QPoint(0, 0), cell), kSelectedRow);
    } else if (row % 2 == 0) {
        g.fillRect(QRect(QPoint(0, 0), cell), kStripe);
    }
    return false;
}

bool ZebraListBox::Event_CellTextPaint(QPainter& g, int row, int /*column*/, int /*x*/, int /*y*/) {
    g.setPen(Selected(row) ? Qt::white : Qt::black);
    return false;
}

void SetBarValue(QProgressBar* bar, int value) {
    if (bar->value() == value) return;
    // With updates held back, the bar's own repaint does nothing; letting them go again asks for
    // an ordinary update.
    const bool wasEnabled = bar->updatesEnabled();
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    if (wasEnabled) bar->setUpdatesEnabled(true);
}
