// Lens profiles through the file dialogs: one chosen and read, with the file, the line and the key
// of a bad one said; one saved where the user says, asked before a file is replaced.
#pragma once

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace printready {
struct LensProfile;
struct ProfileLength;
}  // namespace printready

// A length as a profile writes it, in a field and its unit list; 0 (no unit) leaves the list's
// unit as it is.
void ShowProfileLength(const printready::ProfileLength& length, QLineEdit* field, QComboBox* unit);

// The fields of a dialog that show a lens profile's keys.
struct LensProfileFields {
    QComboBox* dpi;  // editable: "720", "1440 x 720"
    QLineEdit* lpi;
    QComboBox* direction;  // vertical, horizontal
    QLineEdit* phase;
    QCheckBox* reverse;
    QCheckBox* mirror;
    QComboBox* sampling;  // nearest, blend
    QLineEdit* margin;
    QComboBox* marginUnit;  // mm, cm, in
    QLineEdit* bleed;
    QComboBox* bleedUnit;
};

// Shows each key `profile` has in its field, every number to its last decimal; the fields of the
// keys it leaves out keep what they show.
void ShowLensProfile(const printready::LensProfile& profile, const LensProfileFields& fields);

// Asks for a profile and reads it. False when none was chosen, or after saying why the chosen
// file cannot be read.
bool LoadLensProfileAsked(QWidget* owner, printready::LensProfile& profile);

// Asks where to save `profile` (a name without an extension gets ".profile" under the profile
// filter), asks before a file is replaced, and writes it. False when cancelled, or after saying
// why it was not written.
bool SaveLensProfileAsked(QWidget* owner, const printready::LensProfile& profile);
