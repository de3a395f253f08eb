// Sizes on paper. The document's GetPhysicalSize and DeriveFinishedSize are built on these, and
// the command-line tool uses them directly.
#pragma once

#include <utility>

#include "document/composition_settings.h"
#include "image/physical_size.h"

// Derives finishedWidth and finishedHeight from the largest source size (maxWidth x maxHeight
// pixels), the pixels per lens and the lens pitch; repairs out-of-range pixels per lens, lens
// direction and units as the document does.
void DeriveFinishedSize(CompositionSettings& settings, int maxWidth, int maxHeight);

// The finished size in thousandths of an inch (each side truncated; an unknown unit gives 0).
std::pair<int, int> FinishedSizeInMils(const CompositionSettings& settings);

// The resolution basis handed to the writers: the finished size in hundredths of a millimetre.
PhysicalSize FinishedSizeForSave(const CompositionSettings& settings);
