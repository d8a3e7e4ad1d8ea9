#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// Composes the URL on which the client listens for reverse connections from a
// protocol, a host and a port.
class QvelUrlDialog : public QDialog
{
    Q_OBJECT
public:
    QvelUrlDialog();
    ~QvelUrlDialog() override;

    QString url() const;

private slots:
    void sltOverrideHostnameToggled(bool bEnabled);
    void sltUpdateUrl();

private:
    struct Form;
    std::unique_ptr<Form> m_form;
};
