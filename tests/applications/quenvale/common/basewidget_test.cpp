/*
 * Checks that a dialog built on the base widget gets back, through its object name, the size of
 * the last destroyed dialog of that name. The tests let one dialog go out of scope so that its
 * geometry is stored, then build another and compare sizes.
 */
#include <QSettings>
#include <QVariant>
#include <gtest/gtest.h>

#include "qvelbasewidget.h"

namespace {

class NamedDialog : public QvelBaseWidget<QDialog>
{
public:
    explicit NamedDialog(const QString& name)
    {
        // The name comes before restoreSettings(), which finds the stored group by it, and so does
        // the default size, which a stored geometry then replaces.
        setObjectName(name);
        resize(200, 100);
        restoreSettings();
    }
};

void forget(const QString& group)
{
    QSettings settings;
    // An empty name has just its top-level key removed, since QSettings::remove() with an empty
    // string would clear every group.
    if (group.isEmpty())
        settings.remove("geometry");
    else
        settings.remove(group);
}

} // namespace

TEST(BaseWidget, ReopensAtTheGeometryStoredWhenDestroyed)
{
    forget("ReopenDialog");
    {
        NamedDialog fresh("ReopenDialog");
        // Nothing stored yet: the form's size stays.
        EXPECT_EQ(fresh.size(), QSize(200, 100));
        fresh.resize(333, 222);
    }
    EXPECT_TRUE(QSettings().value("ReopenDialog/geometry").isValid());
    NamedDialog again("ReopenDialog");
    EXPECT_EQ(again.size(), QSize(333, 222));
}

TEST(BaseWidget, DialogsOfOneNameShareTheGeometryAndTheLastDestroyedWins)
{
    forget("SharedDialog");
    {
        auto* first = new NamedDialog("SharedDialog");
        auto* second = new NamedDialog("SharedDialog");
        first->resize(301, 201);
        second->resize(302, 202);
        // This stores 302x202; deleting first then overwrites it with 301x201.
        delete second;
        delete first;
    }
    NamedDialog again("SharedDialog");
    EXPECT_EQ(again.size(), QSize(301, 201));
}

TEST(BaseWidget, AnEmptyNameUsesTheTopLevelAndAnInvalidValueIsIgnored)
{
    forget(QString());
    {
        NamedDialog unnamed{QString()};
        unnamed.resize(310, 210);
    }
    EXPECT_TRUE(QSettings().value("geometry").isValid());
    NamedDialog again{QString()};
    EXPECT_EQ(again.size(), QSize(310, 210));
    forget(QString());

    // Bytes the restore call rejects leave the form's size as it was.
    QSettings().setValue("GarbledDialog/geometry", QByteArray("not a geometry"));
    NamedDialog garbled("GarbledDialog");
    EXPECT_EQ(garbled.size(), QSize(200, 100));
}
