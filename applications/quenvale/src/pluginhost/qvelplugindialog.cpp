/*
 * Builds a tree with a bold row for each plug-in, below it a row for each interface found on the
 * object, and below the document interface its document types. The constructor creates widgets and
 * icons, then populate walks the registry and fills the tree through addPlugin and
 * addInterfaceRows. Filling only appends: nothing here clears the tree, so a second populate would
 * list the plug-ins again.
 */
#include "qvelplugindialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <quenvale/qvelplugininterface.h>

#include "qvelpluginregistry.h"

QvelPluginDialog::QvelPluginDialog(const QvelPluginRegistry* registry, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
{
    setObjectName(QStringLiteral("QvelPluginDialog"));
    setWhatsThis(tr("<b>Plugin Information</b><br>Shows all loaded plugins and the interfaces they implement."));
    label = new QLabel(this);
    tree = new QTreeWidget(this);
    tree->setColumnCount(1);
    tree->header()->hide();
    tree->setAlternatingRowColors(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QWidget::close);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(tree, 1, 0, 1, 3);
    grid->addWidget(okButton, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // The icons must be complete before populate runs, because each row takes its own copy of
    // them.
    interfaceIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::Off);
    interfaceIcon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::On);
    featureIcon.addPixmap(style()->standardPixmap(QStyle::SP_ArrowRight), QIcon::Normal, QIcon::On);

    setWindowTitle(tr("Plugin Information"));
    populate(registry);
    // Room for the plug-in names at a first opening; later ones keep the user's size.
    resize(420, 520);
    // Comes after resize, which would otherwise overwrite a restored size.
    restoreSettings();
}

QvelPluginDialog::~QvelPluginDialog() = default;

void QvelPluginDialog::populate(const QvelPluginRegistry* registry)
{
    label->setText(tr("Quenvale found the following plugins:"));
    // Without a registry the dialog still opens, with its label and an empty tree.
    if (!registry)
        return;
    for (QObject* plugin : registry->plugins())
        addPlugin(plugin, tr("Static Plugin"));
}

void QvelPluginDialog::addPlugin(QObject* plugin, const QString& text)
{
    auto* row = new QTreeWidgetItem(tree);
    row->setText(0, text);
    row->setExpanded(true);
    QFont font = row->font(0);
    font.setWeight(QFont::Bold);
    row->setFont(0, font);
    if (!plugin)
        return;
    if (auto* iface = qobject_cast<QvelPluginInterface*>(plugin)) {
        // A plug-in named "Demo" with the text "Static Plugin" shows as "Demo (Static Plugin)",
        // the same form the registry uses as its key.
        row->setText(0, QStringLiteral("%1 (%2)").arg(iface->name(), text));
        addInterfaceRows(row, QStringLiteral("PluginInterface"), QStringList());
    }
    // The casts are independent of each other, so one object can get several interface rows, and
    // one without the base interface keeps the plain text as its title.
    if (qobject_cast<QvelAppEventInterface*>(plugin))
        addInterfaceRows(row, QStringLiteral("ApplicationEventInterface"), QStringList());
    if (auto* documents = qobject_cast<QvelDocumentInterface*>(plugin))
        addInterfaceRows(row, QStringLiteral("DocumentInterface"), documents->documentTypes());
}

void QvelPluginDialog::addInterfaceRows(QTreeWidgetItem* parent, const QString& interfaceName,
                                        const QStringList& features)
{
    auto* row = new QTreeWidgetItem(parent);
    row->setText(0, interfaceName);
    row->setIcon(0, interfaceIcon);
    // Taken by value because chop edits the string. One trailing "..." is dropped, so "Trend
    // View..." is listed as "Trend View".
    for (QString feature : features) {
        if (feature.endsWith(QLatin1String("..."), Qt::CaseSensitive))
            feature.chop(3);
        auto* child = new QTreeWidgetItem(row);
        child->setText(0, feature);
        child->setIcon(0, featureIcon);
    }
}
