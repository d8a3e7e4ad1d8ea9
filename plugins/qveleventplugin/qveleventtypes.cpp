/*
 * Converts event field paths between their text form and their list form, and supplies the two
 * default field lists. The text form also serves as the key of an event's field map, so both
 * directions have to agree on it. Namespace 0 is left out of the text: "2:Boiler/Id" is Boiler in
 * namespace 2, then Id in namespace 0.
 */
#include "qveleventtypes.h"

#include <QStringList>

EventFieldPath browsePathFromString(const QString& text)
{
    EventFieldPath path;
    // Empty parts are skipped, so an empty text gives the empty path.
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QStringList pieces = part.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        EventFieldPathElement element;
        if (pieces.size() == 2) {
            bool ok = false;
            const uint ns = pieces.at(0).toUInt(&ok);
            // An index that is no number or exceeds 65535 becomes 0: "70000:Id" reads as Id in
            // namespace 0.
            element.namespaceIndex = (ok && ns <= 0xFFFFu) ? quint16(ns) : 0;
            element.nodeClass = 2;
            element.name = pieces.at(1);
        } else if (pieces.size() == 1) {
            element.nodeClass = 2;
            element.name = pieces.at(0);
        } else if (pieces.isEmpty()) {
            // Reached by a part made of colons alone, such as ":".
            element.nodeClass = 1;
            element.name = QLatin1String("");
        } else {
            element.nodeClass = 0;
        }
        path.append(element);
    }
    return path;
}

QString browsePathToString(const EventFieldPath& path)
{
    QString text;
    for (const EventFieldPathElement& element : path) {
        if (element.namespaceIndex != 0)
            text += QStringLiteral("%1:%2/").arg(element.namespaceIndex).arg(element.name);
        else
            text += QStringLiteral("%1/").arg(element.name);
    }
    // Removes the slash behind the last element; on the empty path there is nothing to remove and
    // the text stays empty.
    text.chop(1);
    return text;
}

namespace {
QList<EventFieldPath> pathsOf(const char* const* texts, int count)
{
    QList<EventFieldPath> paths;
    for (int i = 0; i < count; ++i)
        paths.append(browsePathFromString(QLatin1String(texts[i])));
    return paths;
}
} // namespace

const QList<EventFieldPath>& defaultConditionFields()
{
    static const char* const texts[] = {"AckedState/Id", "ConfirmedState/Id", "EventId", "Time", "Severity",
                                        "SourceName", "Message", "EventType", "ActiveState", "ActiveState/Id",
                                        "ActiveState/EffectiveDisplayName", "ConditionName", "Retain", "Time",
                                        "BranchId"};
    // Built on the first call, which C++ makes safe across threads, and alive until the program
    // ends, so callers may keep the reference.
    static const QList<EventFieldPath> paths = pathsOf(texts, int(sizeof(texts) / sizeof(texts[0])));
    return paths;
}

const QList<EventFieldPath>& defaultDialogFields()
{
    static const char* const texts[] = {"DefaultResponse", "Prompt", "ResponseOptionSet", "DialogState/Id"};
    static const QList<EventFieldPath> paths = pathsOf(texts, int(sizeof(texts) / sizeof(texts[0])));
    return paths;
}
