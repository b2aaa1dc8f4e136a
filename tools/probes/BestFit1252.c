/* Prints, one a line as "UUUU BB", every character outside Windows-1252 that the "A" calls
 * of the installed Wine turn into a look-alike byte instead of '?'. Its output is the
 * best-fit table in platform/Codepage.cpp. Not part of the build:
 *   x86_64-w64-mingw32-gcc -O1 -o BestFit1252.exe BestFit1252.c
 *   WINEPREFIX=/tmp/probe-prefix wine BestFit1252.exe > bestfit.txt
 */
#include <stdio.h>
#include <windows.h>

int main(void) {
    for (unsigned c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000) {
            continue; /* halves of pairs are no characters of their own */
        }
        WCHAR wide = (WCHAR)c;
        char narrow[4];
        BOOL defaulted = FALSE;
        int n = WideCharToMultiByte(1252, 0, &wide, 1, narrow, sizeof narrow, NULL, &defaulted);
        if (n != 1 || defaulted || narrow[0] == '?') {
            continue;
        }
        WCHAR back = 0;
        MultiByteToWideChar(1252, 0, narrow, 1, &back, 1);
        if (back != wide) {
            printf("%04X %02X\n", c, (unsigned char)narrow[0]);
        }
    }
    return 0;
}
