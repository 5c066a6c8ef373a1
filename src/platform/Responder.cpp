#include "platform/Responder.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

class DesktopResponder : public Responder {
public:
    void Alert(const QString& title, const QString& message, const QString& explanation) override {
        QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok);
        box.setInformativeText(explanation);
        box.exec();
    }

    int Ask(const Question& q) override {
        QMessageBox box(q.icon == Icon::Question ? QMessageBox::Question : QMessageBox::Information, q.title, q.message);
        box.setInformativeText(q.explanation);
        QPushButton* action = box.addButton(q.action, QMessageBox::AcceptRole);
        QPushButton* cancel = q.cancel.isEmpty() ? nullptr : box.addButton(q.cancel, QMessageBox::RejectRole);
        QPushButton* alternate = q.alternate.isEmpty() ? nullptr : box.addButton(q.alternate, QMessageBox::DestructiveRole);
        box.setDefaultButton(action);
        if (cancel) box.setEscapeButton(cancel);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (clicked == action) return 1;
        if (cancel && clicked == cancel) return 2;
        if (alternate && clicked == alternate) return 3;
        return 0;
    }

    QString ChooseOpenFile(const QString& title, const QString& nameFilter, const QString& folder) override {
        return QFileDialog::getOpenFileName(nullptr, title, reachable(folder), nameFilter);
    }

    QString ChooseSaveFile(const QString& title, const QString& suggestedName, const QString& nameFilter,
                           const QString& folder) override {
        const QString start = folder.isEmpty() ? suggestedName : QDir(reachable(folder)).filePath(suggestedName);
        return QFileDialog::getSaveFileName(nullptr, title, start, nameFilter);
    }

    void RunModal(AppWindow* window) override { RunModalLoop(window); }

    bool Open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

std::unique_ptr<Responder>& current() {
    static std::unique_ptr<Responder> r = std::make_unique<DesktopResponder>();
    return r;
}

}  // namespace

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
