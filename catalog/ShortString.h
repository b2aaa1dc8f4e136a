// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A text field of fixed capacity N as the data file stores it: one length byte, then
// exactly N character bytes (Windows-1252), no terminator. Bytes after the text carry no
// meaning and are never cleared.
template <std::size_t N> struct TShortString {
    static_assert(N >= 1 && N <= 255, "a short string's length fits one byte");
    static constexpr std::size_t Capacity = N;

    std::uint8_t Length = 0;
    char Chars[N] = {};

    // A length byte beyond the capacity (only a foreign writer makes one) reads as the
    // capacity, so a text never reaches past its field.
    std::size_t size() const { return std::min<std::size_t>(Length, N); }
    bool empty() const { return size() == 0; }
    std::string_view view() const { return {Chars, size()}; }
    std::string str() const { return std::string(view()); }

    // Keeps the first N characters of a longer text, without an error; writes only the
    // length byte and the new characters.
    void assign(std::string_view text) {
        std::size_t n = std::min(text.size(), N);
        Length = static_cast<std::uint8_t>(n);
        if (n > 0) {
            std::memcpy(Chars, text.data(), n);
        }
    }
    TShortString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    // Byte for byte: letter case counts, nothing is trimmed.
    bool operator==(std::string_view text) const { return view() == text; }
    template <std::size_t M> bool operator==(const TShortString<M>& other) const {
        return view() == other.view();
    }
};

// Slots are numbered 1 to 10, as the catalogue counts them.
template <typename T, std::size_t Count> struct TSlotArray {
    T Items[Count];

    T& operator[](int slot) { return Items[static_cast<std::size_t>(slot - 1)]; }
    const T& operator[](int slot) const { return Items[static_cast<std::size_t>(slot - 1)]; }
};
