// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Finding the user's Wine prefixes where the prefix managers keep them, from their own
// files. Everything here only reads, and reads no more of a file than such a file needs: one
// that is longer is skipped, with a note on the standard error stream.
namespace platform::wine {

// Where to look: the user's folders and the prefixes named outright (the command line's,
// WINEPREFIX), in the order they are listed.
struct DiscoveryPlaces {
    std::filesystem::path Home;
    std::filesystem::path DataHome;           // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path ConfigHome;         // $XDG_CONFIG_HOME, else ~/.config
    std::filesystem::path WinetricksPrefixes; // $WINE_PREFIXES, else <DataHome>/wineprefixes
    std::vector<std::pair<std::string, std::filesystem::path>> Named; // source, prefix
    std::string DefaultWine; // what runs the prefixes no manager owns

    // From this process's environment; empty Home when HOME is not set.
    static DiscoveryPlaces FromEnvironment();
};

struct FoundPrefix {
    std::vector<std::string> Sources; // "~/.wine", "Lutris: starcraft", "Steam: app 228980"
    std::string Wine;                 // the Wine or runner that runs it, as its manager names it
    std::filesystem::path Path;
    bool Exists = false; // a folder is there
};

// The prefixes in the order found: named ones, ~/.wine, winetricks, Lutris, Bottles, Steam.
// A prefix reached from several sources is listed once, with each source.
std::vector<FoundPrefix> DiscoverPrefixes(const DiscoveryPlaces& places);

// A scalar of a YAML mapping by its key path ({"game", "prefix"}), from the block style the
// managers write (PyYAML's): plain, single- and double-quoted scalars, folded over several
// lines; empty when the key is missing, null or not a scalar.
std::optional<std::string> YamlScalar(std::string_view text,
                                      std::initializer_list<std::string_view> keys);

// The library folders a Steam libraryfolders.vdf lists, in file order (both the current
// layout, "path" inside each numbered entry, and the older one, the path as the entry).
std::vector<std::string> SteamLibraryFolders(std::string_view vdf);

// What a prefix holds for the program, read without changing or creating anything: the
// first size bytes of a file at a DOS path of the prefix, and a text value of
// HKEY_LOCAL_MACHINE as its system.reg stores it for a 32-bit program (Windows-1252; what a
// running wineserver has not yet written back is not seen). Empty when missing; a file that
// is there but cannot be read is a failure.
Result<std::optional<std::string>> PeekPrefixFile(const std::filesystem::path& prefix,
                                                  std::string_view dosPath, std::size_t size);
std::optional<std::string> PeekStoredSetting(const std::filesystem::path& prefix,
                                             std::string_view key, std::string_view value);

} // namespace platform::wine
