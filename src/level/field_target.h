// The goal of a level. The numbers are written in level files and must never change.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {
template <typename E>
struct EnumNames;
}

enum class FieldTarget : int32_t {
    None = 0,       // reach the score target only
    Jelly = 1,      // destroy every jelly
    Block = 2,      // destroy every blocker of the kind "Block"
    Color = 3,      // collect a number of chips of each colour
    SugarDrop = 4,  // bring sugar drops down to the exit cells
    Jam = 5,        // cover every cell with jam
};

template <>
struct engine::EnumNames<FieldTarget> {
    static constexpr std::pair<const char*, FieldTarget> items[] = {
        {"None", FieldTarget::None},           {"Jelly", FieldTarget::Jelly},
        {"Block", FieldTarget::Block},         {"Color", FieldTarget::Color},
        {"SugarDrop", FieldTarget::SugarDrop}, {"Jam", FieldTarget::Jam},
    };
};
