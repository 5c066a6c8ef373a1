#pragma once
// A folder made read-only where it is, by a read-only bind mount of itself, so that every write
// into it fails in the kernel (EROFS) as it does for a player whose folder takes no writes, even for
// a test run as root; writable again when it goes.
#include <QByteArray>
#include <QString>

class ReadOnly {
public:
    explicit ReadOnly(const QString& folder);
    ~ReadOnly() { Undo(); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    // False where nothing can be mounted here.
    bool Made() const { return made_; }
    void Undo();

private:
    QByteArray folder_;
    bool made_ = false;
};
