// The version box (dialog 100): the icon, the name and version, a second line and OK.
#pragma once

#include <QDialog>

class CAboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};
