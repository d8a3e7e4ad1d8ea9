#pragma once

#include "qvelbasewidget.h"

class QLabel;
class QPushButton;
class QTextEdit;
struct QvelStackTexts;

// The About window: the program's version and build, the stack's versions and
// configurations, and the acknowledgments with the licence folder.
class QvelVersionDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    explicit QvelVersionDialog(QWidget* parent);
    ~QvelVersionDialog() override;

    // The stack part of the window as HTML; operatingSystem is the Windows
    // release name, empty for any other system.
    static QString stackInformation(const QvelStackTexts& stack, const QString& operatingSystem);

    QLabel* label_Pixmap;
    QLabel* label_Quenvale;
    QTextEdit* textEdit_Version;
    QLabel* label_Copyright;
    QPushButton* pushButton_LicenseInfo;
    QPushButton* pushButton_Ok;

public slots:
    void sltShowLicenseInfo();

private:
    void setupForm();
};
