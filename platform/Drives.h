// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The drives of the Windows machine, as Wine answers for the prefix: its dosdevices links.
namespace platform {

enum class TDriveType {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// Root paths ("C:\") of the links a: to z: in dosdevices, in letter order.
std::vector<std::string> LogicalDriveStrings();

// The type of the drive whose root is given ("C:\"), decided the way Wine decides it.
TDriveType DriveType(const std::string& root);

} // namespace platform
