#pragma once
// One program runs per user: a second launch hands its documents to the running one and exits,
// so two processes never write the same settings file.
#include <QObject>
#include <QStringList>
#include <functional>

class QLocalServer;

namespace vt {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // name: the per-user channel the instances meet on.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    // True when another instance took the documents; this process should then exit.
    bool HandOver(const QStringList& documents);
    // Starts listening; documents from later launches go to onDocuments.
    void Listen(std::function<void(const QStringList&)> onDocuments);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace vt
