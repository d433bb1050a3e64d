// SPDX-License-Identifier: GPL-3.0-or-later
// A batch runs case after case on one outcome, one request and one list of
// words, each keeping its storage: the records must be those that fresh ones
// give, whatever the line before left behind.
#include "case.h"
#include "output.h"
#include "run.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Lines of every page and status, each unlike its neighbours: long words
// before short ones, many fields before few, the other mode before the
// usual, a density message, an error box and a usage error between cases
// with results.
const std::vector<std::string> kLines = {
    "former --attenuation LInEdit=200 DiamInEdit=0.3 REdit=50 AttInEdit=2",
    "former LInEdit=200",
    "former PlotnEdit=0.5",
    "former IsoEdit=-0.5",
    "turns VitLEdit=100.000000000001 VitAEdit=10 VitDiamEdit=0.5 VitD2Edit=10 IsoEdit=0.01",
    "turns",
    "inductance AEdit=1e300 TiEdit=1e300",
    "inductance AEdit=10 TiEdit=5 D2Edit=20 DiamEdit=0.3 IsoEdit=0.02 PlotnEdit=1.1",
    "single OdnVitEdit=12 OdnDiamEdit=8 OdnLengthEdit=15.5",
    "single OdnLengthEdit=1",
    "single OdnVitEdit=0",
    "single 'OdnVitEdit=a long text that is no number at all'",
    "single OdnVitEdit=5",
    "nopage OdnVitEdit=5",
    "single OdnVitEdit=1:3:1 OdnDiamEdit=10:20:10",
    "former --attenuation",
    "single \"OdnVitEdit=1\" OdnVitEdit=2",
    "turns VitLEdit=\xd0\xb9\xff",
    "former",
};

// The records of every line, reusing the objects or making them afresh.
std::string Records(bool json, bool reference, bool reuse, std::set<std::string>* statuses) {
    std::string out;
    std::vector<const calc::PageInfo*> pages;
    for (const calc::PageInfo& p : calc::Pages())
        pages.push_back(&p);
    const auto writer = json ? cli::MakeJsonWriter(out, true, reference)
                             : cli::MakeCsvWriter(out, true, pages, reference);
    writer->begin();
    cli::Outcome keptOutcome;
    cli::CaseRequest keptRequest;
    std::vector<std::string> keptWords;
    std::vector<std::pair<std::string, std::string>> keptFields;
    long line = 0;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& text : kLines) {
            cli::Outcome freshOutcome;
            cli::CaseRequest freshRequest;
            std::vector<std::string> freshWords;
            std::vector<std::pair<std::string, std::string>> freshFields;
            cli::Outcome& outcome = reuse ? keptOutcome : freshOutcome;
            cli::CaseRequest& request = reuse ? keptRequest : freshRequest;
            std::vector<std::string>& words = reuse ? keptWords : freshWords;
            auto& fields = reuse ? keptFields : freshFields;
            ++line;
            std::string why = cli::SplitWords(text, words);
            if (why.empty())
                why = cli::ParseCase(words, '.', request);
            if (!why.empty()) {
                outcome.page = nullptr;
                outcome.attenuation = false;
                outcome.inputs.clear();
                outcome.status = cli::Status::Usage;
                outcome.message = why;
                outcome.referenceMicrohenry.reset();
                outcome.deviationPercent.reset();
                writer->write({line, &outcome});
                statuses->insert(cli::StatusName(outcome.status));
                continue;
            }
            for (std::size_t i = 0; i < request.count; ++i) {
                cli::ExpandCase(request, i, '.', fields);
                cli::RunCase(*request.page, request.attenuation, fields, '.', outcome, reference);
                writer->write({line, &outcome});
                statuses->insert(cli::StatusName(outcome.status));
            }
        }
    }
    return out;
}

TEST(BatchReuse, RecordsOfReusedObjectsAreThoseOfFreshOnes) {
    for (const bool json : {true, false}) {
        for (const bool reference : {false, true}) {
            std::set<std::string> statuses;
            const std::string reused = Records(json, reference, true, &statuses);
            const std::string fresh = Records(json, reference, false, &statuses);
            EXPECT_EQ(reused, fresh) << (json ? "json" : "csv") << " " << reference;
            EXPECT_EQ(statuses, (std::set<std::string>{"ok", "no-value", "rejected", "density",
                                                       "error", "usage"}));
        }
    }
}

TEST(BatchReuse, AReusedRequestHoldsOnlyItsOwnLine) {
    std::vector<std::string> words;
    cli::CaseRequest request;
    ASSERT_EQ(cli::SplitWords("former --attenuation LInEdit=200000000000000 REdit=50 "
                              "DiamInEdit=0.3 AttInEdit=2",
                              words),
              "");
    ASSERT_EQ(cli::ParseCase(words, '.', request), "");
    ASSERT_EQ(cli::SplitWords("single OdnVitEdit=1:3:1", words), "");
    EXPECT_EQ(words, (std::vector<std::string>{"single", "OdnVitEdit=1:3:1"}));
    ASSERT_EQ(cli::ParseCase(words, '.', request), "");
    EXPECT_EQ(request.page, calc::FindPage("single"));
    EXPECT_FALSE(request.attenuation);
    EXPECT_EQ(request.fields,
              (std::vector<std::pair<std::string, std::string>>{{"OdnVitEdit", "1:3:1"}}));
    EXPECT_EQ(request.count, 3u);
    ASSERT_EQ(cli::SplitWords("turns", words), "");
    ASSERT_EQ(cli::ParseCase(words, '.', request), "");
    EXPECT_TRUE(request.fields.empty());
    EXPECT_TRUE(request.sweeps.empty());
    EXPECT_EQ(request.count, 1u);
}

} // namespace
