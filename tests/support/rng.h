// A small deterministic generator, so every platform runs the same cases.
#ifndef TARNWICK_TESTS_RNG_H
#define TARNWICK_TESTS_RNG_H

#include <cstdint>
#include <string>

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    // splitmix64
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi].
    int32_t in(int32_t lo, int32_t hi)
    {
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        return static_cast<int32_t>(lo + static_cast<int64_t>(next() % span));
    }

    bool chance(int percent) { return in(1, 100) <= percent; }

    // n bytes drawn from alphabet.
    std::string bytes(size_t n, const std::string &alphabet)
    {
        std::string s(n, '\0');
        for (char &c : s)
            c = alphabet[static_cast<size_t>(next() % alphabet.size())];
        return s;
    }

private:
    uint64_t state_;
};

#endif
