#pragma once
// A running game for the police and arrest windows: a real Dealing window started through
// newGame, with days that bring no chance events, so that every draw a test cares about is one it
// queued itself.
#include <QPointer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Maintenance.h"
#include "core/Preferences.h"
#include "game/Dealing.h"
#include "support/GameFixture.h"
#include "support/TestEnv.h"

class EncounterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::Reset();
        Preferences::sounds = false;
        Globals::umbrellas = MakeTestAreas({"Harbor", "Old Quarter"});
        Globals::dontAskSave = false;
        StartGame(7);
    }

    // A new game on the first day, with 5000 in cash and fresh statistics.
    void StartGame(std::optional<uint64_t> seed = std::nullopt) {
        TestGame start;
        start.seed = seed;
        start.place = 0;
        start.begin = [](Dealing& game) {
            // Four different drugs off the market, then a quiet first day.
            Globals::rng().Queue({0, 1, 2, 3});
            QueueQuietDay();
            game.newGame();
        };
        game = StartTestGame(start);
        DrainQueue();
        Globals::stats = {};
        Globals::cash = 5000;
    }

    // Every draw of a day gives the top of its range: no chance roll comes up, so no event
    // window opens and nothing but the day's own bookkeeping changes.
    static void QueueQuietDay() { Globals::rng().Queue(std::vector<double>(kQuietDraws, 1e12)); }

    // Drops what a day left unused of the queue, so that later draws are the test's own.
    static void DrainQueue() {
        while (Globals::rng().Queued() > 0) Globals::rng().InRange(0, 0);
    }

    // The draws made since StartRecording with the given range.
    static std::vector<vt::Random::Draw> DrawsOf(int64_t low, int64_t high) {
        std::vector<vt::Random::Draw> out;
        for (const auto& d : Globals::rng().Draws()) {
            if (d.kind == vt::Random::Draw::InRange && d.low == low && d.high == high) out.push_back(d);
        }
        return out;
    }

    // The texts of the "Urgent Message" windows the player saw, in order.
    std::vector<QString> UrgentMessages() const {
        std::vector<QString> out;
        for (const auto& s : responder_->OfKind(Shown::Modal)) {
            if (s.title == "Urgent Message") out.push_back(s.explanation);
        }
        return out;
    }

    QPointer<Dealing> game;

private:
    static constexpr size_t kQuietDraws = 400;
};
