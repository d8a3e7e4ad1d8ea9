#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

// The OPC Classic server list of a computer: initialise, create on a host, the
// classes of a category set, next, the details of a class, release. Results are
// HRESULT values (0 success). This platform has no such object: create fails with
// 0x80040154 (class not registered).
class QvelOpcServerList
{
public:
    typedef std::function<std::unique_ptr<QvelOpcServerList>()> Factory;

    virtual ~QvelOpcServerList() {}
    virtual quint32 initialize() = 0;
    // host empty: the local computer.
    virtual quint32 create(const QString& host) = 0;
    virtual quint32 classesOfCategories(const QList<QUuid>& categories) = 0;
    // False once no class follows.
    virtual bool next(QUuid& clsid) = 0;
    virtual quint32 classDetails(const QUuid& clsid, QString& progId, QString& userType,
                                 QString& versionIndependentProgId) = 0;
    // Releases what create and classesOfCategories obtained and undoes initialize.
    virtual void release() = 0;

    static std::unique_ptr<QvelOpcServerList> create();
    // Tests put their own list in; an empty factory restores the platform's.
    static void setFactory(const Factory& factory);
};
