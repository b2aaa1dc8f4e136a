// SPDX-License-Identifier: MIT
#include "platform/PrefixDiscovery.h"

#include "platform/Codepage.h"
#include "platform/HostFiles.h"
#include "platform/wine/Prefix.h"
#include "platform/wine/RegistryText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace platform::wine {
namespace {

namespace fs = std::filesystem;

// An unset variable and one set to the empty string both come back empty, so callers cannot tell
// them apart.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The error-code overload turns a missing path or a permission error into false instead of an
// exception; like is_directory, it follows symbolic links, so a link to a folder counts as a
// folder.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Subfolders by name, so that the listing does not depend on the file system's order.
std::vector<fs::path> Subfolders(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    // The loop ends at the first iteration error, so a missing or unreadable folder yields an
    // empty list rather than throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsFolder(it->path())) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The name must be strictly longer than the suffix, so a file called just ".yml" is not taken; the
// list is sorted for the same reason Subfolders sorts.
std::vector<fs::path> FilesEndingWith(const fs::path& folder, std::string_view suffix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix) && it->is_regular_file(ec)) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A prefix manager's files are small; a registry is megabytes.
constexpr std::size_t kManagerFileLimit = 4 * 1024 * 1024;
// Used only for system.reg in PeekStoredSetting; every other read takes the smaller default limit.
constexpr std::size_t kRegistryLimit = 256 * 1024 * 1024;

// Returns nothing for a missing, unreadable or too large file; only the too-large case (EFBIG) is
// reported, other read errors pass silently.
std::optional<std::string> ReadText(const fs::path& path, std::size_t limit = kManagerFileLimit) {
    if (!HostFileExists(path)) {
        return std::nullopt;
    }
    auto text = ReadWholeFile(path, limit);
    if (!text && text.Error().Errno == EFBIG) {
        ReportReason("skipped", text.Error());
    }
    return text ? std::optional<std::string>(std::move(*text)) : std::nullopt;
}

// A path as the managers write it: "~/" is the home folder; anything not absolute is
// nothing Wine could use.
std::optional<fs::path> HostPath(const std::string& text, const fs::path& home) {
    // Examples: "~/Games/x" becomes home/"Games/x"; "~" alone takes substr(1), which is empty, so
    // it yields the home folder itself; "Games/x" and "" are not absolute and give nothing.
    if (text == "~" || text.starts_with("~/")) {
        return home / text.substr(std::min<std::size_t>(text.size(), 2));
    }
    fs::path path(text);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

// weakly_canonical resolves links in the part of the path that exists, so ~/.steam/steam and the
// folder it links to get the same key; on error the purely textual normal form is used, which only
// folds "." and "..".
fs::path SameFileKey(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

// found_, keys_ and managerWine_ are parallel: index i of each describes the same prefix, and Add
// is the only place that grows them.
class Collector {
public:
    void Add(std::string source, std::string wine, bool managerWine, const fs::path& path) {
        // Duplicates are found by a linear scan over the keys; the first source's Path is kept as
        // written and only the key is canonical.
        fs::path key = SameFileKey(path);
        for (std::size_t i = 0; i < found_.size(); ++i) {
            if (keys_[i] == key) {
                found_[i].Sources.push_back(std::move(source));
                // A later source adds its name but replaces the Wine only when the entry's Wine is
                // still the default and the new one comes from a manager; for example, a
                // WINEPREFIX that Lutris also lists keeps its first place but shows Lutris's Wine.
                if (!managerWine_[i] && managerWine) {
                    found_[i].Wine = std::move(wine);
                    managerWine_[i] = true;
                }
                return;
            }
        }
        // Exists is checked once, when the prefix is first seen.
        found_.push_back(FoundPrefix{{std::move(source)}, std::move(wine), path, IsFolder(path)});
        keys_.push_back(std::move(key));
        managerWine_.push_back(managerWine);
    }

    // DiscoverPrefixes calls this once, after every source has been added; keys_ and managerWine_
    // are left as they were.
    std::vector<FoundPrefix> Take() { return std::move(found_); }

private:
    std::vector<FoundPrefix> found_;
    std::vector<fs::path> keys_;
    // Whether the Wine came from a prefix manager's own file (it wins over the default).
    std::vector<bool> managerWine_;
};

void AddLutris(Collector& out, const DiscoveryPlaces& places) {
    // Two native roots (config and data) and the same two inside the Flatpak sandbox folder are
    // searched, each with its own runner default.
    const fs::path lutrisHome = places.Home / ".var/app/net.lutris.Lutris";
    for (const fs::path& root : {places.ConfigHome / "lutris", places.DataHome / "lutris",
                                 lutrisHome / "data/lutris", lutrisHome / "config/lutris"}) {
        std::string runnerWine;
        if (auto runner = ReadText(root / "runners" / "wine.yml")) {
            // The runner's wine.version is the fallback for every game under this root that names
            // no Wine of its own.
            runnerWine = YamlScalar(*runner, {"wine", "version"}).value_or("");
        }
        for (const fs::path& file : FilesEndingWith(root / "games", ".yml")) {
            auto text = ReadText(file);
            if (!text) {
                continue;
            }
            auto prefixText = YamlScalar(*text, {"game", "prefix"});
            auto prefix = prefixText ? HostPath(*prefixText, places.Home) : std::nullopt;
            // A game with no prefix key, a null or non-scalar value, or a relative path is
            // skipped.
            if (!prefix) {
                continue;
            }
            std::string wine = YamlScalar(*text, {"wine", "version"}).value_or(runnerWine);
            // Without a name key, the file name without ".yml" is used as the label.
            std::string name = YamlScalar(*text, {"name"}).value_or(file.stem().string());
            out.Add("Lutris: " + name, wine.empty() ? "Lutris's default Wine" : wine, true,
                    *prefix);
        }
    }
}

void AddBottles(Collector& out, const DiscoveryPlaces& places) {
    // The native data folder and the Flatpak one; each subfolder there is a candidate bottle.
    for (const fs::path& root :
         {places.DataHome / "bottles/bottles",
          places.Home / ".var/app/com.usebottles.bottles/data/bottles/bottles"}) {
        for (const fs::path& folder : Subfolders(root)) {
            fs::path bottle = folder;
            // A bottle kept elsewhere leaves a placeholder naming its folder.
            if (auto placeholder = ReadText(folder / "placeholder.yml")) {
                auto elsewhere = YamlScalar(*placeholder, {"Path"});
                auto path = elsewhere ? HostPath(*elsewhere, places.Home) : std::nullopt;
                // A placeholder whose Path is missing or not usable makes the whole bottle
                // skipped, even if a bottle.yml also sits beside it.
                if (!path) {
                    continue;
                }
                bottle = *path;
            } else if (!HostFileExists(folder / "bottle.yml")) {
                continue;
            }
            // An unreadable config gives an empty text, so the name falls back to the folder's
            // name and the runner to a fixed label.
            auto config = ReadText(bottle / "bottle.yml").value_or("");
            std::string name = YamlScalar(config, {"Name"}).value_or(folder.filename().string());
            std::string runner = YamlScalar(config, {"Runner"}).value_or("Bottles' runner");
            out.Add("Bottles: " + name, runner, true, bottle);
        }
    }
}

void AddSteam(Collector& out, const DiscoveryPlaces& places) {
    const fs::path flatpak = places.Home / ".var/app/com.valvesoftware.Steam";
    std::vector<fs::path> libraries;
    std::vector<fs::path> keys;
    // Libraries are deduplicated by SameFileKey and kept only if they are folders, so the same
    // Steam folder reached through several links is scanned once.
    auto addLibrary = [&](const fs::path& library) {
        fs::path key = SameFileKey(library);
        if (IsFolder(library) && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
            libraries.push_back(library);
        }
    };
    // Steam's own folder first: ~/.steam/steam and ~/.steam/root are usually links to it.
    for (const fs::path& root :
         {places.Home / ".local/share/Steam", places.Home / ".steam/steam",
          places.Home / ".steam/root", flatpak / ".local/share/Steam", flatpak / "data/Steam"}) {
        // A missing root is skipped before its library lists are read, so its libraryfolders.vdf
        // files are never looked at.
        if (!IsFolder(root)) {
            continue;
        }
        // The root itself is a library, added before the libraries its lists name.
        addLibrary(root);
        for (const fs::path& list :
             {root / "steamapps/libraryfolders.vdf", root / "config/libraryfolders.vdf"}) {
            if (auto vdf = ReadText(list)) {
                for (const std::string& folder : SteamLibraryFolders(*vdf)) {
                    if (auto path = HostPath(folder, places.Home)) {
                        addLibrary(*path);
                    }
                }
            }
        }
    }
    for (const fs::path& library : libraries) {
        for (const fs::path& app : Subfolders(library / "steamapps/compatdata")) {
            // Only compatdata entries with a pfx folder are prefixes; the prefix is that pfx
            // folder, labelled by the entry's folder name.
            if (!IsFolder(app / "pfx")) {
                continue;
            }
            std::string proton = "Proton";
            if (auto version = ReadText(app / "version")) {
                // Only the first line of the version file is used: "abc\r\nxyz" gives "Proton
                // abc"; an empty first line leaves plain "Proton".
                std::string first = version->substr(0, version->find_first_of("\r\n"));
                if (!first.empty()) {
                    proton += " " + first;
                }
            }
            out.Add("Steam: app " + app.filename().string(), proton, true, app / "pfx");
        }
    }
}

// --- YAML -------------------------------------------------------------------------------

struct Line {
    // Only spaces count as indent; a tab stays at the start of Text.
    std::size_t Indent = 0;
    std::string_view Text; // after the indent, without the line end
};

// The lines are views into text, which must outlive them; a final line without a line end is kept,
// and a trailing line end adds no empty line.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::size_t indent = line.find_first_not_of(' ');
        // A line of nothing but spaces gets Indent equal to its length and an empty Text, so later
        // code treats it as empty.
        indent = indent == std::string_view::npos ? line.size() : indent;
        lines.push_back(Line{indent, line.substr(indent)});
    }
    return lines;
}

bool Blank(const Line& line) {
    // Both empty lines and comment lines count as blank here.
    return line.Text.empty() || line.Text.front() == '#';
}

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    // Code points above 0xFFFF become a surrogate pair: for 0x1F600, 0xD7C0 + 0x7D gives 0xD83D
    // and 0xDC00 + 0x200 gives 0xDE00.
    out += Utf16ToUtf8(code < 0x10000
                           ? std::u16string(1, static_cast<char16_t>(code))
                           : std::u16string{static_cast<char16_t>(0xD7C0 + (code >> 10)),
                                            static_cast<char16_t>(0xDC00 + (code & 0x3FF))});
}

