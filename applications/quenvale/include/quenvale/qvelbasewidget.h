#pragma once

#include <QDialog>
#include <QSettings>
#include <QVariant>

// Base of the program's modal dialogs: keeps each dialog's geometry in the per-user
// settings, in a group named after its object name. The subclass restores at the end
// of its constructor, once its form has set the object name; the destructor saves,
// so closing by Cancel or the window's button stores it just as OK does.
template <class T>
class QvelBaseWidget : public T
{
public:
    explicit QvelBaseWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : T(parent, flags)
    {
    }

    ~QvelBaseWidget() override
    {
        // Our own save, never an override: the subclass is already gone here.
        QvelBaseWidget::saveSettings();
    }

    virtual void restoreSettings()
    {
        QSettings settings;
        settings.beginGroup(this->objectName());
        const QVariant geometry = settings.value("geometry", QVariant());
        if (geometry.isValid())
            this->restoreGeometry(geometry.toByteArray());
        settings.endGroup();
    }

    virtual void saveSettings()
    {
        QSettings settings;
        settings.beginGroup(this->objectName());
        settings.setValue("geometry", this->saveGeometry());
        settings.endGroup();
    }
};

extern template class QvelBaseWidget<QDialog>;
