// Finds a dialog's control the way the dialogs name them: every control's object name is its id
// (dlg:: in base/resources.h). A missing control ends the run with the names that are there, so a
// renamed or retyped control shows at once instead of as a null pointer further on.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "base/resources.h"

template <class T>
T* Control(const QObject* parent, int id) {
    T* control = parent->findChild<T*>(QString::number(id));
    if (control == nullptr) {
        QStringList names;
        for (const QWidget* widget : parent->findChildren<QWidget*>()) {
            if (!widget->objectName().isEmpty()) {
                names << widget->objectName();
            }
        }
        qFatal("no control %d of the expected kind; controls: %s", id,
               qPrintable(names.join(QLatin1Char(' '))));
    }
    return control;
}
