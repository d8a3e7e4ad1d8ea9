#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <quenvale/qvelplugininterface.h>

#include "qvelperformancejob.h"
#include "qvelperformanceplugin.h"
#include "qvelperformancetypes.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QTreeView;
class QwtPlot;
class QvelJobPool;
class QvelNodeModel;
class QvelToolBox;

// The "Performance View": the nodes of one server, the tests and their set-up, a
// run on the view's own job pool and its results as plots and log lines.
class QvelPerformanceDocument : public QWidget, public QvelDocumentWidgetInterface, public QvelPerformanceViewEvents
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    explicit QvelPerformanceDocument(QvelApplicationInterface* app, QWidget* parent = nullptr);
    ~QvelPerformanceDocument() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void saveSettings(QSettings* settings) override;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;

    ProjectServerId serverId() const override;
    void serverStatusChanged(QvelConnectionStatus status, const NamespaceMap& namespaceMap) override;
    void serverRemoved() override;
    void setIdle(bool idle);

    QvelNodeModel* nodeModel() const { return m_pNodeModel; }
    bool isRunning() const { return m_pRunningJob != nullptr; }
    // Start reads the values beside the window before its job begins.
    bool isStarting() const { return m_starting; }
    // Replaces the actions of the jobs this view starts; tests put scripted ones in.
    void setActionFactory(const QvelPerformanceJob::ActionFactory& factory) { m_actionFactory = factory; }

private slots:
    void sltCheckStartConditions();
    void sltStart();
    void sltStop();
    void sltNodeCountChanged(int count);
    void sltJobFinished(const QMap<QvelPerformanceAction, QList<QvelActionResult>>& results);
    void sltTrace(int level, const QString& text, uint serverId);
    void sltProgress();
    void sltSetCurrentTestName(const QString& name);
    void sltRemove();
    void sltAddCustomNode();
    void sltSubscriptionTestToggled();
    void sltResetView();

