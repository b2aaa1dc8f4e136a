// SPDX-License-Identifier: MIT
// The data file's loader and saver with the catalogue operations, on real files in a
// temporary prefix. An input is a flag byte, a byte N, N bytes of operations, and then the
// data file's content. After every operation the file holds exactly the record in memory
// (once saved), no text reaches past its field, a compact catalogue stays compact under
// the operations the window performs, and loading what was saved gives the same bytes.
#include "catalog/Catalog.h"
#include "catalog/DefaultServers.h"
#include "catalog/ServerData.h"
#include "fuzz/Check.h"
#include "support/TempPrefix.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Without this flag the input's content is written as the data file before loading; with it,
// loading has to make the default four-server catalogue and save it.
constexpr std::uint8_t kNoFile = 0x01;      // the first start: no data file yet
constexpr std::uint8_t kAsTheWindow = 0x02; // only what the window would ask for

// Makes one prefix for the whole process, so every input reuses the same data file path. TMPDIR is
// pointed at /dev/shm only when it is unset or empty, and before the prefix is made; the atexit
// handler destroys the prefix when the process exits.
testing_support::TempPrefix* Prefix() {
    static std::unique_ptr<testing_support::TempPrefix> prefix;
    if (!prefix) {
        // A file system in memory: every save syncs, and a disk would make that the run.
        const char* tmp = std::getenv("TMPDIR");
        if ((tmp == nullptr || *tmp == '\0') && fs::is_directory("/dev/shm")) {
            setenv("TMPDIR", "/dev/shm", 1);
        }
        prefix = std::make_unique<testing_support::TempPrefix>();
        std::atexit([] { prefix.reset(); });
    }
    return prefix.get();
}

// The whole file as bytes; a file that cannot be opened yields an empty vector, which then differs
// from any record.
std::vector<char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The in-memory record exactly as laid out in memory, ServerRecordSize bytes, for comparing with
// the file byte for byte.
std::vector<char> RecordBytes() {
    const char* bytes = reinterpret_cast<const char*>(&ServerData);
    return {bytes, bytes + ServerRecordSize};
}

// A length byte above the capacity N would make the text run into the next field.
template <std::size_t N> bool Fits(const TShortString<N>& text) {
    return text.Length <= N;
}

// Slots are numbered from 1 to MaxServers; every slot is checked, listed or not.
bool AllFit() {
    bool fit = Fits(ServerData.GamePath) && Fits(ServerData.CurrentServer);
    for (int slot = 1; slot <= MaxServers; ++slot) {
        fit = fit && Fits(ServerData.ServerNames[slot]) && Fits(ServerData.ServerIPs[slot]);
    }
    return fit;
}

// No slot past the first CountListedServers() slots may hold a name; for example, with three
// listed, slots 4 to MaxServers must all be empty.
bool Compact() {
    for (int slot = CountListedServers() + 1; slot <= MaxServers; ++slot) {
        if (!ServerData.ServerNames[slot].empty()) {
            return false;
        }
    }
    return true;
}

struct Entry {
    std::string Name;
    std::string IPs;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Listed() {
    std::vector<Entry> entries;
    for (int slot = 1; slot <= CountListedServers(); ++slot) {
        entries.push_back({ServerData.ServerNames[slot].str(), ServerData.ServerIPs[slot].str()});
    }
    return entries;
}

// Reads the operations' bytes; past the end everything reads as zero.
class OpReader {
public:
    // Text() takes a length byte, then at most that many of the remaining bytes: a length of 10
    // with 4 bytes left gives a 4-byte text, and past the end it gives an empty text.
    explicit OpReader(std::string_view bytes) : bytes_(bytes) {}
    bool More() const { return at_ < bytes_.size(); }
    std::uint8_t Byte() {
        return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : 0;
    }
    std::string Text() {
        std::size_t length = std::min<std::size_t>(Byte(), bytes_.size() - at_);
        std::string text(bytes_.substr(at_, length));
        at_ += length;
        return text;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A pending save failure fails the run first, with its reason on standard error; otherwise the
// file must equal the record in memory.
void CheckSaved(const fs::path& file) {
    if (auto failure = TakeSaveFailure()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        FUZZ_FAIL("a save in a writable prefix failed");
    }
    FUZZ_CHECK(FileBytes(file) == RecordBytes());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 2) {
        return 0;
    }
    const auto flags = static_cast<std::uint8_t>(input[0]);
    // N is clipped to the bytes present: N = 200 with 50 bytes after the header gives 50 operation
    // bytes and an empty content.
    std::size_t opsLength =
        std::min<std::size_t>(static_cast<std::uint8_t>(input[1]), input.size() - 2);
    OpReader ops(input.substr(2, opsLength));
    std::string_view content = input.substr(2 + opsLength);
    const bool asTheWindow = (flags & kAsTheWindow) != 0;

    const fs::path file = Prefix()->DataFile();
    std::error_code ignored;
    // The previous input's file is removed first, since the prefix is shared; the error for a file
    // that is not there is ignored.
    fs::remove(file, ignored);
    if ((flags & kNoFile) == 0) {
        testing_support::WriteFile(file, std::string(content));
    }

    LoadServerData();
    if ((flags & kNoFile) != 0) {
        FUZZ_CHECK(CountListedServers() == 4 && Compact());
        CheckSaved(file);
    } else {
        // A short file fills the record's start; the rest stays zero.
        std::vector<char> expected(
            content.begin(), content.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(content.size(), ServerRecordSize)));
        expected.resize(ServerRecordSize, 0);
        // Loading a file longer than the record reads only its first ServerRecordSize bytes.
        FUZZ_CHECK(RecordBytes() == expected);
    }

