// Test seams of the composition: the two steps a test cannot otherwise steer. Production code
// never sets them.
#pragma once

#include <string>

namespace interlacer_testing {

// Replaces MakeTempFileName inside ComposeFinishedImage, so that a test can hand out a chosen
// name. Null restores the real one. Returns the previous replacement.
using TempNameSource = std::string (*)();
TempNameSource SetTempNameSource(TempNameSource source);

// Called by ComposeFinishedImage after the composite file is complete and before it is loaded
// back, with the file's path; lets a test spoil the file. Null removes it. Returns the previous.
using AfterWriteHook = void (*)(const std::string& path);
AfterWriteHook SetAfterWriteHook(AfterWriteHook hook);

}  // namespace interlacer_testing
