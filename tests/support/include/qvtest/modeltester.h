#pragma once

#include <QtGlobal>

#include <cstring>

namespace qvtest {

// Counts the complaints of Qt's model tester (reporting by warnings) while it lives,
// and passes every other message on.
class ModelTesterFailures
{
public:
    ModelTesterFailures()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(&ModelTesterFailures::handle);
    }
    ~ModelTesterFailures() { qInstallMessageHandler(s_previous); }
    ModelTesterFailures(const ModelTesterFailures&) = delete;
    ModelTesterFailures& operator=(const ModelTesterFailures&) = delete;
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::strcmp(context.category, "qt.modeltest") == 0)
            ++s_count;
        else if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline int s_count = 0;
};

} // namespace qvtest
