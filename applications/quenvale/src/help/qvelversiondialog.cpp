#include "qvelversiondialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "qvelbugreport.h"
#include "qvelbuildinfo.h"

QvelVersionDialog::QvelVersionDialog(QWidget* parent)
    : QvelBaseWidget<QDialog>(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    // Has to come first: the lines below use the labels and buttons that it creates.
    setupForm();
    // The numbers pick the arguments, not their order in the text: %9, the source revision, is
    // shown before %6 to %8. All nine are filled in one pass.
    label_Quenvale->setText(
        tr("<b>%1</b><br/>Version %2.%3.%4 %5<br/><br/><b>%9</b><br/><br/>Compiler: %6<br/>Build timestamp: %7<br/>"
           "Source timestamp: %8<br/><br/>%1 is a fast and portable OPC UA client. Its plug-in framework lets it be "
           "extended for any purpose.<br/><br/><b>Stack Version Information</b>")
            .arg(tr("Quenvale"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                 QStringLiteral(QV_COMPILER), QStringLiteral(QV_BUILD_TIMESTAMP),
                 QStringLiteral(QV_SOURCE_TIMESTAMP), QStringLiteral(QV_SOURCE_REVISION)));
    // Without the picture the label stays empty.
    label_Pixmap->setPixmap(QPixmap(tr(":/images/quenvale.png")));
    // %2 is the button's own caption, so the sentence still names the button correctly when the
    // caption is translated.
    label_Copyright->setText(
        tr("<br/><b>%1 License Acknowledgments</b><br/>%1 is based on the following Open Source software "
           "components:<ul>"
           "<li>%1 is based in part on the work of the <a href=\"https://www.qt.io\">Qt</a> project.</li>"
           "<li>%1 is based in part on the work of the <a href=\"https://qwt.sourceforge.io\">Qwt</a> project.</li>"
           "<li>%1 is based in part on the work of the <a href=\"https://www.openssl.org\">OpenSSL</a> project.</li>"
           "<li>%1 is based in part on the work of the <a href=\"https://gitlab.gnome.org/GNOME/libxml2\">libxml2</a> "
           "project.</li></ul>"
           "%1 is based on the following software components of its own:<ul>"
           "<li>the <a href=\"https://www.tarrowind.example/uastack\">OPC UA communication stack layer</a></li>"
           "<li>the <a href=\"https://www.tarrowind.example/sdk\">OPC UA client SDK</a></li></ul>"
           "Please look into the license folder of the %1 installation directory to find out more about the "
           "individual software licenses. Click '%2' to open the license folder.<br/><br/>"
           "<b>Copyright</b><br/>Copyright &copy; Tarrowind. All rights reserved. "
           "<a href=\"https://www.tarrowind.example\">www.tarrowind.example</a>")
            .arg(tr("Quenvale"), pushButton_LicenseInfo->text()));
    // With forMail false, the window also names the releases that the bug report leaves out, such
    // as Windows 8 for version 6.2.
    textEdit_Version->setHtml(
        stackInformation(QvelStackTexts::current(),
                         QvelBugReport::windowsName(QOperatingSystemVersion::current(), false)));
    connect(pushButton_LicenseInfo, &QPushButton::clicked, this, &QvelVersionDialog::sltShowLicenseInfo);
    pushButton_LicenseInfo->setDefault(false);
    pushButton_Ok->setDefault(true);
    // Title and object name replace the ones setupForm() gave, before restoreSettings() runs.
    setWindowTitle(tr("Quenvale"));
    setObjectName(QStringLiteral("QvelVersionDialog"));
    // The minimum size leaves out what the wrapped acknowledgments need in height.
    const int width = qMax(this->width(), minimumSizeHint().width());
    // If the width is 600, the height 429 and the text needs 520 at that width, the window becomes
    // 600 by 520. A layout without such a height reports -1, and qMax then keeps the present
    // height.
    resize(width, qMax(height(), heightForWidth(width)));
    restoreSettings();
}

QvelVersionDialog::~QvelVersionDialog() = default;

// Lays out two columns, the picture on the left and the texts above a button row on the right. The
// widgets are children of the dialog, which deletes them; the inner layouts start without a parent
// and get one through addLayout().
void QvelVersionDialog::setupForm()
{
    setObjectName(QStringLiteral("VersionDialog"));
    resize(561, 429);
    auto* columns = new QHBoxLayout(this);
    columns->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Keeps the user from shrinking the window below the layout's minimum size.
    columns->setSizeConstraint(QLayout::SetMinimumSize);

    auto* left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    label_Pixmap = new QLabel(QCoreApplication::translate("VersionDialog", "pixmap"), this);
    label_Pixmap->setObjectName(QStringLiteral("label_Pixmap"));
    left->addWidget(label_Pixmap);
    // The expanding spacer takes the spare height and so holds the picture at the top.
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout"));
    label_Quenvale = new QLabel(QCoreApplication::translate("VersionDialog", "TextLabel"), this);
    label_Quenvale->setObjectName(QStringLiteral("label_Quenvale"));
    label_Quenvale->setTextFormat(Qt::RichText);
    right->addWidget(label_Quenvale);
    textEdit_Version = new QTextEdit(this);
    textEdit_Version->setObjectName(QStringLiteral("textEdit_Version"));
    // Long configuration lines stay whole and are reached by scrolling sideways.
    textEdit_Version->setLineWrapMode(QTextEdit::NoWrap);
    textEdit_Version->setReadOnly(true);
    // Has to follow setReadOnly(), which sets the interaction flags itself and would overwrite
    // these.
    textEdit_Version->setTextInteractionFlags(Qt::TextBrowserInteraction);
    right->addWidget(textEdit_Version);
    label_Copyright = new QLabel(this);
    label_Copyright->setObjectName(QStringLiteral("label_Copyright"));
    label_Copyright->setTextFormat(Qt::RichText);
    // Wrapping makes the label's height depend on its width, which is what the constructor's
    // heightForWidth() call relies on.
    label_Copyright->setWordWrap(true);
    label_Copyright->setOpenExternalLinks(true);
    right->addWidget(label_Copyright);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_LicenseInfo =
        new QPushButton(QCoreApplication::translate("VersionDialog", "Open License Folder"), this);
    pushButton_LicenseInfo->setObjectName(QStringLiteral("pushButton_LicenseInfo"));
    pushButton_LicenseInfo->setFocusPolicy(Qt::StrongFocus);
    // Push buttons in a dialog are auto-default and would become the default on getting focus.
    // Turning that off leaves Ok as the button that Enter presses.
    pushButton_LicenseInfo->setAutoDefault(false);
    buttons->addWidget(pushButton_LicenseInfo);
    pushButton_Ok = new QPushButton(QCoreApplication::translate("VersionDialog", "Ok"), this);
    pushButton_Ok->setObjectName(QStringLiteral("pushButton_Ok"));
    pushButton_Ok->setDefault(true);
    pushButton_Ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(pushButton_Ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(pushButton_Ok);
    right->addLayout(buttons);
    columns->addLayout(right);

    setWindowTitle(QCoreApplication::translate("VersionDialog", "Dialog"));
    setTabOrder(pushButton_Ok, textEdit_Version);
}

QString QvelVersionDialog::stackInformation(const QvelStackTexts& stack, const QString& operatingSystem)
{
    const QLatin1String lineBreak("<br/>");
    // Takes its text by value because replace() edits in place, so the caller's stack texts stay
    // unchanged: A\B becomes A<br/>B.
    const auto lines = [lineBreak](QString text) { return text.replace(QLatin1Char('\\'), lineBreak); };
    QString html;
    html += QLatin1String("<b>Stack Version</b><br/>") + lines(stack.stackVersion) + QLatin1String("<br/><br/>");
    html += QLatin1String("<b>Stack Configuration</b><br/>") + lines(stack.stackConfiguration)
        + QLatin1String("<br/><br/>");
    html += QLatin1String("<b>Platform Layer Version</b><br/>") + lines(stack.platformVersion)
        + QLatin1String("<br/><br/>");
    html += QLatin1String("<b>Platform Layer Configuration</b><br/>") + lines(stack.platformConfiguration)
        + QLatin1String("<br/><br/>");
    // The name is empty for other systems and for Windows versions without a table row, such as
    // 10.0; both read Unknown Version.
    html += QLatin1String("<b>Operating System:</b><br/>")
        + (operatingSystem.isEmpty() ? QStringLiteral("Unknown Version") : operatingSystem) + lineBreak;
    return html;
}

void QvelVersionDialog::sltShowLicenseInfo()
{
    // For a program in /opt/app/bin this is /opt/app/bin/../lic/, that is /opt/app/lic, whatever
    // the current directory.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1String("/../lic/")));
}
