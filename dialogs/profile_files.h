// Lens profiles through the file dialogs: one chosen and read, with the file, the line and the key
// of a bad one said; one saved where the user says, asked before a file is replaced.
#pragma once

class QWidget;

namespace printready {
struct LensProfile;
}

// Asks for a profile and reads it. False when none was chosen, or after saying why the chosen
// file cannot be read.
bool LoadLensProfileAsked(QWidget* owner, printready::LensProfile& profile);

// Asks where to save `profile` (a name without an extension gets ".profile" under the profile
// filter), asks before a file is replaced, and writes it. False when cancelled, or after saying
// why it was not written.
bool SaveLensProfileAsked(QWidget* owner, const printready::LensProfile& profile);
