#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QString>

// The gateway's codes of the namespace prefix of an aggregated server, as AddServerEx
// and UpdateConfiguration carry them. Every page that offers the choice fills its
// combo box from here and reads the code from the item, whatever its item order.
namespace QvelNamespacePrefix {

enum Code
{
    ServerUri = 0,
    Name = 1
};

inline QString text(int code)
{
    switch (code) {
    case ServerUri: return QCoreApplication::translate("QvelNamespacePrefix", "ServerUri");
    case Name: return QCoreApplication::translate("QvelNamespacePrefix", "Name");
    default: return QString();
    }
}

// Adds the choices in the given order, each carrying its code.
inline void fill(QComboBox* box, std::initializer_list<Code> order)
{
    for (Code code : order)
        box->addItem(text(code), int(code));
}

// The code of the current item; -1 without one.
inline int currentCode(const QComboBox* box)
{
    return box->currentIndex() < 0 ? -1 : box->currentData().toInt();
}

// Selects the item of code; false when no item has it.
inline bool setCurrentCode(QComboBox* box, int code)
{
    const int index = box->findData(code);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

} // namespace QvelNamespacePrefix
