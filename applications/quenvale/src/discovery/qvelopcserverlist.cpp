#include "qvelopcserverlist.h"

namespace {
const quint32 classNotRegistered = 0x80040154u;

class PlatformServerList : public QvelOpcServerList
{
public:
    quint32 initialize() override { return 0; }
    quint32 create(const QString&) override { return classNotRegistered; }
    quint32 classesOfCategories(const QList<QUuid>&) override { return classNotRegistered; }
    bool next(QUuid&) override { return false; }
    quint32 classDetails(const QUuid&, QString&, QString&, QString&) override { return classNotRegistered; }
    void release() override {}
};

QvelOpcServerList::Factory& factory()
{
    static QvelOpcServerList::Factory f;
    return f;
}
} // namespace

std::unique_ptr<QvelOpcServerList> QvelOpcServerList::create()
{
    if (factory())
        return factory()();
    return std::unique_ptr<QvelOpcServerList>(new PlatformServerList);
}

void QvelOpcServerList::setFactory(const Factory& f)
{
    factory() = f;
}
