// Command tables and their route: the first target that lists a command runs it and decides
// whether it is enabled, whatever the targets after it list; a command none lists is disabled.
#include <gtest/gtest.h>

#include <vector>

#include "base/command_target.h"

namespace {

constexpr int kSave = 1;
constexpr int kOpen = 2;
constexpr int kAbout = 3;
constexpr int kUnlisted = 4;

// Lists Save (enabled while `ready`) and Open (always); records what it runs.
class Front : public CommandTable<Front> {
  public:
    static const std::vector<Command<Front>>& Commands() {
        static const std::vector<Command<Front>> table = {
            {kSave, &Front::OnSave, &Front::IsReady},
            {kOpen, &Front::OnOpen},
        };
        return table;
    }
    bool ready = false;
    std::vector<int> ran;

  private:
    bool IsReady() const { return ready; }
    void OnSave() { ran.push_back(kSave); }
    void OnOpen() { ran.push_back(kOpen); }
};

// Lists Save and About, both always enabled.
class Back : public CommandTable<Back> {
  public:
    static const std::vector<Command<Back>>& Commands() {
        static const std::vector<Command<Back>> table = {
            {kSave, &Back::OnSave},
            {kAbout, &Back::OnAbout},
        };
        return table;
    }
    std::vector<int> ran;

  private:
    void OnSave() { ran.push_back(kSave); }
    void OnAbout() { ran.push_back(kAbout); }
};

TEST(CommandTable, RunsWhatItListsAndAppliesItsRule) {
    Front front;
    EXPECT_EQ(front.CommandEnabled(kSave), false);
    EXPECT_EQ(front.CommandEnabled(kOpen), true);
    EXPECT_EQ(front.CommandEnabled(kAbout), std::nullopt);
    EXPECT_FALSE(front.HandlesCommand(kSave));
    front.ready = true;
    EXPECT_TRUE(front.HandlesCommand(kSave));

    // The rule decides the state; a listed command still runs when asked, as before the tables.
    front.ready = false;
    EXPECT_TRUE(front.OnCommand(kSave));
    EXPECT_TRUE(front.OnCommand(kOpen));
    EXPECT_FALSE(front.OnCommand(kAbout));
    EXPECT_EQ(front.ran, (std::vector<int>{kSave, kOpen}));
}

TEST(CommandRoute, TheFirstTargetThatListsACommandDecides) {
    Front front;
    Back back;
    const CommandRoute route({nullptr, &front, nullptr, &back});

    // Save: Front lists it, so its rule holds even though Back would enable it.
    EXPECT_FALSE(route.IsEnabled(kSave));
    front.ready = true;
    EXPECT_TRUE(route.IsEnabled(kSave));
    EXPECT_TRUE(route.IsEnabled(kOpen));
    EXPECT_TRUE(route.IsEnabled(kAbout));  // past Front, which does not list it
    EXPECT_FALSE(route.IsEnabled(kUnlisted));

    EXPECT_TRUE(route.OnCommand(kSave));
    EXPECT_TRUE(route.OnCommand(kAbout));
    EXPECT_FALSE(route.OnCommand(kUnlisted));
    EXPECT_EQ(front.ran, (std::vector<int>{kSave}));
    EXPECT_EQ(back.ran, (std::vector<int>{kAbout}));
}

}  // namespace
