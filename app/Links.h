// SPDX-License-Identifier: MIT
#pragma once

// The addresses and credits the window shows: ours, kept in this one place.
namespace links {

inline constexpr const char* TallowickHomepage = "https://www.tallowick.example/";
inline constexpr const char* MakerHomepage = "https://www.quorrin.example/";
inline constexpr const char* CreditLine = "Written by";
inline constexpr const char* AuthorCaption = "Rook {Quorrin}";
inline constexpr const char* AuthorMail = "mailto:rook@quorrin.example";

} // namespace links
