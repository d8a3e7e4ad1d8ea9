#pragma once

#include "qvelserverlistpage.h"

class QvelDiscoverySetting;

// The list of the OPC UA servers a gateway aggregates. Adds through AddServerEx,
// with the reverse-connect arguments when the gateway declares them.
class QvelUaServersWidget : public QvelServerListPage
{
    Q_OBJECT
public:
    QvelUaServersWidget(QvelApplicationInterface* applicationInterface, QWidget* parent);

    bool extendedArguments() const { return m_extendedArguments; }
    // The input arguments AddServerEx gets for setting and a prefix code.
    UaVariantArray addArguments(const QvelDiscoverySetting& setting, int namespacePrefix) const;

public slots:
    void sltOpenAddServerDialog() override;
    void sltAddServer(const QvelDiscoverySetting& setting, int namespacePrefix);

protected:
    const char* addMethodName() const override { return "AddServerEx"; }
    bool readsInputArguments() const override { return true; }
    void inputArgumentsRead(const UaVariant& value) override;
    void clearList() override { m_extendedArguments = false; }
    bool showsRemoveFailures() const override { return true; }

private:
    bool m_extendedArguments = false;
};