// The characters of a double-quoted scalar, its lines already joined by folding. Empty
// when the closing quote is missing.
std::optional<std::string> DoubleQuoted(std::string_view body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        // The first unescaped quote ends the scalar; anything after it is ignored.
        if (c == '"') {
            return out;
        }
        // A backslash as the very last character is kept as a literal.
        if (c != '\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        char e = body[++i];
        std::size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
        if (digits > 0) {
            std::uint32_t code = 0;
            for (std::size_t d = 0; d < digits && i + 1 < body.size(); ++d) {
                char h = body[++i];
                code = code * 16 +
                       static_cast<std::uint32_t>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            }
            AppendUtf8(out, code);
            continue;
        }
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '0':
            out += '\0';
            break;
        default:
            out += e;
            break;
        }
    }
    return std::nullopt;
}

// The scalar whose first line starts at value (after "key:") and that continues over the
// lines more indented than the key.
std::optional<std::string> Scalar(std::string_view value, const std::vector<Line>& more) {
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    if (value.empty() || value.front() == '#' || value.front() == '|' || value.front() == '>' ||
        value.front() == '{' || value.front() == '[' || value.front() == '&' ||
        value.front() == '*' || value.front() == '!') {
        // An empty value after the key also lands here, since the key then opens a nested mapping.
        return std::nullopt; // a mapping, a block or flow collection, or a node we do not follow
    }
    const char quote = value.front() == '"' || value.front() == '\'' ? value.front() : '\0';
    // Lines fold into one: a line break is a space, an empty line a line break.
    std::string joined(quote != '\0' ? value.substr(1) : value);
    if (quote == '\0') {
        // Only " #" starts a comment in a plain scalar: "abc # note" gives "abc", while "a#b" is
        // kept whole.
        joined = std::string(TrimRight(joined.substr(0, joined.find(" #"))));
    }
    // Set after an empty line, so that the next text line is appended without a space: "a", "",
    // "b" give "a\nb", while "a", "b" give "a b".
    bool pendingBreak = false;
    for (const Line& line : more) {
        if (line.Text.empty()) {
            joined += '\n';
            pendingBreak = true;
            continue;
        }
        // A comment line ends a plain scalar; in a quoted one it is part of the text.
        if (quote == '\0' && line.Text.front() == '#') {
            break;
        }
        std::string_view text =
            quote == '\0' ? TrimRight(line.Text.substr(0, line.Text.find(" #"))) : line.Text;
        if (!pendingBreak) {
            // Counts the trailing backslashes; when joined is all backslashes, the npos arithmetic
            // wraps to its full length, and when empty it gives zero.
            std::size_t slashes = joined.size() - joined.find_last_not_of('\\') - 1;
            // An odd count means the last backslash is not itself escaped: "a\" joins the next
            // line directly, while "a\\" gets a space.
            if (quote == '"' && slashes % 2 == 1) {
                joined.pop_back(); // an escaped line end joins the lines as they are
            } else {
                joined += ' ';
            }
        }
        pendingBreak = false;
        joined += text;
    }
    if (quote == '"') {
        return DoubleQuoted(joined);
    }
    if (quote == '\'') {
        std::string out;
        for (std::size_t i = 0; i < joined.size(); ++i) {
            if (joined[i] == '\'') {
                // Two single quotes stand for one; a lone quote closes the scalar, and a missing
                // close gives nothing.
                if (i + 1 < joined.size() && joined[i + 1] == '\'') {
                    out += '\'';
                    ++i;
                    continue;
                }
                return out;
            }
            out += joined[i];
        }
        return std::nullopt;
    }
    // Only plain scalars can be null; a quoted "null" is returned as text.
    if (joined == "~" || joined == "null" || joined == "Null" || joined == "NULL") {
        return std::nullopt;
    }
    return joined;
}

