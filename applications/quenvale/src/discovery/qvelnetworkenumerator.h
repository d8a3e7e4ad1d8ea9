#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One resource of the network neighbourhood as the platform lists it.
struct QvelNetworkResource
{
    enum DisplayType { Generic = 0, Domain = 1, Server = 2, Network = 6 };
    QString localName;
    QString remoteName;
    QString comment;
    QString provider;
    int displayType = Generic;
};

// Lists the resources below a container of the network neighbourhood: open,
// enumerate until it returns false, close. This platform has no network browser:
// open fails, so the "Local Network" branch stays empty.
class QvelNetworkEnumerator
{
public:
    typedef std::function<std::unique_ptr<QvelNetworkEnumerator>()> Factory;

    virtual ~QvelNetworkEnumerator() {}
    // container null: the top of the network. False when nothing can be listed.
    virtual bool open(const QvelNetworkResource* container) = 0;
    // Appends the next batch; false once nothing more comes.
    virtual bool enumerate(QList<QvelNetworkResource>& resources) = 0;
    virtual void close() = 0;

    static std::unique_ptr<QvelNetworkEnumerator> create();
    // Tests put their own enumerator in; an empty factory restores the platform's.
    static void setFactory(const Factory& factory);
};
