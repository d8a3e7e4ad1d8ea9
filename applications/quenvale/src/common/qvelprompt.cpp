/*
 * Asks the user through message boxes, file dialogs and input dialogs, or lets a script answer
 * instead. Three static functions, each installed by its own setter, decide this: one for
 * questions and typed values, one for file and directory choices, one for whole dialogs. While the
 * matching script is set, no window is opened here and the script's answer takes the place of the
 * user's. The message box methods go through ask and the credential methods through input; the
 * latter pass typed values on only after OK.
 */
#include "qvelprompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplashScreen>
#include <QStyle>

namespace {
// Built on first use, so setScript works at any moment, even during static initialisation of
// another file. An empty script means real dialogs.
QvelPrompt::Script& script()
{
    static QvelPrompt::Script s;
    return s;
}

// Serves file and directory dialogs alike. Callers read the returned string as one path,
// openFileNames as several separated by line feeds.
QvelPrompt::FileScript& fileScript()
{
    static QvelPrompt::FileScript s;
    return s;
}

// The start-up splash stays on top: a question asked while it shows would sit
// hidden under it.
void closeSplash()
{
    // The list holds hidden windows too, so visibility is checked before closing.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<QSplashScreen*>(widget)) {
            if (splash->isVisible())
                splash->close();
        }
    }
}

// Window managers cut a title wider than its window: a short question gets room for
// its title, in the title bar's bold text next to the window's icon and buttons,
// within its screen. The room goes to the question's text, which spans the dialog:
// an input dialog's layout sets the dialog's own minimum from its contents.
void keepTitleWhole(QDialog& dialog)
{
    // Takes the first label found, so the question's label has to be created before any other.
    // Without a label there is nothing to widen.
    QLabel* question = dialog.findChild<QLabel*>();
    if (!question)
        return;
    QFont bold = dialog.font();
    bold.setBold(true);
    // A title 300 pixels wide asks for 420, but on a screen with 400 available only for 400. With
    // margins of 11 on both sides the label then gets at least 378.
    int width = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 120;
    if (const QScreen* screen = dialog.screen())
        width = qMin(width, screen->availableGeometry().width());
    // An input dialog lays itself out only when shown: its margins are the style's.
    const int margins = dialog.layout() ? dialog.layout()->contentsMargins().left() +
                                              dialog.layout()->contentsMargins().right()
                                        : 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    // The layout adds the margins around the label, so they are taken off here; a larger minimum
    // set earlier is kept.
    question->setMinimumWidth(qMax(question->minimumWidth(), width - margins));
}
} // namespace

// Replaces the script for all later questions; an empty one brings the real dialogs back.
void QvelPrompt::setScript(const Script& s)
{
    script() = s;
}

// Common path of critical, question, warning and information. A script sees the request but not
// defaultButton, which only preselects a button in the real box.
QMessageBox::StandardButton QvelPrompt::ask(QWidget* parent, const QvelPromptRequest& request,
                                            QMessageBox::StandardButton defaultButton)
{
    // Comes before the script test, so the splash goes even when a script answers.
    closeSplash();
    if (script())
        return script()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// NoButton leaves the choice of a default button to QMessageBox.
QMessageBox::StandardButton QvelPrompt::critical(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons)
{
    return ask(parent, {QMessageBox::Critical, title, text, buttons}, QMessageBox::NoButton);
}

QMessageBox::StandardButton QvelPrompt::question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return ask(parent, {QMessageBox::Question, title, text, buttons}, defaultButton);
}

// Separate from script(): this one gets the dialog object itself and returns its result code,
// while script() gets a description of the question.
static QvelPrompt::DialogScript& dialogScript()
{
    static QvelPrompt::DialogScript s;
    return s;
}

// The script has to return what dialog.exec() would, such as QDialog::Accepted, and to fill in the
// dialog's widgets itself if the caller reads them afterwards.
int QvelPrompt::exec(QDialog& dialog)
{
    closeSplash();
    if (dialogScript())
        return dialogScript()(dialog);
    return dialog.exec();
}

void QvelPrompt::setDialogScript(const DialogScript& s)
{
    dialogScript() = s;
}

QString QvelPrompt::openFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter)
{
    closeSplash();
    if (fileScript())
        return fileScript()({caption, directory, filter});
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

// Here the script also gets the selectedFilter pointer, so it can report the chosen filter back as
// the real dialog does.
QString QvelPrompt::openFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter, QString* selectedFilter)
{
    closeSplash();
    if (fileScript()) {
        QvelFileRequest request{caption, directory, filter};
        request.selectedFilter = selectedFilter;
        return fileScript()(request);
    }
    return QFileDialog::getOpenFileName(parent, caption, directory, filter, selectedFilter);
}

// A script packs several paths into one string: "a.txt\nb.txt" gives two entries. Blank pieces are
// dropped, so an empty answer gives an empty list, as a cancelled dialog does.
QStringList QvelPrompt::openFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                      const QString& filter)
{
    closeSplash();
    if (fileScript())
        return fileScript()({caption, directory, filter}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, caption, directory, filter);
}

void QvelPrompt::setFileScript(const FileScript& s)
{
    fileScript() = s;
}