// The key at the line's start and where its value begins; empty when the line is no
// "key: value" (or "key:") line.
std::optional<std::pair<std::string, std::size_t>> KeyOf(std::string_view text) {
    std::string key;
    std::size_t colon = 0;
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        // A quoted key is taken verbatim between its quotes, with no escape handling, and spaces
        // may follow it before the colon.
        auto close = text.find(text.front(), 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        key = std::string(text.substr(1, close - 1));
        colon = close + 1;
        while (colon < text.size() && text[colon] == ' ') {
            ++colon;
        }
        if (colon >= text.size() || text[colon] != ':') {
            return std::nullopt;
        }
    } else {
        for (colon = text.find(':'); colon != std::string_view::npos;
             colon = text.find(':', colon + 1)) {
            if (colon + 1 == text.size() || text[colon + 1] == ' ') {
                break;
            }
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        key = std::string(TrimRight(text.substr(0, colon)));
    }
    // Needed for quoted keys: '"k":v' is rejected, since the colon must be followed by a space or
    // the end.
    if (colon + 1 < text.size() && text[colon + 1] != ' ') {
        return std::nullopt;
    }
    return std::make_pair(key, colon + 1);
}

// --- VDF --------------------------------------------------------------------------------

struct VdfToken {
    enum Kind { Text, Open, Close } What = Text;
    std::string Value;
};

std::vector<VdfToken> VdfTokens(std::string_view vdf) {
    std::vector<VdfToken> tokens;
    std::size_t i = 0;
    while (i < vdf.size()) {
        char c = vdf[i];
        // Whitespace only separates tokens; line ends carry no meaning in VDF.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '/' && i + 1 < vdf.size() && vdf[i + 1] == '/') {
            i = std::min(vdf.size(), vdf.find('\n', i));
        } else if (c == '{' || c == '}') {
            tokens.push_back({c == '{' ? VdfToken::Open : VdfToken::Close, {}});
            ++i;
        } else if (c == '"') {
            std::string value;
            // \n and \t are translated and any other escaped character is kept as itself; an
            // unterminated string runs to the end of the text.
            for (++i; i < vdf.size() && vdf[i] != '"'; ++i) {
                if (vdf[i] == '\\' && i + 1 < vdf.size()) {
                    char e = vdf[++i];
                    value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    value += vdf[i];
                }
            }
            ++i;
            tokens.push_back({VdfToken::Text, std::move(value)});
        } else {
            std::size_t end = vdf.find_first_of(" \t\r\n{}\"", i);
            end = end == std::string_view::npos ? vdf.size() : end;
            std::string value(vdf.substr(i, end - i));
            i = end;
            // A bracketed word such as "[$WIN32]" after a key or value is dropped, so the tokens
            // stay in key/value pairs.
            if (!value.starts_with('[')) { // a platform condition, not a key or value
                tokens.push_back({VdfToken::Text, std::move(value)});
            }
        }
    }
    return tokens;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Setting bit 0x20 folds ASCII letters, so "LibraryFolders" matches
               // "libraryfolders".
               return (x | 0x20) == (y | 0x20);
           });
}

