// Why the print-ready engine refuses something: one of the fixed reasons of base/resources (in
// the interface's words and in English) with the values it names, already written out. The
// command line prints the English; the application shows the same reason in the interface's
// language.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/resources.h"

struct Reason {
    const ReasonText* text = nullptr;  // null: nothing is refused
    std::vector<std::string> values;   // %1, %2, ... in order
    // A reason inside this one, said in the place after the last value (the format's own limit
    // inside "a PNG file cannot hold ...").
    std::shared_ptr<const Reason> detail;

    Reason() = default;
    Reason(const ReasonText& reasonText, std::vector<std::string> reasonValues = {})
        : text(&reasonText), values(std::move(reasonValues)) {}

    bool empty() const { return text == nullptr; }
    // The reason in English, empty when nothing is refused.
    std::string English() const;
};

// `pattern` with %1, %2, ... replaced by `values` (a number without a value is left as it is).
std::string FillReason(const std::string& pattern, const std::vector<std::string>& values);
