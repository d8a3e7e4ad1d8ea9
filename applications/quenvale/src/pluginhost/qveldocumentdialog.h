#pragma once

#include <QDialog>

#include "qvelbasewidget.h"

class QComboBox;
class QPushButton;
class QTextBrowser;
class QvelPluginRegistry;

// "Add Document": the document types of every loaded plug-in, grouped by plug-in in
// the order of their names; the last chosen row is remembered, also on Cancel.
class QvelDocumentDialog : public QvelBaseWidget<QDialog>
{
    Q_OBJECT
public:
    explicit QvelDocumentDialog(QvelPluginRegistry* registry, QWidget* parent = nullptr);
    ~QvelDocumentDialog() override;

    void initialize();
    // Empty when no row is selected.
    QString documentType() const;
    // A new widget of the selected type, owned by the caller; null when none.
    QWidget* createDocument();

    QComboBox* typeList() const { return m_types; }

public slots:
    void listSelectionChanged(int row);

private:
    QComboBox* m_types;
    QTextBrowser* m_description;
    QPushButton* m_add;
    QPushButton* m_cancel;
    int m_lastIndex = 0;
    QvelPluginRegistry* m_registry;
};