std::string FileKeyPathFor(std::string_view key, bool win64) {
    // A 32-bit program's HKLM\Software\X lives under Software\Wow6432Node\X in a 64-bit prefix.
    constexpr std::string_view software = "Software\\";
    // Example: in a 64-bit prefix "Software\Foo" becomes "Software\Wow6432Node\Foo"; a key that is
    // just "Software\" stays as it is.
    if (win64 && key.size() > software.size() &&
        EqualNamesNoCase(key.substr(0, software.size()), software)) {
        return std::string(software) + "Wow6432Node\\" + std::string(key.substr(software.size()));
    }
    return std::string(key);
}

} // namespace

DiscoveryPlaces DiscoveryPlaces::FromEnvironment() {
    DiscoveryPlaces places;
    places.Home = Env("HOME");
    std::string data = Env("XDG_DATA_HOME");
    // A relative or empty XDG value is ignored in favour of the default under Home.
    places.DataHome = fs::path(data).is_absolute() ? fs::path(data) : places.Home / ".local/share";
    std::string config = Env("XDG_CONFIG_HOME");
    places.ConfigHome = fs::path(config).is_absolute() ? fs::path(config) : places.Home / ".config";
    std::string winetricks = Env("WINE_PREFIXES");
    // Unlike the XDG variables, WINE_PREFIXES is used even when relative.
    places.WinetricksPrefixes =
        winetricks.empty() ? places.DataHome / "wineprefixes" : fs::path(winetricks);
    // WINEPREFIX counts only when absolute; an unset or relative one names nothing.
    if (fs::path named(Env("WINEPREFIX")); named.is_absolute()) {
        places.Named.emplace_back("WINEPREFIX", named);
    }
    places.DefaultWine = WineProgram();
    return places;
}

