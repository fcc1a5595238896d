#pragma once
// Controls are found by their object names, as a user's tools would find them.
#include <QObject>
#include <QtGlobal>

// A control of a window by its object name; a missing one ends the test run at once.
template <class T> T* Control(const QObject* window, const char* name) {
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window->objectName()),
               T::staticMetaObject.className(), name);
    return found;
}
