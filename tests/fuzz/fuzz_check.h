// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// What the fuzz targets share: a check that reports what it found and stops the run (so that
// libFuzzer keeps the input as a crash), and the reading of numbers from the input bytes.

#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Bit for bit: a NaN equals a NaN of the same bits, and 0 and -0 differ.
inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The input read front to back: each value takes the next bytes, and bytes past the end read
// as 0, so that every input, however short, gives values.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size) {}

    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : std::uint8_t{0}; }
    std::uint64_t Bits64() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        }
        return bits;
    }
    std::uint32_t Bits32() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) {
            bits |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return bits;
    }
    // Any double: the 8 bytes are its bit pattern (little-endian), NaNs and infinities
    // included.
    double Double() {
        const std::uint64_t bits = Bits64();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A value from low up to high, evenly spread.
    double Uniform(double low, double high) {
        const double u = static_cast<double>(Bits64() >> 11) * 0x1p-53;
        return low + u * (high - low);
    }
    // A value from low to high (both above 0) spread evenly over the decades.
    double LogUniform(double low, double high) {
        const double u = static_cast<double>(Bits64() >> 11) * 0x1p-53;
        return std::exp(std::log(low) + u * (std::log(high) - std::log(low)));
    }
    // The bytes that are left.
    std::string_view Rest() {
        const auto* first = reinterpret_cast<const char*>(m_data + m_pos);
        const std::string_view rest(first, m_size - m_pos);
        m_pos = m_size;
        return rest;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

inline std::string Hex(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}
