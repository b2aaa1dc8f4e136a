// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

// The error classes the program's handlers can raise. Every one of them ends the handler
// and is shown in the standard error box with its text.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The data file could not be created.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// The game's registry value could not be read or stored.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// A program could not be started, or a platform call failed outright.
class EOSError : public Exception {
public:
    using Exception::Exception;
};
