#pragma once

#include "qvelbasewidget.h"

// The modal "Manage Certificates" window around the certificate manager over the
// user's PKI store; closing it makes the application certificate holder check
// its pair again, since the user may have replaced or deleted it.
class QvelCertificateManagerDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    explicit QvelCertificateManagerDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QvelCertificateManagerDialog() override;
};
