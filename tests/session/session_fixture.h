// A board drawn as a picture for the session's tests, with a playing session, the field
// assistant as the piece factory (it can make the special kinds the tests name, and every
// one it makes is recorded), and the session's rule tables cleared.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../board/board_fixture.h"
#include "board/content_assistant.h"
#include "board/field_assistant.h"
#include "engine/templates.h"
#include "session/session_assistant.h"
#include "session/session_events.h"

namespace session_test {

using namespace board_test;
using Solution = SessionAssistant::Solution;

constexpr int R = 0, G = 1, B = 2, Y = 3, P = 4, O = 5;

// The special kinds the factory of the tests can make, in every colour.
inline const std::vector<std::string> kSpecialKinds = {"SimpleBomb", "CrossBomb", "Ladybird"};

// Loads the templates of those kinds (once per test).
void LoadSpecialTemplates();

struct SessionFixture : BoardFixture {
    struct Made {
        int2 coord;
        std::string kind;
        int id;
    };

    SessionFixture() {
        LoadSpecialTemplates();
        scene.CreateGameObject("Content")->AddComponent<ContentAssistant>();
        field = scene.CreateGameObject("Field")->AddComponent<FieldAssistant>();
        session->combinations.clear();
        session->mixes.clear();
        session->chipInfos.clear();
        for (const std::string& kind : kSpecialKinds)
            session->chipInfos.push_back({kind, kind, true, ""});
        session->movesCount = 20;
        SessionEvents::main().onSpecial.push_back(
            [this](const std::string& kind, int x, int y, int id) {
                made.push_back({{x, y}, kind, id});
            });
        Chip::onSoundShot = [this](const std::string& name) { sounds.push_back(name); };
    }
    ~SessionFixture() override {
        SessionAssistant::onShowLosePopup = nullptr;
        SessionEvents::main().Clear();
        // The test kinds replaced the shipped templates; a later test that loads the game's
        // content must find the registry empty and load the real ones.
        engine::Templates::Clear();
    }

    // Builds the board of a picture, top row first: R G B Y P O are the six colours, U the
    // universal colour, S a stone, D a sugar drop, '.' an empty cell, ' ' no cell at all.
    void Lay(const std::vector<std::string>& rows) {
        const int height = static_cast<int>(rows.size());
        int width = 0;
        for (auto& r : rows)
            width = std::max(width, static_cast<int>(r.size()));
        LevelProfile::main->width = width;
        LevelProfile::main->height = height;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < static_cast<int>(rows[row].size()); ++x)
                if (rows[row][x] != ' ') AddSlot({x, height - 1 - row});
        Slot::Initialize();
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < static_cast<int>(rows[row].size()); ++x)
                Put({x, height - 1 - row}, rows[row][x]);
    }

    // A new board in place of the old one.
    void Relay(const std::vector<std::string>& rows) {
        // The old board may already be gone (a level that ended removes it).
        if (engine::GameObject* old = Slot::folder.get()) engine::DestroyImmediate(old);
        folder = scene.CreateGameObject("Slots");
        Slot::folder = folder;
        Slot::all.clear();
        Lay(rows);
    }

    Chip* Put(int2 at, char kind) {
        static const std::string colours = "RGBYPO";
        if (auto i = colours.find(kind); i != std::string::npos)
            return AddChip(at, static_cast<int>(i));
        if (kind == 'U') return AddChip(at, Chip::universalColorId);
        if (kind == 'S') return Kind(AddChip(at, Chip::uncoloredId), "Stone", false);
        if (kind == 'D') {
            Chip* c = Kind(AddChip(at, Chip::uncoloredId), "Sugar", false);
            c->destroyable = false;
            return c;
        }
        return nullptr;
    }

    static Chip* Kind(Chip* c, const std::string& type, bool matchable = true) {
        auto* kind = c->GetComponent<TestKind>();
        kind->type = type;
        kind->matchable = matchable;
        c->chipType = type;
        return c;
    }

    static Slot* At(int x, int y) { return Slot::GetSlot(x, y); }
    static Chip* ChipAt(int x, int y) {
        Slot* s = At(x, y);
        return s ? s->chip() : nullptr;
    }
    static void PutBlock(Slot* s) { s->block = s->gameObject()->AddComponent<TestBlock>(); }

    // The board as a picture again, for comparing arrangements.
    static std::string Picture() {
        std::string out;
        for (int y = LevelProfile::main->height - 1; y >= 0; --y) {
            for (int x = 0; x < LevelProfile::main->width; ++x) {
                Chip* c = ChipAt(x, y);
                out += !At(x, y) ? ' ' : !c ? '.' : c->IsColored() ? "RGBYPO"[c->id] : '*';
            }
            out += '\n';
        }
        return out;
    }

    static std::vector<Chip*> Chips(const Solution& s) {
        std::vector<Chip*> out;
        for (auto& c : s.chips)
            out.push_back(c.get());
        return out;
    }

    // A press, a move by `by` and a release with the mouse from the screen point `from`,
    // one frame each.
    void Drag(engine::Vector2 from, engine::Vector2 by);

    FieldAssistant* field = nullptr;
    std::vector<Made> made;
    std::vector<std::string> sounds;
};

}  // namespace session_test
