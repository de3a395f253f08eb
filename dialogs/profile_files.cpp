#include "dialogs/profile_files.h"

#include <QFileInfo>
#include <string>

#include "dialogs/dialog_support.h"
#include "dialogs/qt_resources.h"
#include "dialogs/ui_services.h"
#include "printready/lens_profile.h"

bool LoadLensProfileAsked(QWidget* owner, printready::LensProfile& profile) {
    const UiServices::FileDialogResult chosen =
        Ui().GetOpenFileNames(owner, UiText(txt::kProfileFilter));
    if (!chosen.accepted || chosen.paths.isEmpty()) {
        return false;
    }
    std::string error;
    if (!printready::LoadLensProfile(PathBytes(chosen.paths.first()), profile, error)) {
        Ui().MessageBox(owner, UiText(txt::kProfileCannotOpen) + PathText(error), AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    return true;
}

bool SaveLensProfileAsked(QWidget* owner, const printready::LensProfile& profile) {
    const UiServices::FileDialogResult chosen =
        Ui().GetSaveFileName(owner, QString(), UiText(txt::kProfileFilter), 1);
    if (!chosen.accepted || chosen.paths.isEmpty()) {
        return false;
    }
    QString path = chosen.paths.first();
    if (chosen.filterIndex == 1 && QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".profile");
    }
    // Asked about the name that is written, extension included.
    const QFileInfo target(path);
    if ((target.exists() || target.isSymLink()) &&
        Ui().MessageBox(owner, target.fileName() + UiText(txt::kAlreadyExists), AppCaption(),
                        UiServices::Icon::Warning, true) != UiServices::Button::Yes) {
        return false;
    }
    std::string error;
    if (!printready::SaveLensProfile(PathBytes(path), profile, error)) {
        Ui().MessageBox(owner, UiText(txt::kProfileCannotSave) + PathText(error), AppCaption(),
                        UiServices::Icon::Error);
        return false;
    }
    return true;
}
