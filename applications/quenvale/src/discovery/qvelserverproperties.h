#pragma once

#include <QDialog>

#include "qvelbasewidget.h"
#include "qveldiscoverycbinterface.h"
#include "qveldiscoverysetting.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QvelDiscoveryWidget;
class QvelEndpointSettingsWidget;

// The dialog that describes one server connection: Add Server with the discovery
// tree, or editing a project server's setting (mode 0 editable, 1 read-only, 2 the
// user identity only). It returns a setting and never changes a server itself.
class QvelServerProperties : public QvelBaseWidget<QDialog>, public QvelDiscoveryCBInterface
{
    Q_OBJECT
public:
    // Add Server; discoveryTimeout (ms) bounds each discovery call of its tree.
    static constexpr int DefaultDiscoveryTimeout = 10000;
    explicit QvelServerProperties(QWidget* parent = nullptr, int discoveryTimeout = DefaultDiscoveryTimeout);
    QvelServerProperties(const QvelDiscoverySetting& setting, int mode, QWidget* parent = nullptr);
    ~QvelServerProperties() override;

    QvelDiscoverySetting discoverySetting() const;
    bool connectAutomatically() const;

    QvelEndpointSettingsWidget* endpointSettingsWidget() const { return m_endpointSettings; }
    QvelDiscoveryWidget* discoveryWidget() const { return m_discoveryWidget; }

    // QvelDiscoveryCBInterface, over the group "DiscoveryWidget".
    QSettings* createSettings() override;
    void deleteSettings(QSettings* settings) override;
    QVariant settingValue(QSettings* settings, const QString& key) override;
    void setSettingValue(QSettings* settings, const QString& key, const QVariant& value) override;
    void logMessage(const QString& message) override;

public slots:
    void accept() override;
    void sltTabChanged(int index);
    void sltServerConfigChanged();
    void sltEndpointSelected(const QvelDiscoverySetting& setting);
    void sltEndpointActivated(const QvelDiscoverySetting& setting);

private:
    void setupForm();
    void connectSignals();
    void restoreState();
    void saveState();
    QList<OpcUa_UserTokenType> policyTokenTypes() const;

    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QTabWidget* m_tabs = nullptr;
    QVBoxLayout* m_discoveryLayout = nullptr;
    QVBoxLayout* m_advancedLayout = nullptr;
    QvelEndpointSettingsWidget* m_endpointSettings = nullptr;
    QCheckBox* m_connectAutomatically = nullptr;
    QDialogButtonBox* m_buttons = nullptr;

    QvelDiscoveryWidget* m_discoveryWidget = nullptr;
    bool m_editMode = false;
    QList<QvelDiscoverySetting::TokenPolicy> m_userTokenPolicies;
    QString m_transportProfileUri;
    // The server's application description rides on this setting's endpoint.
    QvelDiscoverySetting m_serverDescription;
};
