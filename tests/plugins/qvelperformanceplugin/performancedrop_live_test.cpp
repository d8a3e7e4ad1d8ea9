// Drops onto the performance view's node list in the real main window, whose
// address-space page browses the test server instance "perfui": a folder dropped with
// "Yes" to the recursive question brings in the folder's variables.
#include <QMimeData>
#include <gtest/gtest.h>

#include "appserverfixture.h"
#include "prompttesting.h"
#include "qvelnodemimedata.h"
#include "qvelnodemodel.h"

namespace {

class PerformanceDrop : public qvtest::AppServerTest
{
protected:
    void TearDown() override
    {
        QvelPrompt::setScript({});
        QvelPrompt::setFileScript({});
        QvelPrompt::setDialogScript({});
        AppServerTest::TearDown();
    }
    std::unique_ptr<QMimeData> drop(const UaNodeId& id, OpcUa_NodeClass nodeClass) const
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(QLatin1String(QvelNodeMimeType),
                      qvelWriteNodeMimeData(qint32(node->serverId()), {{id, QStringLiteral("Perf"), quint32(nodeClass)}}));
        return data;
    }
    static QStringList ids(const QvelNodeModel& model)
    {
        QStringList list;
        for (const QvelNodeItem* item : model.nodes())
            list << QString::fromUtf8(item->nodeId.toString().toUtf8());
        return list;
    }
};

TEST_F(PerformanceDrop, AFolderDroppedRecursivelyBringsItsVariables)
{
    const UaNodeId folder(UaString("Perf"), 1);
    QStringList variables;
    for (int i = 0; i < 20; ++i)
        variables << QStringLiteral("ns=1;s=Perf.%1").arg(i);
    const struct
    {
        QMessageBox::StandardButton answer;
        QStringList expected;
    } cases[] = {
        {QMessageBox::Yes, variables},
        // "No" keeps the folder itself, as any other single drop.
        {QMessageBox::No, {QStringLiteral("ns=1;s=Perf")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == QMessageBox::Yes ? "yes" : "no");
        int questions = 0;
        qvtest::failOnUnscriptedPrompts();
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            EXPECT_EQ(r.title, QStringLiteral("Recursively Add Nodes"));
            ++questions;
            return c.answer;
        });
        QvelNodeModel model(window.get());
        const std::unique_ptr<QMimeData> data = drop(folder, OpcUa_NodeClass_Object);
        EXPECT_TRUE(model.dropMimeData(data.get(), Qt::CopyAction, -1, -1, QModelIndex()));
        // The folder's walk, then the adds, come after the drop has returned.
        EXPECT_TRUE(qvtest::waitFor([&] { return !model.isAdding() && ids(model).size() == c.expected.size(); }));
        EXPECT_EQ(questions, 1);
        QStringList found = ids(model);
        std::sort(found.begin(), found.end());
        QStringList expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}

} // namespace
