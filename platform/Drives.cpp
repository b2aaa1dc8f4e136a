// SPDX-License-Identifier: MIT
#include "platform/Drives.h"

#include "platform/HostFiles.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/RegistryText.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Only ASCII A to Z are changed; any other byte, UTF-8 included, passes as it is.
std::string Lower(std::string text) {
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The value named after the drive under HKLM\Software\Wine\Drives, where the user set one.
std::string ConfiguredType(const fs::path& prefix, char letter) {
    // The registry file is read in full on every call; DriveType reaches this only when neither
    // the filesystem type nor the device has decided.
    auto text = ReadWholeFile(prefix / "system.reg");
    if (!text) {
        return {}; // no registry yet: no drive has a type set
    }
    auto units = wine::FindTextValue(*text, "Software\\Wine\\Drives", std::string{letter, ':'});
    std::string ascii;
    // A missing value counts as empty, and a code unit above ASCII becomes '?', so such a value
    // matches none of the names DriveType knows and falls through to the letter's default.
    for (char16_t c : units.value_or(u"")) {
        ascii += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return Lower(ascii);
}

} // namespace

std::vector<std::string> LogicalDriveStrings() {
    std::vector<std::string> roots;
    auto prefix = wine::PrefixDir();
    if (!prefix) {
        return roots;
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        struct stat st {};
        fs::path link = *prefix / "dosdevices" / std::string{letter, ':'};
        // lstat, not stat: a link counts even when its target is gone, while a plain file or
        // folder of that name does not count. For a link named "d:" the root "D:\" is added.
        if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            roots.push_back(std::string{static_cast<char>(letter - 'a' + 'A'), ':', '\\'});
        }
    }
    return roots;
}

TDriveType DriveType(const std::string& root) {
    auto prefix = wine::PrefixDir();
    // Only the colon is checked, so "C:" and "c:\" give the same letter as "C:\".
    if (!prefix || root.size() < 2 || root[1] != ':') {
        return TDriveType::NoRootDir;
    }
    char letter = Lower(root.substr(0, 1))[0];
    fs::path link = *prefix / "dosdevices" / std::string{letter, ':'};
    struct stat st {};
    struct statfs sfs {};
    // Here the link is followed, so a dangling link that LogicalDriveStrings lists still answers
    // NoRootDir.
    if (stat(link.c_str(), &st) != 0 || statfs(link.c_str(), &sfs) != 0) {
        return TDriveType::NoRootDir;
    }
    switch (static_cast<unsigned long>(sfs.f_type)) {
    case 0x9660:     // iso9660
    case 0x15013346: // udf
    case 0x9fa1:     // supermount
        return TDriveType::CdRom;
    case 0x6969:     // nfs
    case 0xff534d42: // cifs
    case 0xfe534d42: // smb2
    case 0x517b:     // smbfs
    case 0x564c:     // ncpfs
        return TDriveType::Remote;
    case 0x9fa0: // proc
    case 0x1373: // devfs
        return TDriveType::RamDisk;
    default:
        break;
    }
    if (major(st.st_dev) == 2) {
        return TDriveType::Removable; // a floppy device
    }
    std::string configured = ConfiguredType(*prefix, letter);
    if (configured == "hd") {
        return TDriveType::Fixed;
    }
    if (configured == "floppy") {
        return TDriveType::Removable;
    }
    if (configured == "cdrom") {
        return TDriveType::CdRom;
    }
    if (configured == "network") {
        return TDriveType::Remote;
    }
    if (configured == "ramdisk") {
        return TDriveType::RamDisk;
    }
    // With no type found, a: and b: count as floppies; "D:\" on an ordinary disk with nothing
    // configured gives Fixed.
    return letter <= 'b' ? TDriveType::Removable : TDriveType::Fixed;
}

} // namespace platform
