#pragma once
// The program's own controls, placed in the game window, the dialogs and the side windows: a
// striped multi-column list and text fields that take digits only or answer Edit > Select All.
#include <QLineEdit>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/Media.h"
#include "platform/Menus.h"

class QPainter;
class QProgressBar;

// Sets the bar's value for the window's next paint. A progress bar paints itself at once when its
// value changes, and that paint takes every change of the window still waiting with it: a day of
// the game, which moves its bars several times, otherwise redrew the market list each time.
void SetBarValue(QProgressBar* bar, int value);

// A text field whose windows react to every change of its text, including text set in code.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    // Runs after every change of the text, typed or set.
    std::function<void()> onTextChange;

    std::string Text() const;
    // Runs onTextChange even when the text is the one already shown.
    void SetText(const std::string& text);
    // A TAB, CR or LF typed, pasted or set becomes a blank: for text kept in a one-line setting.
    void KeepOnOneLine();

protected:
    // Select All is offered only when there is something to select.
    void EnableSelectAllWhenFilled();
    void SelectWholeText();
    void focusOutEvent(QFocusEvent* event) override;
};

// Lets only digits, backspace, return and forward delete through from the keyboard; pasted text,
// from the keyboard or Edit > Paste, keeps only its digits. Tab still moves the focus on.
class NumberField : public TextField, public vt::MenuAware {
    Q_OBJECT
public:
    explicit NumberField(QWidget* parent = nullptr);

    // key: the typed character. True swallows the key.
    virtual bool Event_KeyDown(const QString& key);

    void PasteDigits(const QString& text);

    void EnableMenuItems() override {}
    std::function<bool()> MenuHandler(const std::string& itemName) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void pasteClipboard();
};

class SelectAllField : public TextField, public vt::MenuAware {
    Q_OBJECT
public:
    explicit SelectAllField(QWidget* parent = nullptr);

    void Event_EnableMenuItems();
    bool _EditSelectAll_Action();

    void EnableMenuItems() override { Event_EnableMenuItems(); }
    std::function<bool()> MenuHandler(const std::string& itemName) override;
};

class SelectAllNumbers : public NumberField {
    Q_OBJECT
public:
    explicit SelectAllNumbers(QWidget* parent = nullptr);

    void Event_EnableMenuItems();
    bool _EditSelectAll_Action();

    void EnableMenuItems() override { Event_EnableMenuItems(); }
    std::function<bool()> MenuHandler(const std::string& itemName) override;
};

// A multi-column list whose even rows are striped and whose selected row is painted in the
// game's own blue with white text, in every column.
class ZebraListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit ZebraListBox(QWidget* parent = nullptr, int columns = 1);

    // Runs whenever the selected row changes, and at every ListIndex set in code.
    std::function<void()> onChange;
    std::function<void()> onDoubleClick;

    int ColumnCount() const { return columnCount(); }
    void SetColumnCount(int columns);
    // Comma-separated widths: pixels ("24") or percent of the list ("45%"); columns left out
    // share what remains.
    void SetColumnWidths(const std::string& widths);
    void SetHasHeading(bool shown);
    void SetHeading(int column, const std::string& text);
    std::string Heading(int column) const;
    void SetTextSize(int size);
    void SetVerticalGridLines(bool shown);
    bool VerticalGridLines() const { return verticalGridLines_; }

    // Returns the new row's index.
    int AddRow(const std::string& firstCell);
    int AddRow(const std::vector<std::string>& cells);
    void DeleteAllRows();
    struct Row {
        std::vector<std::string> cells;
        vt::Picture picture;
    };
    // Shows these rows as new rows would show them, but a row already in the list is kept and only
    // its changed cells are set: the selected index and the scroll position stay, and the list lays
    // itself out again only when rows come or go.
    void SetRows(const std::vector<Row>& rows);
    int ListCount() const { return topLevelItemCount(); }
    // Every row is one line of the list's text high.
    int RowHeight() const;

    std::string Cell(int row, int column) const;
    void SetCell(int row, int column, const std::string& text);
    void SetCellItalic(int row, int column, bool italic);
    bool CellItalic(int row, int column) const;
    void SetCellAlignment(int row, int column, Qt::Alignment alignment);
    // Drawn at the left of the row's first cell.
    void SetRowPicture(int row, vt::Picture picture);
    vt::Picture RowPicture(int row) const;

    // -1 when no row is selected.
    int ListIndex() const;
    // An index outside the rows selects none. Runs onChange also for the index already selected.
    void SetListIndex(int row);
    bool Selected(int row) const;
    // Brings the row into view; past the last row, the last row.
    void SetScrollPosition(int row);

    // g is a painter of the cell, its origin at the cell's top left corner.
    virtual bool Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);
    // Sets the colour the list then draws the cell's text at x, y in.
    virtual bool Event_CellTextPaint(QPainter& g, int row, int column, int x, int y);

protected:
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void applyColumnWidths();
    void reportSelection();
    void showRowAt(int row, const Row& shown);

    std::string columnWidths_;
    bool verticalGridLines_ = false;
    bool settingIndex_ = false;
    int reportedIndex_ = -1;
};
