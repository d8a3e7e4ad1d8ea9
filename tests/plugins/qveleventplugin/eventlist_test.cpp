// The event list table and the severity bars: the row cap per batch, the cell texts,
// the current-row flag and the bar drawn into an image.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uadatetime.h>
#include <uabase/ualocalizedtext.h>

#include "qveleventdelegate.h"
#include "qveleventmodel.h"

namespace {

// Feeds hand-made event batches to a QvelEventModel and checks the rows, signals and cell contents
// that result, then paints single cells with a QvelEventDelegate and checks pixels. No server
// takes part: event() and batch() build the input, and the application object supplies settings,
// time conversion and type names. EventList::make() has to run before a test uses model, because
// it enters the settings first and then creates the model. SeverityBar needs no event model; its
// draw() paints one value from a throwaway item model into an image.
class LocalApplication : public qvtest::FakeApplication
{
public:
    // The cell text depends on the time zone of the process: 03:04:05.678 UTC becomes 04:04:05.678
    // one hour east.
    QDateTime toQDateTime(const UaDateTime& dateTime) override
    {
        return FakeApplication::toQDateTime(dateTime).toLocalTime();
    }
    // Knows a single id and answers "?" for the rest, so "BaseEventType" in a cell shows that the
    // right node id was looked up.
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        return nodeId == UaNodeId(2041, 0) ? QStringLiteral("BaseEventType") : QStringLiteral("?");
    }
};

// Server id and client handle are the same for all events, so the number in the notifier name is
// what tells them apart.
QvelEvent event(int number, const QMap<QString, UaVariant>& fields = {})
{
    QvelEvent e;
    e.serverId = 1;
    e.clientHandle = 3;
    e.notifierName = QStringLiteral("Server / Notifier %1").arg(number);
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        EventFieldValue value;
        value.value = it.value();
        e.eventFields.insert(it.key(), value);
    }
    return e;
}

// Numbers run from first to first + count - 1: batch(1000, 10) holds the events 1000 to 1009.
QList<QvelEvent> batch(int first, int count)
{
    QList<QvelEvent> events;
    for (int i = first; i < first + count; ++i)
        events << event(i);
    return events;
}

UaVariant text(const char* s)
{
    UaVariant v;
    v.setString(UaString(s));
    return v;
}

class EventList : public ::testing::Test
{
protected:
    void make(unsigned cap, bool utc = false)
    {
        app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), cap);
        app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), utc);
        model.reset(new QvelEventModel(&app, false));
        // In Fatal mode the tester aborts the run at a breach of Qt's model contract, so the
        // inserts and removals of a test are checked without assertions of their own.
        tester.reset(new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    QString cell(int row, int column) { return model->data(model->index(row, column)).toString(); }
    void TearDown() override
    {
        // The tester watches the model, so it goes first.
        tester.reset();
        model.reset();
    }
    // Declared before model, which gets a pointer to it, so it is destroyed after the model.
    LocalApplication app;
    std::unique_ptr<QvelEventModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// 1000 rows and 10 new ones exceed the cap by ten: rows 0 to 9 go in one removal, and the new
// events land at 990 to 999. Notifier 10 is then the oldest row.
TEST_F(EventList, CapDropsTheOldestRowsPerBatch)
{
    make(1000);
    model->sltNewEvents(batch(0, 1000));
    ASSERT_EQ(model->rowCount(), 1000);
    // The spies start after the first batch, so they count the second one alone.
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->sltNewEvents(batch(1000, 10));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(removed[0][2].toInt(), 9);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 990);
    EXPECT_EQ(inserted[0][2].toInt(), 999);
    EXPECT_EQ(cell(0, 4), QStringLiteral("Server / Notifier 10"));
    EXPECT_EQ(cell(999, 4), QStringLiteral("Server / Notifier 1009"));
}

TEST_F(EventList, BatchLargerThanTheCapKeepsItsLastEvents)
{
    make(1000);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    model->sltNewEvents(batch(0, 1500));
    ASSERT_EQ(model->rowCount(), 1000);
    // The surplus of 500 is cut from the batch before it becomes rows. Inserting everything and
    // trimming afterwards would raise rowsRemoved.
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(cell(0, 4), QStringLiteral("Server / Notifier 500"));
}