// confirmOverwrite reaches the script within the request. In the real dialog, false means an
// existing file is accepted without a further question.
QString QvelPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                 const QString& filter, bool confirmOverwrite)
{
    closeSplash();
    if (fileScript())
        return fileScript()({caption, directory, filter, confirmOverwrite});
    return QFileDialog::getSaveFileName(parent, caption, directory, filter, nullptr,
                                        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

// Uses the file script with an empty filter, as a directory choice has none.
QString QvelPrompt::existingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    if (fileScript())
        return fileScript()({caption, directory, QString()});
    return QFileDialog::getExistingDirectory(parent, caption, directory, QFileDialog::ShowDirsOnly);
}

QMessageBox::StandardButton QvelPrompt::warning(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return ask(parent, {QMessageBox::Warning, title, text, buttons}, defaultButton);
}

// Shows one line edit per entry of fields, filled from values by position, and returns true only
// for OK. A script works on the caller's list directly through request.values; the dialog rewrites
// that list only once accepted.
bool QvelPrompt::input(QWidget* parent, const QString& title, const QString& text, const QStringList& fields,
                       QStringList& values)
{
    closeSplash();
    if (script()) {
        QvelPromptRequest request{QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel};
        request.fields = fields;
        request.values = &values;
        return script()(request) == QMessageBox::Ok;
    }
    // Widgets put into the layout become children of this stack dialog and die with it, so their
    // texts must be read before returning.
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    QGridLayout* layout = new QGridLayout(&dialog);
    // Added first, which makes it the label that keepTitleWhole finds.
    layout->addWidget(new QLabel(text), 0, 0, 1, 2);
    QList<QLineEdit*> edits;
    for (int i = 0; i < fields.size(); ++i) {
        // value(i) gives an empty string past the end, so values may be shorter than fields.
        QLineEdit* edit = new QLineEdit(values.value(i));
        // The last field of every input prompt here is a secret.
        if (i == fields.size() - 1)
            edit->setEchoMode(QLineEdit::Password);
        // Row 0 holds the question, so two fields take rows 1 and 2 and the buttons row 3.
        layout->addWidget(new QLabel(fields.at(i)), i + 1, 0);
        layout->addWidget(edit, i + 1, 1);
        edits << edit;
    }
    QDialogButtonBox* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box, fields.size() + 1, 1);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // For credentials this is the password, for password the sole field.
    if (!edits.isEmpty())
        edits.last()->setFocus(Qt::OtherFocusReason);
    keepTitleWhole(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The list still holds the starting values; after this it has exactly one entry per field.
    values.clear();
    for (QLineEdit* edit : edits)
        values << edit->text();
    return true;
}

// Runs a dialog the caller has built. A script gets the texts now in edits and its answers are
// written back there, so the caller reads the same line edits either way. text and fields serve
// only the script.
int QvelPrompt::exec(QDialog& dialog, const QString& text, const QStringList& fields,
                     const QList<QLineEdit*>& edits)
{
    closeSplash();
    if (!script())
        return dialog.exec();
    QStringList values;
    for (const QLineEdit* edit : edits)
        values << edit->text();
    QvelPromptRequest request{QMessageBox::NoIcon, dialog.windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel};
    request.fields = fields;
    request.values = &values;
    if (script()(request) != QMessageBox::Ok)
        return QDialog::Rejected;
    // Answers go back by position, and edits without one are blanked. The dialog is neither shown
    // nor accepted here, so slots on its accepted signal do not run.
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(values.value(i));
    return QDialog::Accepted;
}

// Starts with the given user and a blank password. Both references change only after OK, because
// input works on a local list.
bool QvelPrompt::credentials(QWidget* parent, const QString& title, const QString& text, QString& user,
                             QString& password)
{
    QStringList values = {user, QString()};
    if (!input(parent, title, text, {QObject::tr("Username:"), QObject::tr("Password:")}, values))
        return false;
    user = values.value(0);
    password = values.value(1);
    return true;
}

bool QvelPrompt::password(QWidget* parent, const QString& title, const QString& text, QString& password)
{
    // The sole field is also the last, so input masks it.
    QStringList values = {QString()};
    if (!input(parent, title, text, {QObject::tr("Password:")}, values))
        return false;
    password = values.value(0);
    return true;
}

QMessageBox::StandardButton QvelPrompt::information(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons)
{
    return ask(parent, {QMessageBox::Information, title, text, buttons}, QMessageBox::NoButton);
}

// Asks for one text, offering items as suggestions if there are some. text is both the starting
// value and the result, and stays as it was on cancel.
bool QvelPrompt::text(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                      QString& text)
{
    closeSplash();
    if (script()) {
        QStringList values = {text};
        QvelPromptRequest request{QMessageBox::NoIcon, title, label, QMessageBox::Ok | QMessageBox::Cancel};
        // One field with an empty name; label travels as the question instead.
        request.fields = QStringList(QString());
        request.values = &values;
        request.items = items;
        if (script()(request) != QMessageBox::Ok)
            return false;
        text = values.value(0);
        return true;
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    if (!items.isEmpty()) {
        dialog.setComboBoxItems(items);
        // Editable, so text outside the list can be typed too.
        dialog.setComboBoxEditable(true);
    }
    dialog.setTextValue(text);
    // Needs the title and label set above, since it measures the one and widens the other.
    keepTitleWhole(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}
