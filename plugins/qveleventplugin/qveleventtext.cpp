/*
 * Turns an event's fields into what the lists display: texts, state icons and column titles. The
 * functions keep no state; the caller passes in the time format it got from eventTimeFormat and
 * its UTC flag. A missing or empty field comes out as an empty QVariant, so its cell stays blank.
 */
#include "qveleventtext.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelicon.h>
#include <uabase/uadatetime.h>

namespace {
QString qtext(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

QString tr(const char* text)
{
    // A fixed translation context lets both lists share one set of translated titles.
    return QCoreApplication::translate("QvelEventModel", text);
}
} // namespace

UaVariant eventField(const QvelEvent& event, const QString& key)
{
    const auto found = event.eventFields.constFind(key);
    return found == event.eventFields.constEnd() ? UaVariant() : found.value().value;
}

QString eventTimeFormat(bool showDate)
{
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // Short locale formats often lack seconds, so the minutes and whatever follows them are
    // replaced as one piece: "HH:mm" becomes "HH:mm:ss.zzz", and "h:mm AP" becomes "h:mm:ss.zzz
    // AP".
    format.replace(QRegularExpression(QStringLiteral(":m+(:s+(.z+)?)?")), QStringLiteral(":mm:ss.zzz"));
    if (showDate)
        format = QStringLiteral("%1 ").arg(QLocale::system().dateFormat(QLocale::ShortFormat)) + format;
    return format;
}

QVariant eventValueText(QvelApplicationInterface* app, bool showUtc, const QString& timeFormat,
                        const UaVariant& value)
{
    if (value.isEmpty())
        return QVariant();
    // An array of times is not converted but printed whole by the last line.
    if (value.type() == OpcUa_Types_DateTime && !value.isArray() && !value.isMatrix()) {
        UaDateTime time;
        value.toDateTime(time);
        if (time.isNull())
            return QVariant(); // no time, not the first day of the epoch
        if (showUtc)
            return qtext(time.toString());
        return app->toQDateTime(time).toString(timeFormat);
    }
    return qtext(value.toString());
}

UaVariant eventActiveField(const QvelEvent& event)
{
    const UaVariant value = eventField(event, "ActiveState/EffectiveDisplayName");
    // The effective name can be present and still hold no text; the plain ActiveState is shown in
    // that case too.
    if (value.isEmpty() || qtext(value.toString()).isEmpty())
        return eventField(event, "ActiveState");
    return value;
}

QVariant eventStateIcon(const QvelEvent& event, int column)
{
    if (column < 0 || column > 1)
        return QVariant();
    const UaVariant value = eventField(event, column == 0 ? "AckedState/Id" : "ConfirmedState/Id");
    OpcUa_Boolean state = OpcUa_False;
    // A state that is missing or not convertible shows no icon, which differs from the icon for a
    // state that is false.
    if (value.isEmpty() || OpcUa_IsNotGood(value.toBool(state)))
        return QVariant();
    return qvelIcon(state ? QStringLiteral(":/images/acked.png") : QStringLiteral(":/images/nonacked.png"));
}

QVariant eventHeaderData(int section, Qt::Orientation orientation, int role, const QString& column7)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= 9)
        return QVariant();
    if (role == Qt::DisplayRole) {
        const QString titles[] = {tr("A"), tr("C"), tr("Time"), tr("Severity"), tr("Server/Object"),
                                  tr("SourceName"), tr("Message"), column7, tr("Active")};
        return titles[section];
    }
    if (role == Qt::ToolTipRole) {
        // The tooltips differ from the titles only in the first two columns, where the title is a
        // single letter. Both arrays must keep the column order of the lists.
        const QString titles[] = {tr("Acknowledged State"), tr("Confirmed State"), tr("Time"), tr("Severity"),
                                  tr("Server/Object"), tr("SourceName"), tr("Message"), column7, tr("Active")};
        return titles[section];
    }
    return QVariant();
}
