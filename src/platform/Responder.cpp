#include "platform/Responder.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "platform/Files.h"
#include "platform/Window.h"

namespace vt {

namespace {

// Qt's file dialogs spell names in UTF-8 only: a folder whose name holds other bytes is out of their
// reach, so they start in the nearest folder above it that they can open.
QString reachable(QString folder) {
    while (Files::EncodeName(folder) != QFile::encodeName(folder)) folder = QFileInfo(folder).path();
    return folder;
}

// The extension of a filter that lists files of one extension only, as "Saved Game (*.vts)";
// empty for any other filter.
QString onlyExtension(const QString& nameFilter) {
    static const QRegularExpression oneExtension(QStringLiteral("\\(\\*\\.([^*?\\[\\]. ()]+)\\)$"));
    return oneExtension.match(nameFilter).captured(1);
}

// The message is the heading of what the box says: it stands bold above the explanation.
void emphasiseMessage(QMessageBox& box) {
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() != box.text()) continue;
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
}

// Room in the title bar besides the title: the window's icon and its buttons.
constexpr int kTitleBarControls = 140;

// A box's title is its question, often wider than the box Qt fits to the text: the window
// manager would cut the title in its middle. The box is made wide enough to show it whole.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont font = box.font();
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarControls;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

class DialogResponder : public Responder {
public:
    void Alert(const QString& title, const QString& message, const QString& explanation) override {
        QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok);
        box.setInformativeText(explanation);
        emphasiseMessage(box);
        makeRoomForTitle(box);
        box.exec();
    }

    int Ask(const Question& q) override {
        QMessageBox box(q.icon == Icon::Question ? QMessageBox::Question : QMessageBox::Information, q.title, q.message);
        box.setInformativeText(q.explanation);
        emphasiseMessage(box);
        makeRoomForTitle(box);
        // Indexed by the answer each button gives; a button without a caption is not shown.
        QPushButton* buttons[4] = {};
        buttons[1] = box.addButton(q.action, QMessageBox::AcceptRole);
        if (!q.cancel.isEmpty()) buttons[2] = box.addButton(q.cancel, QMessageBox::RejectRole);
        if (!q.alternate.isEmpty()) buttons[3] = box.addButton(q.alternate, QMessageBox::DestructiveRole);
        box.setDefaultButton(buttons[1]);
        // Qt guesses an escape button only from a button's role, and finds none among an action and
        // an alternate: Escape would do nothing.
        const int escape = EscapeAnswer(q);
        if (escape >= 1 && escape <= 3 && buttons[escape]) box.setEscapeButton(buttons[escape]);
        box.exec();
        for (int answer = 1; answer <= 3; ++answer) {
            if (buttons[answer] && box.clickedButton() == buttons[answer]) return answer;
        }
        return 0;
    }

    QString ChooseOpenFile(const QString& title, const QString& nameFilter, const QString& folder) override {
        QFileDialog dialog(nullptr, title, reachable(folder), nameFilter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The dialog lists only files of the filter's extension, so a name typed without it names
        // the listed file, as a name typed in the save dialog does.
        dialog.setDefaultSuffix(onlyExtension(nameFilter));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    QString ChooseSaveFile(const QString& title, const QString& suggestedName, const QString& nameFilter,
                           const QString& folder) override {
        const QString start = folder.isEmpty() ? suggestedName : QDir(reachable(folder)).filePath(suggestedName);
        QFileDialog dialog(nullptr, title, start, nameFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without the extension gets it inside the dialog, so that the dialog asks
        // before replacing the file that will really be written, not one of the name as typed.
        dialog.setDefaultSuffix(QFileInfo(suggestedName).suffix());
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }

    void RunModal(AppWindow* window) override { RunModalLoop(window); }

    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

std::unique_ptr<Responder>& current() {
    static std::unique_ptr<Responder> r = DesktopResponder();
    return r;
}

}  // namespace

int EscapeAnswer(const Question& question) {
    if (question.escape != 0) return question.escape;
    if (!question.cancel.isEmpty()) return 2;
    return question.alternate.isEmpty() ? 1 : 0;
}

std::unique_ptr<Responder> DesktopResponder() { return std::make_unique<DialogResponder>(); }

void Responder::ShowWithoutWaiting(AppWindow* window) { ShowInFront(window); }

Responder& responder() { return *current(); }

void SetResponder(std::unique_ptr<Responder> replacement) { current() = std::move(replacement); }

void RunModalLoop(AppWindow* window) {
    if (!window) return;
    QPointer<AppWindow> guard(window);
    QEventLoop loop;
    QObject::connect(window, &AppWindow::closed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    ShowInFront(window);
    if (guard && !guard->isClosing()) loop.exec();
}

void ShowInFront(AppWindow* window) {
    if (!window || window->isClosing()) return;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace vt
