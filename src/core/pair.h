// Unordered pairs: the key of the mix table (two chip kinds) and of walls (two cells), found
// the same whichever way round they are looked up.
#pragma once

#include <functional>
#include <string>

namespace Tamsel::Utils {

template <typename T>
struct Pair {
    T a{};
    T b{};

    Pair() = default;
    Pair(T a_, T b_) : a(std::move(a_)), b(std::move(b_)) {}

    bool operator==(const Pair& o) const {
        return (a == o.a && b == o.b) || (a == o.b && b == o.a);
    }
    // The sum of the two hashes, so (a, b) and (b, a) hash alike.
    size_t GetHashCode() const { return std::hash<T>{}(a) + std::hash<T>{}(b); }
};

// The pair of two chip kind names used by the mix table.
using StringPair = Pair<std::string>;

}  // namespace Tamsel::Utils

template <typename T>
struct std::hash<Tamsel::Utils::Pair<T>> {
    size_t operator()(const Tamsel::Utils::Pair<T>& p) const noexcept { return p.GetHashCode(); }
};
