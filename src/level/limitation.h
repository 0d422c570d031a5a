// What the `limit` of a level counts. The numbers are written in level files.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {
template <typename E>
struct EnumNames;
}

enum class Limitation : int32_t {
    Moves = 0,  // player moves
    Time = 1,   // seconds
};

template <>
struct engine::EnumNames<Limitation> {
    static constexpr std::pair<const char*, Limitation> items[] = {
        {"Moves", Limitation::Moves},
        {"Time", Limitation::Time},
    };
};