std::vector<FoundPrefix> DiscoverPrefixes(const DiscoveryPlaces& places) {
    Collector out;
    // Named prefixes come first and are added even when Home is empty; all of these carry the
    // default Wine, which a manager's own entry for the same folder can replace later.
    for (const auto& [source, path] : places.Named) {
        out.Add(source, places.DefaultWine, false, path);
    }
    // Without HOME, every source that lives under the home folder is skipped.
    if (!places.Home.empty()) {
        if (IsFolder(places.Home / ".wine")) {
            out.Add("~/.wine", places.DefaultWine, false, places.Home / ".wine");
        }
        // Every subfolder counts as a winetricks prefix; nothing inside it is checked.
        for (const fs::path& prefix : Subfolders(places.WinetricksPrefixes)) {
            out.Add("winetricks: " + prefix.filename().string(), places.DefaultWine, false, prefix);
        }
        AddLutris(out, places);
        AddBottles(out, places);
        AddSteam(out, places);
    }
    return out.Take();
}

std::optional<std::string> YamlScalar(std::string_view text,
                                      std::initializer_list<std::string_view> keys) {
    const std::vector<std::string_view> wanted(keys);
    const std::vector<Line> lines = SplitLines(text);
    // The mapping keys above the current line, with their indents; "-" for a list item.
    std::vector<std::pair<std::size_t, std::string>> open;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Blank(lines[i])) {
            continue;
        }
        std::size_t indent = lines[i].Indent;
        std::string_view content = lines[i].Text;
        // A "---" before any key is opened starts the document; a later "---" or any "..." ends
        // the search.
        if (indent == 0 && (content.starts_with("---") || content.starts_with("..."))) {
            if (content.starts_with("...") || !open.empty()) {
                break; // only the first document counts
            }
            continue;
        }
        bool item = content == "-" || content.starts_with("- ");
        // A list may sit at its key's own indent, so an item closes only deeper keys and the
        // item before it.
        while (!open.empty() &&
               (open.back().first > indent ||
                (open.back().first == indent && (!item || open.back().second == "-")))) {
            open.pop_back();
        }
        if (item) {
            open.emplace_back(indent, "-");
            content.remove_prefix(std::min<std::size_t>(2, content.size()));
            // Keys inside the item take the column of the text after "- ": in "-   name: x" at
            // indent 0, name sits at indent 4, so later keys at that indent are its siblings.
            indent += 2;
            while (!content.empty() && content.front() == ' ') {
                content.remove_prefix(1);
                ++indent;
            }
            // A bare "-" starts an item whose content is on the following, deeper lines.
            if (content.empty()) {
                continue;
            }
        }
        auto key = KeyOf(content);
        if (!key) {
            continue;
        }
        std::string_view value = content.substr(key->second);
        std::size_t valueStart = value.find_first_not_of(' ');
        // No value, or only a comment, means the key opens a nested mapping or list and is pushed.
        bool nested = valueStart == std::string_view::npos || value[valueStart] == '#';
        if (nested) {
            open.emplace_back(indent, key->first);
            continue;
        }
        // The lines that continue this value are those indented deeper than its key.
        std::size_t next = i + 1;
        // Empty lines inside the value are kept; a line at the key's own indent or less ends it.
        while (next < lines.size() && (lines[next].Text.empty() || lines[next].Indent > indent)) {
            ++next;
        }
        std::size_t end = next;
        while (end > i + 1 && lines[end - 1].Text.empty()) {
            --end; // blank lines before the next key belong to no one
        }
        // The path must match at every depth; a key under a list item has "-" in its path, so it
        // does not match a path of mapping keys alone.
        bool match = open.size() + 1 == wanted.size() && key->first == wanted.back();
        for (std::size_t k = 0; match && k < open.size(); ++k) {
            match = open[k].second == wanted[k];
        }
        if (match) {
            // The first matching key decides: if its value is not a scalar, nothing is returned
            // even when a later line repeats the key.
            return Scalar(value, std::vector<Line>(lines.begin() + static_cast<long>(i) + 1,
                                                   lines.begin() + static_cast<long>(end)));
        }
        // Continuation lines are skipped so that their text is never read as keys.
        i = next - 1;
    }
    return std::nullopt;
}

