#pragma once

#include <quenvale/qvelplugininterface.h>

class QObject;
class QvelPluginRegistry;

// Passes each application event to every loaded plug-in, in ascending order of
// display name; for the project events each plug-in gets its own settings group.
class QvelDirector : public QvelAppEventInterface
{
public:
    explicit QvelDirector(QvelPluginRegistry* registry);

    void currentServerChanged(ProjectServerId serverId) override;
    void currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                            const UaNodeId& parentNodeId) override;
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId serverId) override;
    void saveProjectSettings(QSettings* settings) override;
    void loadProjectSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;
    void serverModelChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_Byte verb) override;
    void serverAddressSpaceChanged(ProjectServerId serverId) override;

    // The project-file group of a plug-in: its untranslated name, so stored keys
    // are found again under another language.
    static QString groupName(QObject* plugin);

    QvelPluginRegistry* registry;

private:
    template <typename Call> void forward(Call call);
    template <typename Call> void forwardInGroup(QSettings* settings, Call call);
};
