// Everything a command shows or asks outside its own window goes through this interface: file
// dialogs, message boxes, the warning sound and the wait cursor. The application installs the Qt
// implementation; tests install a scripted one and drive every command headless.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class UiServices {
  public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Button { Ok, Cancel, Yes, No, Save, Discard };

    struct FileDialogResult {
        bool accepted = false;
        QStringList paths;    // one path for a save dialog, the selection for an open dialog
        int filterIndex = 1;  // 1-based index of the filter the user left selected
    };

    virtual ~UiServices() = default;

    // A save dialog. `filter` uses the "name|patterns|name|patterns||" form; `filterIndex` is
    // 1-based (0 selects the first filter). It never asks about overwriting: the caller does,
    // once it knows the name it will actually write.
    virtual FileDialogResult GetSaveFileName(QWidget* owner, const QString& initialPath,
                                             const QString& filter, int filterIndex) = 0;
    // An open dialog for one or more existing files.
    virtual FileDialogResult GetOpenFileNames(QWidget* owner, const QString& filter) = 0;
    // A message box with an OK button (or Yes and No when `yesNo`); returns the button pressed.
    virtual Button MessageBox(QWidget* owner, const QString& text, const QString& caption,
                              Icon icon, bool yesNo = false) = 0;
    // Asks whether to save work that would otherwise be lost: Save, Discard or Cancel, with Save
    // the default. Esc and the close box mean Cancel, so that no key loses the work.
    virtual Button AskToSave(QWidget* owner, const QString& text, const QString& caption) = 0;
    // The warning sound.
    virtual void MessageBeep() = 0;
    // The application's wait cursor.
    virtual void BeginWaitCursor() = 0;
    virtual void RestoreWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};

// The services in use; the application sets the Qt implementation at start-up.
UiServices& Ui();
void SetUi(UiServices* services);
