// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Texts of the record and of the game's "A" calls are bytes in Windows-1252; Wine keeps
// UTF-16 and the host speaks UTF-8. These convert at those edges.
namespace platform {

std::u16string AnsiToUtf16(std::string_view ansi);
// A character Windows-1252 cannot hold becomes its look-alike where the "A" calls have one
// (best fit: U+0100 becomes 'A') and '?' otherwise, as those calls give it.
std::string Utf16ToAnsi(std::u16string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
// Strict: each malformed sequence (overlong forms, surrogates, values above U+10FFFF, a
// stray or missing tail byte) becomes U+FFFD, as Wine decodes host names; a sequence cut
// short by the end of the text is one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// The text with letter case folded as Windows compares names: Latin letters, Latin-1 and
// Latin Extended-A to upper case.
std::u16string FoldCase(std::u16string text);

// The UTF-16LE bytes of a text, without a closing zero, as the registry stores texts.
std::vector<std::uint8_t> Utf16Bytes(std::u16string_view text);

// The characters of a UTF-16LE byte run (an odd last byte is dropped).
std::u16string Utf16FromBytes(const std::vector<std::uint8_t>& bytes);

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
// The Windows-1252 bytes of a text only when they hold it exactly: empty when a character
// would become a look-alike or '?', or the text is no valid UTF-8.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8);

} // namespace platform
