/*
 * Puts a lens profile's keys into a dialog's fields, and moves profiles between files and the user
 * through the UiServices file dialogs and message boxes. ShowLensProfile writes only the keys the
 * profile holds, each number through the profile's own number text, and uses ShowProfileLength for
 * the margin and bleed. LoadLensProfileAsked and SaveLensProfileAsked return false on a cancelled
 * dialog or after showing the engine's error text in a message box, so a caller acts only on true.
 */
#include "dialogs/profile_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <string>

#include "base/units.h"
#include "dialogs/dialog_support.h"
#include "dialogs/qt_resources.h"
#include "dialogs/ui_services.h"
#include "printready/lens_profile.h"

namespace {

QString Number(double value) {
    return QString::fromStdString(printready::ProfileNumberText(value));
}

}  // namespace

void ShowProfileLength(const printready::ProfileLength& length, QLineEdit* field, QComboBox* unit) {
    field->setText(Number(length.value));
    // A negative index means the profile names no unit the list knows; the list then keeps the
    // unit it already shows.
    const int index = ParseUnitName(length.unit);
    if (index >= 0) {
        unit->setCurrentIndex(index);
    }
}

void ShowLensProfile(const printready::LensProfile& profile, const LensProfileFields& fields) {
    // Both resolutions must be present. Equal ones show as one number ("720"), different ones as
    // "1440 x 720", the form the editable list takes.
    if (profile.dpiX && profile.dpiY) {
        fields.dpi->setCurrentText(
            *profile.dpiX == *profile.dpiY
                ? QString::number(*profile.dpiX)
                : QStringLiteral("%1 x %2").arg(*profile.dpiX).arg(*profile.dpiY));
    }
    if (profile.lpi) {
        fields.lpi->setText(Number(*profile.lpi));
    }
    if (profile.direction) {
        // Horizontal selects index 1; any other direction shows as vertical, index 0.
        fields.direction->setCurrentIndex(*profile.direction == kLensHorizontal ? 1 : 0);
    }
    if (profile.phase) {
        fields.phase->setText(Number(*profile.phase));
    }
    if (profile.reverse) {
        fields.reverse->setChecked(*profile.reverse);
    }
    if (profile.mirror) {
        fields.mirror->setChecked(*profile.mirror);
    }
    if (profile.sampling) {
        // Blend selects index 1; any other sampling shows as nearest, index 0.
        fields.sampling->setCurrentIndex(*profile.sampling == printready::Sampling::kBlend ? 1 : 0);
    }
    if (profile.margin) {
        ShowProfileLength(*profile.margin, fields.margin, fields.marginUnit);
    }
    if (profile.bleed) {
        ShowProfileLength(*profile.bleed, fields.bleed, fields.bleedUnit);
    }
}

bool LoadLensProfileAsked(QWidget* owner, printready::LensProfile& profile) {
    const UiServices::FileDialogResult chosen =
        Ui().GetOpenFileNames(owner, UiText(txt::kProfileFilter));
    if (!chosen.accepted || chosen.paths.isEmpty()) {
        return false;
    }
    std::string error;
    // The open dialog may return several files, but only the first is read.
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
    // The extension is added only while the profile filter asked for above is still selected and
    // the name has none, so a name typed under another filter stays as written. The replace
    // question that follows is about the name actually written.
    if (chosen.filterIndex == 1 && QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".profile");
    }
    if (!dlg::MayReplace(owner, path)) {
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
