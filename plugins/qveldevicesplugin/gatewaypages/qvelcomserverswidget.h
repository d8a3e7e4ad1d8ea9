#pragma once

#include "qvelserverlistpage.h"

class QvelDiscoverySetting;

// The list of one OPC Classic folder of a gateway: COM DA, COM AE, COM HDA or XML DA
// servers, by the kind fixed at construction. Adds through AddServer.
class QvelComServersWidget : public QvelServerListPage
{
    Q_OBJECT
public:
    // 1 COM DA, 2 COM AE, 3 COM HDA, 4 XML DA.
    QvelComServersWidget(int serverKind, QvelApplicationInterface* applicationInterface, QWidget* parent);

    int serverKind() const { return m_serverKind; }

public slots:
    void sltOpenAddServerDialog() override;
    void sltAddServer(const QvelDiscoverySetting& setting);

protected:
    const char* addMethodName() const override { return "AddServer"; }

private:
    int m_serverKind;
};
