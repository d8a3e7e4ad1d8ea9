/*
 * Drives the plug-in registry and the director with spy plug-ins that append each call to one
 * journal, so that a test can compare the exact order of initialising, cleaning up, deleting and
 * forwarding. Plug-ins are loaded into the registry first; the director is built on that registry
 * and passes its calls on to them. The journal is cleared between phases, so each expectation
 * covers one phase. It is declared before the registry and outlives it, because a spy still writes
 * to it in its destructor.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "qveldirector.h"
#include "qvelpluginregistry.h"

namespace {
// A plug-in that writes what happens to it into a shared journal.
class SpyPlugin : public QObject, public QvelPluginInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
public:
    SpyPlugin(const QString& name, QStringList* journal) : m_name(name), m_journal(journal) {}
    ~SpyPlugin() override { *m_journal << "deleted " + m_name; }
    void initialize(QvelApplicationInterface*) override { *m_journal << "init " + m_name; }
    void cleanup() override { *m_journal << "cleanup " + m_name; }
    QString name() const override { return m_name; }
    void currentServerChanged(ProjectServerId id) override { *m_journal << QString("%1 %2").arg(m_name).arg(id); }
    void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) override {}
    void serverStatusChanged(ProjectServerId, QvelConnectionStatus, const NamespaceMap&) override {}
    void serverRemoved(ProjectServerId) override {}
    // The spies all write the same bare key, so their values stay apart only if the caller has
    // opened a separate group for each.
    void saveProjectSettings(QSettings* s) override { s->setValue("owner", m_name); }
    void loadProjectSettings(QSettings* s, const ServerIdMap&) override
    {
        *m_journal << m_name + " read " + s->value("owner").toString();
    }
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

private:
    QString m_name;
    QStringList* m_journal;
};

// Stored under its untranslated class-info name whatever name() says.
class RenamedPlugin : public SpyPlugin
{
    Q_OBJECT
    Q_CLASSINFO("PluginName", "Attribute Plugin")
public:
    // name() answers "Attributs" while the class info says "Attribute Plugin", which shows below
    // which of the two is used where.
    RenamedPlugin(QStringList* journal) : SpyPlugin("Attributs", journal) {}
};
} // namespace

TEST(QvelPluginRegistry, LoadsInterfacesOnlyAndCleansEachOnceAtUnload)
{
    QStringList journal;
    QvelPluginRegistry registry;
    // Has neither plug-in interface and lives on the stack, so the registry must pass it over and
    // not own it.
    QObject notAPlugin;
    registry.loadOne(&notAPlugin, nullptr);
    registry.loadOne(new SpyPlugin("B", &journal), nullptr);
    registry.loadOne(new SpyPlugin("A", &journal), nullptr);
    // Loaded as B, then A, but listed in sorted order.
    EXPECT_EQ(registry.names(), QStringList({"A (Static Plugin)", "B (Static Plugin)"}));
    EXPECT_EQ(registry.documentPluginForType("anything"), nullptr);

    // A later plug-in with the same name replaces the earlier, which is cleaned up and deleted.
    registry.loadOne(new SpyPlugin("A", &journal), nullptr);
    // The newcomer is initialised before the earlier one is cleaned up, so for a moment both
    // exist.
    EXPECT_EQ(journal, QStringList({"init B", "init A", "init A", "cleanup A", "deleted A"}));
    journal.clear();

    registry.unloadAll();
    EXPECT_EQ(journal, QStringList({"cleanup A", "deleted A", "cleanup B", "deleted B"}));
    EXPECT_TRUE(registry.names().isEmpty());
}

TEST(QvelDirector, ForwardsInNameOrderAndGivesEachPluginItsGroup)
{
    QStringList journal;
    QvelPluginRegistry registry;
    registry.loadOne(new SpyPlugin("Zeta", &journal), nullptr);
    registry.loadOne(new RenamedPlugin(&journal), nullptr);
    QvelDirector director(&registry);
    journal.clear();

    director.currentServerChanged(7);
    EXPECT_EQ(journal, QStringList({"Attributs 7", "Zeta 7"}));

    QTemporaryDir dir;
    QSettings project(dir.filePath("p.qvp"), QSettings::IniFormat);
    director.saveProjectSettings(&project);
    // The group is the class-info name; the value written inside it is name().
    EXPECT_EQ(project.value("Attribute Plugin/owner").toString(), "Attributs");
    EXPECT_EQ(project.value("Zeta/owner").toString(), "Zeta");
    journal.clear();
    director.loadProjectSettings(&project, ServerIdMap());
    EXPECT_EQ(journal, QStringList({"Attributs read Attributs", "Zeta read Zeta"}));
    registry.unloadAll();
}

#include "registry_test.moc"
