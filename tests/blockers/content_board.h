// A test board with the game's own chip, blocker and effect templates and clips: pieces
// are made by content key exactly as the field construction makes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../board/board_fixture.h"
#include "blockers/iblock.h"
#include "blockers/jelly.h"
#include "blockers/weed.h"
#include "board/content_assistant.h"
#include "chips/sugar_chip.h"
#include "engine/animation_clip.h"
#include "engine/resources.h"
#include "engine/templates.h"

namespace board_test {

// Loads the content files once per process (another test may have cleared the templates).
inline void LoadGameContent() {
    engine::ContentErrors errors;
    auto assets = engine::Resources::root();
    if (!engine::AnimationClips::Find("ChipAwake"))
        for (const char* f : {"clips/chips.json", "clips/blockers.json"})
            engine::AnimationClips::LoadFile(assets / f, errors);
    if (!engine::Templates::Has("SimpleChipRed"))
        for (const char* f :
             {"templates/chips.json", "templates/blockers.json", "templates/effects.json"})
            engine::Templates::LoadFile(assets / f, errors);
    ASSERT_FALSE(errors.hasErrors()) << errors.ToString();
}

struct ContentBoard : BoardFixture {
    ContentBoard() {
        LoadGameContent();
        content = scene.CreateGameObject("Content")->AddComponent<ContentAssistant>();
        Chip::onSoundShot = [this](const std::string& s) { sounds.push_back(s); };
    }

    // A chip made from its template and put into the cell at `at`, at rest (or `offset`
    // away from the centre, on its way in).
    Chip* Make(const std::string& key, int2 at, engine::Vector3 offset = {}) {
        engine::GameObject* o = content->GetItem(key);
        EXPECT_TRUE(o) << key;
        if (!o) return nullptr;
        auto* chip = o->GetComponent<Chip>();
        Slot* slot = Slot::GetSlot(at);
        o->transform()->SetPosition(slot->transform()->position() + offset);
        slot->SetChip(chip);
        return chip;
    }

    // A blocker placed in its cell the way the field construction places one.
    template <typename Kind>
    Kind* Place(const std::string& key, int2 at, int level = 1) {
        engine::GameObject* o = content->GetItem(key);
        EXPECT_TRUE(o) << key;
        if (!o) return nullptr;
        Slot* slot = Slot::GetSlot(at);
        o->transform()->SetParent(slot->transform(), false);
        auto* block = o->GetComponent<Kind>();
        slot->block = block;
        block->slot = slot;
        block->level = level;
        block->Initialize();
        return block;
    }

    Jelly* PutJelly(const std::string& key, int2 at) {
        engine::GameObject* o = content->GetItem(key);
        Slot* slot = Slot::GetSlot(at);
        o->transform()->SetParent(slot->transform(), false);
        slot->jelly = o->GetComponent<Jelly>();
        return slot->jelly.get();
    }

    // Steps until nothing on the board moves or animates (at most `limit` frames); the
    // number of frames it took, or −1 when the board never settled.
    int Settle(int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (Chip::busyList.empty()) return i;
        }
        return -1;
    }

    int CountOf(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    // Live objects of the scene with this name.
    int ObjectsNamed(const std::string& name) const {
        int n = 0;
        for (engine::GameObject* o : scene.objects())
            if (o->alive() && o->name == name) ++n;
        return n;
    }

    // Cells in shadow: no generator reaches them by straight falling. A board built in a
    // test starts with every cell lit until gravity works out the shading; on a board
    // without generators that leaves every cell in shadow.
    int Shaded() const {
        int n = 0;
        for (auto& [coord, ref] : Slot::all)
            if (ref && ref->GetShadow()) ++n;
        return n;
    }

    ContentAssistant* content = nullptr;
    std::vector<std::string> sounds;
};

}  // namespace board_test
