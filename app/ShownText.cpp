// SPDX-License-Identifier: MIT
#include "app/ShownText.h"

#include "platform/Codepage.h"

// Works byte by byte: multibyte UTF-8 sequences pass through unchanged, except the two-byte C1
// controls, while tabs, line ends and other C0 controls become escapes; for example, byte 0x1b
// becomes "\x1b".
std::string Shown(std::string_view utf8) {
    static const char* hex = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            shown += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        } else if (c == 0xc2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9f) {
            auto code = static_cast<unsigned char>(utf8[++i]); // U+0080 to U+009F
            shown += std::string("\\u00") + hex[code >> 4] + hex[code & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string ShownAnsi(std::string_view ansi) {
    // The text is converted to UTF-8 first, so the same escaping applies to it.
    return Shown(platform::AnsiToUtf8(ansi));
}
