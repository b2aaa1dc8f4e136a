// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>

// Makes a standard stream of the C library (stdout, stderr) write to the handle, and the
// handle the process's standard handle for it (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE). A
// windowed program starts without them, and the library then keeps its streams closed for
// good: reopening a stream by name fails, so the stream is made anew on the handle.
// The handle is void* so that this header needs no windows.h.
bool BindStandardStream(std::FILE* stream, unsigned long which, void* handle);
