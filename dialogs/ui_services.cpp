/*
 * Keeps the single UiServices pointer that SetUi replaces and Ui hands out by reference.
 */
#include "dialogs/ui_services.h"

#include <cassert>

namespace {
UiServices* g_services = nullptr;
}

UiServices& Ui() {
    assert(g_services != nullptr && "SetUi must be called before any command runs");
    return *g_services;
}

// Never deleted here, so the object must outlive every later call to Ui.
void SetUi(UiServices* services) {
    g_services = services;
}
