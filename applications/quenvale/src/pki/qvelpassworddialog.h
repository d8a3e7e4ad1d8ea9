#pragma once

#include "qvelbasewidget.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the PEM password of the application's private key; the geometry comes
// back under the object name "QvelPasswordDlg".
class QvelPasswordDlg : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    explicit QvelPasswordDlg(QWidget* parent = nullptr);
    ~QvelPasswordDlg() override;

    QString password() const;

    struct Form
    {
        QLabel* label = nullptr;
        QLineEdit* txtPassword = nullptr;
        QPushButton* pushButton = nullptr;
        QPushButton* pushButton_2 = nullptr;
    };
    const Form& form() const { return m_form; }

private:
    Form m_form;
};