    bool dirty = (flags & kNoFile) == 0; // the memory holds what no save has written yet
    for (int step = 0; step < 64 && ops.More(); ++step) {
        // Kinds: 0 choose, 1 replace, 2 delete, 3 add, 4 match the current server to a setting, 5
        // ensure a current server, 6 reset to the defaults.
        const std::uint8_t kind = ops.Byte() % 7;
        const int count = CountListedServers();
        int slot = 1 + ops.Byte() % MaxServers;
        if (asTheWindow && kind <= 2) {
            if (count == 0) {
                continue;
            }
            // The window only offers listed slots, so the slot folds onto 1 to count: slot 7 with
            // count 3 becomes 1 + 6 % 3 = 1.
            slot = 1 + (slot - 1) % count;
        }
        // Snapshots taken before the operation, so that each case can state what it should have
        // changed.
        const bool fitBefore = AllFit();
        const bool compactBefore = Compact();
        const std::vector<Entry> before = Listed();
        const std::vector<char> bytesBefore = RecordBytes();
        bool saves = true;
        switch (kind) {
        case 0: {
            ChooseServer(slot);
            FUZZ_CHECK(ServerData.CurrentServer == ServerData.ServerNames[slot]);
            break;
        }
        case 1: {
            std::string name = ops.Text();
            std::string ips = ops.Text();
            if (asTheWindow && name.empty()) {
                name = "n";
            }
            ReplaceServer(slot, name, ips);
            // The name field holds 20 characters and the address field 200, so longer input must
            // be cut to exactly those.
            FUZZ_CHECK(ServerData.ServerNames[slot] == std::string_view(name).substr(0, 20));
            FUZZ_CHECK(ServerData.ServerIPs[slot] == std::string_view(ips).substr(0, 200));
            if (asTheWindow) {
                FUZZ_CHECK(CountListedServers() == count);
            }
            break;
        }
        case 2: {
            DeleteServer(slot);
            if (asTheWindow && compactBefore) {
                std::vector<Entry> expected = before;
                // Slots start at 1, so slot s is element s - 1 of the list.
                expected.erase(expected.begin() + (slot - 1));
                FUZZ_CHECK(Listed() == expected);
            }
            break;
        }
        case 3: {
            std::string name = ops.Text();
            std::string ips = ops.Text();
            if (asTheWindow && (name.empty() || count == MaxServers)) {
                // Skipping here also skips the checks after the switch, though the operation's
                // bytes have already been consumed.
                continue;
            }
            bool full = true;
            for (int s = 1; s <= MaxServers; ++s) {
                full = full && !ServerData.ServerNames[s].empty();
            }
            AddServer(name, ips);
            // With every slot named there is nowhere to add: the record must stay unchanged, and
            // no save is expected.
            if (full) {
                FUZZ_CHECK(RecordBytes() == bytesBefore);
                saves = false;
            } else if (compactBefore && !name.empty()) {
                std::vector<Entry> expected = before;
                expected.push_back({name.substr(0, 20), ips.substr(0, 200)});
                FUZZ_CHECK(Listed() == expected);
            }
            break;
        }
        case 4: {
            std::string setting = ops.Text();
            std::string current = ServerData.CurrentServer.str();
            // The expected result is the name of the last listed entry whose addresses equal the
            // setting, or the current name when none does.
            for (const auto& entry : before) {
                if (entry.IPs == setting) {
                    current = entry.Name;
                }
            }
            MatchCurrentServer(setting);
            FUZZ_CHECK(ServerData.CurrentServer == current);
            saves = false;
            // This operation does not save, so the file only stays in step if the record did not
            // change.
            dirty = dirty || RecordBytes() != bytesBefore;
            break;
        }
        case 5: {
            bool listed = false;
            for (const auto& entry : before) {
                listed = listed || ServerData.CurrentServer == entry.Name;
            }
            bool fellBack = EnsureCurrentServer();
            // The fallback to the first default server happens exactly when the current name
            // matched no listed entry.
            FUZZ_CHECK(fellBack == !listed);
            if (listed) {
                FUZZ_CHECK(RecordBytes() == bytesBefore);
                saves = false;
            } else {
                FUZZ_CHECK(ServerData.CurrentServer == defaults::BattleNetName);
            }
            break;
        }
        default: {
            SetDefaultServers();
            FUZZ_CHECK(CountListedServers() == 4 && Compact());
            FUZZ_CHECK(ServerData.ServerNames[1] == defaults::BattleNetName);
            break;
        }
        }
        // A text that fitted its field before any operation must still fit after it.
        if (fitBefore) {
            FUZZ_CHECK(AllFit());
        }
        if (asTheWindow && compactBefore) {
            FUZZ_CHECK(Compact());
        }
        if (saves) {
            dirty = false;
        }
        // A saving operation clears dirty, so from then on the file must match memory after every
        // step.
        if (!dirty) {
            CheckSaved(file);
        }
    }

    // What is saved loads again byte for byte.
    FUZZ_CHECK(SaveServerData());
    CheckSaved(file);
    const std::vector<char> saved = RecordBytes();
    // Closing and loading again must bring back the same record and leave the file as it was
    // saved.
    CloseServerFile();
    LoadServerData();
    FUZZ_CHECK(RecordBytes() == saved);
    FUZZ_CHECK(FileBytes(file) == saved);
    return 0;
}
