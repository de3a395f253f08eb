/*
 * Implements UiServices with Qt: modal file dialogs that take filters in the "name|patterns||"
 * form, message boxes, the beep and a counted wait cursor. Both file dialogs convert the filter
 * through QtNameFilters and start in the folder StartFolder reads from QSettings. They store the
 * folder of the first chosen file through RememberFolderOf, and report the chosen filter as a
 * 1-based index that FilterIndexOf recovers from the filter's text. BeginWaitCursor,
 * RestoreWaitCursor and EndWaitCursor share waitDepth_, which counts the override cursors pushed.
 */
#include "dialogs/qt_ui_services.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

QStringList QtNameFilters(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    // The form ends with "||": drop the empty tail.
    while (!parts.isEmpty() && parts.last().isEmpty()) {
        parts.removeLast();
    }
    QStringList filters;
    // Parts are read in pairs, name then patterns, and a name left without patterns is dropped.
    // Example: "Profiles|*.profile; *.txt||" splits into four parts, loses the two empty ones, and
    // becomes "Profiles (*.profile *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList trimmed;
        for (const QString& pattern : patterns) {
            trimmed << pattern.trimmed();
        }
        filters << parts[i] + QStringLiteral(" (") + trimmed.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

namespace {
// The settings key of the folder last used in a file dialog.
const char kLastFolderKey[] = "lastFolder";

QString ApplicationCaption() {
    return QApplication::applicationName();
}

// The 1-based index of the filter a dialog reports as selected. With the details hidden some Qt
// versions report the filter as shown (its name only), others the whole filter.
int FilterIndexOf(const QString& selected, const QStringList& filters) {
    for (int i = 0; i < filters.size(); ++i) {
        const QString& filter = filters[i];
        if (selected == filter ||
            selected == filter.left(filter.lastIndexOf(QLatin1String(" (")))) {
            return i + 1;
        }
    }
    // A selection matching no filter counts as the first one rather than failing.
    return 1;
}
}  // namespace

QString QtUiServices::StartFolder() const {
    const QString folder = QSettings().value(QString::fromLatin1(kLastFolderKey)).toString();
    // A stored folder that is no longer a directory is ignored, leaving the starting folder to Qt.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void QtUiServices::RememberFolderOf(const QString& chosen) {
    // The folder is stored rather than the file, so the next dialog of either kind opens there.
    const QString folder = QFileInfo(chosen).absolutePath();
    if (!folder.isEmpty()) {
        QSettings().setValue(QString::fromLatin1(kLastFolderKey), folder);
    }
}

UiServices::FileDialogResult QtUiServices::GetSaveFileName(QWidget* owner,
                                                           const QString& initialPath,
                                                           const QString& filter, int filterIndex) {
    const QStringList filters = QtNameFilters(filter);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks about overwriting once it knows the name it will write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(filters);
    // filterIndex is 1-based; an index outside the list leaves Qt's default filter selected.
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    // A full path starts in its own folder; a bare name or nothing in the folder last used.
    const QString folder = StartFolder();
    if (QFileInfo(initialPath).isAbsolute()) {
        dialog.selectFile(initialPath);
    } else {
        if (!folder.isEmpty()) {
            dialog.setDirectory(folder);
        }
        if (!initialPath.isEmpty()) {
            dialog.selectFile(folder.isEmpty() ? initialPath : QDir(folder).filePath(initialPath));
        }
    }
    FileDialogResult result;
    // A cancelled dialog returns the default result: not accepted, with no paths, and no folder
    // stored.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return result;
    }
    result.accepted = true;
    // Only the first selected file is returned.
    result.paths = QStringList{dialog.selectedFiles().first()};
    RememberFolderOf(result.paths.first());
    result.filterIndex = FilterIndexOf(dialog.selectedNameFilter(), filters);
    return result;
}

UiServices::FileDialogResult QtUiServices::GetOpenFileNames(QWidget* owner, const QString& filter) {
    const QStringList filters = QtNameFilters(filter);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(filters);
    if (const QString folder = StartFolder(); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    FileDialogResult result;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    // accepted is set even when no file came back, so callers check the paths as well, as
    // LoadLensProfileAsked does.
    result.accepted = true;
    result.paths = dialog.selectedFiles();
    if (!result.paths.isEmpty()) {
        RememberFolderOf(result.paths.first());
    }
    result.filterIndex = FilterIndexOf(dialog.selectedNameFilter(), filters);
    return result;
}

UiServices::Button QtUiServices::MessageBox(QWidget* owner, const QString& text,
                                            const QString& caption, Icon icon, bool yesNo) {
    QMessageBox box(owner);
    box.setWindowTitle(caption.isEmpty() ? ApplicationCaption() : caption);
    box.setText(text);
    // Plain text keeps a message or path containing "<" from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::None:
            break;
    }
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // No is the default, so pressing Enter alone answers no.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Button::Yes : Button::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Button::Ok;
}

UiServices::Button QtUiServices::AskToSave(QWidget* owner, const QString& text,
                                           const QString& caption) {
    QMessageBox box(owner);
    box.setWindowTitle(caption.isEmpty() ? ApplicationCaption() : caption);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    // Escape maps to Cancel, and the default branch below turns any result other than Save or
    // Discard into Cancel as well.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return Button::Save;
        case QMessageBox::Discard:
            return Button::Discard;
        default:
            return Button::Cancel;
    }
}

void QtUiServices::MessageBeep() {
    QApplication::beep();
}

void QtUiServices::BeginWaitCursor() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Each call pushes one override cursor, and the depth counts them so that EndWaitCursor pops
    // only what was pushed here.
    ++waitDepth_;
}

void QtUiServices::RestoreWaitCursor() {
    if (waitDepth_ > 0) {
        // changeOverrideCursor replaces the top override cursor, putting the wait cursor back if
        // it was changed. It does so only while a Begin is still unmatched.
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void QtUiServices::EndWaitCursor() {
    // An End without a matching Begin does nothing, so it cannot remove an override cursor set
    // elsewhere.
    if (waitDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitDepth_;
    }
}
