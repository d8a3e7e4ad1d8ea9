#pragma once

#include <QDialog>
#include <QModelIndexList>

#include <uastack/opcua.h>

#include <quenvale/qvelbasewidget.h>

class QCheckBox;
class QvelApplicationInterface;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;

// The monitoring parameters of the selected rows of a data access view. It opens
// with the first row's values (without rows: the configured defaults); a discard
// policy that differs between the rows shows as partially checked.
class QvelItemDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    // app gives the configured ranges and defaults; it may be null.
    QvelItemDialog(QvelApplicationInterface* app, const QModelIndexList& indexes, QWidget* parent = nullptr);

    // Every field as shown, the partially checked state counting as checked; the
    // caller clears the result.
    OpcUa_MonitoringParameters monitoringParameters() const;
    // Writes onto a row's own parameters only what the user changed: a partially
    // checked box and an untouched filter group leave the row's values. The
    // client handle stays.
    void applyChanges(OpcUa_MonitoringParameters& parameters) const;

    QDoubleSpinBox* samplingInterval;
    QSpinBox* queueSize;
    QCheckBox* discardOldest;
    QGroupBox* filter;
    QComboBox* trigger;
    QComboBox* deadbandType;
    QDoubleSpinBox* deadbandValue;

private:
    struct Shown
    {
        double samplingInterval;
        int queueSize;
        Qt::CheckState discardOldest;
        bool filter;
        int trigger;
        int deadbandType;
        double deadbandValue;
    };
    Shown shown() const;
    void setFilter(OpcUa_ExtensionObject& target) const;

    Shown m_opened;
};
