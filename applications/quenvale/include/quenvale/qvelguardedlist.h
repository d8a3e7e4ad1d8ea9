#pragma once

#include <QList>
#include <QPointer>

// Document plug-ins keep guarded pointers to the views or models they created and
// own none of them: a closed view empties its entry. Each walk calls call on the
// live entries in list order and drops the emptied ones, so the list shrinks
// without any notice from the views.
template <class T, class Call>
void qvelForEachLive(QList<QPointer<T>>& list, Call call)
{
    for (int i = 0; i < list.size();) {
        T* object = list.at(i).data();
        if (!object) {
            list.removeAt(i);
            continue;
        }
        call(object);
        ++i;
    }
}
