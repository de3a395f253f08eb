// The UiServices the application installs: Qt file dialogs, message boxes, the beep and the
// override cursor. Every file dialog starts in the folder of the file last chosen in one, which
// the settings keep for the next run.
#pragma once

#include <QStringList>

#include "dialogs/ui_services.h"

class QtUiServices : public UiServices {
  public:
    FileDialogResult GetSaveFileName(QWidget* owner, const QString& initialPath,
                                     const QString& filter, int filterIndex) override;
    FileDialogResult GetOpenFileNames(QWidget* owner, const QString& filter) override;
    Button MessageBox(QWidget* owner, const QString& text, const QString& caption, Icon icon,
                      bool yesNo = false) override;
    Button AskToSave(QWidget* owner, const QString& text, const QString& caption) override;
    void MessageBeep() override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;

  private:
    // The folder the next dialog starts in (empty: Qt's own choice), and remembering a choice.
    QString StartFolder() const;
    void RememberFolderOf(const QString& chosen);

    int waitDepth_ = 0;
};

// Converts a filter in the "name|patterns|name|patterns||" form into Qt name filters, one per
// entry, each "name (patterns)" with the patterns separated by blanks. The dialog shows only the
// names (QFileDialog::HideNameFilterDetails), exactly as they are written.
QStringList QtNameFilters(const QString& filter);
