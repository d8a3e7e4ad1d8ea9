#pragma once

#include <QDateTime>
#include <QItemEditorFactory>
#include <QMutex>
#include <QRecursiveMutex>
#include <QTimer>
#include <QWidget>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uaarrays.h>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QTreeView;
class QVBoxLayout;
class QwtPlot;
class QwtPlotCurve;
class UaDateTime;
class QvelPlotPicker;
class QvelToolBox;
class QvelTrendItemModel;
struct TrendItem;

// The form "HistoryWidget": one member per widget, named by its object name.
struct QvelHistoryWidgetForm
{
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout_6 = nullptr;
    QvelToolBox* qveltoolbox = nullptr;
    QWidget* page = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QTreeView* tvTrends = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* rbtnSingle = nullptr;
    QFrame* line = nullptr;
    QRadioButton* rbtnCyclic = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QLabel* label = nullptr;
    QDateTimeEdit* dateTimeStart = nullptr;
    QLabel* label_2 = nullptr;
    QDateTimeEdit* dateTimeEnd = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* btnReadStartTime = nullptr;
    QPushButton* btnUpdate = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QLabel* label_5 = nullptr;
    QTimeEdit* timeTimespan = nullptr;
    QLabel* label_6 = nullptr;
    QTimeEdit* timeUpdateInterval = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QPushButton* btnCyclic = nullptr;
    QWidget* Seite = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tab = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QwtPlot* pPlot = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* checkBox_CatchValues = nullptr;
    QPushButton* btnResetView = nullptr;
};

// The document of "History Trend View": trend items dropped from the address
// space, the time range or cyclic span to read, and the plot with one curve and
// one value table per item.
class QvelTrendViewDocument : public QWidget, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    explicit QvelTrendViewDocument(QWidget* parent = nullptr);
    ~QvelTrendViewDocument() override;

    void saveSettings(QSettings* settings) override;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    void serverRemoved(ProjectServerId serverId);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // For the tests: the form, the model and the plot's parts.
    const QvelHistoryWidgetForm& form() const { return ui; }
    QvelTrendItemModel* trendItemModel() const { return m_pTrendItemModel; }
    QvelPlotPicker* picker() const { return m_pPicker; }
    QwtPlotCurve* demoCurve(int number) const;
    QMenu* contextMenu() const { return m_pContextMenu; }
    QAction* addNodeAction() const { return m_pAddNodeAction; }
    QAction* removeAction() const { return m_pRemoveAction; }
    // A read (Update, a cyclic tick, Get Start Time) runs beside the window.
    bool isReading() const { return m_bReading; }
    // Values one read keeps at most: a server whose continuation points never end
    // would otherwise fill memory while no call limit is set.
    static constexpr quint64 maxReadValues = 2000000;
    // Shows values of one read for the item of row as the read does (curve and
    // table); takes the arrays over. For measuring the display alone.
    void showReadResult(int row, std::vector<std::unique_ptr<UaDataValues>> arrays, bool rebuild);

signals:
    void sigMarkerChanged();

public slots:
    // Reads the history of every connected item; rebuild gives each a new curve and
    // table and rescales the plot, otherwise the data are replaced and the axes kept.
    // A null time is taken from its editor. Returns at once; the read runs beside the
    // window, which shows its values once they have come.
    void sltUpdateTrendData(bool bIsManualUpdate = true, QDateTime startTime = QDateTime(),
                            QDateTime endTime = QDateTime());
    void sltSwitchUpdateCyclic(bool bEnabled);
    void sltUpdateCyclic();
    void sltSetCatchValues(bool on);
    void sltReadStartTime();

private slots:
    void sltTrendItemsContextMenu(QPoint pos);
    void sltRemoveTrendItem();
    void sltResetView();
    void sltModified();
    void sltCyclicTestToggled(bool bEnabled);
    void sltAddNode();

private:
    struct ReadEntry;
    struct Read;
    struct ServerRead;
    struct StartSearch;
    // The read of sltUpdateTrendData; finished runs once it has ended, or at once when
    // none began.
    void startRead(bool rebuild, const QDateTime& startTime, const QDateTime& endTime,
                   std::function<void()> finished);
    void readNextServer(QvelFlow flow, const std::shared_ptr<Read>& read);
    // Reads one server's items into the read's entries; then says whether every call of
    // it succeeded.
    void readServer(QvelFlow flow, const std::shared_ptr<Read>& read, int serverId, const QList<int>& positions,
                    std::function<void(bool)> then);
    void callServer(QvelFlow flow, const std::shared_ptr<Read>& read, const std::shared_ptr<ServerRead>& call,
                    std::function<void(bool)> then);
    void takeServerAnswer(QvelFlow flow, const std::shared_ptr<Read>& read, const std::shared_ptr<ServerRead>& call,
                          std::function<void(bool)> then);
    void endRead(const std::shared_ptr<Read>& read);
    void searchNextServer(QvelFlow flow, const std::shared_ptr<StartSearch>& search);
    void endSearch(const StartSearch& search);
    void showEntry(ReadEntry& entry, bool rebuild);
    // Server events and removals that came while a read ran, in order; applied after it.
    void applyPendingEvents();
    // Removes the row of item, when it still has one.
    void removeTrendItem(const TrendItem* item);
    // Frees the curves and value tables of rows about to leave the model.
    void releaseItemViews(int first, int last);

    QvelTrendItemModel* m_pTrendItemModel = nullptr;
    QItemEditorFactory m_editorFactory;
    QwtPlotCurve* m_pDemoCurve1 = nullptr;
    QwtPlotCurve* m_pDemoCurve2 = nullptr;
    QwtPlotCurve* m_pDemoCurve3 = nullptr;
    QvelPlotPicker* m_pPicker = nullptr;
    QWidget* m_pTimeAxisWidget = nullptr;
    QWidget* m_pValueAxisWidget = nullptr;
    QMenu* m_pContextMenu = nullptr;
    QAction* m_pRemoveAction = nullptr;
    QAction* m_pAddNodeAction = nullptr;
    QTimer m_cyclicTimer;
    QMutex m_cyclicMutex;
    bool m_cyclicHeld = false; // a cyclic read holds m_cyclicMutex
    QRecursiveMutex m_itemMutex;
    bool m_bCancelRead = false;
    quint64 m_readValues = 0; // of the running read
    // Restoring sets the editors; that is no change of the user's.
    bool m_bRestoring = false;
    // A read runs beside the window, so input, ticks and server events may come meanwhile.
    bool m_bReading = false;
    // The read set the wait cursor; a document closed meanwhile takes it back.
    bool m_waitCursor = false;
    QList<std::function<void()>> m_pendingEvents;
    QMetaObject::Connection m_cyclicConnection;
    QvelHistoryWidgetForm ui;
    // Last: its flows go before anything their dones touch.
    QvelFlows m_flows;
};