private:
    // Statistics of one series; count 0 for an empty one.
    struct Statistics
    {
        int count = 0;
        double sum = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        double average = 0.0;
    };

    void setupUi();
    QWidget* addResultTab(const char* object, QwtPlot** plot, QPushButton** reset, const char* resetName);
    void setupPlot(QwtPlot* plot, bool cumulative);
    void setupCumulativePlot();
    void setupServicePlots();
    void setCycleAxisTitles();
    void setDurationAxisTitles();
    void showResults(const QvelPerformanceResults& results);
    void showServiceResults(QvelPerformanceAction kind, const QList<QvelActionResult>& results);
    void showMonitoredResults(const QList<QvelActionResult>& results);
    void showSubscribeResults(const QList<QvelActionResult>& results);
    // One node count's curve of a test plot, in the next colour of the cycle.
    void addSeries(QwtPlot* plot, const QString& title, const QVector<double>& values, bool subscribe,
                   const QVector<double>& notifications);
    // One node count's series of a cycles-mode test: its curve on plot and, unless it
    // is empty, its log line, its point of the cumulative line and its marker.
    void cycleSeries(QwtPlot* plot, const QString& name, const QvelActionResult& r, const QColor& colour,
                     QVector<QPointF>& points);
    void addCumulativeLine(const QString& name, const QVector<QPointF>& points, const QColor& colour);
    void addMarker(const QString& title, int nodeCount, const Statistics& statistics, const QColor& colour);
    void addDurationCurves(QwtPlot* plot, const QString& name, const QColor& colour,
                           const QList<QvelActionResult>& results, int step);
    void logStatistics(const QString& text);
    void finishPlot(QwtPlot* plot, QWidget* tab);
    QColor nextColour();
    static Statistics statistics(const QVector<double>& values, int from);
    bool removeSelectedNodes();
    // The job of a Start, once its values have been read.
    void startJob();
    bool isCycles() const;
    bool isDuration() const;

    QvelApplicationInterface* m_pAppInterface;
    QvelNodeModel* m_pNodeModel;
    QvelJobPool* m_pJobPool;
    bool m_starting = false; // Start reads the values beside the window
    QvelPerformanceJob* m_pRunningJob = nullptr;
    QMap<QvelPerformanceAction, QColor> m_actionColours;
    quint8 m_colourIndex = 0;
    QAction* m_pRemoveAction = nullptr;
    QAction* m_pAddAction = nullptr;
    QList<QwtPlot*> m_testPlots;
    QMap<QObject*, QPair<int, QwtPlot*>> m_axisMap;
    QMap<QObject*, QwtPlot*> m_resetButtons;
    QvelPerformanceJob::ActionFactory m_actionFactory;
    // Server events that came while a job ran, handled when it has ended.
    bool m_bServerRemoved = false;
    QList<NamespaceMap> m_pendingNamespaces;

    // The form.
    QvelToolBox* qveltoolbox = nullptr;
    QWidget* m_pFrame_Configuration = nullptr;
    QFrame* m_pFrame_Actions = nullptr;
    QFrame* m_pFrame_Config = nullptr;
    QCheckBox* m_pCheckBox_Read = nullptr;
    QCheckBox* m_pCheckBox_Write = nullptr;
    QCheckBox* m_pCheckBox_ReadReg = nullptr;
    QCheckBox* m_pCheckBox_WriteReg = nullptr;
    QCheckBox* m_pCheckBox_Monitored = nullptr;
    QCheckBox* m_pCheckBox_Subscribe = nullptr;
    QCheckBox* m_pCheckBox_All = nullptr;
    QLabel* m_pLabel_SamplingInterval = nullptr;
    QLabel* m_pLabel_PublishingInterval = nullptr;
    QLabel* m_pLabel_QueueSize = nullptr;
    QSpinBox* m_pSpinBox_SamplingInterval = nullptr;
    QSpinBox* m_pSpinBox_PublishingInterval = nullptr;
    QSpinBox* m_pSpinBox_QueueSize = nullptr;
    QSpinBox* m_pSpinBox_Cycles = nullptr;
    QLineEdit* m_pLineEdit_NodeCounts = nullptr;
    QRadioButton* m_pRadioButton_Cycles = nullptr;
    QRadioButton* m_pRadioButton_Duration = nullptr;
    QTimeEdit* m_pTimeEdit_Time = nullptr;
    QPushButton* m_pPushButton_Start = nullptr;
    QPushButton* m_pPushButton_Stop = nullptr;
    QWidget* m_pFrame_Nodes = nullptr;
    QTreeView* m_pTreeView_Nodes = nullptr;
    QLabel* m_pLabel_NodeCount = nullptr;
    QPushButton* m_pPushButton_RefreshValues = nullptr;
    QWidget* m_pFrame_Results = nullptr;
    QTabWidget* m_pTabWidget = nullptr;
    QWidget* m_pTab_Cumulative = nullptr;
    QWidget* m_pTab_Read = nullptr;
    QWidget* m_pTab_Write = nullptr;
    QWidget* m_pTab_ReadReg = nullptr;
    QWidget* m_pTab_WriteReg = nullptr;
    QWidget* m_pTab_CreateMonitored = nullptr;
    QWidget* m_pTab_DeleteMonitored = nullptr;
    QWidget* m_pTab_Subscribe = nullptr;
    QwtPlot* m_pPlot_Cumulative = nullptr;
    QwtPlot* m_pPlot_Read = nullptr;
    QwtPlot* m_pPlot_Write = nullptr;
    QwtPlot* m_pPlot_ReadReg = nullptr;
    QwtPlot* m_pPlot_WriteReg = nullptr;
    QwtPlot* m_pPlot_CreateMonitored = nullptr;
    QwtPlot* m_pPlot_DeleteMonitored = nullptr;
    QwtPlot* m_pPlot_Subscribe = nullptr;
    QPushButton* m_pPushButton_resetCumulative = nullptr;
    QPushButton* m_pPushButton_resetRead = nullptr;
    QPushButton* m_pPushButton_resetWrite = nullptr;
    QPushButton* m_pPushButton_resetReadReg = nullptr;
    QPushButton* m_pPushButton_resetWriteReg = nullptr;
    QPushButton* m_pPushButton_resetCreateMonitored = nullptr;
    QPushButton* m_pPushButton_resetDeleteMonitored = nullptr;
    QPushButton* m_pPushButton_resetSubscribe = nullptr;
    QLabel* label_status = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
};