TEST_F(EventList, CapZeroShowsNothing)
{
    make(0);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->sltNewEvents(batch(0, 3));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(inserted.count(), 0);
    // An empty batch has no first and last row to announce; the call has to return and leave the
    // table as it was.
    model->sltNewEvents({});
    QSignalSpy reset(model.get(), &QAbstractItemModel::rowsRemoved);
    model->clear(); // empty: no notification
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(EventList, CellTexts)
{
    make(10);
    UaVariant active;
    active.setLocalizedText(UaLocalizedText("", "Active"));
    UaVariant effective;
    effective.setLocalizedText(UaLocalizedText("", "High High"));
    UaVariant type;
    type.setNodeId(UaNodeId(2041, 0));
    UaVariant acked;
    acked.setBool(OpcUa_True);
    // The three events differ in what column 8 can use: row 0 has ActiveState alone, row 1 also
    // has EffectiveDisplayName, which wins, and row 2 has no fields.
    model->sltNewEvents({event(0, {{QStringLiteral("ActiveState"), active},
                                   {QStringLiteral("EventType"), type},
                                   {QStringLiteral("AckedState/Id"), acked},
                                   {QStringLiteral("Severity"), UaVariant(OpcUa_UInt32(700))},
                                   {QStringLiteral("Message"), text("hello")}}),
                         event(1, {{QStringLiteral("ActiveState"), active},
                                   {QStringLiteral("ActiveState/EffectiveDisplayName"), effective},
                                   {QStringLiteral("EventType"), text("not a node")}}),
                         event(2)});
    const struct
    {
        int row;
        int column;
        QVariant expected;
    } cases[] = {
        {0, 8, QStringLiteral("Active")},       {1, 8, QStringLiteral("High High")},
        {2, 8, QVariant()},                     {0, 7, QStringLiteral("BaseEventType")},
        {1, 7, QStringLiteral("not a node")},   {0, 3, QStringLiteral("700")},
        {0, 6, QStringLiteral("hello")},        {0, 0, QVariant()},
        {2, 4, QStringLiteral("Server / Notifier 2")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model->data(model->index(c.row, c.column)), c.expected) << c.row << "," << c.column;
    EXPECT_EQ(model->data(model->index(0, 6), Qt::ToolTipRole).toString(), QStringLiteral("hello"));
    // Column 0 shows the acknowledged state as an icon with no text. Row 0 carries AckedState/Id
    // and gets one, row 2 carries no fields and gets none.
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::DecorationRole).isNull());
    EXPECT_TRUE(model->data(model->index(2, 0), Qt::DecorationRole).isNull());
    EXPECT_TRUE(model->data(model->index(0, 1), Qt::DecorationRole).isNull());
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Acknowledged State"));
    // Row 5 does not exist. The answer is then the largest 32-bit number for the server id and an
    // empty map for the fields.
    EXPECT_EQ(model->serverId(5), 4294967295u);
    EXPECT_TRUE(model->eventFields(5).isEmpty());
}

