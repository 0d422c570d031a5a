// Included before every file of the browser build: what the game uses from C++20 that the
// browser toolchain's C++ library lacks, in the standard's names.
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <type_traits>
#include <utility>
#include <version>

namespace std {
#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// The shortest text that reads back as the same number, as std::to_chars gives it.
namespace web_detail {
template <class F>
inline to_chars_result ShortestText(char* first, char* last, F value, int maxDigits) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        F back = static_cast<F>(std::is_same_v<F, float> ? std::strtof(buf, nullptr)
                                                         : std::strtod(buf, nullptr));
        if (back == value) break;
    }
    // "1e+07" as the library writes it is fine; a width that does not fit is an error.
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(n));
    return {first + n, errc{}};
}
}  // namespace web_detail
inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_detail::ShortestText(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_detail::ShortestText(first, last, value, 17);
}

#ifndef __cpp_lib_jthread
// The browser build runs on one thread (hardware_concurrency() is 1), so the game never
// starts one; this lets the code that could compile.
class jthread {
  public:
    template <class F, class... A>
    explicit jthread(F&& f, A&&... a) : thread_(std::forward<F>(f), std::forward<A>(a)...) {}
    jthread(jthread&&) = default;
    ~jthread() {
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
};
#endif
}  // namespace std
#endif
