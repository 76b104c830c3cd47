// tarnedit refs on a database in which every kind of reference occurs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../database/every_reference.h"
#include "tarnedit_runner.h"

namespace tarn {
namespace {

// The database is built in memory but reaches the tests only as a saved file, the way the program
// itself gets it.
class RefsCommand : public testing::Test {
protected:
    void SetUp() override {
        GameDatabase database;
        test::BuildEveryReference(database);
        ASSERT_TRUE(database.Save(run_.PathOf("game.dat")));
    }
    test::TarneditRunner run_;
};

// The line feed that ends the text adds no empty line: "a\nb\n" gives a and b, and an empty text
// gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(RefsCommand, PrintsOneLinePerReferringFieldOfEveryKind) {
    for (const test::ReferenceTarget& target : test::EveryReferenceTarget()) {
        SCOPED_TRACE(target.Name);
        const test::RunResult refs =
            run_.Tarnedit("refs " + run_.Quoted("game.dat") + " " + std::string(target.Name));
        EXPECT_EQ(refs.Status, 0) << refs.Err;
        // Whole lists are compared, so a missing, extra or reordered line fails.
        EXPECT_EQ(SplitLines(refs.Out), target.Lines);
    }
}

TEST_F(RefsCommand, JsonNamesTheHolderAndTheField) {
    const test::RunResult run =
        run_.Tarnedit("refs " + run_.Quoted("game.dat") + " fireball --json");
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Both sides are parsed first, so spacing and the order of keys do not matter.
    EXPECT_EQ(nlohmann::json::parse(run.Out),
              nlohmann::json::parse(
                  R"([{"type": "class", "resource": "WARRIOR", "field": "starting skill 2"}])"));
}

TEST_F(RefsCommand, NothingNamingItIsOneAndBadUseIsTwo) {
    // WARRIOR is in the database, as the holder of a reference in the test above, but nothing
    // refers to it. That is status 1, while NOBODY below gives 2.
    const test::RunResult none = run_.Tarnedit("refs " + run_.Quoted("game.dat") + " WARRIOR");
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Out, "");
    const test::RunResult json =
        run_.Tarnedit("refs " + run_.Quoted("game.dat") + " WARRIOR --json");
    EXPECT_EQ(json.Status, 1);
    // With --json an empty result is still a document, [], which a caller can parse; without it
    // nothing is printed.
    EXPECT_EQ(nlohmann::json::parse(json.Out), nlohmann::json::array());
    for (const std::string& arguments : {std::string("refs"), "refs " + run_.Quoted("game.dat"),
                                         "refs " + run_.Quoted("game.dat") + " PIC --yes",
                                         "refs " + run_.Quoted("game.dat") + " NOBODY",
                                         "refs " + run_.Quoted("missing.dat") + " PIC"}) {
        SCOPED_TRACE(arguments);
        const test::RunResult bad = run_.Tarnedit(arguments);
        EXPECT_EQ(bad.Status, 2);
        EXPECT_EQ(bad.Out, "");
        EXPECT_NE(bad.Err, "");
    }
}

}  // namespace
}  // namespace tarn