TEST_F(EventList, TimeInLocalAndUtcForm)
{
    // 2026-01-02 03:04:05.678 UTC; the test runs with TZ one hour east of UTC.
    const QDateTime utc(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    const UaDateTime when = app.toUaDateTime(utc);
    UaVariant time;
    time.setDateTime(when);
    // The setting is given to a new model in each pass, so the model left after the loop is the
    // UTC one; its timeFormat() is still the local form.
    for (bool showUtc : {false, true}) {
        make(10, showUtc);
        model->sltNewEvents({event(0, {{QStringLiteral("Time"), time}})});
        EXPECT_EQ(cell(0, 2), showUtc ? QStringLiteral("2026-01-02T03:04:05.678Z") : QStringLiteral("04:04:05.678"));
    }
    EXPECT_EQ(model->timeFormat(), QStringLiteral("HH:mm:ss.zzz"));
}

TEST_F(EventList, CurrentRowEmitsOnlyOnChange)
{
    make(10);
    model->sltNewEvents(batch(0, 2));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setCurrentRow(1, true);
    ASSERT_EQ(changed.count(), 1);
    // Argument 1 is the bottom-right index, so the change reaches as far as column 8.
    EXPECT_EQ(changed[0][1].toModelIndex().column(), 8);
    EXPECT_TRUE(model->data(model->index(1, 3), Qt::BackgroundRole).isValid());
    model->setCurrentRow(1, true);
    // With two rows, row 7 is out of range and is ignored, as is the repeated call for row 1.
    model->setCurrentRow(7, true);
    EXPECT_EQ(changed.count(), 1);
}

// The bar drawn into a 200 x 20 image over a white base.
class SeverityBar : public ::testing::Test
{
protected:
    // Column 3 is the severity column of the event list. With base set, the qualified call
    // bypasses the delegate's own paint() and gives a reference picture of plain Qt drawing.
    QImage draw(const QVariant& value, const QVariant& background = QVariant(), bool base = false)
    {
        QStandardItemModel items(1, 4);
        items.setData(items.index(0, 3), value, Qt::DisplayRole);
        if (background.isValid())
            items.setData(items.index(0, 3), background, Qt::BackgroundRole);
        QImage image(200, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 20);
        option.palette = palette;
        if (base)
            delegate.QStyledItemDelegate::paint(&painter, option, items.index(0, 3));
        else
            delegate.paint(&painter, option, items.index(0, 3));
        // The painter has to let go of the image before the image is returned.
        painter.end();
        return image;
    }
    void SetUp() override
    {
        // Fixed colours keep the pixel checks independent of the desktop theme; Mid is the colour
        // the frame is compared with.
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Mid, QColor(128, 128, 128));
        palette.setColor(QPalette::Text, Qt::black);
    }
    // Limits instead of exact colours leave room for shading. White passes neither test, as its
    // three channels are all 255.
    static bool greenish(QRgb c) { return qGreen(c) > 100 && qRed(c) < 100 && qBlue(c) < 100; }
    static bool reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
    QPalette palette;
    QvelEventDelegate delegate;
};

TEST_F(SeverityBar, ZeroDrawsOnlyTheFrame)
{
    const QImage image = draw(QStringLiteral("0"));
    EXPECT_EQ(image.pixel(2, 1), QColor(128, 128, 128).rgb());   // frame corner
    EXPECT_EQ(image.pixel(196, 17), QColor(128, 128, 128).rgb()); // opposite corner
    EXPECT_EQ(image.pixel(10, 10), QColor(Qt::white).rgb());
}

TEST_F(SeverityBar, HalfIsGreenAtTheLeft)
{
    const QImage image = draw(QStringLiteral("500"));
    EXPECT_TRUE(greenish(image.pixel(5, 10)));
    EXPECT_EQ(image.pixel(170, 10), QColor(Qt::white).rgb()); // beyond the bar
}

TEST_F(SeverityBar, FullScaleAndAboveReachTheRightEdgeInRed)
{
    const QImage full = draw(QStringLiteral("1000"));
    const QImage over = draw(QStringLiteral("1200"));
    for (const QImage& image : {full, over}) {
        EXPECT_TRUE(reddish(image.pixel(195, 10)));
        EXPECT_TRUE(greenish(image.pixel(4, 10)));
    }
    // Same bar, other number: the texts differ only in the middle.
    EXPECT_NE(full, over);
    // The left 60 columns hold bar but no digits, so their equality shows that 1200 is drawn with
    // the same bar as 1000.
    EXPECT_EQ(full.copy(0, 0, 60, 20), over.copy(0, 0, 60, 20));
}

TEST_F(SeverityBar, ModelBackgroundStaysBehindTheBar)
{
    const QImage image = draw(QStringLiteral("100"), QBrush(Qt::blue));
    // The first pixel lies inside the frame to the right of a bar of a tenth, the second outside
    // the frame; both must show the model's colour.
    EXPECT_EQ(image.pixel(180, 10), QColor(Qt::blue).rgb());
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST_F(SeverityBar, TextIsDrawnByTheBaseClass)
{
    // None of these is a number from zero up, so the picture has to equal the base class's pixel
    // for pixel.
    for (const char* value : {"high", "", "-5"})
        EXPECT_EQ(draw(QString::fromLatin1(value)), draw(QString::fromLatin1(value), QVariant(), true)) << value;
}

} // namespace
