// The resource tables without a toolkit: every command the menus, the accelerators and the
// toolbar use has one symbolic name of its own (the QAction's objectName) and a string-table entry
// (its prompt).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/resources.h"

namespace {

std::set<int> CommandsInTables() {
    std::set<int> ids;
    for (const PopupResource& popup : MainMenuResource()) {
        for (const MenuItemResource& item : popup.items) {
            ids.insert(item.id);
        }
    }
    for (const MenuItemResource& item : ContextMenuResource().items) {
        ids.insert(item.id);
    }
    // The language submenu stands in the main menu as ID_VIEW_LANGUAGE, which is no command.
    ids.erase(ID_VIEW_LANGUAGE);
    for (const MenuItemResource& item : LanguageMenuResource().items) {
        ids.insert(item.id);
    }
    for (const AcceleratorResource& accelerator : AcceleratorTable()) {
        ids.insert(accelerator.id);
    }
    for (const int id : ToolbarButtons()) {
        ids.insert(id);
    }
    ids.erase(0);  // separators
    return ids;
}

TEST(Resources, EveryCommandInTheTablesHasANameAndAPrompt) {
    const std::set<int> ids = CommandsInTables();
    ASSERT_FALSE(ids.empty());
    std::set<std::string> names;
    for (const int id : ids) {
        const char* name = CommandSymbol(id);
        ASSERT_NE(name, nullptr) << id;
        EXPECT_EQ(std::strncmp(name, "ID_", 3), 0) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " names two commands";
        EXPECT_NE(ResourceString(id), nullptr) << name;
    }
}

TEST(Resources, UnknownIdsHaveNoTextAndNoName) {
    EXPECT_EQ(ResourceString(1), nullptr);
    EXPECT_EQ(CommandSymbol(1), nullptr);
    EXPECT_EQ(CommandSymbol(IDS_APP_NAME), nullptr);  // a string, not a command
    EXPECT_STREQ(ResourceString(IDS_APP_NAME), "tavelin");
}

}  // namespace