std::vector<std::string> SteamLibraryFolders(std::string_view vdf) {
    std::vector<std::string> folders;
    std::vector<std::string> open;
    auto tokens = VdfTokens(vdf);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Stray closing braces with nothing open are ignored.
        if (tokens[i].What == VdfToken::Close) {
            if (!open.empty()) {
                open.pop_back();
            }
            continue;
        }
        if (tokens[i].What != VdfToken::Text || i + 1 >= tokens.size()) {
            continue;
        }
        const std::string& key = tokens[i].Value;
        // The token after a key is consumed here, either as its value or as the brace that opens
        // its section.
        const VdfToken& next = tokens[++i];
        if (next.What == VdfToken::Open) {
            open.push_back(key);
            continue;
        }
        // Only values inside a top-level "libraryfolders" section count, and empty ones are
        // skipped.
        if (next.What != VdfToken::Text || next.Value.empty() || open.empty() ||
            !EqualAsciiNoCase(open.front(), "libraryfolders")) {
            continue;
        }
        bool numbered = !key.empty() && std::all_of(key.begin(), key.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
        // Current layout: "libraryfolders" { "0" { "path" "/x" } } reaches depth 2 with key
        // "path"; older layout: "libraryfolders" { "1" "/x" } is a numeric key at depth 1.
        if ((open.size() == 2 && EqualAsciiNoCase(key, "path")) || (open.size() == 1 && numbered)) {
            folders.push_back(next.Value);
        }
    }
    return folders;
}

Result<std::optional<std::string>> PeekPrefixFile(const fs::path& prefix, std::string_view dosPath,
                                                  std::size_t size) {
    // The override is set only around the DOS path lookup and restored before anything is read, so
    // later lookups see the previous prefix again.
    auto previous = SetPrefixOverride(prefix);
    auto host = MapDosPath(dosPath);
    SetPrefixOverride(previous);
    // A path that does not map, or a file that is not there, is an empty success rather than a
    // failure.
    if (!host || !HostFileExists(*host)) {
        return std::optional<std::string>();
    }
    auto content = ReadFileStart(*host, size);
    if (!content) {
        return content.Error();
    }
    return std::optional<std::string>(std::move(*content));
}

std::optional<std::string> PeekStoredSetting(const fs::path& prefix, std::string_view key,
                                             std::string_view value) {
    auto text = ReadText(prefix / "system.reg", kRegistryLimit);
    // Without a readable system.reg whose architecture can be told, no value is looked up at all.
    auto win64 = text ? RegistryArchIsWin64(*text) : std::nullopt;
    if (!win64) {
        return std::nullopt;
    }
    // The key is first moved under Wow6432Node as a 64-bit prefix needs; key and value name are
    // converted from the ANSI code page for the search, and the UTF-16 result is converted back.
    auto found = FindTextValue(*text, AnsiToUtf8(FileKeyPathFor(key, *win64)), AnsiToUtf8(value));
    if (!found) {
        return std::nullopt;
    }
    return Utf16ToAnsi(*found);
}

} // namespace platform::wine
