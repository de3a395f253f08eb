// Answers the print dialog a command is about to show: once the event loop runs, a print dialog
// that is the active modal window is accepted as it stands (any other modal dialog is rejected,
// so that the test goes on either way), and `asked` records that it was the print dialog.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPrintDialog>
#include <QTimer>

inline void AcceptPrintDialogWhenShown(QObject* context, bool& asked) {
    asked = false;
    QTimer::singleShot(0, context, [&asked] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            asked = true;
            QMetaObject::invokeMethod(print, "accept");
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        }
    });
}
